#include "platform/worker.h"

#include <sqlite3.h>

#include <QMetaObject>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include "store/database.h"

namespace platform {

namespace {

// How many virtual-machine steps a statement runs between two looks at
// whether its request was superseded.
constexpr int kStepsBetweenChecks = 1000;

}  // namespace

struct Worker::Ticket::Lane {
  explicit Lane(Opener o) : open(std::move(o)) {}

  const Opener open;
  std::atomic<quint64> gen{0};      // the newest request
  std::atomic<quint64> running{0};  // the request whose job runs now (0: none)
  std::mutex m;
  std::condition_variable cv;
  Job pending;
  Failed pendingFailed;
  quint64 pendingGen = 0;
  bool quit = false;
  // The worker's connections, and their handles for interrupts.
  std::unique_ptr<store::Database> db, second;
  sqlite3* handle = nullptr;
  sqlite3* secondHandle = nullptr;

  bool superseded() const {
    const quint64 r = running.load();
    return r != 0 && r != gen.load();
  }
  void interruptLocked() {
    if (running.load() == 0) return;
    if (handle) sqlite3_interrupt(handle);
    if (secondHandle) sqlite3_interrupt(secondHandle);
  }
  // The connection in `slot`, opened by the opener on first use, its
  // statements stopped at their next look once the request is superseded
  // (an interrupt stops only the statements running when it comes).
  store::Database& connection(std::unique_ptr<store::Database>& slot, sqlite3*& slotHandle) {
    if (!slot) {
      std::unique_ptr<store::Database> opened = open ? open() : nullptr;
      if (!opened) throw store::Error(QString(), QStringLiteral("没有数据库连接"));
      opened->setProgressCheck({[this] { return superseded(); }, kStepsBetweenChecks});
      std::lock_guard<std::mutex> lock(m);
      slot = std::move(opened);
      slotHandle = slot->handle();
    }
    return *slot;
  }
};

Worker::Worker() : Worker(Opener()) {}

Worker::Worker(Opener open) : lane_(std::make_shared<Lane>(std::move(open))), receiver_(std::make_unique<QObject>()) {
  thread_ = std::thread([lane = lane_, receiver = receiver_.get()] { run(lane, receiver); });
}

Worker::~Worker() {
  {
    std::lock_guard<std::mutex> lock(lane_->m);
    lane_->quit = true;
    ++lane_->gen;
    lane_->pending = nullptr;
    lane_->pendingFailed = nullptr;
    lane_->interruptLocked();
  }
  lane_->cv.notify_all();
  thread_.join();
}

quint64 Worker::generation() const { return lane_->gen.load(); }

quint64 Worker::submit(Job job, Failed failed) {
  quint64 gen;
  {
    std::lock_guard<std::mutex> lock(lane_->m);
    gen = ++lane_->gen;
    lane_->pending = std::move(job);
    lane_->pendingFailed = std::move(failed);
    lane_->pendingGen = gen;
    lane_->interruptLocked();
  }
  lane_->cv.notify_all();
  return gen;
}

void Worker::cancel() {
  std::lock_guard<std::mutex> lock(lane_->m);
  ++lane_->gen;
  lane_->pending = nullptr;
  lane_->pendingFailed = nullptr;
  lane_->interruptLocked();
}

void Worker::run(const std::shared_ptr<Lane>& lane, QObject* receiver) {
  for (;;) {
    Job job;
    Failed failed;
    quint64 gen = 0;
    {
      std::unique_lock<std::mutex> lock(lane->m);
      lane->cv.wait(lock, [&] { return lane->quit || lane->pending; });
      if (lane->quit) break;
      job = std::move(lane->pending);
      failed = std::move(lane->pendingFailed);
      lane->pending = nullptr;
      lane->pendingFailed = nullptr;
      gen = lane->pendingGen;
      lane->running = gen;
    }
    Ticket t(lane, receiver, gen);
    std::optional<Failure> failure;
    if (!t.stale()) {
      try {
        job(t);
      } catch (const store::Error& e) {
        failure = Failure{e.file, e.reason};
      } catch (const std::exception& e) {
        failure = Failure{QString(), QString::fromUtf8(e.what())};
      } catch (...) {
        failure = Failure{QString(), QStringLiteral("未知错误")};
      }
    }
    // The job's captures go on this thread, before the next job starts.
    job = nullptr;
    if (failure && failed) t.post([failed = std::move(failed), f = *failure] { failed(f); });
    failed = nullptr;
    std::lock_guard<std::mutex> lock(lane->m);
    lane->running = 0;
  }
  std::lock_guard<std::mutex> lock(lane->m);
  lane->handle = nullptr;
  lane->secondHandle = nullptr;
  lane->db.reset();
  lane->second.reset();
}

store::Database& Worker::Ticket::db() {
  store::Database& db = lane_->connection(lane_->db, lane_->handle);
  // A request superseded while the connection was opening missed its
  // interrupt (there was no connection to interrupt yet).
  if (stale()) throw store::Error(db.path(), QStringLiteral("查询已被新的请求取代"));
  return db;
}

store::Database& Worker::Ticket::second() {
  store::Database& db = lane_->connection(lane_->second, lane_->secondHandle);
  if (stale()) throw store::Error(db.path(), QStringLiteral("查询已被新的请求取代"));
  return db;
}

bool Worker::Ticket::stale() const { return gen_ != lane_->gen.load(); }

void Worker::Ticket::post(std::function<void()> fn) const {
  QMetaObject::invokeMethod(
      receiver_,
      [lane = lane_, gen = gen_, fn = std::move(fn)] {
        if (gen == lane->gen.load()) fn();
      },
      Qt::QueuedConnection);
}

}  // namespace platform
