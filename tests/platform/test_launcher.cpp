// The launcher: routing by kind of file, starting only from inside the data
// root, and ending only the programs it started itself.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/launcher.h"

using namespace platform;

TEST(Launcher, RoutesByKindOfFile) {
  struct Case {
    const char* name;
    FileFacts facts;
    Opening want;
  } cases[] = {
      {"missing file", {false, false, false, "htm"}, Opening::Missing},
      {"folder", {true, true, true, ""}, Opening::DesktopDefault},
      {"page", {true, false, false, "htm"}, Opening::Page},
      {"page in capitals", {true, false, false, "HTML"}, Opening::Page},
      {"page with the executable bit", {true, false, true, "htm"}, Opening::Page},
      {"picture", {true, false, false, "jpg"}, Opening::Page},
      {"video", {true, false, false, "mkv"}, Opening::Video},
      {"video in capitals", {true, false, false, "OGV"}, Opening::Video},
      {"program without a suffix", {true, false, true, ""}, Opening::Program},
      {"other document", {true, false, false, "pdf"}, Opening::DesktopDefault},
      {"file of the old platform's programs", {true, false, false, "exe"}, Opening::DesktopDefault},
  };
  // The cases show that the suffix decides first and without regard to letter case. An executable
  // .htm is still a Page, and a picture also opens as a Page. Only a file with no suffix and the
  // executable bit is a Program, and an unknown suffix such as exe goes to the desktop's default.
  for (const Case& c : cases) EXPECT_EQ(routeOpening(c.facts), c.want) << c.name;
}

namespace {

QProcess::ProcessState stateAfterEvents(QProcess& p) {
  // Gives a process up to 50 ms to finish, so a kill already sent can take effect. A process that
  // has already ended returns at once.
  if (p.state() != QProcess::NotRunning) p.waitForFinished(50);
  return p.state();
}

}  // namespace

TEST(Launcher, EndsOnlyWhatItStarted) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/prog/cadrum";
  QDir().mkpath(root + "/8156839156");
  const QString viewer = root + "/8156839156/296241384326";
  const QString other = root + "/8156839156/other";
  // Copies of /bin/sleep, given "30", run long enough for every check below.
  ASSERT_TRUE(QFile::copy("/bin/sleep", viewer));
  ASSERT_TRUE(QFile::copy("/bin/sleep", other));
  EXPECT_EQ(routeOpening(factsOf(viewer)), Opening::Program);

  // The same program, started by someone else.
  QProcess outside;
  // Same binary and path as the launcher's copy, but started here, so ending by name must tell the
  // two apart.
  outside.start(viewer, {"30"});
  ASSERT_TRUE(outside.waitForStarted());

  Launcher launcher(root);
  const auto a = launcher.start(viewer, {"30"});
  ASSERT_TRUE(a.ok) << a.message.toStdString();
  const auto b = launcher.start(other, {"30"});
  ASSERT_TRUE(b.ok) << b.message.toStdString();
  EXPECT_NE(a.pid, b.pid);
  EXPECT_TRUE(launcher.isRunning("296241384326"));

  // The result counts the processes ended by this call. An empty name matches nothing, and a
  // prefix of the file name is not a match.
  EXPECT_EQ(launcher.killprocessbyname(""), 0);
  EXPECT_EQ(launcher.killprocessbyname("2962413"), 0);  // a part of the name is not the name
  EXPECT_EQ(launcher.killprocessbyname("296241384326"), 1);
  EXPECT_FALSE(launcher.isRunning("296241384326"));
  EXPECT_TRUE(launcher.isRunning("other"));
  EXPECT_EQ(stateAfterEvents(outside), QProcess::Running);
  // It is 0 on the second call because that process has already ended.
  EXPECT_EQ(launcher.killprocessbyname("296241384326"), 0);  // already ended

  // Letter case is ignored; the outside process still runs.
  EXPECT_EQ(launcher.killprocessbyname("OTHER"), 1);
  EXPECT_FALSE(launcher.isRunning("other"));
  EXPECT_EQ(stateAfterEvents(outside), QProcess::Running);

  // The outside process is ended here so it does not run on for 30 seconds after the test.
  outside.kill();
  outside.waitForFinished();
}

TEST(Launcher, StartsNothingOutsideTheDataRoot) {
  QTemporaryDir dir;
  const QString root = dir.path() + "/prog/cadrum";
  QDir().mkpath(root + "/8156839156");
  // This copy lies beside the data root, outside it.
  ASSERT_TRUE(QFile::copy("/bin/sleep", dir.path() + "/prog/sleepy"));
  QFile::copy("/bin/sleep", root + "/8156839156/sleepy");
  // A link inside the root that points at a system program.
  QFile::link("/bin/sleep", root + "/8156839156/link");
  QFile page(root + "/8156839156/page.htm");
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  // Another system's program, as the data carries them, with and without
  // the executable bit, and a text without an interpreter line.
  const QString exe = root + "/8156839156/sleepy.exe", exeBit = root + "/8156839156/tool.exe";
  const QString text = root + "/8156839156/script";
  for (const QString& f : {exe, exeBit, text}) {
    QFile out(f);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The script gets a text line. The other two get the eight given bytes, with an explicit
    // length because the bytes include zeros.
    out.write(f == text ? QByteArray("echo hi\n") : QByteArray("MZ\x90\0\x03\0\0\0", 8));
  }
  // Only tool.exe and the script get the executable bit; sleepy.exe stays without it.
  for (const QString& f : {exeBit, text}) QFile::setPermissions(f, QFile::permissions(f) | QFile::ExeOwner);

  Launcher launcher(root);
  struct Case {
    const char* name;
    QString path;
    // Cases with no third value expect the missing-file message, so paths outside the root,
    // relative paths and folders are answered as if the file were missing.
    QString said = fileMissingMessage;
  } cases[] = {
      {"a program beside the data root", dir.path() + "/prog/sleepy"},
      {"'..' out of the data root", root + "/../sleepy"},
      {"a system program", "/bin/sleep"},
      {"a relative path", "8156839156/sleepy"},
      {"a missing file", root + "/8156839156/none"},
      {"a page: there, but no program", root + "/8156839156/page.htm", cannotRunMessage + '\n' + root + "/8156839156/page.htm"},
      {"another system's program", exe, cannotRunMessage + '\n' + exe},
      {"another system's program marked executable", exeBit, cannotRunMessage + '\n' + exeBit},
      {"a text without an interpreter line", text, cannotRunMessage + '\n' + text},
      {"a folder", root + "/8156839156"},
      {"a link out of the data root", root + "/8156839156/link", "数据被破坏!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto s = launcher.start(c.path, {"30"});
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(s.message.startsWith(c.said)) << s.message.toStdString();
    // None of the "sleepy" files may have been started by any case.
    EXPECT_FALSE(launcher.isRunning("sleepy"));
  }
}
