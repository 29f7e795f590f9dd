/*
 * Runs every journal statement on one thread with its own connection. Start launches Run, which
 * opens the database and hands the Opening back through a promise. Other threads Post numbered
 * items under mutex_ and signal wake_. Run takes reads straight off the queue and runs the head
 * write through WriteFront in a transaction. A write refused for a passing cause stays at the head
 * as stalled_ and is retried at retryAt, on a prompting write, or at stop. The written_ signal
 * wakes WaitUntilWritten, which compares item numbers.
 */
#include "journal/writer.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <algorithm>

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
    // Set under the lock so Run's wait predicate sees it. Run then writes what is queued before it
    // leaves the loop.
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

Opening Writer::Start() {
  std::promise<Opening> opened;
  std::future<Opening> result = opened.get_future();
  // opened lives on Start's stack. This is fine because Run sets its value once, before
  // result.get() can return, and never touches it again.
  thread_ = std::thread([this, &opened] { Run(opened); });
  return result.get();
}

bool Writer::Post(Item item) {
  {
    std::lock_guard lock(mutex_);
    if (!open_ || stop_) return false;
    if (item.write) {
      // Only writes count toward kMaxWaiting; reads are never refused for it.
      if (waitingWrites_ >= kMaxWaiting) return false;
      ++waitingWrites_;
      // The next write is the moment to try the refused ones again.
      if (stalled_) prompted_ = true;
    }
    // Numbers start at 1 and grow for reads and writes alike; WaitUntilWritten compares against
    // them.
    item.number = ++posted_;
    queue_.push_back(std::move(item));
  }
  wake_.notify_one();
  return true;
}

bool Writer::Enqueue(std::function<void(Store&)> write, Mark mark) {
  return Post(Item{std::move(write), true, mark});
}

bool Writer::WaitUntilWritten(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // Done once no queued write has a number up to target. With posted_ 7 and writes 5 and 8 queued,
  // it waits; after 5 is popped, the oldest is 8, which is over 7, so it returns true.
  const quint64 target = posted_;
  return written_.wait_for(lock, timeout, [&] {
    if (!open_) return true;
    const auto oldest = std::find_if(queue_.begin(), queue_.end(), [](const Item& item) { return item.write; });
    return oldest == queue_.end() || oldest->number > target;
  });
}

Mark Writer::LastWritten() const {
  std::lock_guard lock(mutex_);
  return lastWritten_;
}

bool Writer::Writing() const {
  std::lock_guard lock(mutex_);
  return open_ && !stalled_;
}

std::optional<Writer::Item> Writer::TakeRead() {
  const auto read = std::find_if(queue_.begin(), queue_.end(), [](const Item& item) { return !item.write; });
  if (read == queue_.end()) return std::nullopt;
  Item item = std::move(*read);
  queue_.erase(read);
  return item;
}

bool Writer::WriteFront(QSqlDatabase& db, Store& store) {
  const Item* item = nullptr;
  {
    std::lock_guard lock(mutex_);
    item = &queue_.front();  // only this thread removes items, and appending keeps references valid
  }
  std::optional<StoreError> error;
  try {
    // BEGIN and COMMIT run as plain statements so a failed COMMIT still carries its code to
    // StoreError.
    Execute(db, QStringLiteral("BEGIN"));
    item->run(store);
    Execute(db, QStringLiteral("COMMIT"));
  } catch (const StoreError& failure) {
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    error = failure;
  }
  const bool mayPass = error && error->mayPass();
  bool tell = false;
  {
    std::lock_guard lock(mutex_);
    if (mayPass) {
      // failed is told only when a stall starts, not on each retry of the same stalled write.
      tell = !stalled_;
      stalled_ = true;
    } else {
      if (!error) {
        stalled_ = false;
        // A mark whose game is 0 leaves lastWritten_ as it was.
        if (item->mark.game != 0) lastWritten_ = item->mark;
      }
      // Both committed writes and writes dropped for their own data leave the queue; a write that
      // may pass stays.
      queue_.pop_front();
      --waitingWrites_;
    }
  }
  if (!mayPass) written_.notify_all();
  // Called outside the lock, so the callback may call back into the Writer.
  if (error && (tell || !mayPass) && failed) failed(error->cause());
  return !mayPass;
}

void Writer::Run(std::promise<Opening>& opened) {
  const Opening opening = OpenDatabase(connection_, path_);
  {
    std::lock_guard lock(mutex_);
    open_ = opening.availability == Availability::Kept;
  }
  opened.set_value(opening);
  // When the database is not kept, open_ stays false and Post refuses everything.
  if (opening.availability != Availability::Kept) return;
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    Store store(db);
    auto retryAt = std::chrono::steady_clock::now();
    for (;;) {
      std::optional<Item> read;
      bool stopping = false;
      {
        std::unique_lock lock(mutex_);
        const auto hasRead = [&] {
          return std::any_of(queue_.begin(), queue_.end(), [](const Item& item) { return !item.write; });
        };
        if (stalled_) {
          // Refused writes wait for their time, the next write or the end; reads go past them.
          wake_.wait_until(lock, retryAt, [&] { return stop_ || prompted_ || hasRead(); });
          // A read that arrives before retryAt is taken first. A timeout, a prompt or a stop
          // leaves read empty, so the stalled head write is tried again.
          if (!stop_ && !prompted_ && std::chrono::steady_clock::now() < retryAt) read = TakeRead();
        } else {
          wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
          // An empty queue here means stop_ was set and everything was written.
          if (queue_.empty()) break;
          if (!queue_.front().write) {
            read = std::move(queue_.front());
            queue_.pop_front();
          }
        }
        // Cleared because this pass is itself the retry the prompt asked for.
        prompted_ = false;
        stopping = stop_;
      }
      if (read) {
        read->run(store);
        continue;
      }
      // Without a read taken, the queue's head is a write: the one refused before, or the next.
      if (WriteFront(db, store)) continue;
      retryAt = std::chrono::steady_clock::now() + kRetryAfter;
      // stopping was read before this last try. Its failure drops every write still queued, while
      // the reads still run so their callers get results.
      if (stopping) {
        // The last try at the end failed: what still waits cannot be kept.
        std::deque<Item> left;
        {
          std::lock_guard lock(mutex_);
          left.swap(queue_);
          waitingWrites_ = 0;
        }
        for (Item& item : left)
          if (!item.write) item.run(store);
        written_.notify_all();
        break;
      }
    }
    // db and store go out of scope with this block, before removeDatabase, so no handle to the
    // connection is left alive.
    db.close();
  }
  {
    std::lock_guard lock(mutex_);
    open_ = false;
  }
  // WaitUntilWritten returns once open_ is false.
  written_.notify_all();
  QSqlDatabase::removeDatabase(connection_);
}

}  // namespace journal
