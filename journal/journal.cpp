/*
 * Owns the lock file and the Writer, and turns game events into writes queued on the writer, each
 * with a Mark of the game and seq it carries. Open must come first: it takes the lock, starts the
 * writer and sets availability_, on which every later write and read depends. BeginGame or
 * ContinueGame sets current_, which Record, PutSeat and RemoveSeat need; while it is 0 they do
 * nothing. Together gathers the writes queued during its callback into one write, and reads give
 * nothing or empty when the journal is not kept.
 */
#include "journal/journal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "data/errors.h"
#include "journal/command_codec.h"
#include "journal/writer.h"

namespace journal {
namespace {

// How long a lock held by the program's previous run is waited for: it finishes writing well within it.
constexpr int kLockWaitMs = 3000;

// The cause told when a game begins and the journal is not kept.
QString CauseNotKept(Availability availability, const QString& cause) {
  // NewerSchema and OtherInstance get a fixed text; the other two pass on the cause that Open
  // stored.
  switch (availability) {
    case Availability::NewerSchema:
      return QStringLiteral("záznam hier pochádza z novšej verzie programu");
    case Availability::OtherInstance:
      return QStringLiteral("program je už raz spustený a hry ukladá ten prvý");
    case Availability::Unavailable:
    case Availability::Kept:
      break;
  }
  return cause;
}

}  // namespace

QString NotSavedWarning(const QString& cause) {
  return QStringLiteral("Priebeh hry sa nedá ukladať: %1.").arg(cause);
}

Journal::Journal(const QString& databasePath, QObject* parent)
    : QObject(parent), path_(databasePath), lock_(databasePath + QStringLiteral(".lock")) {
  // A lock is stale only when its process is gone, however long a game night lasts.
  lock_.setStaleLockTime(0);
}

Journal::~Journal() {
  // The writer is let go before the lock, so the lock stays held while the writer is torn down.
  writer_.reset();
  if (lock_.isLocked()) lock_.unlock();
}

Opening Journal::Open() {
  Opening opening;
  writer_ = std::make_unique<Writer>(path_);
  // The writer reports failures from its own thread; the queued call carries them to this object's
  // thread before Warning is emitted.
  writer_->failed = [this](const QString& cause) {
    QMetaObject::invokeMethod(this, [this, cause] { emit Warning(NotSavedWarning(cause)); }, Qt::QueuedConnection);
  };
  std::error_code error;
  std::filesystem::create_directories(QFile::encodeName(QFileInfo(path_).absolutePath()).toStdString(), error);
  if (error) {
    opening.cause = QString::fromStdString(IoError::FromErrno(error.value()).what());
  } else if (!lock_.tryLock(kLockWaitMs)) {
    if (lock_.error() == QLockFile::LockFailedError) {
      opening.availability = Availability::OtherInstance;
    } else {
      opening.cause = QString::fromStdString(IoError::FromErrno(EACCES).what());
    }
  } else {
    opening = writer_->Start();
    // The lock is held only while the journal is kept.
    if (opening.availability != Availability::Kept) lock_.unlock();
  }
  availability_ = opening.availability;
  cause_ = opening.cause;
  if (availability_ == Availability::Kept)
    nextGame_ = writer_->Read<qint64>([](Store& store) { return store.LastGameId(); }).value_or(0) + 1;
  return opening;
}

bool Journal::Writing() const { return writer_ && writer_->Writing(); }

void Journal::Warn(const QString& cause) {
  if (warned_) return;
  warned_ = true;
  emit Warning(NotSavedWarning(cause));
}

bool Journal::Queue(std::function<void(Store&)> write, Mark mark) {
  // Outside Together the write goes straight to the writer, and the result tells whether it was
  // queued; inside, it is only gathered, so this returns true.
  if (together_ == 0) return writer_->Enqueue(std::move(write), mark);
  gathered_.push_back(std::move(write));
  // A write queued with a mark whose game is 0 leaves the gathered mark alone; the last write with
  // a game sets it.
  if (mark.game != 0) gatheredMark_ = mark;
  return true;
}

void Journal::Together(const std::function<void()>& writes) {
  ++together_;
  writes();
  // Only the outermost Together queues; nested calls just add to gathered_.
  if (--together_ > 0 || gathered_.empty()) return;
  const bool queued = writer_->Enqueue(
      [gathered = std::move(gathered_)](Store& store) {
        for (const auto& write : gathered) write(store);
      },
      gatheredMark_);
  // The moved-from vector is cleared so the next Together starts empty.
  gathered_.clear();
  // A refused batch that carries the current game's mark stops recording that game, as Record does
  // for a single write.
  if (!queued && gatheredMark_.game == current_) current_ = 0;
  gatheredMark_ = {};
}

qint64 Journal::BeginGame(const GameStart& start) {
  // Reset before the checks, so a game that is not kept leaves Record, PutSeat and RemoveSeat
  // doing nothing.
  current_ = 0;
  lastSeq_ = 0;
  if (availability_ != Availability::Kept) {
    Warn(CauseNotKept(availability_, cause_));
    return 0;
  }
  const qint64 id = nextGame_;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (!Queue([id, now, start](Store& store) { store.InsertGame(id, now, start); }, Mark{id, 0})) return 0;
  // The id is spent only once the start was queued; a refused start leaves nextGame_ for the next
  // try.
  ++nextGame_;
  current_ = id;
  return id;
}

void Journal::ContinueGame(qint64 game, qint64 lastSeq) {
  // A game continued while the journal is not kept is not current, so nothing is recorded, yet
  // lastSeq_ still follows it.
  current_ = availability_ == Availability::Kept ? game : 0;
  lastSeq_ = lastSeq;
}

qint64 Journal::Record(CommandRecord command) {
  if (current_ == 0) return 0;
  command.seq = lastSeq_ + 1;
  command.timeMs = QDateTime::currentMSecsSinceEpoch();
  const qint64 game = current_;
  const Mark mark{game, command.seq};
  if (!Queue([game, command = std::move(command)](Store& store) { store.AppendCommand(game, command); }, mark)) {
    // Too much waits for the disk: a game with a command missing would replay as another game.
    current_ = 0;
    return 0;
  }
  lastSeq_ = mark.seq;
  return mark.seq;
}

void Journal::PutSeat(const QString& name, const QString& token) {
  if (current_ == 0) return;
  const qint64 game = current_;
  Queue([game, seat = Seat{name, SeatHash(token)}](Store& store) { store.PutSeat(game, seat); });
}

void Journal::RemoveSeat(const QString& token) {
  if (current_ == 0) return;
  const qint64 game = current_;
  Queue([game, hash = SeatHash(token)](Store& store) { store.RemoveSeat(game, hash); });
}

void Journal::Finish(qint64 game, Outcome outcome) {
  // Current is cleared even when the journal is not kept or game is 0.
  if (game == current_) current_ = 0;
  if (availability_ != Availability::Kept || game == 0) return;
  Queue([game, outcome](Store& store) { store.SetOutcome(game, outcome); });
}

void Journal::StoreStandings(qint64 game, const QList<Standing>& standings) {
  if (availability_ != Availability::Kept || game == 0) return;
  Queue([game, standings](Store& store) { store.StoreStandings(game, standings); });
}

int Journal::DeleteGames(const QList<qint64>& games) {
  if (availability_ != Availability::Kept) return 0;
  QList<qint64> doomed;
  for (qint64 game : games)
    if (game != 0 && game != current_ && !doomed.contains(game)) doomed.append(game);
  if (doomed.isEmpty()) return 0;
  const bool queued = Queue([doomed](Store& store) {
    for (qint64 game : doomed) store.DeleteGame(game);
  });
  return queued ? int(doomed.size()) : 0;
}

bool Journal::WaitUntilWritten(int timeoutMs) {
  return !writer_ || writer_->WaitUntilWritten(std::chrono::milliseconds(timeoutMs));
}

Mark Journal::LastWritten() const { return writer_ ? writer_->LastWritten() : Mark{}; }

std::optional<GameRecord> Journal::UnfinishedGame(const QString& photoFolder) {
  if (availability_ != Availability::Kept) return std::nullopt;
  return writer_->Read<std::optional<GameRecord>>(
                      [photoFolder](Store& store) { return store.LastOpenGame(photoFolder); })
      .value_or(std::nullopt);
}

std::optional<GameRecord> Journal::Game(qint64 id) {
  if (availability_ != Availability::Kept) return std::nullopt;
  return writer_->Read<std::optional<GameRecord>>([id](Store& store) { return store.Game(id); })
      .value_or(std::nullopt);
}

std::optional<QList<CommandRecord>> Journal::Commands(qint64 game) {
  if (availability_ != Availability::Kept) return std::nullopt;
  // Unlike the other reads, a failed read stays visible as nothing rather than an empty list.
  return writer_->Read<QList<CommandRecord>>([game](Store& store) { return store.Commands(game); });
}

QList<Standing> Journal::Standings(qint64 game) {
  if (availability_ != Availability::Kept) return {};
  return writer_->Read<QList<Standing>>([game](Store& store) { return store.Standings(game); }).value_or(QList<Standing>());
}

QList<GameSummary> Journal::Games(qint64 beforeId, int count, std::optional<Mode> mode) {
  if (availability_ != Availability::Kept) return {};
  return writer_->Read<QList<GameSummary>>(
                    [beforeId, count, mode](Store& store) { return store.Games(beforeId, count, mode); })
      .value_or(QList<GameSummary>());
}

QString Journal::WriterPragma(const QString& name) {
  if (availability_ != Availability::Kept) return {};
  return writer_->Read<QString>([name](Store& store) { return store.Pragma(name); }).value_or(QString());
}

}  // namespace journal
