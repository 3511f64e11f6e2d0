#pragma once
// A thread with a database connection of its own, for the work that would
// block the window (queries over all records, building the index). It runs
// one request at a time; a newer request supersedes an older one: a request
// still waiting is dropped, one still running has its statement interrupted
// (sqlite3_interrupt), and whatever an older request posts back after the
// newer one came is dropped (a generation number).
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct sqlite3;

namespace store {
class Database;
}

namespace search {

class Worker {
 public:
  class Ticket;
  using Opener = std::function<std::unique_ptr<store::Database>()>;
  using Job = std::function<void(Ticket&)>;

  // open: makes the worker's connection, on the worker's thread, when a
  // request first asks for it (again after a failure).
  explicit Worker(Opener open);
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs job on the worker after the requests before it are superseded.
  // Returns the request's generation.
  quint64 submit(Job job);
  // Supersedes every request without a new one.
  void cancel();
  quint64 generation() const { return gen_.load(); }

  // What a job has of its worker.
  class Ticket {
   public:
    // The worker's connection, opened on first use. Throws store::Error.
    store::Database& db();
    // True once a newer request came: stop, post nothing more.
    bool stale() const;
    // Runs fn on the window's thread, unless a newer request came first.
    void post(std::function<void()> fn) const;
    quint64 generation() const { return gen_; }

   private:
    friend class Worker;
    Ticket(Worker& w, quint64 gen) : w_(w), gen_(gen) {}
    Worker& w_;
    quint64 gen_;
  };

 private:
  void loop();
  void interruptLocked();

  Opener open_;
  std::unique_ptr<store::Database> db_;    // the worker thread's
  std::unique_ptr<QObject> receiver_;      // on the window's thread
  std::atomic<quint64> gen_{0};
  std::mutex m_;
  std::condition_variable cv_;
  Job pending_;
  quint64 pendingGen_ = 0;
  bool running_ = false;
  sqlite3* handle_ = nullptr;  // the open connection, for interrupts
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace search
