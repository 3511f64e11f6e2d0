// The tests' waits: a missed event ends its test wherever it was missed
// and the rest of the suite goes on; a wait inside another ends with it; an
// answer that never came does not pass for an empty one.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "support/fixture.h"
#include "support/wait.h"

namespace {

// Where the cases run by the test below write what they got to.
QString markFile(const char* name) { return qEnvironmentVariable("LUMTRACE_WAIT_MARKS") + "/" + name; }
void mark(const char* name) { testsupport::writeFile(markFile(name), "1"); }

// A helper of the usual kind: it asserts its wait and returns nothing.
void waitForNothing() {
  ASSERT_TRUE(testsupport::waitFor([] { return false; }, 50)) << "the event that never comes";
}

struct WaitsInItsConstructor {
  WaitsInItsConstructor() {
    testsupport::require(testsupport::waitFor([] { return false; }, 50), "the event that never comes");
    mark("constructor went on");
  }
};

}  // namespace

// Run only by the test below, in a process of their own (each fails).
TEST(MissedEvent, DISABLED_InAHelper) {
  waitForNothing();
  mark("helper's caller went on");
}

TEST(MissedEvent, DISABLED_InAConstructor) {
  WaitsInItsConstructor w;
  mark("test went on after the constructor");
}

TEST(MissedEvent, DISABLED_InAPagesAnswer) {
  const auto none = testsupport::Answer<QString>::none("the question");
  mark(none->isEmpty() ? "empty answer read" : "answer read");
}

TEST(MissedEvent, DISABLED_TheNextTestRuns) { mark("next test ran"); }

TEST(Waits, AMissedEventEndsItsTestWhereverItWasMissedAndTheSuiteGoesOn) {
  QTemporaryDir marks;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("LUMTRACE_WAIT_MARKS", marks.path());
  p.setProcessEnvironment(env);
  p.start(QCoreApplication::applicationFilePath(),
          {"--gtest_also_run_disabled_tests", "--gtest_filter=MissedEvent.DISABLED_*"});
  ASSERT_TRUE(p.waitForFinished(testsupport::waitBudgetMs()));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_NE(p.exitCode(), 0) << out.toStdString();
  struct Case {
    const char* name;
    const char* test;
    const char* leftUndone;  // the mark that only a test going on writes
  } cases[] = {
      {"an ASSERT in a helper", "InAHelper", "helper's caller went on"},
      {"a constructor's wait", "InAConstructor", "constructor went on"},
      {"an answer that never came", "InAPagesAnswer", "empty answer read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(out.contains(QStringLiteral("[  FAILED  ] MissedEvent.DISABLED_%1 (").arg(c.test))) << out.toStdString();
    EXPECT_FALSE(QFile::exists(marks.path() + "/" + c.leftUndone));
  }
  EXPECT_TRUE(out.contains("the event that never comes")) << out.toStdString();
  EXPECT_TRUE(out.contains("the question")) << out.toStdString();
  EXPECT_TRUE(out.contains("[       OK ] MissedEvent.DISABLED_TheNextTestRuns")) << out.toStdString();
  EXPECT_TRUE(QFile::exists(marks.path() + "/next test ran"));
}

// A page asked inside a wait for its answer cannot hold the wait past its
// own limit: the inner wait takes what is left of the outer one.
TEST(Waits, AWaitInsideAnotherEndsNoLaterThanIt) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int inner = 0;
    QDeadlineTimer outerEnd(testsupport::waitBudgetMs() / 2);
    const bool held = testsupport::waitFor(
        [&] {
          ++inner;
          return testsupport::waitFor([] { return false; });
        },
        200);
    EXPECT_FALSE(held);
    EXPECT_GE(inner, 1);
    EXPECT_FALSE(outerEnd.hasExpired()) << "the inner wait took its whole budget";
  }
}

TEST(Waits, AnAnswerThatCameIsReadAndOneThatDidNotSaysWhatWasAsked) {
  const auto empty = testsupport::Answer<QString>::of(QString());
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, QString());
  const auto none = testsupport::Answer<QString>::none("no answer to the question");
  EXPECT_FALSE(none);
  EXPECT_THROW((void)*none, testsupport::NoAnswer);
  const ::testing::AssertionResult said = none;
  EXPECT_EQ(std::string(said.message()), "no answer to the question");
}
