#pragma once
// A thread of its own for the work that would block the window: queries over
// all records, building the search index, document conversions, copies of
// large folders. A job may use the worker's own database connection (opened
// on the worker's thread on first use) or none.
//
// One request runs at a time; a newer request supersedes an older one: a
// request still waiting is dropped, one still running has its statement
// interrupted (every statement a superseded job starts is stopped too, the
// one it starts while its connection was opening included, on either of its
// two connections), and whatever an
// older request posts back after the newer one came is dropped (a generation
// number). A job that throws is reported to the window through its failure
// handler, unless it was superseded.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <thread>

namespace store {
class Database;
}

namespace platform {

class Worker {
 public:
  class Ticket;
  // Makes the worker's connection, on the worker's thread, when a job first
  // asks for it (again after a failure).
  using Opener = std::function<std::unique_ptr<store::Database>()>;
  using Job = std::function<void(Ticket&)>;
  // Why a job failed: the file it names ("" when none) and the reason.
  struct Failure {
    QString file;
    QString reason;
  };
  using Failed = std::function<void(const Failure&)>;

  // A worker whose jobs need no database (Ticket::db() throws).
  Worker();
  explicit Worker(Opener open);
  // Supersedes every request, interrupts the running job's statement and
  // waits for the job to end; what it posts is dropped.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs job on the worker after the requests before it are superseded.
  // When the job throws, failed runs on the window's thread with the reason
  // (store::Error gives its file and reason), unless a newer request came
  // first. Returns the request's generation.
  quint64 submit(Job job, Failed failed);
  // Supersedes every request without a new one.
  void cancel();
  quint64 generation() const;

  // What a job has of its worker.
  class Ticket {
   public:
    // The worker's connection, opened on first use. Throws store::Error when
    // it cannot be opened, when the worker has none, or when the request was
    // superseded while the connection was opening.
    store::Database& db();
    // A second connection of the worker's, opened by the same opener on
    // first use and kept as the first is: for a job that steps statements
    // of two connections in turn, each in its own read.
    // A newer request interrupts its statements as it does the first's.
    // Throws store::Error as db() does.
    store::Database& second();
    // True once a newer request came: stop, post nothing more.
    bool stale() const;
    // Runs fn on the window's thread, unless a newer request came first.
    void post(std::function<void()> fn) const;
    quint64 generation() const { return gen_; }

   private:
    friend class Worker;
    struct Lane;
    Ticket(std::shared_ptr<Lane> lane, QObject* receiver, quint64 gen)
        : lane_(std::move(lane)), receiver_(receiver), gen_(gen) {}
    std::shared_ptr<Lane> lane_;
    QObject* receiver_;
    quint64 gen_;
  };

 private:
  using Lane = Ticket::Lane;
  static void run(const std::shared_ptr<Lane>& lane, QObject* receiver);

  // What the thread and the posts use lives in the lane, which they share:
  // it lasts as long as the last of them. The destructor stops and joins the
  // thread before any member goes, so the receiver outlives every post made.
  std::shared_ptr<Lane> lane_;
  std::unique_ptr<QObject> receiver_;  // on the window's thread: posts go through it
  std::thread thread_;
};

}  // namespace platform
