/*
 * Tests that the store refuses reads and writes through symbolic links once a folder is guarded,
 * and that each refusal reason begins with store::damagedMessage. Each test builds its own Links
 * fixture: a temporary tree with a guarded base folder, an outside folder the links point to, and
 * an unguarded folder. The checks cover the path checks writeRefusal and readRefusal, a set of
 * file writers and the database, and whether outside files stay unchanged. Further tests cover
 * folder copies that skip links and FIFOs, progress and cancelling of atomic copies, and the two
 * rename modes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "store/database.h"
#include "store/guard.h"
#include "store/textfile.h"
#include "support/fixture.h"

using testsupport::readFile;
using testsupport::snapshot;
using testsupport::writeFile;

namespace {

// A guarded folder with links of every kind in it, and a folder outside it
// that the links point to.
struct Links {
  // Members are initialised in declaration order, so dir must stay first because the three paths
  // below are built from dir.path().
  QTemporaryDir dir;
  QString base = dir.path() + "/base";
  QString outside = dir.path() + "/outside";
  // Never passed to guardFolder, so links under it show how unguarded paths are treated.
  QString open = dir.path() + "/open";  // a folder nobody guards
  Links() {
    writeFile(base + "/sub/x.txt", "x");
    writeFile(outside + "/secret.txt", "secret");
    writeFile(outside + "/folder/y.txt", "y");
    // A real database with password "pw" and table t, so the cases that reach it through a link
    // would change it if they were not refused.
    auto db = store::Database::create(outside + "/db.htm", "pw");
    db->exec("create table t (a text)");
    // Closes the database before the links and the guard are set up.
    db.reset();
    // The links cover a folder link out, a file link out, a database link, a file link and a
    // folder link inside base, and a dangling link.
    link(outside, base + "/out");
    link(outside + "/secret.txt", base + "/file.lnk");
    link(outside + "/db.htm", base + "/db.lnk");
    link(base + "/sub/x.txt", base + "/inner.lnk");
    link(base + "/sub", base + "/in");
    link(dir.path() + "/nowhere", base + "/dangling");
    link(outside, open + "/out");
    // Only base is guarded; the unguarded cases rely on open staying outside any guarded folder.
    store::guardFolder(base);
  }
  static void link(const QString& target, const QString& at) {
    // Parent folders are made first because a link cannot be created in a folder that does not
    // exist.
    QDir().mkpath(QFileInfo(at).path());
    EXPECT_TRUE(QFile::link(target, at)) << at.toStdString();
  }
};

}  // namespace

// An empty reason means the path may be written. Any link as the final target is refused, even one
// pointing inside. Passing through a folder link is allowed only when it stays inside the guarded
// folder. A '..' part is refused outright.
TEST(Guard, RefusesLinksAtTheTargetAndLinksOutOfTheGuardedFolder) {
  Links l;
  struct Case {
    const char* name;
    QString path;
    bool refused;
  } cases[] = {
      {"a file", l.base + "/sub/x.txt", false},
      {"a new file in new folders", l.base + "/new/deeper/file.htm", false},
      {"through a link that stays inside", l.base + "/in/x.txt", false},
      {"a link to a file outside", l.base + "/file.lnk", true},
      {"a link to a file inside", l.base + "/inner.lnk", true},
      {"a file behind a link out", l.base + "/out/secret.txt", true},
      {"a new file behind a link out", l.base + "/out/new/file.htm", true},
      {"a folder link out itself", l.base + "/out", true},
      {"behind a dangling link", l.base + "/dangling/x", true},
      {"a dangling link", l.base + "/dangling", true},
      {"a '..' part", l.base + "/sub/../sub/x.txt", true},
      {"unguarded: behind a link, as the user placed it", l.open + "/out/new.txt", false},
      {"unguarded: a link itself", l.open + "/out", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString why = store::writeRefusal(c.path);
    // The test reads a non-empty reason as a refusal, and prints it when the result is unexpected.
    EXPECT_EQ(!why.isEmpty(), c.refused) << why.toStdString();
    if (c.refused) {
      EXPECT_TRUE(why.startsWith(store::damagedMessage)) << why.toStdString();
    }
  }
}

// Each writer must return false with a damagedMessage reason. The outside folder is compared with
// its first snapshot after every case, so one case's change cannot hide behind another's.
TEST(Guard, NoWriterChangesAnythingThroughALink) {
  Links l;
  const auto before = snapshot(l.outside);
  const QString b = l.base;
  struct Case {
    const char* name;
    // Every case is wrapped in this form, so all of them share one loop.
    std::function<bool(QString*)> write;  // false, with the reason, when refused
  } cases[] = {
      {"atomic write to a file link", [&](QString* e) { return store::writeBytesAtomic(b + "/file.lnk", "x", e); }},
      {"atomic write behind a folder link", [&](QString* e) { return store::writeFileAtomic(b + "/out/secret.txt", "x", e); }},
      {"a new file behind a folder link", [&](QString* e) { return store::writeLinesAtomic(b + "/out/new.txt", {"x"}, e); }},
      {"folders behind a link", [&](QString* e) { return store::makeFolder(b + "/out/a/b", e); }},
      {"deleting through a link", [&](QString* e) { return store::removeFile(b + "/out/secret.txt", e); }},
      {"deleting a link", [&](QString* e) { return store::removeFile(b + "/file.lnk", e); }},
      {"a file copied onto a link", [&](QString* e) { return store::copyFileAtomic(b + "/sub/x.txt", b + "/file.lnk", e); }},
      {"a folder renamed behind a link", [&](QString* e) { return store::renameNoReplace(b + "/sub", b + "/out/sub", e); }},
      {"a file put in place of a link", [&](QString* e) { return store::renameReplacing(b + "/sub/x.txt", b + "/file.lnk", e); }},
      {"a file put in place behind a link", [&](QString* e) { return store::renameReplacing(b + "/sub/x.txt", b + "/out/secret.txt", e); }},
      {"a folder copied behind a link", [&](QString* e) { return store::copyFolderInto(b + "/sub", b + "/out", e); }},
      {"a folder copied onto a link", [&](QString* e) {
         // Places a link to an outside folder where the copy's subfolder would go, so copying sub
         // into copies would write through it.
         Links::link(l.outside + "/folder", b + "/copies/sub");
         return store::copyFolderInto(b + "/sub", b + "/copies", e);
       }},
      {"a database opened through a link", [&](QString* e) {
         // The database reports refusal by throwing store::Error, which is turned into the
         // false-plus-reason form here.
         try {
           store::Database::open(b + "/db.lnk", "pw")->exec("insert into t values ('x')");
           return true;
         } catch (const store::Error& err) {
           *e = err.reason;
           return false;
         }
       }},
      {"a database made over a link", [&](QString* e) {
         try {
           // Creating over the link with an empty password must be refused before anything
           // replaces what the link points to.
           store::Database::create(b + "/db.lnk", "");
           return true;
         } catch (const store::Error& err) {
           *e = err.reason;
           return false;
         }
       }},
      {"a database attached through a folder link", [&](QString* e) {
         try {
           auto db = store::Database::create(b + "/main.mdb", "");
           // tableRef names a table in another database file, here reached through the folder link
           // out, so the insert must be refused when that file is attached.
           db->exec("insert into " + db->tableRef(b + "/out/db.htm", "pw", "t") + " values ('x')");
           return true;
         } catch (const store::Error& err) {
           *e = err.reason;
           return false;
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString why;
    EXPECT_FALSE(c.write(&why));
    EXPECT_TRUE(why.startsWith(store::damagedMessage)) << why.toStdString();
    // Compared after each case, not once at the end.
    EXPECT_EQ(snapshot(l.outside), before);
  }
  // The refused renames and copies used sub/x.txt as their source, so it must still hold its
  // content.
  EXPECT_EQ(readFile(b + "/sub/x.txt"), "x");
}

// Reads: only regular files, never through a link leading out of a guarded
// folder; a FIFO is refused without being opened (an open would block).
TEST(Guard, ReadsOnlyRegularFilesThatStayInside) {
  // Reads differ from writes: a link to a file inside is allowed. A missing file is not refused,
  // because reporting it is left to the reader. FIFOs, folders and devices are refused even
  // outside any guarded folder.
  Links l;
  const QString fifo = l.base + "/sub/pipe.htm";
  // Mode 0600. Creation is asserted because the FIFO cases mean nothing without it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ASSERT_EQ(::mkfifo(QFile::encodeName(l.open + "/pipe.htm").constData(), 0600), 0);
  struct Case {
    const char* name;
    QString path;
    bool refused;
  } cases[] = {
      {"a file", l.base + "/sub/x.txt", false},
      {"through a link that stays inside", l.base + "/in/x.txt", false},
      {"a link to a file inside", l.base + "/inner.lnk", false},
      {"nothing there (the reader says so)", l.base + "/none.htm", false},
      {"a link to a file outside", l.base + "/file.lnk", true},
      {"a file behind a link out", l.base + "/out/secret.txt", true},
      {"a FIFO", fifo, true},
      {"a FIFO outside every guarded folder", l.open + "/pipe.htm", true},
      {"a folder", l.base + "/sub", true},
      {"a device", "/dev/zero", true},
      {"unguarded: behind a link, as the user placed it", l.open + "/out/secret.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString why = store::readRefusal(c.path);
    EXPECT_EQ(!why.isEmpty(), c.refused) << why.toStdString();
    if (c.refused) {
      EXPECT_TRUE(why.startsWith(store::damagedMessage)) << why.toStdString();
      // The reason must also name the file it refused.
      EXPECT_TRUE(why.contains(QFileInfo(c.path).fileName())) << why.toStdString();
    }
  }
  // A copy refuses to read them.
  for (const QString& from : {fifo, l.base + "/file.lnk"}) {
    QString why;
    EXPECT_FALSE(store::copyFileAtomic(from, l.base + "/copy.txt", &why)) << from.toStdString();
    EXPECT_TRUE(why.startsWith(store::damagedMessage)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(l.base + "/copy.txt"));
  }
}

TEST(Guard, CopiesAFolderWithoutItsLinks) {
  Links l;
  // The source mixes files, a nested folder, a FIFO and links to an outside file and folder.
  writeFile(l.base + "/pics.files/a.png", "a");
  // A FIFO is passed over as a link is (opening it would block the copy).
  ASSERT_EQ(::mkfifo(QFile::encodeName(l.base + "/pics.files/pipe.png").constData(), 0600), 0);
  writeFile(l.base + "/pics.files/deep/b.png", "b");
  Links::link(l.outside + "/secret.txt", l.base + "/pics.files/secret.lnk");
  Links::link(l.outside + "/folder", l.base + "/pics.files/folder.lnk");
  // An earlier file at the destination; the snapshot expects it replaced by the copy's "a".
  writeFile(l.base + "/SELL/pics.files/a.png", "old");
  QString why;
  ASSERT_TRUE(store::copyFolderInto(l.base + "/pics.files", l.base + "/SELL", &why)) << why.toStdString();
  // snapshot records folders as "<dir>"; the FIFO and both links are absent from the copy.
  EXPECT_EQ(snapshot(l.base + "/SELL"), (QMap<QString, QByteArray>{{"pics.files", "<dir>"},
                                                                   {"pics.files/a.png", "a"},
                                                                   {"pics.files/deep", "<dir>"},
                                                                   {"pics.files/deep/b.png", "b"}}));
  // No folder to copy is no error of its own.
  why.clear();
  // A missing source folder returns false with an empty reason, so callers can tell it apart from
  // a refusal.
  EXPECT_FALSE(store::copyFolderInto(l.base + "/none.files", l.base + "/SELL", &why));
  EXPECT_TRUE(why.isEmpty());
}

// A file copy is heard piece by piece, and stopped between two pieces it
// leaves nothing: neither the file nor its temporary beside it, and an
// earlier file there stays as it was.
TEST(Guard, ACopyHeardAndStoppedMidwayLeavesNothing) {
  QTemporaryDir dir;
  const QString from = dir.path() + "/big.bin", to = dir.path() + "/out/big.bin";
  // 3 MiB plus 5 bytes, so the copy takes three full 1 MiB pieces and then a 5-byte tail.
  writeFile(from, QByteArray(3 * (1 << 20) + 5, 'b'));
  QDir().mkpath(dir.path() + "/out");
  QVector<qint64> heard;
  QString why;
  ASSERT_TRUE(store::copyFileAtomic(from, to, &why, [&](qint64 done, qint64 all) {
    EXPECT_EQ(all, 3 * (1 << 20) + 5);
    heard << done;
    return true;
  })) << why.toStdString();
  // The callback hears the running total after each piece: 1048576, 2097152, 3145728, then
  // 3145733.
  EXPECT_EQ(heard, (QVector<qint64>{1 << 20, 2 << 20, 3 << 20, 3 * (1 << 20) + 5}));
  EXPECT_EQ(readFile(to).size(), 3 * (1 << 20) + 5);
  // Run twice: once with nothing at the target, and once over an earlier file holding "old".
  for (const char* earlier : {"", "old"}) {
    SCOPED_TRACE(*earlier ? "over an earlier file" : "no file there");
    QFile::remove(to);
    if (*earlier) writeFile(to, earlier);
    int pieces = 0;
    // The first call gives 1 < 2 and goes on; the second gives 2 < 2 and stops the copy, so
    // exactly two pieces are heard.
    EXPECT_FALSE(store::copyFileAtomic(from, to, &why, [&](qint64, qint64) { return ++pieces < 2; }));
    EXPECT_EQ(pieces, 2);
    EXPECT_FALSE(why.isEmpty());
    const QMap<QString, QByteArray> left =
        *earlier ? QMap<QString, QByteArray>{{"big.bin", "old"}} : QMap<QString, QByteArray>{};
    // Only the earlier file, or nothing, may remain, which shows that no temporary file is left
    // beside the target.
    EXPECT_EQ(snapshot(dir.path() + "/out"), left);
  }
}

TEST(Guard, RenamesWithoutReplacing) {
  QTemporaryDir dir;
  const QString d = dir.path();
  writeFile(d + "/a/x.txt", "x");
  writeFile(d + "/b/y.txt", "y");
  QString why;
  // The reason for an existing target begins with the fixed message checked on the next line.
  EXPECT_FALSE(store::renameNoReplace(d + "/a", d + "/b", &why)) << "an existing folder is never replaced";
  EXPECT_TRUE(why.startsWith(QStringLiteral("已有同名文件"))) << why.toStdString();
  // An existing file is not replaced either; the file's content proves it was left alone.
  EXPECT_FALSE(store::renameNoReplace(d + "/a/x.txt", d + "/b/y.txt", &why));
  EXPECT_EQ(readFile(d + "/b/y.txt"), "y");
  EXPECT_FALSE(store::renameNoReplace(d + "/none", d + "/c", &why));
  // With a free name, a whole folder moves, and its old path is gone.
  ASSERT_TRUE(store::renameNoReplace(d + "/a", d + "/c", &why)) << why.toStdString();
  EXPECT_EQ(readFile(d + "/c/x.txt"), "x");
  EXPECT_FALSE(QFile::exists(d + "/a"));
}

// Putting a finished file in place: the earlier file goes in the same step;
// what is no regular file is never moved, and a folder is never replaced.
TEST(Guard, RenamesReplacingAFileOnly) {
  // Each case rebuilds the folder from empty, so a case's leftovers cannot affect the next one.
  QTemporaryDir dir;
  const QString d = dir.path();
  struct Case {
    const char* why;
    std::function<void()> make;  // the files before
    QString from, to;
    bool ok;
    QMap<QString, QByteArray> after;  // the folder's files after
  } cases[] = {
      {"a new name", [&] { writeFile(d + "/new", "n"); }, d + "/new", d + "/t", true, {{"t", "n"}}},
      {"over an earlier file", [&] { writeFile(d + "/new", "n"); writeFile(d + "/t", "old"); }, d + "/new", d + "/t", true,
       {{"t", "n"}}},
      {"over a folder: refused", [&] { writeFile(d + "/new", "n"); writeFile(d + "/t/in", "i"); }, d + "/new", d + "/t", false,
       {{"new", "n"}, {"t", "<dir>"}, {"t/in", "i"}}},
      {"a folder moved: refused", [&] { writeFile(d + "/f/in", "i"); writeFile(d + "/t", "old"); }, d + "/f", d + "/t", false,
       {{"f", "<dir>"}, {"f/in", "i"}, {"t", "old"}}},
      {"a link moved: refused", [&] { writeFile(d + "/x", "x"); QFile::link(d + "/x", d + "/l"); writeFile(d + "/t", "old"); },
       d + "/l", d + "/t", false, {{"l", "-> " + (d + "/x").toUtf8()}, {"t", "old"}, {"x", "x"}}},
      {"nothing there", [&] { writeFile(d + "/t", "old"); }, d + "/none", d + "/t", false, {{"t", "old"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    QDir(d).removeRecursively();
    QDir().mkpath(d);
    c.make();
    QString why;
    EXPECT_EQ(store::renameReplacing(c.from, c.to, &why), c.ok) << why.toStdString();
    // A reason is given exactly when the rename fails.
    EXPECT_EQ(why.isEmpty(), c.ok) << why.toStdString();
    EXPECT_EQ(snapshot(d), c.after);
  }
}
