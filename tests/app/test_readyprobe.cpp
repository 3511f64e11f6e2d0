#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include "app/readyprobe.h"
#include "support/fixture.h"
#include "support/wait.h"

TEST(ReadyProbe, UptimeFollowsTheClockFromTheProcessStart) {
  const qint64 before = app::processUptimeMs();
  ASSERT_GE(before, 0);
  QElapsedTimer t;
  t.start();
  QThread::msleep(300);
  const qint64 after = app::processUptimeMs();
  // One clock tick of resolution on each reading.
  EXPECT_NEAR(double(after - before), double(t.elapsed()), 25.0);
}

// The start-up benchmark waits for this file; without the variable the
// program writes nothing.
TEST(ReadyProbe, TheProgramWritesTheReadyTimeOnceItsMainWindowIsUp) {
  testsupport::DataRoot root;
  const QString ready = root.path("ready.txt");
  for (const bool asked : {true, false}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    if (asked) env.insert("LUMTRACE_READY_FILE", ready);
    else env.remove("LUMTRACE_READY_FILE");
    QFile::remove(ready);
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(LUMTRACE_EXE, {"--root", root.root()});
    ASSERT_TRUE(p.waitForStarted());
    // The splash alone takes 800 ms; give the window time to come up.
    // Not asked, nothing comes: a short look.
    QDeadlineTimer dl(asked ? testsupport::waitBudgetMs() : 3000);
    while (!QFileInfo(ready).size() && !dl.hasExpired() && p.state() == QProcess::Running) QThread::msleep(20);
    const qint64 waited = t.elapsed();
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    p.kill();
    p.waitForFinished();
    if (!asked) {
      EXPECT_FALSE(QFileInfo::exists(ready));
      continue;
    }
    const QByteArray text = testsupport::readFile(ready);
    const QList<QByteArray> lines = text.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    bool ok = false;
    const qint64 ms = lines[0].toLongLong(&ok);
    ASSERT_TRUE(ok) << text.toStdString();
    EXPECT_GE(ms, 800);  // after the splash's four ticks
    EXPECT_LE(ms, waited + 20);
    // When the ticks began and ended: at least 800 ms apart (less a
    // millisecond for the rounding of the two readings; more when the thread
    // was busy), before the window was usable. The beginning is taken before
    // the ticks' clock starts and no tick comes early, so a busy thread
    // makes the span longer, never shorter.
    const QList<QByteArray> ticks = lines[1].split(' ');
    ASSERT_EQ(ticks.size(), 3) << text.toStdString();
    EXPECT_EQ(ticks[0], "ticks");
    const qint64 began = ticks[1].toLongLong(), ended = ticks[2].toLongLong();
    EXPECT_GT(began, 0);
    EXPECT_GE(ended - began, 799);
    EXPECT_LE(ended, ms);
  }
}
