// The page in a real browser: two phones join and play a round in turn, the stage counts exactly what
// the mouse would; a buzzer race; a reload keeps the seat. Debian's chromium, headless, on 127.0.0.1.
#include <QJsonArray>
#include <QPushButton>
#include <QTest>

#include "game/game.h"
#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "phones/Mobily_Form.h"
#include "play/buzz_banner.h"
#include "phones/room.h"
#include "play/Main_Form.h"
#include "tests/phones/devtools_browser.h"
#include "tests/phones/phones_fixture.h"
#include "tests/play/hand_ticks.h"
#include "play/turn_clock.h"
#include <QSignalSpy>
#include <QSpinBox>

namespace {

using phones_testing::DevToolsBrowser;
using phones_testing::PhonesTest;
using testing_support::AcceptMessage;
using testing_support::ClickButton;

// A JavaScript string literal of the text.
QString Js(const QString& text) {
  QString quoted = text;
  quoted.replace("\\", "\\\\").replace("'", "\\'");
  return "'" + quoted + "'";
}

class BrowserTest : public PhonesTest {
protected:
  void SetUp() override {
    PhonesTest::SetUp();
    browser_ = std::make_unique<DevToolsBrowser>();
    if (!browser_->Failure().isEmpty()) GTEST_SKIP() << browser_->Failure().toStdString();
  }
  void TearDown() override {
    browser_.reset();
    PhonesTest::TearDown();
  }

  // A phone opens the link of the QR code and joins under the name, as a player types it.
  QString JoinFromPage(const QString& name) {
    const QString phone = browser_->NewPhone();
    browser_->Navigate(phone, QStringLiteral("http://127.0.0.1:%1/?kod=%2").arg(port_).arg(room_->Code()));
    EXPECT_TRUE(Shows(phone, "pripojenie"));
    EXPECT_TRUE(browser_->WaitFor(phone, "document.getElementById('kod').value === " + Js(room_->Code())));
    browser_->Eval(phone, "document.getElementById('menoPole').value = " + Js(name) +
                              "; document.getElementById('pripojit').click(); true");
    EXPECT_TRUE(browser_->WaitFor(phone, "document.getElementById('meno').textContent === " + Js(name)));
    return phone;
  }
  bool Shows(const QString& phone, const QString& id) {
    return browser_->WaitFor(phone, "!document.getElementById('" + id + "').hidden");
  }
  bool TextIs(const QString& phone, const QString& id, const QString& text) {
    return browser_->WaitFor(phone, "document.getElementById('" + id + "').textContent === " + Js(text));
  }
  void Tap(const QString& phone, const QString& selector) {
    EXPECT_TRUE(browser_->WaitFor(phone, "(e => e && !e.disabled)(document.querySelector(" + Js(selector) + "))"))
        << selector.toStdString();
    browser_->Eval(phone, "document.querySelector(" + Js(selector) + ").click(); true");
  }
  void TapEntry(const QString& phone, const QString& entry) {
    EXPECT_TRUE(browser_->WaitFor(
        phone, "[...document.querySelectorAll('#zoznam button')].some(b => b.textContent === " + Js(entry) + " && !b.disabled)"));
    browser_->Eval(phone,
                   "[...document.querySelectorAll('#zoznam button')].find(b => b.textContent === " + Js(entry) + ").click(); true");
  }
  // Nothing in the page marks the answer: it is there once, as a button like every other entry.
  void AnswerUnmarked(const QString& phone) {
    const QJsonValue same = browser_->Eval(
        phone,
        "(() => { const b = [...document.querySelectorAll('#zoznam button')];"
        " const shapes = new Set(b.map(x => x.outerHTML.replace(x.textContent, '').replace(/aria-pressed=\"(true|false)\"/, '')));"
        " return shapes.size === 1 && document.documentElement.outerHTML.split(" +
            Js(CurrentEntry()) + ").length === 2; })()");
    EXPECT_TRUE(same.toBool()) << phone.toStdString();
  }
  static QString Score(int row) { return Main->Pole->Cell(1, row); }

  std::unique_ptr<DevToolsBrowser> browser_;
};

TEST_F(BrowserTest, TwoPhonesPlayARoundInTurn) {
  OpenScoring();
  const QString jano = JoinFromPage("Jano");
  const QString fero = JoinFromPage("Fero");
  EXPECT_TRUE(Shows(jano, "cakanie"));
  EXPECT_TRUE(browser_->WaitFor(jano, "document.getElementById('hraci').children.length === 2"));
  EXPECT_EQ(Players(), QStringList({"Jano", "Fero"}));
  browser_->Screenshot(jano, "mobil-cakanie");

  Click(Main->Button5);
  ASSERT_TRUE(TextIs(jano, "tah", "Si na ťahu!"));
  ASSERT_TRUE(TextIs(fero, "tah", "Na ťahu: Jano"));
  EXPECT_TRUE(browser_->WaitFor(fero, "document.querySelectorAll('#mriezka button:disabled').length === 100"));
  AnswerUnmarked(jano);
  AnswerUnmarked(fero);
  browser_->Screenshot(jano, "mobil-moj-tah");
  browser_->Screenshot(fero, "mobil-nie-moj-tah");

  // Jano: a tile, then a wrong guess; the stage's message box holds every phone until it is closed.
  Tap(jano, "[aria-label='A 1']");
  ASSERT_TRUE(QTest::qWaitFor([] { return !kit::Visible(Tile(1, 1)); }, 10000));
  const QStringList entries = Main->ListBox1->Items();
  const QString wrong = entries[0] == CurrentEntry() ? entries[1] : entries[0];
  TapEntry(jano, wrong);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Main->ListBox1->ItemIndex() == entries.indexOf(wrong); }, 10000));
  bool held = false;
  Expect([&](QWidget* box) {
    held = Shows(fero, "moderator") && Shows(jano, "moderator");
    browser_->Screenshot(fero, "mobil-caka-na-moderatora");
    AcceptMessage()(box);
  });
  Tap(jano, "#jeToOn");
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption() == "Fero"; }, 10000));
  Done();
  EXPECT_TRUE(held);
  EXPECT_TRUE(browser_->WaitFor(fero, "document.getElementById('moderator').hidden"));

  // Fero: a tile, then the right guess ends the round.
  ASSERT_TRUE(TextIs(fero, "tah", "Si na ťahu!"));
  Tap(fero, "[aria-label='B 2']");
  ASSERT_TRUE(QTest::qWaitFor([] { return !kit::Visible(Tile(2, 2)); }, 10000));
  TapEntry(fero, CurrentEntry());
  Tap(fero, "#jeToOn");
  ASSERT_TRUE(Shows(jano, "koniec"));
  EXPECT_TRUE(TextIs(jano, "odpoved", CurrentEntry()));
  EXPECT_EQ(Score(1), "-8");
  EXPECT_EQ(Score(2), "9");
  EXPECT_TRUE(browser_->WaitFor(jano, "[...document.querySelectorAll('#skore tbody td')].map(c => c.textContent).join('|') === "
                                      "'Jano (ty)|-8|-8|Fero|9|9'"));
  browser_->Screenshot(jano, "mobil-koniec-kola");

  // The host goes on; Jano uncovers a tile and passes.
  Click(Main->BtnDalej);
  ASSERT_TRUE(TextIs(jano, "tah", "Si na ťahu!"));
  EXPECT_TRUE(browser_->WaitFor(jano, "document.getElementById('neviem').disabled"));
  Tap(jano, "[aria-label='J 10']");
  Tap(jano, "#neviem");
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption() == "Fero"; }, 10000));
  EXPECT_EQ(Score(1), "-9");
  EXPECT_EQ(Score(2), "9");

  // A reload keeps the seat: no code again, the same name and place.
  browser_->Reload(fero);
  EXPECT_TRUE(Shows(fero, "hra"));
  EXPECT_TRUE(TextIs(fero, "meno", "Fero"));
  EXPECT_TRUE(TextIs(fero, "tah", "Si na ťahu!"));
  EXPECT_EQ(room_->Seats().size(), 2);
  EXPECT_EQ(Players(), QStringList({"Jano", "Fero"}));
}

// The turn's clock on the page: it counts down by itself between states (the room sends none for a
// second), shows "Pauza", and the last five seconds are red only on the phone of the player on turn.
TEST_F(BrowserTest, TheClockCountsOnThePhones) {
  auto* ticks = new play_testing::HandTicks;
  Main->Clock->SetTicks(ticks);
  OpenScoring();
  const QString jano = JoinFromPage("Jano");
  const QString fero = JoinFromPage("Fero");
  Main->CasNaTah->setValue(15);
  Click(Main->Button5);
  ASSERT_TRUE(TextIs(jano, "tah", "Si na ťahu!"));
  EXPECT_TRUE(TextIs(fero, "odpocet", "0:15"));

  // Ten seconds on the stage, then the host pauses: the phones learn the seconds left only now.
  ticks->Pass(10);
  QTest::keyClick(Main, Qt::Key_P);
  EXPECT_TRUE(TextIs(jano, "odpocet", "Pauza"));
  EXPECT_TRUE(TextIs(fero, "odpocet", "Pauza"));
  browser_->Screenshot(jano, "mobil-pauza");

  QSignalSpy states(room_, &phones::Room::Changed);
  QTest::keyClick(Main, Qt::Key_P);
  EXPECT_TRUE(TextIs(jano, "odpocet", "0:05"));
  EXPECT_TRUE(TextIs(fero, "odpocet", "0:05"));
  const auto red = [this](const QString& phone) {
    return browser_->Eval(phone, "document.getElementById('odpocet').classList.contains('konci') && "
                                 "getComputedStyle(document.getElementById('odpocet')).color === 'rgb(208, 0, 0)'").toBool();
  };
  EXPECT_TRUE(red(jano)) << "on turn";
  EXPECT_FALSE(red(fero));
  browser_->Screenshot(jano, "mobil-odpocet-cerveny");
  browser_->Screenshot(fero, "mobil-odpocet");
  // The page counts the next second by itself, with no state sent for it.
  EXPECT_TRUE(TextIs(jano, "odpocet", "0:04"));
  EXPECT_EQ(states.size(), 1) << "the resume only";
}

// The end of the game on the page: each phone's place, everyone's line with its own marked, the facts;
// a name with markup stays text; a phone that joins afterwards sees the list without a place.
TEST_F(BrowserTest, TheStandingsOnEveryPhone) {
  OpenScoring();
  const QString jano = JoinFromPage("Jano");
  const QString ann = JoinFromPage("<i>Ann</i>");
  AddPlayer("Eva");
  Click(Main->Button5);
  Tap(jano, "[aria-label='A 1']");
  ASSERT_TRUE(QTest::qWaitFor([] { return !kit::Visible(Tile(1, 1)); }, 10000));
  Tap(jano, "#neviem");
  ASSERT_TRUE(QTest::qWaitFor([] { return Main->Label2->Caption() == "<i>Ann</i>"; }, 10000));
  Expect(ClickButton("Yes"));
  Main->Koniechry1->trigger();
  Done();

  const QString lines = "[...document.querySelectorAll('#poradieZoznam li')].map(l => l.textContent).join('|')";
  const QString expected = Js("1. <i>Ann</i> – 0 bodov|1. Eva – 0 bodov|3. Jano – -1 bod");
  for (const QString& phone : {jano, ann}) {
    ASSERT_TRUE(Shows(phone, "poradie"));
    EXPECT_TRUE(browser_->WaitFor(phone, lines + " === " + expected));
    EXPECT_TRUE(browser_->Eval(phone, "document.querySelectorAll('#poradie i, #poradie b').length === 0").toBool());
    EXPECT_TRUE(browser_->WaitFor(phone, QStringLiteral("document.querySelectorAll('#fakty li').length === %1")
                                             .arg(Main->Game->Now().facts.size())));
  }
  EXPECT_TRUE(TextIs(jano, "mojeMiesto", "3. miesto z 3 – -1 bod"));
  EXPECT_TRUE(TextIs(ann, "mojeMiesto", "1. miesto z 3 – 0 bodov"));
  EXPECT_TRUE(browser_->WaitFor(jano, "document.querySelector('#poradieZoznam li.ja').textContent === " +
                                          Js("3. Jano – -1 bod")));
  browser_->Screenshot(jano, "mobil-poradie");

  const QString zuzana = JoinFromPage("Zuzana");
  ASSERT_TRUE(Shows(zuzana, "poradie"));
  EXPECT_TRUE(browser_->WaitFor(zuzana, lines + " === " + expected));
  EXPECT_TRUE(browser_->Eval(zuzana, "document.getElementById('mojeMiesto').hidden && "
                                     "!document.querySelector('#poradieZoznam li.ja')").toBool());

  Click(Main->Button5);
  EXPECT_TRUE(Shows(jano, "hra"));
}

// The page opens no WebSocket until the form is sent, so the server's wait for a seat never drops a slow
// typist; a refused name is shown, and the form sent again after the server closed the idle socket
// connects anew and joins.
TEST_F(BrowserTest, TheFormConnectsOnlyWhenSent) {
  phones::Limits limits;
  limits.joinWaitMs = 1000;
  Restart(limits);
  OpenScoring();
  const QString phone = browser_->NewPhone();
  browser_->Navigate(phone, QStringLiteral("http://127.0.0.1:%1/?kod=%2").arg(port_).arg(room_->Code()));
  ASSERT_TRUE(Shows(phone, "pripojenie"));
  EXPECT_TRUE(browser_->WaitFor(phone, "document.getElementById('spojenie').hidden"));
  QTest::qWait(1500);
  EXPECT_EQ(server_->Connections(), 0);
  browser_->Screenshot(phone, "mobil-pripojenie");

  browser_->Eval(phone, "document.getElementById('menoPole').value = " + Js(QString(31, u'a')) +
                            "; document.getElementById('pripojit').click(); true");
  EXPECT_TRUE(TextIs(phone, "chyba", "Meno môže mať najviac 30 znakov."));
  browser_->Screenshot(phone, "mobil-dlhe-meno");
  ASSERT_TRUE(QTest::qWaitFor([this] { return server_->Connections() == 0; }, 5000));
  EXPECT_TRUE(browser_->WaitFor(phone, "document.getElementById('spojenie').hidden"));

  browser_->Eval(phone, "document.getElementById('menoPole').value = 'Jano'; document.getElementById('pripojit').click(); true");
  EXPECT_TRUE(TextIs(phone, "meno", "Jano"));
  EXPECT_TRUE(Shows(phone, "cakanie"));
  EXPECT_EQ(Players(), QStringList({"Jano"}));
  // A seat keeps its WebSocket past the wait.
  QTest::qWait(1500);
  EXPECT_EQ(server_->Connections(), 1);
}

TEST_F(BrowserTest, TheFirstBuzzerWins) {
  Open(Main->Skre1, game_);
  const QString jano = JoinFromPage("Jano");
  const QString fero = JoinFromPage("Fero");
  ASSERT_TRUE(Shows(jano, "kufor"));
  ASSERT_TRUE(Shows(fero, "kufor"));
  // Both press at once; the server alone says who was first.
  const int a = browser_->EvalLater(jano, "document.getElementById('viem').click(); true");
  const int b = browser_->EvalLater(fero, "document.getElementById('viem').click(); true");
  browser_->Answer(a);
  browser_->Answer(b);
  ASSERT_TRUE(QTest::qWaitFor([this] { return room_->BuzzOrder().size() == 2; }, 10000));
  const QString first = room_->Find(room_->BuzzOrder()[0])->name;
  const QString second = room_->Find(room_->BuzzOrder()[1])->name;
  const QString firstPhone = first == "Jano" ? jano : fero;
  const QString secondPhone = first == "Jano" ? fero : jano;
  EXPECT_TRUE(TextIs(firstPhone, "bzucanie", "Bol si prvý!"));
  EXPECT_TRUE(TextIs(secondPhone, "bzucanie", "Bol si 2. – prvý bol " + first));
  EXPECT_TRUE(Main->Buzzer->Up());
  EXPECT_EQ(Main->Buzzer->Text(), first);
  browser_->Screenshot(firstPhone, "mobil-bzuciak");

  Click(Main->Button7);
  EXPECT_TRUE(TextIs(secondPhone, "bzucanie", "Stlač, keď vieš!"));
  EXPECT_TRUE(browser_->WaitFor(secondPhone, "!document.getElementById('viem').disabled"));
}

}  // namespace
