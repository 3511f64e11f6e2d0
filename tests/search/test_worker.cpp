// A newer request supersedes an older one: the older one's statement is
// interrupted and what it posts afterwards is dropped.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "search/worker.h"
#include "support/fixture.h"

namespace {

struct Lane {
  testsupport::DataRoot root;
  search::Worker worker{[this] {
    root.builder().finish();
    return store::Database::open(root.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword);
  }};
};

// A statement that runs for many seconds unless interrupted.
const QString kLong = QStringLiteral(
    "with recursive n(v) as (select 1 union all select v + 1 from n where v < 2000000000) select count(*) from n");

}  // namespace

TEST(Worker, ANewerRequestSupersedesTheRunningOne) {
  Lane lane;
  std::atomic<bool> started{false}, interrupted{false};
  QStringList delivered;
  lane.worker.submit([&](search::Worker::Ticket& t) {
    started = true;
    try {
      t.db().scalar(kLong);
    } catch (const store::Error&) {
      interrupted = true;
    }
    t.post([&] { delivered << "old"; });
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
  // Well inside the statement by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  lane.worker.submit([&](search::Worker::Ticket& t) {
    const int one = t.db().scalar("select 1").toInt();
    t.post([&delivered, one] { delivered << QString::number(one); });
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, 10000));
  QTest::qWait(50);
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(delivered, QStringList{"1"});
}

TEST(Worker, WaitingRequestsAreDroppedAndCancelDropsPosts) {
  Lane lane;
  std::atomic<bool> release{false};
  std::atomic<int> ran{0};
  QStringList delivered;
  std::atomic<bool> started{false};
  lane.worker.submit([&](search::Worker::Ticket&) {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ++ran;
  });
  ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }, 5000));
  for (int i = 0; i < 5; ++i)
    lane.worker.submit([&, i](search::Worker::Ticket& t) {
      ++ran;
      t.post([&delivered, i] { delivered << QString::number(i); });
    });
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !delivered.isEmpty(); }, 5000));
  EXPECT_EQ(delivered, QStringList{"4"});
  EXPECT_EQ(ran.load(), 2);  // the first and the newest; the three between never ran
  // A cancel after the job posted drops the post.
  std::atomic<bool> posted{false};
  lane.worker.submit([&](search::Worker::Ticket& t) {
    t.post([&delivered] { delivered << "late"; });
    posted = true;
  });
  // Waited for without running the window's events, so the post stays queued.
  while (!posted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  lane.worker.cancel();
  QTest::qWait(50);
  EXPECT_EQ(delivered, QStringList{"4"});
}
