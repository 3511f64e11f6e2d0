// A newer request supersedes an older one: the older one's statement is
// interrupted, the statements it starts afterwards too (whenever the
// interrupt came), and what it posts afterwards is dropped. A job that
// throws is reported to the window as a failure, unless it was superseded.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/worker.h"
#include "store/database.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace {

using platform::Worker;
using namespace std::chrono_literals;

// A worker on a small content database whose opening can be held up.
struct Lane {
  testsupport::DataRoot root;
  QString file = [this] {
    root.builder().finish();
    return root.path("cadrum/9800990069/tvcd.mdb");
  }();
  std::atomic<bool> opening{false}, hold{false};
  Worker worker{[this] {
    opening = true;
    while (hold) std::this_thread::sleep_for(1ms);
    return store::Database::open(file, testsupport::kContentPassword);
  }};
};

// A statement that runs for many seconds unless interrupted.
const QString kLong = QStringLiteral(
    "with recursive n(v) as (select 1 union all select v + 1 from n where v < 2000000000) select count(*) from n");

// Failures are not expected here: one that comes fails the test.
const Worker::Failed kNoFailure = [](const Worker::Failure& f) {
  ADD_FAILURE() << "failure: " << f.file.toStdString() << ": " << f.reason.toStdString();
};

void waitUntil(const std::atomic<bool>& flag) {
  while (!flag) std::this_thread::sleep_for(1ms);
}

// A job that runs the long statement (started: it began; interrupted: the
// statement was stopped), then posts then, then ends.
Worker::Job longJob(std::atomic<bool>& started, std::atomic<bool>& interrupted, std::function<void()> then,
                    std::atomic<bool>& ended) {
  return [&, then](Worker::Ticket& t) {
    started = true;
    try {
      t.db().scalar(kLong);
    } catch (const store::Error&) {
      interrupted = true;
    }
    t.post(then);
    ended = true;
  };
}

}  // namespace

TEST(Worker, ANewerRequestSupersedesTheRunningOne) {
  Lane lane;
  std::atomic<bool> started{false}, interrupted{false}, ended{false};
  QStringList delivered;
  lane.worker.submit(longJob(started, interrupted, [&] { delivered << "old"; }, ended), kNoFailure);
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, testsupport::waitBudgetMs()));
  // Well inside the statement by now.
  std::this_thread::sleep_for(100ms);
  lane.worker.submit(
      [&](Worker::Ticket& t) {
        const int one = t.db().scalar("select 1").toInt();
        t.post([&delivered, one] { delivered << QString::number(one); });
      },
      kNoFailure);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, testsupport::waitBudgetMs()));
  QTest::qWait(50);
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(delivered, QStringList{"1"});
}

// An interrupt stops only the statements running when it comes. A request
// superseded while no statement of its ran (its connection still opening,
// or between two statements) must still not run a long statement to its end.
TEST(Worker, ASupersededRequestsLaterStatementsAreStoppedToo) {
  struct Case {
    const char* name;
    bool whileOpening;  // else: between two statements
  };
  for (const Case& c : {Case{"while the connection opens", true}, Case{"between two statements", false}}) {
    SCOPED_TRACE(c.name);
    Lane lane;
    lane.hold = c.whileOpening;
    std::atomic<bool> between{false}, goOn{false}, ended{false};
    QString outcome;
    lane.worker.submit(
        [&](Worker::Ticket& t) {
          try {
            // The connection held across statements, as a query's executor holds it.
            store::Database& db = t.db();
            if (!c.whileOpening) {
              db.scalar("select 1");
              between = true;
              waitUntil(goOn);
            }
            db.scalar(kLong);
            t.post([&] { outcome = "ran to its end"; });
          } catch (const store::Error&) {
          }
          ended = true;
        },
        kNoFailure);
    waitUntil(c.whileOpening ? lane.opening : between);
    // The newer request comes while no statement of the older one runs.
    QStringList delivered;
    lane.worker.submit([&](Worker::Ticket& t) { t.post([&] { delivered << "new"; }); }, kNoFailure);
    lane.hold = false;
    goOn = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.load(); }, testsupport::waitBudgetMs())) << "the older statement ran on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, testsupport::waitBudgetMs()));
    EXPECT_EQ(outcome, QString());
    EXPECT_EQ(delivered, QStringList{"new"});
  }
}

TEST(Worker, WaitingRequestsAreDroppedAndCancelDropsPosts) {
  Lane lane;
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
  QStringList delivered;
  std::atomic<bool> started{false};
  lane.worker.submit(
      [&](Worker::Ticket&) {
        started = true;
        waitUntil(release);
        ++ran;
      },
      kNoFailure);
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, testsupport::waitBudgetMs()));
  for (int i = 0; i < 5; ++i)
    lane.worker.submit(
        [&, i](Worker::Ticket& t) {
          ++ran;
          t.post([&delivered, i] { delivered << QString::number(i); });
        },
        kNoFailure);
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, testsupport::waitBudgetMs()));
  EXPECT_EQ(delivered, QStringList{"4"});
  EXPECT_EQ(ran.load(), 2);  // the first and the newest; the three between never ran
  // A cancel after the job posted drops the post.
  std::atomic<bool> posted{false};
  lane.worker.submit(
      [&](Worker::Ticket& t) {
        t.post([&delivered] { delivered << "late"; });
        posted = true;
      },
      kNoFailure);
  // Waited for without running the window's events, so the post stays queued.
  waitUntil(posted);
  lane.worker.cancel();
  QTest::qWait(50);
  EXPECT_EQ(delivered, QStringList{"4"});
}

// Whatever a job throws reaches the window as a failure with its reason
// (and its file, for the store's errors); the worker goes on with the next
// request.
TEST(Worker, AJobsExceptionIsReportedToTheWindow) {
  struct Case {
    const char* name;
    std::function<void(Worker::Ticket&)> job;
    QString file, reason;
  };
  const Case cases[] = {
      {"a store error", [](Worker::Ticket&) { throw store::Error("/data/x.mdb", QStringLiteral("磁盘已满")); },
       "/data/x.mdb", QStringLiteral("磁盘已满")},
      {"a failing statement", [](Worker::Ticket& t) { t.db().scalar("select * from nosuchtable"); }, "",
       "no such table: nosuchtable"},
      {"any other exception", [](Worker::Ticket&) { throw std::runtime_error("out of range"); }, "", "out of range"},
  };
  Lane lane;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Worker::Failure> failure;
    lane.worker.submit(c.job, [&](const Worker::Failure& f) { failure = f; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, testsupport::waitBudgetMs()));
    if (!c.file.isEmpty()) {
      EXPECT_EQ(failure->file, c.file);
    }
    EXPECT_TRUE(failure->reason.contains(c.reason)) << failure->reason.toStdString();
  }
  // A failure of a request superseded meanwhile is dropped.
  std::atomic<bool> started{false}, release{false};
  bool failed = false;
  lane.worker.submit(
      [&](Worker::Ticket&) {
        started = true;
        waitUntil(release);
        throw std::runtime_error("too late");
      },
      [&](const Worker::Failure&) { failed = true; });
  waitUntil(started);
  bool ran = false;
  lane.worker.submit([&](Worker::Ticket& t) { t.post([&] { ran = true; }); }, kNoFailure);
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, testsupport::waitBudgetMs()));
  QTest::qWait(50);
  EXPECT_FALSE(failed);
}

// A worker made without a database runs its jobs; one that asks for the
// connection fails with a reason instead of crashing.
TEST(Worker, AWorkerWithoutADatabaseRunsJobsAndRefusesTheConnection) {
  Worker worker;
  bool ran = false;
  worker.submit([&](Worker::Ticket& t) { t.post([&] { ran = true; }); }, kNoFailure);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, testsupport::waitBudgetMs()));
  std::optional<Worker::Failure> failure;
  worker.submit([](Worker::Ticket& t) { t.db(); }, [&](const Worker::Failure& f) { failure = f; });
  ASSERT_TRUE(QTest::qWaitFor([&] { return failure.has_value(); }, testsupport::waitBudgetMs()));
  EXPECT_FALSE(failure->reason.isEmpty());
}

// Ending the worker while a long statement runs stops the statement and
// waits for the job; nothing it posts arrives.
TEST(Worker, EndingTheWorkerStopsTheRunningJob) {
  std::atomic<bool> started{false}, interrupted{false}, ended{false};
  bool delivered = false;
  {
    Lane lane;
    lane.worker.submit(longJob(started, interrupted, [&] { delivered = true; }, ended), kNoFailure);
    waitUntil(started);
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_TRUE(ended);
  EXPECT_TRUE(interrupted);
  QTest::qWait(50);
  EXPECT_FALSE(delivered);
}

// A job that reads on two connections (the search's race steps them in
// turn on the worker's thread) has a second one, kept from job to job as
// the first is; a newer request stops the statements of both, twice in a
// row. Here the second's statement runs on a thread of the test's own, so
// that both are running when the newer request comes.
TEST(Worker, ANewerRequestStopsTheSecondConnectionsStatementToo) {
  Lane lane;
  sqlite3* kept = nullptr;
  for (int time = 0; time < 2; ++time) {
    SCOPED_TRACE(time + 1);
    std::atomic<bool> started{false}, ended{false};
    std::atomic<int> stopped{0};
    lane.worker.submit(
        [&](Worker::Ticket& t) {
          store::Database& second = t.second();
          if (time == 0) kept = second.handle();
          else EXPECT_EQ(second.handle(), kept);
          std::thread other([&] {
            try {
              second.scalar(kLong);
            } catch (const store::Error&) {
              ++stopped;
            }
          });
          started = true;
          try {
            t.db().scalar(kLong);
          } catch (const store::Error&) {
            ++stopped;
          }
          other.join();
          ended = true;
        },
        kNoFailure);
    ASSERT_TRUE(testsupport::waitFor([&] { return started.load(); }));
    std::this_thread::sleep_for(100ms);
    lane.worker.submit([](Worker::Ticket&) {}, kNoFailure);
    ASSERT_TRUE(testsupport::waitFor([&] { return ended.load(); })) << "a statement ran on";
    EXPECT_EQ(stopped.load(), 2);
  }
}
