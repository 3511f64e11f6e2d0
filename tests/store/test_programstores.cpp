/*
 * Checks that the program's stores are recognised as the same files whatever path reaches them: a
 * symbolic or hard link, a renamed folder, or a folder registered later. Data reads and copies
 * must refuse them, naming the path used. Root lays out a program folder with a user file, a links
 * file, favourites and their journal, settings and a picture, guards the folder and creates a
 * database outside it. Each case builds its own Root, so the links and renames of one case never
 * reach the next. A copy with the same bytes passes, so it is the file and not its content that is
 * recognised.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include "store/database.h"
#include "store/guard.h"
#include "store/programstores.h"
#include "store/textfile.h"
#include "support/fixture.h"

using testsupport::readFile;
using testsupport::writeFile;

namespace {

// A program folder with a few of its stores, a database the program opened
// elsewhere, and the links a data root could lay to them.
struct Root {
  QTemporaryDir dir;
  // Members start in the order declared, so dir exists before the paths built from it.
  QString program = dir.path() + "/prog";
  QString userFile = program + "/cadrum/5211098735/982612741317.htm";
  QString favourites = program + "/cadrum/5678909090/109089090991.htm";
  QString elsewhere = dir.path() + "/own/notes.db";
  Root() {
    writeFile(userFile, "jl51\nsecret-password\n");
    writeFile(program + "/cadrum/5211098735/17639082312.htm", "links");
    writeFile(favourites, "favourites");
    writeFile(program + "/cadrum/5678909090/109089090991.htm-journal", "journal");
    writeFile(program + "/lumtrace.ini", "[passwords]\n");
    writeFile(program + "/cadrum/7215503310/picture.jpg", "a picture");
    // The folder is guarded after its files are written, and the outside database is created after
    // that; the cases expect that database refused too.
    store::guardFolder(program);
    QDir().mkpath(QFileInfo(elsewhere).path());
    auto db = store::Database::create(elsewhere, "pw");
    db->exec("create table t (a text)");
  }
  static void symlink(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
  }
  static void hardlink(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    // POSIX link gives the same file a second name and returns 0 on success; QFile::link makes
    // only symbolic links.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(at).constData()), 0) << at.toStdString();
  }
};

}  // namespace

TEST(ProgramStores, AStoreIsKnownByWhatItIsWhateverItsNameOrPlace) {
  Root r;
  const QString content = r.program + "/cadrum/7215503310/";
  struct Case {
    const char* name;
    std::function<QString(Root&)> make;  // lays the file, answers its path
    bool refused;
  };
  const std::vector<Case> cases = {
      {"the user file itself", [](Root& x) { return x.userFile; }, true},
      {"a symbolic link to the user file under a picture's name",
       [&](Root& x) {
         Root::symlink(x.userFile, content + "link.jpg");
         return content + "link.jpg";
       },
       true},
      {"a hard link to the user file under an innocent name",
       [&](Root& x) {
         Root::hardlink(x.userFile, content + "plan.txt");
         return content + "plan.txt";
       },
       true},
      {"the user file through a renamed settings folder",
       [](Root& x) {
         QDir().rename(x.program + "/cadrum/5211098735", x.program + "/cadrum/x5211098735");
         // The old folder name now leads through a symbolic link, and the case reaches the user
         // file under the new name.
         Root::symlink(x.program + "/cadrum/x5211098735", x.program + "/cadrum/5211098735");
         return x.program + "/cadrum/x5211098735/982612741317.htm";
       },
       true},
      {"another file of the settings folder", [](Root& x) { return x.program + "/cadrum/5211098735/17639082312.htm"; }, true},
      {"a hard link to a store's journal",
       [&](Root& x) {
         Root::hardlink(x.favourites + "-journal", content + "j.txt");
         return content + "j.txt";
       },
       true},
      {"a hard link to the settings file", [&](Root& x) {
         Root::hardlink(x.program + "/lumtrace.ini", content + "ini.txt");
         return content + "ini.txt";
       },
       true},
      {"a hard link to the searched keywords' list", [&](Root& x) {
         writeFile(x.program + "/cadrum/coolsys.ini", "数组\r\n");
         Root::hardlink(x.program + "/cadrum/coolsys.ini", content + "words.txt");
         return content + "words.txt";
       },
       true},
      {"a link to a database the program opened outside its folder",
       [&](Root& x) {
         Root::symlink(x.elsewhere, content + "db.jpg");
         return content + "db.jpg";
       },
       true},
      {"a hard link to a file of the system folder, made after the folder was named",
       [&](Root& x) {
         const QString system = x.dir.path() + "/system";
         QDir().mkpath(system);
         // The folder is named as a store before searchset.ini exists, so a file written in it
         // afterwards still counts.
         store::registerStoreFolder(system);
         writeFile(system + "/searchset.ini", "options");
         Root::hardlink(system + "/searchset.ini", content + "options.txt");
         return content + "options.txt";
       },
       true},
      {"a picture of the data", [&](Root&) { return content + "picture.jpg"; }, false},
      {"a copy of the user file (another file with the same words)",
       [&](Root& x) {
         // Same bytes in another file: nothing ties it to the store, so it passes.
         QFile::copy(x.userFile, content + "copy.txt");
         return content + "copy.txt";
       },
       false},
      {"nothing there", [&](Root&) { return content + "none.txt"; }, false},
  };
  for (const Case& c : cases) {
    Root fresh;
    const QString path = c.make(fresh);
    // An empty answer means allowed; otherwise the answer starts with damagedMessage and names the
    // native absolute path.
    const QString why = store::storeRefusal(path);
    EXPECT_EQ(!why.isEmpty(), c.refused) << c.name << ": " << why.toStdString();
    if (c.refused) {
      EXPECT_TRUE(why.startsWith(store::damagedMessage)) << c.name;
      EXPECT_TRUE(why.contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))) << c.name << " names no file";
      EXPECT_FALSE(store::dataReadRefusal(path).isEmpty()) << c.name;
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
      // The check also works on a descriptor that is already open.
      EXPECT_FALSE(store::storeRefusal(path, f.handle()).isEmpty()) << c.name << " (open file)";
      // A road's read refuses it; the program's own reads still read it.
      QString unread;
      EXPECT_FALSE(store::readDataBytes(path, &unread)) << c.name;
      EXPECT_TRUE(unread.contains(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))) << c.name;
      // readBytes is checked only where the path is not a symbolic link.
      if (!QFileInfo(path).isSymLink()) {
        EXPECT_TRUE(store::readBytes(path)) << c.name;
      }
    } else if (QFileInfo::exists(path)) {
      // Allowed files that exist must also pass the data read; the missing one is skipped.
      EXPECT_TRUE(store::readDataBytes(path)) << c.name;
    }
  }
}

TEST(ProgramStores, NoCopyTakesAStoreOut) {
  Root r;
  const QString innocent = r.program + "/cadrum/7215503310/308642345856.jpg";
  // The store itself under a picture-style name in the content folder.
  Root::hardlink(r.userFile, innocent);
  const QString target = r.dir.path() + "/out/picture.jpg";
  writeFile(target, "the picture that was there");
  // Refused twice in a row, and each time the bytes already at target stay in place.
  for (int round = 0; round < 2; ++round) {
    QString why;
    EXPECT_FALSE(store::copyFileAtomic(innocent, target, &why));
    EXPECT_TRUE(why.contains(QDir::toNativeSeparators(innocent))) << why.toStdString();
    EXPECT_EQ(readFile(target), QByteArray("the picture that was there"));
  }
  // A folder copy stops at the store and says so.
  const QString folderOut = r.dir.path() + "/folder";
  QString why;
  // The folder copy fails at that file, leaves it out, and names it in why.
  EXPECT_FALSE(store::copyFolderContents(r.program + "/cadrum/7215503310", folderOut, &why));
  EXPECT_FALSE(QFile::exists(folderOut + "/308642345856.jpg"));
  EXPECT_TRUE(why.contains(QDir::toNativeSeparators(innocent))) << why.toStdString();
  // An ordinary file still copies.
  EXPECT_TRUE(store::copyFileAtomic(r.program + "/cadrum/7215503310/picture.jpg", target, &why)) << why.toStdString();
  // After the refused attempts, an ordinary file still copies over target.
  EXPECT_EQ(readFile(target), QByteArray("a picture"));
}
