/*
 * Tests the single-instance lock and the system folder under XDG_DATA_HOME. A SingleInstance on a
 * folder holds lumtrace.lock there, and a second one made on the same folder reports that another
 * runs. Leftovers at the lock path from earlier runs are taken over, but a folder with files in it
 * is reported by its path and left alone. The folder tests set XDG_DATA_HOME through XdgHome,
 * which puts the old value back when it goes out of scope, so each case sees only its own setting.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <functional>
#include <unistd.h>

#include "platform/singleinstance.h"
#include "platform/sysfolder.h"
#include "support/fixture.h"

TEST(SingleInstance, SecondHolderFindsTheLockTaken) {
  QTemporaryDir d;
  {
    platform::SingleInstance first(d.path());
    EXPECT_FALSE(first.anotherRuns());
    // While the first holder lives, a second one on the same folder finds the lock taken, and
    // error() stays empty because that is not a failure.
    platform::SingleInstance second(d.path());
    EXPECT_TRUE(second.anotherRuns());
    EXPECT_EQ(second.error(), "");
  }
  // Both holders were destroyed at the end of the block above, so the lock is free again for a new
  // holder.
  platform::SingleInstance again(d.path());
  EXPECT_FALSE(again.anotherRuns());
}

TEST(SingleInstance, LeftoversOfEarlierRunsAreTakenOver) {
  struct Case {
    const char* name;
    // Puts something at the lock file's path before any instance is made on the folder.
    std::function<void(const QString& lock)> leave;
  } cases[] = {
      {"empty file", [](const QString& lock) { testsupport::writeFile(lock, ""); }},
      {"garbage", [](const QString& lock) { testsupport::writeFile(lock, QByteArray("\x01\xff garbage\n\n\x7f")); }},
      {"another host's lock",
       [](const QString& lock) { testsupport::writeFile(lock, "4242\nlumtrace\nother-host.example\n0\n"); }},
      // A live process's number in the file, but no lock held: not an instance.
      {"live process number, not locked",
       [](const QString& lock) {
         // Writes this test's own pid and this host's name, yet the first holder still takes the
         // lock, since no lock is held on the file.
         testsupport::writeFile(lock, QByteArray::number(qint64(::getpid())) + "\nlumtrace\n" +
                                          QSysInfo::machineHostName().toUtf8() + "\n");
       }},
      {"empty folder in its place", [](const QString& lock) { QDir().mkpath(lock); }},
      {"symlink in its place",
       [](const QString& lock) { QFile::link(QFileInfo(lock).path() + "/elsewhere", lock); }},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case keeps one case's leftover away from the next.
    QTemporaryDir d;
    c.leave(d.path() + "/lumtrace.lock");
    platform::SingleInstance first(d.path());
    EXPECT_FALSE(first.anotherRuns()) << c.name;
    EXPECT_EQ(first.error(), "") << c.name;
    // The second holder checks that the first really took the lock, not merely that it got past
    // the leftover.
    platform::SingleInstance second(d.path());
    EXPECT_TRUE(second.anotherRuns()) << c.name << ": the lock is really held";
    // The symlink points at "elsewhere"; a file appearing there would mean the lock was written
    // through the link.
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/elsewhere")) << c.name << ": nothing made through a link";
  }
}

TEST(SingleInstance, AFolderWithFilesInTheLockFilesPlaceIsNamed) {
  QTemporaryDir d;
  // The lock's name is a folder holding a file.
  testsupport::writeFile(d.path() + "/lumtrace.lock/keep.txt", "x");
  platform::SingleInstance s(d.path());
  EXPECT_FALSE(s.anotherRuns());
  // The error names the lock path, and keep.txt is still there afterwards.
  EXPECT_TRUE(s.error().contains(d.path() + "/lumtrace.lock")) << s.error().toStdString();
  EXPECT_TRUE(QFileInfo::exists(d.path() + "/lumtrace.lock/keep.txt"));
}

namespace {
// Points XDG_DATA_HOME elsewhere for one test.
struct XdgHome {
  // Member initialisers run before the constructor body, so this reads the value from before the
  // test sets its own.
  QByteArray old = qgetenv("XDG_DATA_HOME");
  explicit XdgHome(const QString& value) { qputenv("XDG_DATA_HOME", value.toUtf8()); }
  ~XdgHome() {
    // A null value means the variable was unset, as opposed to set to an empty string; the
    // destructor restores whichever state it found.
    if (old.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", old);
  }
};
}  // namespace

TEST(SystemFolder, MadeOnDemandOrNamedWhenItCannotBe) {
  QTemporaryDir d;
  {
    XdgHome xdg(d.path() + "/xdg");
    EXPECT_EQ(platform::systemFolderPath(), d.path() + "/xdg/lumtrace/system");
    // An empty result means the folder was made, which the next line checks on disk.
    EXPECT_EQ(platform::prepareSystemFolder(), "");
    EXPECT_TRUE(QFileInfo(d.path() + "/xdg/lumtrace/system").isDir());
  }
  struct Case {
    const char* name;
    QString xdg;
    std::function<void()> breakIt;
  } cases[] = {
      {"XDG_DATA_HOME is a regular file", d.path() + "/file", [&] { testsupport::writeFile(d.path() + "/file", "x"); }},
      {"the system folder is a regular file", d.path() + "/xdg2",
       [&] { testsupport::writeFile(d.path() + "/xdg2/lumtrace/system", "x"); }},
  };
  for (const auto& c : cases) {
    // The obstacle is put in place before XDG_DATA_HOME points at it.
    c.breakIt();
    XdgHome xdg(c.xdg);
    const QString text = platform::prepareSystemFolder();
    EXPECT_TRUE(text.contains(c.xdg + "/lumtrace/system")) << c.name << ": " << text.toStdString();
    // After the failure, systemFolder() gives "".
    EXPECT_EQ(platform::systemFolder(), "") << c.name;
  }
  // A relative XDG_DATA_HOME is not a place (the XDG rules say to ignore it).
  XdgHome relative("relative/xdg");
  // The relative value is ignored, so the path falls back to .local/share under the home folder.
  EXPECT_EQ(platform::systemFolderPath(), QDir::homePath() + "/.local/share/lumtrace/system");
}

TEST(SystemFolder, AReadOnlyFolderIsNamed) {
  // Root can write into a read-only folder, so for root the case would prove nothing.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; this case needs an ordinary user";
  QTemporaryDir d;
  QDir().mkpath(d.path() + "/xdg/lumtrace/system");
  QFile::setPermissions(d.path() + "/xdg/lumtrace/system", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  XdgHome xdg(d.path() + "/xdg");
  const QString text = platform::prepareSystemFolder();
  // Write permission is restored right after the call, so the temporary folder can still be
  // removed whatever the check finds.
  QFile::setPermissions(d.path() + "/xdg/lumtrace/system",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(text.contains(d.path() + "/xdg/lumtrace/system")) << text.toStdString();
}
