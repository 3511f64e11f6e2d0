#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/privatecopy.h"
#include "platform/sysfolder.h"
#include "support/fixture.h"
#include "support/heldfolder.h"

using platform::PrivateCopy;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A cache folder of the test's own while it lives.
struct OwnCache {
  QTemporaryDir dir;
  QByteArray old = qgetenv("XDG_CACHE_HOME");
  OwnCache() { qputenv("XDG_CACHE_HOME", dir.path().toUtf8()); }
  ~OwnCache() {
    if (old.isNull()) qunsetenv("XDG_CACHE_HOME");
    else qputenv("XDG_CACHE_HOME", old);
  }
};

struct stat statOf(const QString& path) {
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st;
}

}  // namespace

// The file shows from a folder of its own in the cache: a hard link to it
// (no byte copied), or a link's target rather than the link; the folder is
// the user's alone, holds nothing else, and goes with the copy. Made twice
// from one file: two folders.
TEST(PrivateCopy, AFileAloneInAFolderOfItsOwn) {
  OwnCache cache;
  QTemporaryDir home;
  const QString file = home.filePath("photo.gif"), link = home.filePath("link.gif");
  writeFile(file, "GIF89a");
  writeFile(home.filePath("secret.txt"), "secret");
  ASSERT_TRUE(QFile::link(file, link));
  QStringList folders;
  for (const QString& from : {file, link, file}) {
    QString why;
    std::unique_ptr<PrivateCopy> c = PrivateCopy::make(from, &why);
    ASSERT_TRUE(c) << why.toStdString();
    const QString folder = c->folder();
    EXPECT_TRUE(folder.startsWith(platform::cacheFolderPath() + u'/')) << folder.toStdString();
    EXPECT_EQ(QFileInfo(c->path()).fileName(), QFileInfo(from).fileName());
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(from).fileName()});
    EXPECT_EQ(statOf(folder).st_mode & 0777, 0700u);
    EXPECT_TRUE(S_ISREG(statOf(c->path()).st_mode)) << "a file, never a link leading out";
    EXPECT_EQ(statOf(c->path()).st_ino, statOf(file).st_ino) << "a hard link on the same file system";
    EXPECT_EQ(readFile(c->path()), "GIF89a");
    EXPECT_FALSE(folders.contains(folder));
    folders << folder;
    c.reset();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(readFile(file), "GIF89a") << "the user's file stays";
  }
}

// What is no regular file is refused, naming it.
TEST(PrivateCopy, RefusesWhatIsNoFileNamingIt) {
  OwnCache cache;
  QTemporaryDir home;
  const QString fifo = home.filePath("pipe.gif");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QDir(home.path()).mkdir("folder.gif");
  for (const QString& path : {fifo, home.filePath("folder.gif"), home.filePath("missing.gif")}) {
    QString why;
    EXPECT_FALSE(PrivateCopy::make(path, &why)) << path.toStdString();
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(path))) << why.toStdString();
  }
  EXPECT_EQ(QDir(platform::cacheFolderPath()).entryList({"preview-*"}, QDir::AllEntries | QDir::Hidden), QStringList{})
      << "a refusal leaves no folder";
}

// On another file system the file is copied, up to the stated size; a
// larger one is refused, naming it, and nothing is copied.
TEST(PrivateCopy, AnotherFileSystemCopiesWithinTheLimit) {
  OwnCache cache;
  QTemporaryDir other(QStringLiteral("/dev/shm/privatecopy-XXXXXX"));
  QDir().mkpath(platform::cacheFolderPath());
  if (!other.isValid() || statOf(other.path()).st_dev == statOf(platform::cacheFolderPath()).st_dev)
    GTEST_SKIP() << "no second file system to copy from";
  const QString small = other.filePath("small.gif"), big = other.filePath("big.gif");
  writeFile(small, "GIF89a");
  {
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(PrivateCopy::kMaxCopyBytes + 1)) << "sparse: no memory used";
  }
  QString why;
  std::unique_ptr<PrivateCopy> c = PrivateCopy::make(small, &why);
  ASSERT_TRUE(c) << why.toStdString();
  EXPECT_NE(statOf(c->path()).st_ino, statOf(small).st_ino);
  EXPECT_EQ(readFile(c->path()), "GIF89a");
  EXPECT_FALSE(PrivateCopy::make(big, &why));
  EXPECT_TRUE(why.contains(QDir::toNativeSeparators(big))) << why.toStdString();
  EXPECT_TRUE(why.contains("MB")) << why.toStdString();
  EXPECT_EQ(QDir(platform::cacheFolderPath()).entryList({"preview-*"}, QDir::Dirs), QStringList{QFileInfo(c->folder()).fileName()});
}

// The private folders no copy holds (left by a program that ended) are
// removed; the one a copy holds, other names and links stay. Twice.
TEST(PrivateCopy, RemovesTheFoldersNoCopyHolds) {
  OwnCache cache;
  const QString c = platform::cacheFolderPath() + u'/';
  QTemporaryDir outside;
  writeFile(outside.filePath("keep.gif"), "keep");
  writeFile(c + QStringLiteral("preview-Ab12Cd/a.gif"), "a");
  writeFile(c + QStringLiteral("preview-notes/b.txt"), "b");
  writeFile(c + QStringLiteral("pages/c.htm"), "c");
  ASSERT_TRUE(QFile::link(outside.path(), c + QStringLiteral("preview-Zz99Yy")));
  QTemporaryDir home;
  writeFile(home.filePath("f.gif"), "f");
  QString why;
  const std::unique_ptr<PrivateCopy> held = PrivateCopy::make(home.filePath("f.gif"), &why);
  ASSERT_TRUE(held) << why.toStdString();
  for (int round = 0; round < 2; ++round) {
    PrivateCopy::removeStale();
    QStringList left = QDir(c).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = {"pages", "preview-Zz99Yy", "preview-notes", QFileInfo(held->folder()).fileName()};
    expected.sort();
    EXPECT_EQ(left, expected) << "round " << round + 1;
  }
  EXPECT_EQ(readFile(held->path()), "f");
  EXPECT_EQ(readFile(outside.filePath("keep.gif")), "keep") << "a link is not followed";
}

// A sweep of a folder that others share (the temporary folder) removes only
// what a program of this user left when it was killed: never a folder that
// a running program holds (this one's, another instance's), nor another
// user's, nor what is not a private folder of the prefix. Twice; then the
// other program is killed in its turn, and its folder goes at the next
// sweep.
TEST(PrivateFolders, ASweepTakesOnlyThisUsersThatNoRunningProgramHolds) {
  QTemporaryDir parent;
  const QString p = parent.path() + u'/';
  const QString prefix = QStringLiteral("work-");
  writeFile(p + "work-k1ll3d/a.txt", "left");
  writeFile(p + "work-held01/b.txt", "held");
  writeFile(p + "work-notes/c.txt", "c");
  writeFile(p + "work-file01", "f");
  writeFile(p + "precious/keep", "p");
  ASSERT_TRUE(QFile::link(p + "precious", p + "work-link01"));
  // Another user's (the temporary folder is everyone's): only root can make one.
  const bool root = ::geteuid() == 0;
  if (root) {
    writeFile(p + "work-0th3r1/d.txt", "d");
    ASSERT_EQ(::chown(QFile::encodeName(p + "work-0th3r1").constData(), 65534, 65534), 0);
  }
  testsupport::FolderHolder other(p + "work-held01");
  ASSERT_TRUE(other.holding());
  std::shared_ptr<QTemporaryDir> mine = platform::makePrivateFolder(parent.path(), prefix);
  ASSERT_TRUE(mine);
  const QString own = QFileInfo(mine->path()).fileName();
  EXPECT_TRUE(testsupport::folderHeld(mine->path())) << "held while in use";
  EXPECT_EQ(statOf(mine->path()).st_mode & 0777, 0700u);

  struct Case {
    const char* name;
    QString entry;
    bool stays;
  } cases[] = {
      {"left by a killed program", "work-k1ll3d", false},
      {"held by another running program", "work-held01", true},
      {"in use here", own, true},
      {"another user's", "work-0th3r1", true},
      {"a name of another length", "work-notes", true},
      {"a file", "work-file01", true},
      {"a link", "work-link01", true},
  };
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(platform::removeStalePrivateFolders(parent.path(), prefix).isEmpty());
    for (const Case& c : cases) {
      if (c.entry == QLatin1String("work-0th3r1") && !root) continue;
      EXPECT_EQ(QFileInfo(p + c.entry).exists() || QFileInfo(p + c.entry).isSymLink(), c.stays)
          << c.name << ", round " << round + 1;
    }
  }
  EXPECT_EQ(readFile(p + "work-held01/b.txt"), "held");
  EXPECT_EQ(readFile(p + "precious/keep"), "p") << "a link is not followed";
  // The other program killed: nobody holds its folder any more.
  other.kill();
  ASSERT_TRUE(testsupport::waitFor([&] { return !testsupport::folderHeld(p + "work-held01"); }));
  platform::removeStalePrivateFolders(parent.path(), prefix);
  EXPECT_FALSE(QFileInfo::exists(p + "work-held01"));
  EXPECT_TRUE(QFileInfo::exists(mine->path()));
  // The last pointer gone, the folder goes and nobody holds it.
  const QString path = mine->path();
  mine.reset();
  EXPECT_FALSE(QFileInfo::exists(path));
}
