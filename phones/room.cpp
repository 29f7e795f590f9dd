#include "phones/room.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include "kit/controls.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/string_grid.h"
#include "phones/buzz_banner.h"
#include "phones/player_name.h"
#include "play/Main_Form.h"

namespace phones {
namespace {

qint64 Now() { return QDeadlineTimer::current().deadline(); }

QString NewToken() {
  quint32 words[4];
  QRandomGenerator::system()->fillRange(words);
  return QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
}

QStringList Scores() {
  QStringList scores;
  for (int row = 1; row < Main->Pole->RowCount(); ++row) scores << Main->Pole->Cell(1, row);
  return scores;
}

bool StageModal() { return QApplication::activeModalWidget() != nullptr; }

}  // namespace

Room::Room(QObject* parent, int maxSeats) : QObject(parent), maxSeats_(maxSeats) {
  code_ = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(10000), 4, 10, QLatin1Char('0'));
  banner_ = new BuzzBanner(Main, this);
  connect(Main, &TMain::StateChanged, this, &Room::StageChanged);
  QAbstractItemModel* players = Main->ListBox2->model();
  connect(players, &QAbstractItemModel::modelReset, this, &Room::PlayersListCleared);
  connect(players, &QAbstractItemModel::rowsAboutToBeRemoved, this,
          [this](const QModelIndex&, int first, int last) { PlayersRemoved(first, last); });
  // A message box on the stage holds the phones' moves; the game says nothing when one opens.
  modalWatch_ = new QTimer(this);
  modalWatch_->setInterval(200);
  connect(modalWatch_, &QTimer::timeout, this, [this] {
    if (StageModal() != modalSeen_) ScheduleChanged();
  });
  scoresRound_ = Main->Rounds;
  roundStartScores_ = Scores();
  // The stage's tiles live as long as it does; looking each one up by name for every state is slow.
  for (int r = 1; r <= 10; ++r)
    for (int c = 1; c <= 10; ++c) tiles_[(r - 1) * 10 + c - 1] = Tile(r, c);
}

Room::~Room() = default;

const Seat* Room::Find(const QString& token) const {
  for (const Seat& seat : seats_)
    if (seat.token == token) return &seat;
  return nullptr;
}

Seat* Room::FindSeat(const QString& token) { return const_cast<Seat*>(Find(token)); }

Room::Joined Room::Join(const QString& code, const QString& typed) {
  if (code != code_) return {{}, QStringLiteral("Nesprávny kód miestnosti.")};
  // Names that look alike are one name, or players could not tell them apart.
  const QString name = CleanPlayerName(typed);
  if (name.isEmpty()) return {{}, QStringLiteral("Napíš svoje meno.")};
  if (PlayerNameLength(name) > kMaxPlayerNameLength) return {{}, QStringLiteral("Meno môže mať najviac 30 znakov.")};
  for (const QString& player : Main->ListBox2->Items())
    if (SamePlayerName(player, name)) return {{}, QStringLiteral("Toto meno už hrá.")};
  for (const Seat& seat : seats_)
    if (SamePlayerName(seat.name, name)) return {{}, QStringLiteral("Toto meno už hrá.")};
  if (seats_.size() >= maxSeats_) return {{}, QStringLiteral("Miestnosť je plná.")};
  seats_.append(Seat{NewToken(), name, Now(), false});
  // In scoring setup the name is added as "Pridať" adds a typed one; otherwise it waits for the next
  // game, whose opening puts the phones' names back into the emptied list.
  if (kit::Visible(Main->Panel2) && !Main->PlayerPanelShown()) AddToPlayersList(seats_.last());
  SeatsAltered();
  ScheduleChanged();
  return {seats_.last().token, {}};
}

void Room::AddToPlayersList(const Seat& seat) {
  kit::ListBox* list = Main->ListBox2;
  list->Add(seat.name);
  list->item(list->Count() - 1)->setData(Qt::UserRole, seat.token);
  Main->ListBox2Click();
}

void Room::Free(const QString& token) {
  const int row = ListIndex(token);
  if (row >= 0) {
    kit::ListBox* list = Main->ListBox2;
    if (Main->PlayerPanelShown()) {
      // The score table and the turns count on the list during play: the name stays, the host plays it.
      list->item(row)->setData(Qt::UserRole, QVariant());
    } else {
      ++removing_;
      list->Delete(row);
      --removing_;
      Main->ListBox2Click();
    }
  }
  seats_.removeIf([&](const Seat& seat) { return seat.token == token; });
  buzzOrder_.removeAll(token);
  emit SeatFreed(token);
  SeatsAltered();
  ScheduleChanged();
}

void Room::PlayersListCleared() {
  // Opening a game empties the players list; the phones' seats stay, so their names come back first.
  if (Main->ListBox2->Count() != 0) return;
  for (const Seat& seat : seats_) {
    Main->ListBox2->Add(seat.name);
    Main->ListBox2->item(Main->ListBox2->Count() - 1)->setData(Qt::UserRole, seat.token);
  }
}

void Room::PlayersRemoved(int first, int last) {
  if (removing_ > 0) return;
  // "Odstrániť" on a phone's name frees its seat.
  QStringList freed;
  for (int row = first; row <= last; ++row) {
    const QString token = Main->ListBox2->item(row)->data(Qt::UserRole).toString();
    if (!token.isEmpty()) freed << token;
  }
  for (const QString& token : freed) {
    seats_.removeIf([&](const Seat& seat) { return seat.token == token; });
    buzzOrder_.removeAll(token);
    emit SeatFreed(token);
  }
  if (!freed.isEmpty()) SeatsAltered();
}

void Room::SeatsAltered() {
  // Only seated phones wait for the stage's message boxes to be noticed.
  if (seats_.isEmpty()) modalWatch_->stop();
  else if (!modalWatch_->isActive()) modalWatch_->start();
  emit SeatsChanged();
}

void Room::Seen(const QString& token) {
  Seat* seat = FindSeat(token);
  if (!seat) return;
  seat->lastSeen = Now();
  if (seat->away) {
    seat->away = false;
    emit SeatsChanged();
  }
}

void Room::MarkAway(qint64 silenceMs) {
  const qint64 now = Now();
  bool changed = false;
  for (Seat& seat : seats_) {
    const bool away = now - seat.lastSeen > silenceMs;
    changed |= away != seat.away;
    seat.away = away;
  }
  if (changed) emit SeatsChanged();
}

int Room::ListIndex(const QString& token) const {
  const kit::ListBox* list = Main->ListBox2;
  for (int row = 0; row < list->Count(); ++row)
    if (list->item(row)->data(Qt::UserRole).toString() == token) return row;
  return -1;
}

bool Room::OnTurn(const QString& token) const {
  const int row = ListIndex(token);
  return row >= 0 && row == Main->ListBox2->ItemIndex();
}

void Room::Act(const QString& token, const QJsonObject& message) {
  if (message.value(QStringLiteral("t")).toString() == QStringLiteral("buzz")) {
    if (!Buzz(token)) emit Refused(token);
    return;
  }
  // Later, from the event loop: a wrong guess's message box then runs its loop outside the socket's
  // handler, and each move sees the stage as the move before left it.
  QTimer::singleShot(0, this, [this, token, message] {
    if (!RunMove(token, message)) emit Refused(token);
  });
}

bool Room::RunMove(const QString& token, const QJsonObject& message) {
  if (!Find(token) || StageModal() || !Main->PlayerPanelShown() || kit::Visible(Main->BtnDalej) || !OnTurn(token))
    return false;
  const QString type = message.value(QStringLiteral("t")).toString();
  if (type == QStringLiteral("tile")) {
    const int row = message.value(QStringLiteral("r")).toInt(0);
    const int column = message.value(QStringLiteral("c")).toInt(0);
    if (row < 1 || row > 10 || column < 1 || column > 10) return false;
    kit::Panel* tile = Tile(row, column);
    if (!kit::Visible(tile)) return false;
    tile->Click();
    return true;
  }
  if (type == QStringLiteral("pick")) {
    kit::ListBox* list = Main->ListBox1;
    const int index = message.value(QStringLiteral("i")).toInt(-1);
    // The entry's text as well: the list may have changed since the phone was sent it.
    if (index < 0 || index >= list->Count() || list->Item(index) != message.value(QStringLiteral("entry")).toString())
      return false;
    if (list->ItemIndex() == index) return false;
    // A selection that is not the program's raises the list's click, as the mouse's does.
    list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    return true;
  }
  QPushButton* button = type == QStringLiteral("guess") ? Main->Button1
                        : type == QStringLiteral("pass") ? Main->Button2
                                                         : nullptr;
  if (!button || !button->isEnabled()) return false;
  button->click();
  return true;
}

bool Room::Buzz(const QString& token) {
  const Seat* seat = Find(token);
  if (!seat || !Main->PresenterToolbarShown()) return false;
  if (buzzRound_ != Main->Rounds) {
    buzzOrder_.clear();
    buzzRound_ = Main->Rounds;
  }
  if (buzzOrder_.contains(token)) return false;
  buzzOrder_ << token;
  if (buzzOrder_.size() == 1) {
    banner_->Show(seat->name);
    emit Buzzed(seat->name);
  }
  emit SeatsChanged();
  ScheduleChanged();
  return true;
}

void Room::StageChanged() {
  if (scoresRound_ != Main->Rounds) {
    scoresRound_ = Main->Rounds;
    roundStartScores_ = Scores();
  }
  if (buzzRound_ != Main->Rounds && !buzzOrder_.isEmpty()) {
    buzzOrder_.clear();
    emit SeatsChanged();
  }
  ScheduleChanged();
}

void Room::ScheduleChanged() {
  if (changePending_) return;
  changePending_ = true;
  QTimer::singleShot(0, this, [this] {
    changePending_ = false;
    modalSeen_ = StageModal();
    emit Changed();
  });
}

QByteArray Room::GameState() const {
  QJsonObject state;
  const bool play = Main->PlayerPanelShown();
  state[QStringLiteral("mode")] = Main->PresenterToolbarShown() ? QStringLiteral("presenter")
                                  : play                         ? QStringLiteral("play")
                                  : kit::Visible(Main->Panel2)   ? QStringLiteral("setup")
                                                                 : QStringLiteral("idle");
  state[QStringLiteral("modal")] = StageModal();
  state[QStringLiteral("players")] = QJsonArray::fromStringList(Main->ListBox2->Items());
  if (play) {
    state[QStringLiteral("turn")] = Main->ListBox2->ItemIndex();
    QJsonArray scores;
    const QStringList now = Scores();
    for (int i = 0; i < now.size(); ++i) {
      const qint64 start = i < roundStartScores_.size() ? roundStartScores_[i].toLongLong() : 0;
      scores.append(QJsonObject{{QStringLiteral("name"), Main->Pole->Cell(0, i + 1)},
                                {QStringLiteral("score"), now[i]},
                                {QStringLiteral("round"), QString::number(now[i].toLongLong() - start)}});
    }
    state[QStringLiteral("scores")] = scores;
    QString tiles(100, u'0');
    for (int i = 0; i < 100; ++i)
      if (kit::Visible(tiles_[i])) tiles[i] = u'1';
    state[QStringLiteral("tiles")] = tiles;
    state[QStringLiteral("entries")] = QJsonArray::fromStringList(Main->ListBox1->Items());
    state[QStringLiteral("guess")] = Main->ListBox1->ItemIndex();
    state[QStringLiteral("canGuess")] = Main->Button1->isEnabled();
    state[QStringLiteral("canPass")] = Main->Button2->isEnabled();
    const bool over = kit::Visible(Main->BtnDalej);
    state[QStringLiteral("over")] = over;
    // The go-on button can outlive its round (a new game started while it showed): only a picture
    // left without tiles is an answered one.
    if (over && !tiles.contains(u'1')) state[QStringLiteral("answer")] = CurrentEntry;
  }
  if (Main->PresenterToolbarShown() && buzzRound_ == Main->Rounds && !buzzOrder_.isEmpty()) {
    const Seat* first = Find(buzzOrder_.first());
    state[QStringLiteral("buzzFirst")] = first ? first->name : QString();
  }
  return QJsonDocument(state).toJson(QJsonDocument::Compact);
}

QByteArray Room::SeatState(const QString& token) const {
  const Seat* seat = Find(token);
  if (!seat) return "null";
  const int row = ListIndex(token);
  QJsonObject me{{QStringLiteral("name"), seat->name},
                 {QStringLiteral("index"), row},
                 {QStringLiteral("myTurn"), Main->PlayerPanelShown() && row >= 0 && row == Main->ListBox2->ItemIndex()},
                 {QStringLiteral("buzz"), buzzRound_ == Main->Rounds ? int(buzzOrder_.indexOf(token)) + 1 : 0}};
  return QJsonDocument(me).toJson(QJsonDocument::Compact);
}

}  // namespace phones
