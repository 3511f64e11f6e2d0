// The watch of a page that does not give way, on a clock and a kernel of the
// test's own: which renderers it ends and when, which it waits for, and what
// it says when it cannot read the kernel's account.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/hangwatch.h"

using platform::HangWatch;
using platform::SchedStat;

namespace {

// A view as the watch sees it: a timer that fires when the test runs the
// clock, a renderer whose main thread spends a share of the time waiting
// for a processor, and what the watch did.
struct View : HangWatch::Host {
  qint64 now = 0;
  qint64 due = -1;  // when the timer fires; -1 stopped
  qint64 pid = 4242;
  bool readable = true;
  // The shares of the time the renderer's main thread runs and waits in the
  // run queue (the rest it sleeps or waits uninterruptibly).
  double ranShare = 1;
  double queuedShare = 0;
  // The share of the time the program's own main thread waits in the run
  // queue; programReadable false: it cannot be read.
  double programQueuedShare = 0;
  bool programReadable = true;
  int lastProbe = 0;
  std::vector<qint64> ended;
  std::vector<QString> blinds;
  void startTimer(int ms) override { due = now + ms; }
  void stopTimer() override { due = -1; }
  qint64 renderer() const override { return pid; }
  void ask(int probe) override { lastProbe = probe; }
  bool end(qint64 p) override {
    ended.push_back(p);
    return true;
  }
  qint64 nowMs() const override { return now; }
  std::optional<SchedStat> mainThread(qint64 p, QString* why) const override {
    if (!readable) {
      *why = QStringLiteral("/proc/%1/task/%1/schedstat: No such file or directory").arg(p);
      return std::nullopt;
    }
    SchedStat s;
    s.queuedNs = qint64(queuedShare * double(now)) * 1000000;
    s.ranNs = qint64(ranShare * double(now)) * 1000000;
    return s;
  }
  std::optional<SchedStat> programThread() const override {
    if (!programReadable) return std::nullopt;
    SchedStat s;
    s.queuedNs = qint64(programQueuedShare * double(now)) * 1000000;
    return s;
  }
  void blind(const QString& why) override { blinds.push_back(why); }
  // Runs the clock up to until, firing the timer when it is due.
  void runTo(HangWatch& w, qint64 until) {
    while (due >= 0 && due <= until) {
      now = due;
      due = -1;
      w.timerFired();
    }
    now = until;
  }
};

}  // namespace

// When a renderer that does not give way to the step is ended (ms after the
// step was asked), by what its main thread does meanwhile; -1: waited for
// the whole two minutes. The shares of the run queue are those measured on
// this machine.
TEST(HangWatch, EndsARendererThatSpinsOrWaitsAndWaitsForOneThatWaitsForAProcessor) {
  struct Case {
    const char* name;
    double ranShare, queuedShare;
    qint64 endedAt;
    double programQueuedShare = 0;
    bool programReadable = true;
  } cases[] = {
      {"spins on an idle machine", 1.0, 0.0, 6000},
      {"spins on a busy machine (a fifth of the time queued)", 0.78, 0.22, 6000},
      {"waits for a synchronous request, a dialog or a disk (neither runs nor queues)", 0.0, 0.0, 6000},
      {"spins with an eighth of a processor (7x the cores busy)", 1.0 / 8, 7.0 / 8, 26000},
      {"starved: a hidden view's renderer on a busy machine (99 % queued)", 0.01, 0.99, -1},
      // The renderer answered and sleeps; its answer waits for the program,
      // which the machine gives an eighth of a processor.
      {"asleep while the program gets an eighth of a processor", 0.0, 0.0, 26000, 7.0 / 8},
      {"asleep while the program is starved (99 % queued)", 0.0, 0.0, -1, 0.99},
      {"waits, the program's own account unreadable", 0.0, 0.0, 6000, 0.99, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HangWatch::Shared shared;
    View v;
    v.ranShare = c.ranShare;
    v.queuedShare = c.queuedShare;
    v.programQueuedShare = c.programQueuedShare;
    v.programReadable = c.programReadable;
    HangWatch w(v, shared);
    w.stepAsked();
    qint64 endedAt = -1;
    while (v.now < 120000 && endedAt < 0) {
      v.runTo(w, v.now + 250);
      if (!v.ended.empty()) endedAt = v.now;
    }
    // Ended within one reading of the time the sign gives.
    if (c.endedAt < 0) EXPECT_EQ(endedAt, -1);
    else EXPECT_NEAR(double(endedAt), double(c.endedAt), 300.0);
    if (endedAt >= 0) {
      EXPECT_EQ(w.state(), HangWatch::State::Ended);
    }
  }
}

// Nothing is ended when the page shown gives way, or the renderer answers,
// or another renderer took the view; steps asked while one is watched
// (quick clicks) do not put the watch off.
TEST(HangWatch, APageThatGivesWayOrARendererThatAnswersIsNotEnded) {
  struct Case {
    const char* name;
    std::function<void(HangWatch&, View&)> meanwhile;
  } cases[] = {
      {"the step's page arrives", [](HangWatch& w, View&) { w.stepArrived(); }},
      {"the renderer answers", [](HangWatch& w, View& v) { w.answered(v.lastProbe); }},
      {"another renderer takes the view", [](HangWatch&, View& v) { v.pid = 4343; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HangWatch::Shared shared;
    View v;
    HangWatch w(v, shared);
    w.stepAsked();
    v.runTo(w, 1500);
    w.stepAsked();
    v.runTo(w, 2600);
    EXPECT_EQ(w.state(), HangWatch::State::Probing) << "the quick click put the watch off";
    c.meanwhile(w, v);
    v.runTo(w, 60000);
    EXPECT_TRUE(v.ended.empty());
    EXPECT_EQ(w.state(), HangWatch::State::Idle);
  }
}

// Two views whose pages live in the same renderer: it is ended once, and
// each view hears how its page went; a renderer nobody ended ended
// unexpectedly. The view that ended it watches its next step again.
TEST(HangWatch, ARendererIsEndedOnceAndEachViewKnowsWhyItsPageWent) {
  HangWatch::Shared shared;
  View first, second;
  HangWatch a(first, shared), b(second, shared);
  a.stepAsked();
  first.runTo(a, 1000);
  b.stepAsked();
  for (qint64 t = 1000; t <= 9000; t += 250) {
    first.runTo(a, t);
    second.runTo(b, t - 1000);
  }
  EXPECT_EQ(first.ended, std::vector<qint64>{4242});
  EXPECT_TRUE(second.ended.empty());
  EXPECT_EQ(a.rendererEnded(4242), HangWatch::Ending::Here);
  EXPECT_EQ(b.rendererEnded(4242), HangWatch::Ending::WithAnother);
  EXPECT_TRUE(b.stepOnItsWay());
  EXPECT_EQ(a.state(), HangWatch::State::Told);
  // The step asked again is not watched; the next one is.
  first.runTo(a, 30000);
  EXPECT_EQ(first.ended.size(), 1u);
  a.stepAsked();
  EXPECT_EQ(a.state(), HangWatch::State::WaitingForStep);
  EXPECT_TRUE(shared.ended.isEmpty()) << "a process id ended long ago still counts";
  EXPECT_EQ(a.rendererEnded(4242), HangWatch::Ending::Unexpected);
}

// When the kernel's account of the renderer cannot be read, the watch says
// why once for the program (two views, two steps each) and ends nothing.
TEST(HangWatch, AnAccountThatCannotBeReadIsSaidOnceAndEndsNothing) {
  HangWatch::Shared shared;
  View first, second;
  first.readable = second.readable = false;
  HangWatch a(first, shared), b(second, shared);
  for (int step = 0; step < 2; ++step) {
    a.stepAsked();
    b.stepAsked();
    first.runTo(a, first.now + 20000);
    second.runTo(b, second.now + 20000);
    EXPECT_EQ(a.state(), HangWatch::State::Idle);
  }
  ASSERT_EQ(first.blinds.size() + second.blinds.size(), 1u);
  EXPECT_EQ(first.blinds.at(0), "/proc/4242/task/4242/schedstat: No such file or directory");
  EXPECT_TRUE(first.ended.empty());
  EXPECT_TRUE(second.ended.empty());
}

// The kernel's account as the program reads it: the fields after a name that
// may hold spaces and parentheses; a line cut short or not a number is none.
TEST(ProcStat, ReadsTheFieldsAfterTheNameAndRefusesALineCutShort) {
  const QByteArray tail = " 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21";
  struct Case {
    const char* name;
    QByteArray line;
    bool parsed;
    char state;
    qint64 parent, user, system, start;
  } cases[] = {
      {"a plain name", "42 (QtWebEngineProc) S 7" + tail, true, 'S', 7, 10, 11, 18},
      {"a name with spaces and parentheses", "42 (a) b (c) D 9" + tail, true, 'D', 9, 10, 11, 18},
      {"a line cut short", "42 (x) R 7 1 2 3", false, 0, 0, 0, 0, 0},
      {"no name", "42 R 7" + tail, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<platform::ProcStat> s = platform::parseProcStat(c.line);
    ASSERT_EQ(s.has_value(), c.parsed);
    if (!s) continue;
    EXPECT_EQ(s->state, c.state);
    EXPECT_EQ(s->parent, c.parent);
    EXPECT_EQ(s->userTicks, c.user);
    EXPECT_EQ(s->systemTicks, c.system);
    EXPECT_EQ(s->startTicks, c.start);
  }
  const std::optional<SchedStat> sched = platform::parseSchedStat("1638096 6776919 2\n");
  ASSERT_TRUE(sched);
  EXPECT_EQ(sched->ranNs, 1638096);
  EXPECT_EQ(sched->queuedNs, 6776919);
  EXPECT_FALSE(platform::parseSchedStat("1638096 x 2"));
  QString why;
  EXPECT_FALSE(platform::readSchedStat("/proc/0/task/0/schedstat", &why));
  EXPECT_TRUE(why.startsWith("/proc/0/task/0/schedstat: ")) << why.toStdString();
}
