// The game's sounds: one for each event of play and the fanfare while they are on, none while off, turned
// off and on by the menu and by M in both windows, remembered; the files are short, even 16-bit PCM; and
// without a sound device (as here) nothing is shown and nothing waits.
#include <QAction>
#include <QFile>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>
#include <cmath>

#include <QPushButton>

#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/settings.h"
#include "play/Main_Form.h"
#include "play/console.h"
#include "play/console_preview.h"
#include "play/sounds.h"
#include "tests/play/console_fixture.h"

namespace {

using play_testing::ConsoleTest;
using testing_support::AcceptMessage;
using Event = TMain::PlayEvent;
using SoundsTest = ConsoleTest;

const Event kSounding[] = {Event::RoundStarted, Event::TileUncovered, Event::PictureUncovered,
                           Event::RightGuess,   Event::WrongGuess,    Event::Pass, Event::ClockTick};

struct Wave {
  int format = 0, channels = 0, rate = 0, bits = 0;
  double seconds = 0, rms = 0, peak = 0;
};

Wave ReadWave(const QString& source) {
  QFile file(QUrl(source).toString(QUrl::RemoveScheme).prepend(u':'));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << source.toStdString();
  const QByteArray bytes = file.readAll();
  const auto u16 = [&](int at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
  const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  Wave wave;
  if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " || bytes.mid(36, 4) != "data")
    return wave;
  wave.format = u16(20);
  wave.channels = u16(22);
  wave.rate = u32(24);
  wave.bits = u16(34);
  const int samples = std::min<int>(u32(40), bytes.size() - 44) / 2;
  double energy = 0;
  for (int i = 0; i < samples; ++i) {
    const double s = qint16(u16(44 + 2 * i)) / 32768.0;
    energy += s * s;
    wave.peak = std::max(wave.peak, std::abs(s));
  }
  wave.seconds = double(samples) / std::max(1, wave.rate * wave.channels);
  wave.rms = std::sqrt(energy / std::max(1, samples));
  return wave;
}

// A sound that is long, clipped, of another format or louder than the rest spoils the room's evening.
TEST_F(SoundsTest, FilesAreShortEvenPcm) {
  double quietest = 1, loudest = 0;
  QStringList sources = {Sounds::FanfareSource()};
  for (Event event : kSounding) sources << Sounds::SourceOf(event);
  for (const QString& source : sources) {
    SCOPED_TRACE(source.toStdString());
    const Wave wave = ReadWave(source);
    EXPECT_EQ(wave.format, 1);
    EXPECT_EQ(wave.bits, 16);
    EXPECT_GT(wave.seconds, 0.05);
    EXPECT_LT(wave.seconds, 1.5);
    EXPECT_LT(wave.peak, 0.999);
    quietest = std::min(quietest, wave.rms);
    loudest = std::max(loudest, wave.rms);
  }
  EXPECT_LT(20 * std::log10(loudest / quietest), 0.5) << "dB between the loudest and the quietest";
  EXPECT_EQ(Sounds::SourceOf(Event::GameStarted), "");
}

// Each event of play sounds once, in order, and the sounds are made once for the whole run, not per play.
TEST_F(SoundsTest, EachEventOfPlaySounds) {
  QSignalSpy started(Main->Sound, &Sounds::Started);
  const auto heard = [&] {
    QList<Event> events;
    for (const QList<QVariant>& call : started) events << call[0].value<Event>();
    started.clear();
    return events;
  };
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Karol (png)"});
  Open(Main->Skre1, game);
  EXPECT_EQ(heard(), QList<Event>({Event::RoundStarted}));
  ClickTile(2, 2);
  EXPECT_EQ(heard(), QList<Event>({Event::TileUncovered}));
  Click(Main->Button6);
  EXPECT_EQ(heard(), QList<Event>({Event::PictureUncovered}));
  Click(Main->Button6);
  EXPECT_EQ(heard(), QList<Event>()) << "nothing was left to uncover";

  StartScoring(game, {"A"});
  EXPECT_EQ(heard(), QList<Event>({Event::RoundStarted}));
  ClickTile(1, 1);
  Click(Main->Button2);
  EXPECT_EQ(heard(), QList<Event>({Event::TileUncovered, Event::Pass}));
  ClickItem(Main->ListBox1, CurrentEntry() == "Jozef (png)" ? "Karol (png)" : "Jozef (png)");
  Expect(AcceptMessage());
  Click(Main->Button1);
  Done();
  EXPECT_EQ(heard(), QList<Event>({Event::WrongGuess}));
  ClickItem(Main->ListBox1, CurrentEntry());
  Click(Main->Button1);
  EXPECT_EQ(heard(), QList<Event>({Event::RightGuess}));
  Click(Main->BtnDalej);
  SetCovered([](int r, int c) { return r * c == 100; });
  ClickTile(10, 10);
  EXPECT_EQ(heard(), QList<Event>({Event::RoundStarted, Event::PictureUncovered}));
  EXPECT_EQ(Main->Sound->findChildren<QSoundEffect*>().size(), 8) << "seven events and the fanfare";
}

// M and the menu item turn the sounds off and on from either window, the choice outlives the program,
// and M in the guess list still finds an entry instead.
TEST_F(SoundsTest, OffAndOnByMenuAndKeyRemembered) {
  QSignalSpy started(Main->Sound, &Sounds::Started);
  QSignalSpy fanfare(Main->Sound, &Sounds::FanfareStarted);
  const QString game = GameWithPictures("Hra", {"Jozef (png)", "Mária (png)"});
  StartScoring(game, {"A"});
  ASSERT_TRUE(Main->Zvuky1->isChecked());
  started.clear();

  Main->Zvuky1->trigger();
  EXPECT_FALSE(Main->Sound->On());
  ClickTile(1, 1);
  Main->Sound->PlayFanfare();
  EXPECT_EQ(started.size() + fanfare.size(), 0) << "a sound while they are off";
  EXPECT_FALSE(kit::Settings().value("Main/Zvuky").toBool());

  QTest::keyClick(Main->Button1, Qt::Key_M);
  EXPECT_TRUE(Main->Zvuky1->isChecked());
  EXPECT_TRUE(Main->Sound->On());
  ClickTile(1, 2);
  Main->Sound->PlayFanfare();
  EXPECT_EQ(started.size(), 1);
  EXPECT_EQ(fanfare.size(), 1);

  PressF5();
  QTest::keyClick(Console()->KonzolaNahlad, Qt::Key_M);
  EXPECT_FALSE(Main->Zvuky1->isChecked());
  EXPECT_FALSE(Sounds(Main).On()) << "not remembered";
  QTest::keyClick(Console()->KonzolaNahlad, Qt::Key_M);
  EXPECT_TRUE(Main->Zvuky1->isChecked());

  Main->ListBox1->setFocus();
  QTest::keyClick(Main->ListBox1, Qt::Key_M);
  EXPECT_TRUE(Main->Zvuky1->isChecked()) << "M in the guess list turned the sounds off";
  EXPECT_EQ(Main->ListBox1->Item(Main->ListBox1->ItemIndex()), "Mária (png)");
}

}  // namespace
