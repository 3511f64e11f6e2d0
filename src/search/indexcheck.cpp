/*
 * Refreshes the search index on its own worker thread once the event loop runs, and reports back
 * to the GUI thread only through posted callbacks. checkingIndex_ is set before each submit and
 * cleared by whichever path ends that attempt. A failure caused by another program's lock
 * schedules checkIndex again a minute later instead of warning. Any other failure reaches the
 * failure handler, which shows a warning.
 */
#include "search/indexcheck.h"

#include <QTimer>

#include "search/index.h"
#include "store/failure.h"
#include "store/globals.h"

namespace search {

namespace {

// A build that another program's lock stopped is tried again after this.
constexpr int kIndexRetryMs = 60000;

// Matches by message prefix, so only these two reasons count as a lock; any other store::Error is
// rethrown to the failure handler.
bool lockedOut(const store::Error& e) {
  return e.reason.startsWith(QStringLiteral("数据库正被其他程序使用")) ||
         e.reason.startsWith(QStringLiteral("数据库表已被锁定"));
}

}  // namespace

IndexCheck::IndexCheck(shell::Form& s) : s_(s) {
  store::Globals& g = s.globals();
  indexWorker_ = std::make_unique<platform::Worker>([&g] {
    std::unique_ptr<store::Database> db =
        store::Database::open(g.contentDbPath(), g.config.requirePassword(QStringLiteral("content")));
    // SQLite waits up to ten seconds on a busy database before it raises an error.
    db->exec(QStringLiteral("pragma busy_timeout = 10000"));
    return db;
  });
  // A zero-delay timer defers the first check until the event loop runs, after construction has
  // finished.
  QTimer::singleShot(0, this, [this] { checkIndex(); });
}

IndexCheck::~IndexCheck() = default;

void IndexCheck::checkIndex() {
  checkingIndex_ = true;
  indexWorker_->submit([this](platform::Worker::Ticket& t) {
    store::Database* db = nullptr;
    try {
      db = &t.db();
    } catch (const store::Error&) {
      // No content database: the window has said so; searches will too.
      t.post([this] { checkingIndex_ = false; });
      return;
    }
    try {
      refreshIndex(*db, [&] { return t.stale(); });
      t.post([this] { checkingIndex_ = false; });
    } catch (const store::Error& e) {
      if (!lockedOut(e)) throw;
      // A stale ticket posts nothing, so no retry is scheduled and checkingIndex_ is left as it
      // is.
      if (t.stale()) return;
      t.post([this] {
        checkingIndex_ = false;
        QTimer::singleShot(kIndexRetryMs, this, [this] { checkIndex(); });
      });
    }
  }, [this](const platform::Worker::Failure& f) {
    checkingIndex_ = false;
    s_.message(store::failureMessage(QStringLiteral("建立搜索索引"), f.file, f.reason) +
                   QStringLiteral("\n搜索仍可使用，但会慢一些。"),
               platform::MessageKind::Warning);
  });
}

}  // namespace search
