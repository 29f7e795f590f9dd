#include "journal/writer.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace journal {
namespace {

// Run as plain statements: Qt's commit() drops SQLite's result code, which tells a full disk.
void Execute(QSqlDatabase& db, const QString& statement) {
  QSqlQuery query(db);
  if (!query.exec(statement)) throw StoreError(query.lastError());
}

}  // namespace

Writer::Writer(QString path)
    : path_(std::move(path)),
      connection_(QStringLiteral("portrix-journal-%1").arg(quintptr(this), 0, 16)) {}

Writer::~Writer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

Opening Writer::Start() {
  std::promise<Opening> opened;
  std::future<Opening> result = opened.get_future();
  thread_ = std::thread([this, &opened] { Run(opened); });
  return result.get();
}

bool Writer::Post(Item item) {
  {
    std::lock_guard lock(mutex_);
    if (!open_ || stop_ || (item.write && failed_)) return false;
    queue_.push_back(std::move(item));
    ++posted_;
  }
  wake_.notify_one();
  return true;
}

bool Writer::Enqueue(std::function<void(Store&)> write, Mark mark) {
  return Post(Item{std::move(write), true, mark});
}

bool Writer::WaitUntilWritten(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const quint64 target = posted_;
  return written_.wait_for(lock, timeout, [&] { return done_ >= target || !open_; });
}

Mark Writer::LastWritten() const {
  std::lock_guard lock(mutex_);
  return lastWritten_;
}

bool Writer::Writing() const {
  std::lock_guard lock(mutex_);
  return open_ && !failed_;
}

void Writer::Run(std::promise<Opening>& opened) {
  const Opening opening = OpenDatabase(connection_, path_);
  {
    std::lock_guard lock(mutex_);
    open_ = opening.availability == Availability::Kept;
  }
  opened.set_value(opening);
  if (opening.availability != Availability::Kept) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Store store(db);
    for (;;) {
      Item item;
      bool skip = false;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (queue_.empty()) break;
        item = std::move(queue_.front());
        queue_.pop_front();
        skip = item.write && failed_;
      }
      bool ok = true;
      if (!item.write) {
        item.run(store);
      } else if (!skip) {
        try {
          Execute(db, QStringLiteral("BEGIN"));
          item.run(store);
          Execute(db, QStringLiteral("COMMIT"));
        } catch (const StoreError& error) {
          QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
          ok = false;
          {
            std::lock_guard lock(mutex_);
            failed_ = true;
          }
          if (failed) failed(error.cause());
        }
      }
      {
        std::lock_guard lock(mutex_);
        ++done_;
        if (ok && !skip && item.write && item.mark.game != 0) lastWritten_ = item.mark;
      }
      written_.notify_all();
    }
    db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

}  // namespace journal
