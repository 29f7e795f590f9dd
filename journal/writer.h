#pragma once
// The journal's one writer: a thread of its own with the one connection to the database, opened on that
// thread. Other threads only queue work for it; each write runs in a transaction of its own, in order.
//
// A write that fails for a cause that may pass (a full disk, a busy database) stays queued with every
// write after it, in order, and is tried again at the next write queued and every few seconds, so the
// journal catches up once the cause is gone. A write that fails for its own data is dropped alone.
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "journal/opening.h"
#include "journal/records.h"
#include "journal/store.h"
#include "journal/store_error.h"

namespace journal {

class Writer {
public:
  // How many writes may wait in memory while the database refuses them; past it Enqueue refuses.
  static constexpr size_t kMaxWaiting = 100000;
  // How long a refused write waits before it is tried again without a new write to prompt it.
  static constexpr std::chrono::milliseconds kRetryAfter{3000};

  explicit Writer(QString path);
  // Writes everything queued, then ends the thread; writes still refused then are tried once more and lost.
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Starts the thread and opens the database there; waits for the outcome. Once only. When the database
  // is not kept, the thread ends at once and nothing is ever written.
  Opening Start();

  // Queues a write, to run in a transaction of its own; mark, when it names a game, becomes LastWritten()
  // once it is committed. False when nothing is being written (not kept), or kMaxWaiting writes wait.
  bool Enqueue(std::function<void(Store&)> write, Mark mark = {});

  // Runs a read on the writer's thread after everything queued before it (or, while writes wait to be
  // tried again, at once) and waits for its result; nullopt when the journal is not kept or the read failed.
  template <class T>
  std::optional<T> Read(std::function<T(Store&)> read);

  // Waits until everything queued so far has been written (or dropped); false at the timeout.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);

  Mark LastWritten() const;
  // Kept, and no write waits to be tried again.
  bool Writing() const;

  // Called on the writer's thread with the cause when a write fails: once when writes start waiting (not
  // again until they have all been written), and for each write dropped for its own data.
  std::function<void(const QString& cause)> failed;

private:
  struct Item {
    std::function<void(Store&)> run;
    bool write = false;
    Mark mark;
    quint64 number = 0;
  };
  bool Post(Item item);
  void Run(std::promise<Opening>& opened);
  // Runs the oldest write in a transaction; false when it failed for a cause that may pass.
  bool WriteFront(QSqlDatabase& db, Store& store);
  // Takes the first read out of the queue, if there is one.
  std::optional<Item> TakeRead();

  const QString path_;
  const QString connection_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::deque<Item> queue_;
  quint64 posted_ = 0;
  size_t waitingWrites_ = 0;
  bool open_ = false, stop_ = false;
  bool stalled_ = false;   // the oldest write was refused and waits to be tried again
  bool prompted_ = false;  // a write came while stalled: try again now
  Mark lastWritten_;
};

template <class T>
std::optional<T> Writer::Read(std::function<T(Store&)> read) {
  auto result = std::make_shared<std::promise<std::optional<T>>>();
  std::future<std::optional<T>> future = result->get_future();
  const bool posted = Post(Item{[result, read = std::move(read)](Store& store) {
                                  try {
                                    result->set_value(read(store));
                                  } catch (const StoreError&) {
                                    result->set_value(std::nullopt);
                                  }
                                },
                                false, {}});
  if (!posted) return std::nullopt;
  return future.get();
}

}  // namespace journal
