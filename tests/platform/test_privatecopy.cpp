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
