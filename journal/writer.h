#pragma once
// The journal's one writer: a thread of its own with the one connection to the database, opened on that
// thread. Other threads only queue work for it; each write runs in a transaction of its own, in order.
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
  explicit Writer(QString path);
  // Writes everything queued, then ends the thread.
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Starts the thread and opens the database there; waits for the outcome. Once only. When the database
  // is not kept, the thread ends at once and nothing is ever written.
  Opening Start();

  // Queues a write, to run in a transaction of its own; mark, when it names a game, becomes LastWritten()
  // once it is committed. False when nothing is being written (not kept, or a write has failed).
  bool Enqueue(std::function<void(Store&)> write, Mark mark = {});

  // Runs a read on the writer's thread after everything queued before it and waits for its result;
  // nullopt when the journal is not kept or the read failed.
  template <class T>
  std::optional<T> Read(std::function<T(Store&)> read);

  // Waits until everything queued so far has been written (or has failed); false at the timeout.
  bool WaitUntilWritten(std::chrono::milliseconds timeout);

  Mark LastWritten() const;
  bool Writing() const;

  // Called once, on the writer's thread, with the cause of the first write that failed.
  std::function<void(const QString& cause)> failed;

private:
  struct Item {
    std::function<void(Store&)> run;
    bool write = false;
    Mark mark;
  };
  bool Post(Item item);
  void Run(std::promise<Opening>& opened);

  const QString path_;
  const QString connection_;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, written_;
  std::deque<Item> queue_;
  quint64 posted_ = 0, done_ = 0;
  bool open_ = false, stop_ = false, failed_ = false;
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
