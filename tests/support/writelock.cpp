#include "support/writelock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "store/database.h"
#include "support/wait.h"

namespace testsupport {

namespace {

// How long a holder keeps its lock waiting for a refusal, and how long the
// constructor waits for the lock: the tests' wait budget.
int holdLimitMs() { return waitBudgetMs(); }

// The watch: SQLite's default file layer with one change, the lock request
// of a file counts its refusals of the write lock (RESERVED: a connection
// about to write) while a holder is armed.
struct Watch {
  sqlite3_vfs vfs{};
  sqlite3_vfs* real = nullptr;
  std::mutex m;
  std::condition_variable changed;
  const sqlite3_io_methods* realMethods = nullptr;
  sqlite3_io_methods methods{};
  int refusals = 0;  // since the watch began
};

Watch& watchState() {
  // Never freed: files opened through it keep its methods to the end.
  static Watch* w = new Watch;
  return *w;
}

int watchedLock(sqlite3_file* f, int level) {
  Watch& w = watchState();
  const int rc = w.realMethods->xLock(f, level);
  if (level == SQLITE_LOCK_RESERVED && (rc & 0xff) == SQLITE_BUSY) {
    std::lock_guard<std::mutex> lock(w.m);
    ++w.refusals;
    w.changed.notify_all();
  }
  return rc;
}

int watchedOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  Watch& w = watchState();
  const int rc = w.real->xOpen(w.real, name, f, flags, outFlags);
  if (rc != SQLITE_OK || !f->pMethods) return rc;
  std::lock_guard<std::mutex> lock(w.m);
  if (!w.realMethods) {
    w.realMethods = f->pMethods;
    w.methods = *f->pMethods;
    w.methods.xLock = &watchedLock;
  }
  if (f->pMethods == w.realMethods) f->pMethods = &w.methods;
  return rc;
}

}  // namespace

void WriteLockHolder::watch() {
  static std::once_flag once;
  std::call_once(once, [] {
    Watch& w = watchState();
    w.real = sqlite3_vfs_find(nullptr);
    w.vfs = *w.real;
    w.vfs.zName = "lumtrace-test-lockwatch";
    w.vfs.xOpen = &watchedOpen;
    if (sqlite3_vfs_register(&w.vfs, 1) != SQLITE_OK) ADD_FAILURE() << "the lock watch could not be installed";
  });
}

struct WriteLockHolder::State {
  std::mutex m;
  std::condition_variable changed;
  bool held = false, failed = false, released = false;
  std::atomic<bool> ending{false};
  int refusalsAtStart = 0;
  int refusalsSeen = 0;
  QString failure;
  std::thread thread;
};

WriteLockHolder::WriteLockHolder(const QString& path, const QString& password,
                                 std::function<void(store::Database&)> write)
    : s_(std::make_shared<State>()) {
  watch();
  Watch& w = watchState();
  {
    std::lock_guard<std::mutex> lock(w.m);
    s_->refusalsAtStart = w.refusals;
  }
  s_->thread = std::thread([s = s_, path, password, write = std::move(write)] {
    Watch& w = watchState();
    std::unique_ptr<store::Database> db;
    try {
      db = store::Database::open(path, password);
      db->exec(QStringLiteral("begin immediate"));
      if (write) write(*db);
    } catch (const store::Error& e) {
      std::lock_guard<std::mutex> lock(s->m);
      s->failed = true;
      s->failure = e.message();
      s->changed.notify_all();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(s->m);
      s->held = true;
      s->changed.notify_all();
    }
    // Held until another connection is refused the lock, or the end.
    {
      std::unique_lock<std::mutex> lock(w.m);
      w.changed.wait_for(lock, std::chrono::milliseconds(holdLimitMs()),
                         [&] { return w.refusals > s->refusalsAtStart || s->ending.load(); });
    }
    QString failure;
    try {
      db->exec(QStringLiteral("commit"));
    } catch (const store::Error& e) {
      failure = e.message();
    }
    db.reset();
    std::lock_guard<std::mutex> lock(s->m);
    {
      std::lock_guard<std::mutex> counts(w.m);
      s->refusalsSeen = w.refusals - s->refusalsAtStart;
    }
    s->released = true;
    if (!failure.isEmpty()) s->failure = failure;
    s->changed.notify_all();
  });
  std::unique_lock<std::mutex> lock(s_->m);
  s_->changed.wait_for(lock, std::chrono::milliseconds(holdLimitMs()), [&] { return s_->held || s_->failed; });
  if (!s_->held) ADD_FAILURE() << "the other writer could not take the lock of " << path.toStdString() << ": "
                               << s_->failure.toStdString();
}

WriteLockHolder::~WriteLockHolder() {
  s_->ending = true;
  {
    // Wakes the holder's wait, which is on the watch's condition.
    Watch& w = watchState();
    std::lock_guard<std::mutex> lock(w.m);
    w.changed.notify_all();
  }
  if (s_->thread.joinable()) s_->thread.join();
  if (s_->held && !s_->failure.isEmpty()) ADD_FAILURE() << "the other writer could not commit: " << s_->failure.toStdString();
}

bool WriteLockHolder::held() const {
  std::lock_guard<std::mutex> lock(s_->m);
  return s_->held;
}

int WriteLockHolder::refusals() const {
  std::lock_guard<std::mutex> lock(s_->m);
  if (s_->released) return s_->refusalsSeen;
  Watch& w = watchState();
  std::lock_guard<std::mutex> counts(w.m);
  return w.refusals - s_->refusalsAtStart;
}

bool WriteLockHolder::waitReleased(int limitMs) {
  std::unique_lock<std::mutex> lock(s_->m);
  return s_->changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return s_->released || s_->failed; });
}

}  // namespace testsupport
