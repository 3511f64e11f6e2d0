// Every writer of every store, while another writer of the program (the
// index refresh, a save on a worker, a second copy's connection) holds the
// file mid-transaction: each waits its turn and its write is stored; none
// fails with "database is locked". Each case meets the other writer's lock
// (the holder lets go once it has refused it).
#include <gtest/gtest.h>

#include <functional>

#include "links/authoring.h"
#include "links/favourites.h"
#include "links/notes.h"
#include "links/linksfixture.h"
#include "personal/categories.h"
#include "personal/plugins.h"
#include "personal/resourceedit.h"
#include "personal/personalfixture.h"
#include "resources/linkeditor.h"
#include "search/history.h"
#include "search/index.h"
#include "store/globals.h"
#include "support/writelock.h"

namespace {

// One writer: the file the other writer holds, the write, and what it stored.
struct Case {
  const char* name;
  QString held;  // the file
  QString password;
  std::function<void()> write;  // throws store::Error or fails a check
  // Runs after the holder has let go, to read what the write left.
  std::function<void()> stored;
};

// For each case a WriteLockHolder opens held with password and keeps it mid-transaction. The write
// must wait its turn and succeed, and refusals() proves it met the lock at least once. stored runs
// only after the holder's scope ends.
void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      testsupport::WriteLockHolder other(c.held, c.password);
      if (!other.held()) continue;  // said by the holder
      try {
        c.write();
      } catch (const store::Error& e) {
        // A store::Error is reported as a failure instead of ending the loop, so later cases still
        // run.
        ADD_FAILURE() << "failed: " << e.message().toStdString();
      }
      EXPECT_GE(other.refusals(), 1) << "the write never met the other writer's lock";
    }  // the other writer commits here, if it has not yet
    c.stored();
  }
}

// kChild is kRecord with four more digits; the branch case expects linkBranch on kRecord to count
// 2, the record and this child.
const QString kRecord = QStringLiteral("10264101"), kChild = QStringLiteral("102641010001");
const QString kSource = QStringLiteral("102681200001");

struct ContentRoot : linkstest::LinksRoot {
  ContentRoot() {
    testsupport::WriteLockHolder::watch();  // before any connection opens
    addRecord("jszx", kRecord, QStringLiteral("运行机制"));
    addRecord("jszx", kChild, QStringLiteral("生命周期"));
    addRecord("ymzx", kSource, QStringLiteral("数组源码"));
    addRecord("manth", QStringLiteral("801112030001"), QStringLiteral("插件一"));
    addRecord("spzx", QStringLiteral("10267101"), QStringLiteral("视频"));
  }
  // The shared connection from globals, which the content writes below use.
  store::Database& db() { return *globals().sharedconn; }
  QString ref(const QString& table) { return store::contentTableRef(globals(), table); }
  QString column(const QString& table, const QString& code, const QString& col) {
    // Reads one column of the record whose xxbh is code; when there is no such row the value reads
    // as an empty string, which the deletion cases expect.
    return db().scalar(QStringLiteral("select %1 from %2 where xxbh = ?").arg(col, ref(table)), code).toString();
  }
};

}  // namespace

TEST(Writers, ContentLinksFavouritesAndHistoryWaitForTheOtherWriter) {
  using resources::LinkMode;
  ContentRoot r;
  store::Globals& g = r.globals();
  const QString content = g.contentDbPath();
  const QString pw = testsupport::kContentPassword;
  links::Notes notes;
  links::Favourites favourites = links::Favourites::in(g);
  favourites.load();
  const QString history = search::historyDbPath(g.roots);
  const QString historyRef = g.sharedconn->tableRef(history, pw, QStringLiteral("howsearch"));
  const QString group = QStringLiteral("80111203");

  // Cases run in order and share state: each deletion removes what an earlier case added, and the
  // plug-in code follows the one ContentRoot added.
  const std::vector<Case> cases = {
      {"link editor: one record and the source's new name (reads, then writes)", content, pw,
       [&] {
         const QString name = QStringLiteral("新名字");
         // The record's link is what it counts; the rename is checked as stored.
         EXPECT_EQ(resources::linkSingle(r.db(), r.ref("jszx"), kChild, LinkMode::Source, kSource, &name, r.ref("ymzx")), 1);
       },
       [&] {
         EXPECT_EQ(r.column("jszx", kChild, "link1"), kSource);
         EXPECT_EQ(r.column("ymzx", kSource, "name"), QStringLiteral("新名字"));
       }},
      {"link editor: the branch", content, pw,
       [&] { EXPECT_EQ(resources::linkBranch(r.db(), r.ref("jszx"), kRecord, LinkMode::Video, "10267101"), 2); },
       [&] { EXPECT_EQ(r.column("jszx", kChild, "link2"), "10267101"); }},
      {"link editor: the clear (a read, then a statement)", content, pw,
       [&] { EXPECT_EQ(resources::clearLink(r.db(), r.ref("jszx"), kChild, LinkMode::Video), 1); },
       [&] { EXPECT_EQ(r.column("jszx", kChild, "link2"), "no"); }},
      {"link editor: the title correction", content, pw,
       [&] { EXPECT_EQ(resources::correctTitle(r.db(), r.ref("jszx"), kRecord, QStringLiteral("运行机制（修正）")), 1); },
       [&] { EXPECT_EQ(r.column("jszx", kRecord, "name"), QStringLiteral("运行机制（修正）")); }},
      {"note added", content, pw,
       [&] {
         // The note lands in kRecord's bz column. The next case removes it with remove(0), which
         // leaves bz as "e", the value decodeNote reads as a deleted note.
         const links::NoteAddResult a =
             notes.add(r.db(), {"0", QStringLiteral("先看运行机制，再看示例。"), "a" + kRecord, QStringLiteral("第一行\n第二行"),
                               QString()});
         EXPECT_EQ(a.message, links::kNoteAdded);
       },
       [&] { EXPECT_TRUE(r.column("jszx", kRecord, "bz").contains(QStringLiteral("先看运行机制"))); }},
      {"note deleted (reads, then writes)", content, pw, [&] { notes.remove(r.db(), 0); },
       [&] { EXPECT_EQ(r.column("jszx", kRecord, "bz"), "e"); }},
      {"plug-in saved (reads the last code, then writes)", content, pw,
       [&] {
         // Group 80111203 holds 801112030001 from ContentRoot, so the new code is the next one,
         // 801112030002.
         EXPECT_EQ(personal::savePlugin(r.db(), r.ref("manth"), group, {QStringLiteral("插件二"), {}, {}, {}}).code,
                   "801112030002");
       },
       [&] { EXPECT_EQ(r.column("manth", "801112030002", "name"), QStringLiteral("插件二")); }},
      {"plug-in deleted", content, pw,
       [&] {
         // The row of the plug-in saved by the case before; the deletion works from that row.
         const auto row = personal::userPluginRow(r.db(), r.ref("manth"), "801112030002");
         ASSERT_TRUE(row);
         EXPECT_TRUE(personal::deletePlugin(r.db(), r.ref("manth"), *row));
       },
       [&] { EXPECT_EQ(r.column("manth", "801112030002", "name"), ""); }},
      {"the index refresh on its own connection", content, pw,
       [&] {
         // A connection of its own, as a second copy of the program would have, not the shared
         // one.
         auto own = store::Database::open(content, pw);
         // The refresh must leave the gram table of jszx where the shared connection finds it.
         search::buildIndex(*own);
       },
       [&] { EXPECT_TRUE(r.db().hasTable(store::gramTable(QStringLiteral("jszx")))); }},
      {"link authoring, the link database held (reads the record, then writes both files)",
       links::linkDbPath(g.roots, links::LinkDb::Technology), testsupport::kLinksPassword,
       [&] {
         // Here the link database is held, with its own password, while the write also sets jbmc
         // in the content database.
         const links::LinkAddResult a = links::addmainlinkdec(
             g, "1", {kRecord, QStringLiteral("PHP 运行机制"), "php", QStringLiteral("运行机制"), true, "jszx"});
         EXPECT_EQ(a.outcome, links::LinkAddResult::Outcome::Added) << a.message.toStdString();
       },
       [&] { EXPECT_EQ(r.column("jszx", kRecord, "jbmc"), "php"); }},
      {"link authoring, the content database held", content, pw,
       [&] {
         // The same authoring, this time while the content database is held.
         const links::LinkAddResult a = links::addmainlinkdec(
             g, "1", {kChild, QStringLiteral("PHP 生命周期"), "zend", QStringLiteral("生命周期"), true, "jszx"});
         EXPECT_EQ(a.outcome, links::LinkAddResult::Outcome::Added) << a.message.toStdString();
       },
       [&] { EXPECT_EQ(r.column("jszx", kChild, "jbmc"), "zend"); }},
      {"favourite added (counts the rows, then writes)", links::Favourites::pathIn(g.roots), pw,
       [&] { EXPECT_EQ(favourites.add({QStringLiteral("运行机制"), kRecord}, QStringLiteral("收藏一")), QString()); },
       [&] {
         // A fresh Favourites loaded from the file shows what was stored, not what favourites
         // keeps in memory.
         links::Favourites again = links::Favourites::in(g);
         again.load();
         ASSERT_EQ(again.entries().size(), 1u);
         EXPECT_EQ(again.entries()[0].code, kRecord);
       }},
      {"favourite deleted", links::Favourites::pathIn(g.roots), pw, [&] { favourites.remove(0); },
       [&] {
         links::Favourites again = links::Favourites::in(g);
         again.load();
         EXPECT_TRUE(again.entries().empty());
       }},
      {"search history, an attached file", history, pw,
       [&] {
         // Two searches of one name must leave readhow at 2.
         search::recordSearch(r.db(), historyRef, "php", QDateTime::currentDateTime());
         search::recordSearch(r.db(), historyRef, "php", QDateTime::currentDateTime());
       },
       [&] {
         EXPECT_EQ(r.db().scalar(QStringLiteral("select readhow from %1 where name = 'php'").arg(historyRef)).toInt(), 2);
       }},
  };
  runCases(cases);
}

TEST(Writers, ThePersonalStoreWaitsForTheOtherWriter) {
  // Watching starts before the store opens its connections, as in ContentRoot.
  testsupport::WriteLockHolder::watch();
  personaltest::Store s;
  personaltest::fillSample(s);
  // The personal database file under the program folder, found by joinPath's spelling rules.
  const QString file = store::joinPath(s.g.roots.programFolder, store::personalDbRel);
  const QString pw = testsupport::kContentPassword;
  const platform::DocumentConverter none{QStringLiteral("/nonexistent/soffice")};
  personal::EditRequest add;
  add.title = QStringLiteral("新资源");
  add.category = QStringLiteral("PHP基础");
  add.pickedcode = QStringLiteral("0100010001");
  add.big = QStringLiteral("技术文档");
  add.content = QStringLiteral("内容");
  add.filemode = QStringLiteral("00");
  // A category's type looked up by its numall, empty once the category is deleted.
  auto category = [&](const char* code) {
    return s.db->scalar(QStringLiteral("select type from pertype where numall = ?"), QString::fromLatin1(code)).toString();
  };

  const std::vector<Case> cases = {
      {"category added (checks the code, then writes)", file, pw,
       [&] {
         // Adds 0100010003, the category that the rename and deletion cases after it act on.
         const personal::CategoryOutcome o = personal::insertCategory(
             *s.db, {QStringLiteral("3级"), "0003", "0100010003", QStringLiteral("PHP类"), "", ""}, false);
         EXPECT_TRUE(o.done) << o.message.toStdString();
       },
       [&] { EXPECT_EQ(category("0100010003"), QStringLiteral("PHP类")); }},
      {"category renamed", file, pw,
       [&] { EXPECT_TRUE(personal::renameCategory(*s.db, s.g.roots, "0100010003", QStringLiteral("PHP 类")).done); },
       [&] { EXPECT_EQ(category("0100010003"), QStringLiteral("PHP 类")); }},
      {"category deleted", file, pw, [&] { EXPECT_TRUE(personal::deleteCategory(*s.db, "0100010003").done); },
       [&] { EXPECT_EQ(category("0100010003"), ""); }},
      {"resource added (reads the codes, then writes)", file, pw,
       [&] {
         // addResource reads the existing codes before it writes, so it meets the lock only after
         // its read.
         const personal::Outcome o = personal::addResource(*s.db, s.g.roots, add, none);
         EXPECT_TRUE(o.ok) << o.message.toStdString();
       },
       [&] { EXPECT_TRUE(personal::titleTaken(*s.db, QStringLiteral("新资源"))); }},
      {"resource modified", file, pw,
       [&] {
         // The modify request reuses add with attention 4, which reads back as number "4", and
         // with pickedcode cleared.
         personal::EditRequest r = add;
         r.attention = 4;
         r.pickedcode.clear();
         const personal::Outcome o = personal::modifyResource(*s.db, s.g.roots, "01000100011001", r);
         EXPECT_TRUE(o.ok) << o.message.toStdString();
       },
       [&] { EXPECT_EQ(personal::resourceByCode(*s.db, "01000100011001")->number, "4"); }},
  };
  runCases(cases);
}
