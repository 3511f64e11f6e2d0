// The demo data root: every record resolves to real content by its road,
// pages are where the openers and the code view look, links name existing
// records or are cleared, the update section has a file for every key
// shape, and a rebuild replaces only the builder's own folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "databuilder/democontent.h"
#include "databuilder/demoprefs.h"
#include "links/linkdb.h"
#include "links/recordtables.h"
#include "mediamaker/video.h"
#include "resolve.h"
#include "store/note.h"
#include "store/textfile.h"
#include "resources/export.h"
#include "resources/panel.h"
#include "support/builtdemo.h"
#include "support/fakeshell.h"
#include "support/wait.h"

namespace {

using namespace store::locator;

class DemoRoot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (mediamaker::encoderProgram().isEmpty()) {
      skip_ = new QString(QStringLiteral("gst-launch-1.0 is not installed (scripts/setup installs gstreamer1.0-tools)"));
      return;
    }
    try {
      // Built once for this executable; every test reads it.
      root_ = &testsupport::builtDemo(QStringLiteral(LUMTRACE_DEMO_DIR));
      summary_ = root_->summary;
      db_ = store::Database::open(root_->path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword).release();
    } catch (const store::Error& e) {
      error_ = new QString(e.message());
    }
  }
  static void TearDownTestSuite() {
    delete db_;
    delete skip_;
    delete error_;
    db_ = nullptr;
    root_ = nullptr;
    skip_ = error_ = nullptr;
  }
  void SetUp() override {
    if (skip_) GTEST_SKIP() << skip_->toStdString();
    ASSERT_EQ(error_, nullptr) << error_->toStdString();
  }
  static QString content(const QString& rel = {}) { return root_->path(QStringLiteral("cadrum/") + rel); }

  static const testsupport::BuiltDemo* root_;
  static store::Database* db_;
  static databuilder::DemoSummary summary_;
  static QString* skip_;
  static QString* error_;
};

const testsupport::BuiltDemo* DemoRoot::root_ = nullptr;
store::Database* DemoRoot::db_ = nullptr;
databuilder::DemoSummary DemoRoot::summary_;
QString* DemoRoot::skip_ = nullptr;
QString* DemoRoot::error_ = nullptr;

TEST_F(DemoRoot, EveryRecordResolvesByItsRoad) {
  const dbtest::Resolution r = dbtest::resolveAll(root_->root(), *db_);
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.mid(0, 20).join('\n').toStdString();
  int total = 0;
  for (const char* road : {"assembled page", "picture", "video", "source folder", "plug-in"}) {
    EXPECT_GT(r.roads.at(QLatin1String(road)), 0) << road;
    total += r.roads.at(QLatin1String(road));
  }
  EXPECT_EQ(total, summary_.records);
  EXPECT_EQ(total, 602);
  // Record pages for every leaf of the tables that the tree click shows directly.
  EXPECT_EQ(r.roads.at(QStringLiteral("record page")), summary_.recordPages);
  int leaves = 0;
  for (const QString& table : databuilder::recordPageTables())
    leaves += int(db_->scalar(QStringLiteral("select count(*) from %1 a where not exists (select 1 from %1 b "
                                             "where length(b.xxbh) > length(a.xxbh) "
                                             "and substr(b.xxbh, 1, length(a.xxbh)) = a.xxbh)")
                                  .arg(table))
                      .toLongLong());
  EXPECT_EQ(summary_.recordPages, leaves);
  // The pictures that open as a page of the same name (buttons, warm colours).
  EXPECT_EQ(r.roads.at(QStringLiteral("show page")), 6);
}

TEST_F(DemoRoot, PagesCarryKeyParagraphsAtColumnOneAndSomeHaveNone) {
  const dbtest::Resolution r = dbtest::resolveAll(root_->root(), *db_);
  EXPECT_GT(r.pagesWithKeyLines, 300);
  EXPECT_GT(r.pagesWithoutKeyLines, 10);
  EXPECT_GT(r.multiLineKeyParagraphs, 50);  // what the code prints, over several lines
  // A key paragraph that is not at column 1 would be missed by the code view.
  for (const QString& file : QDir(content(databuilder::kRecordPageFolder)).entryList({"*.htm"})) {
    bool ok = false;
    const QString html =
        dbtest::decodeGb18030(testsupport::readFile(content(databuilder::kRecordPageFolder + '/' + file)), &ok);
    for (const QString& line : html.split(QStringLiteral("\r\n")))
      for (const char* opening : {"<p class=a1", "<p class=a3", "<p class=af", "<p class=Ms"})
        EXPECT_TRUE(!line.contains(QLatin1String(opening)) || line.startsWith(QLatin1String(opening))) << file.toStdString();
  }
}

// The full-text search reads mark: each record holds the text its page
// shows, so a word of the pages is found in them, not only in titles.
TEST_F(DemoRoot, MarkHoldsThePageTextTheReaderSees) {
  struct Case {
    const char* name;
    const char* sql;
    int atLeast;
  } cases[] = {
      {"the word in page texts, not in titles",
       "select count(*) from cjxt where mark like '%htmlspecialchars%' and name not like '%htmlspecialchars%'", 20},
      {"in the content tables together",
       "select (select count(*) from jszx where mark like '%htmlspecialchars%') + "
       "(select count(*) from slzx where mark like '%htmlspecialchars%') + "
       "(select count(*) from study where mark like '%htmlspecialchars%') + "
       "(select count(*) from cjxt where mark like '%htmlspecialchars%')",
       30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GE(db_->scalar(QString::fromLatin1(c.sql)).toInt(), c.atLeast);
  }
  // What a reader sees: no tags, no head, entities decoded.
  const QString mark = db_->scalar("select mark from cjxt where mark like '%htmlspecialchars%' limit 1").toString();
  EXPECT_FALSE(mark.contains("<span")) << mark.left(200).toStdString();
  EXPECT_FALSE(mark.contains("&lt;"));
  EXPECT_FALSE(mark.contains("<style"));
  // The source records keep their folder.
  EXPECT_TRUE(db_->scalar("select mark from ymzx where mark not like '8765653355/%' limit 1").isNull());
}

TEST_F(DemoRoot, LinksNameExistingRecordsOrAreCleared) {
  int toSource = 0, toVideo = 0, cleared = 0;
  for (const TableLocator& t : pageTables()) {
    store::Statement st = db_->prepare(QStringLiteral("select xxbh, link1, link2 from %1").arg(t.table));
    while (st.next()) {
      const std::pair<QString, const char*> links[] = {{st.text(1), "ymzx"}, {st.text(2), "spzx"}};
      for (const auto& [value, table] : links) {
        if (value.isEmpty()) continue;
        if (value == QLatin1String("no")) {
          ++cleared;
          continue;
        }
        EXPECT_EQ(db_->scalar(QStringLiteral("select count(*) from %1 where xxbh = ?").arg(QLatin1String(table)), value).toInt(), 1)
            << st.text(0).toStdString() << " links to " << value.toStdString();
        ++(QLatin1String(table) == QLatin1String("ymzx") ? toSource : toVideo);
      }
    }
  }
  EXPECT_GT(toSource, 5);
  EXPECT_GT(toVideo, 5);
  EXPECT_GE(cleared, 2);
  EXPECT_EQ(cleared, summary_.clearedLinks);
}

TEST_F(DemoRoot, KeywordLinksFavouritesAndANoteNameRealRecords) {
  // The title of a record of any content table.
  const auto title = [&](const QString& code) -> std::optional<QString> {
    for (const QString& t : databuilder::contentTables()) {
      const QVariant v = db_->scalar(QStringLiteral("select name from %1 where xxbh = ?").arg(t), code);
      if (v.isValid()) return v.toString();
    }
    return std::nullopt;
  };
  const auto keywordOf = [&](const QString& code, const char* column) {
    for (const QString& t : databuilder::contentTables()) {
      const QVariant v = db_->scalar(QStringLiteral("select %1 from %2 where xxbh = ?").arg(QLatin1String(column), t), code);
      if (v.isValid()) return v.toString();
    }
    return QString();
  };
  struct Db {
    links::LinkDb which;
    const char* column;
    std::map<QString, int> keywords;  // rows per keyword
    QSet<QString> tables;             // the content tables of the records linked
  } dbs[] = {{links::LinkDb::Technology, "jbmc", {}, {}}, {links::LinkDb::Instance, "jbnr", {}, {}}};
  for (Db& d : dbs) {
    auto links = store::Database::open(links::linkDbPath(store::Roots::forProgramFolder(root_->root()), d.which),
                                       testsupport::kLinksPassword);
    for (const QString& table : links::linkTables()) {
      // The look-ups' indexes are there.
      EXPECT_TRUE(links->scalar("select 1 from sqlite_master where type = 'index' and name = ?", table + "_link_nocase").isValid())
          << table.toStdString();
      store::Statement st = links->prepare(QStringLiteral("select link, name, xxbh from %1").arg(table));
      while (st.next()) {
        EXPECT_EQ(links::linkTable(st.text(0)), table);
        EXPECT_EQ(title(st.text(2)), st.text(1)) << st.text(2).toStdString();
        EXPECT_FALSE(keywordOf(st.text(2), d.column).isEmpty()) << st.text(2).toStdString();
        ++d.keywords[st.text(0)];
        d.tables.insert(links::recordTable(st.text(2)));
      }
    }
  }
  // A Chinese technology keyword of about fifteen rows, MySQL with three, an
  // instance keyword of eight.
  const auto& tech = dbs[0].keywords;
  EXPECT_TRUE(std::any_of(tech.begin(), tech.end(), [](const auto& k) {
    return links::linkTable(k.first) == QLatin1String("othertv") && k.second >= 12 && k.second <= 18;
  }));
  EXPECT_EQ(tech.count("MySQL") ? tech.at("MySQL") : 0, 3);
  ASSERT_EQ(dbs[1].keywords.size(), 1u);
  EXPECT_EQ(dbs[1].keywords.begin()->second, 8);
  EXPECT_EQ(summary_.technologyLinks + summary_.instanceLinks, 27);
  // Each section whose leaves show record pages, and 技术资源库, has records
  // among the labels and among the related instances.
  for (const char* table : {"study", "cjxt", "slzx", "mkzx", "xmzx", "jszx"})
    for (const Db& d : dbs) EXPECT_TRUE(d.tables.contains(QLatin1String(table))) << table << " " << d.column;

  // Two stored favourites of records in the record-table list.
  auto favourites = store::Database::open(root_->path("cadrum/5678909090/109089090991.htm"), testsupport::kContentPassword);
  store::Statement fav = favourites->prepare("select name, xxbh, cellname from cellection");
  int stored = 0;
  while (fav.next()) {
    ++stored;
    EXPECT_FALSE(links::recordTable(fav.text(1)).isEmpty());
    EXPECT_EQ(title(fav.text(1)), fav.text(0));
    EXPECT_FALSE(fav.text(2).isEmpty());
  }
  EXPECT_EQ(stored, 2);

  // One note, read back as the record opener reads it.
  int notes = 0;
  for (const QString& t : links::recordTables()) {
    store::Statement st = db_->prepare(QStringLiteral("select xxbh, bz from %1 where length(bz) > 8").arg(t));
    while (st.next()) {
      const store::Note n = store::decodeNote(st.text(1));
      EXPECT_EQ(n.code, st.text(0));
      EXPECT_TRUE(n.text.contains(QStringLiteral("\r\n")));
      ++notes;
    }
  }
  EXPECT_EQ(notes, 1);
}

TEST_F(DemoRoot, UpdateSectionHasAFileForEveryKeyShape) {
  const QString folder = content(databuilder::kUpdateFolder) + '/';
  struct Case {
    const char* name;
    const char* stem;
    const char* extension;
  };
  const Case cases[] = {
      {"the program group itself", "901110118801", "exe"},
      {"a program below the group", "9011101188010001", "exe"},
      {"the picture section's root", "90111020", "jpg"},
      {"a 13-character picture key", "901110200001", "jpg"},
      {"a 21-character picture key", "90111020000100010001", "jpg"},
      {"the 13-character page under the placeholder rule", "901110109902", "htm"},
      {"a 21-character page below a placeholder", "90111011990100010001", "htm"},
      {"a plain page", "901110100001", "htm"},
  };
  for (const Case& c : cases) {
    const QFileInfo f(folder + c.stem + '.' + c.extension);
    EXPECT_TRUE(f.isFile()) << c.name;
    // A bare code always looks for the page of the whole code.
    EXPECT_TRUE(QFileInfo(folder + c.stem + ".htm").isFile()) << c.name;
    if (QLatin1String(c.extension) == QLatin1String("exe")) {
      ASSERT_TRUE(f.isExecutable()) << c.name;
      QProcess p;
      p.start(f.filePath(), {});
      ASSERT_TRUE(p.waitForFinished(testsupport::waitBudgetMs())) << c.name;
      EXPECT_EQ(p.exitCode(), 0) << c.name << ": " << p.readAllStandardOutput().toStdString();
      EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("PHP Lumtrace"))) << c.name;
    }
  }
  // Every file of the section is named after a record code of the section.
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    const QString stem = QFileInfo(name).completeBaseName();
    EXPECT_TRUE(stem.startsWith(QLatin1String("901110")) && store::isRecordCode(stem)) << name.toStdString();
  }
}

TEST_F(DemoRoot, BlankPageTemplatePageAndTwoFilesFolders) {
  for (const QString& rel : {databuilder::kBlankPage, databuilder::kTemplatePage}) {
    bool ok = false;
    const QString html = dbtest::decodeGb18030(testsupport::readFile(content(rel)), &ok);
    EXPECT_TRUE(ok && html.contains(QStringLiteral("charset=gb18030")) && html.contains(QStringLiteral("</html>")))
        << rel.toStdString();
  }
  QStringList filesFolders;
  for (const QString& folder : pageFolders())
    for (const QString& entry : QDir(content(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
      filesFolders << folder + '/' + entry;
  // The reserved page folders hold nothing but ".files" folders before any
  // page is assembled: a library page's and a course group's.
  ASSERT_EQ(filesFolders.size(), 2) << filesFolders.join(' ').toStdString();
  for (const QString& files : filesFolders) {
    SCOPED_TRACE(files.toStdString());
    EXPECT_TRUE(files.endsWith(QLatin1String(".files")));
    EXPECT_FALSE(QImage(content(files + "/image001.png")).isNull());
    // It belongs to the page that shows its picture.
    const QString pageName = QFileInfo(files).completeBaseName();
    QStringList owners;
    for (const TableLocator& t : pageTables()) {
      store::Statement st = db_->prepare(QStringLiteral("select xxbh, eee, fff, ggg, hhh from %1").arg(t.table));
      while (st.next()) {
        const auto names = locatePage(content(), t, {st.text(1), st.text(2), st.text(3), st.text(4)});
        if (names && names.value.page.name == pageName) owners << t.table + ' ' + st.text(0);
      }
    }
    ASSERT_EQ(owners.size(), 1) << owners.join(' ').toStdString();
  }
}

// "导出课程" over the course group with a picture: its page goes into the
// export tree with the picture beside it, named as the page names it.
TEST_F(DemoRoot, TheCourseExportWritesTheGroupPageWithItsPicture) {
  const QString group = QStringLiteral("102631120001");
  // The export writes into the root: a copy of its own.
  testsupport::DataRoot own(testsupport::CopyOf{root_->folder});
  store::Globals g = own.globals();
  testsupport::FakeShell shell(g, mainwindow::PanelKind::Resources | mainwindow::PanelKind::Navigation |
                                      mainwindow::PanelKind::Display);
  shell::MainState& st = shell.state();
  st.activetab = "2";
  st.browsermode = "11";
  st.contentroot = own.path("cadrum");
  st.label5 = QStringLiteral("PHP 编程课堂");
  st.nodekey = "m" + group;
  testsupport::MessageRecorder m;
  resources::Panel& panel = *shell.panels().resources;
  panel.exporter().Command17_Click();
  ASSERT_TRUE(testsupport::waitFor([&] { return !panel.exporter().exporting(); }));
  for (const auto& msg : m.messages) EXPECT_FALSE(msg.text.contains(QStringLiteral("导出失败"))) << msg.text.toStdString();
  bool ok = false;
  const QString page = dbtest::decodeGb18030(testsupport::readFile(own.path("cccc/7078991652/" + group + ".htm")), &ok);
  EXPECT_TRUE(page.contains(QStringLiteral("PHP 程序从编写到显示")));
  EXPECT_TRUE(page.contains(group + QStringLiteral(".files/image001.png"))) << page.left(400).toStdString();
  EXPECT_FALSE(QImage(own.path("cccc/7078991652/" + group + ".files/image001.png")).isNull());
}

// Picture downloads of the demo go to the user's own pictures folder (else
// the home folder), never to a folder every user of the machine shares.
TEST_F(DemoRoot, PicturesDownloadToTheUsersOwnFolder) {
  const QString folder = store::readfileline(content("5211098735/535589109827.htm"), 1);
  EXPECT_EQ(folder, databuilder::demoPictureFolder());
  EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
  EXPECT_TRUE(folder == QDir::homePath() || folder.startsWith(QDir::homePath() + '/')) << folder.toStdString();
}

// A small demo folder of one table, written by the test.
struct MiniDemo {
  QTemporaryDir dir;
  void write(const QString& rel, const QByteArray& text) { testsupport::writeFile(dir.filePath(rel), text); }
  MiniDemo() {
    write("content/jqzx.tsv", "xxbh\tname\n10266101\t编码技巧\n102661010001\t第一条\n102661010002\t第二条\n");
    write("pages/jqzx.txt",
          "@section 技巧资源库\n== 102661010001\n第一条的说明。\n```php\n<?php\necho 1;\n```\n"
          "== 102661010002\n第二条没有代码。\n@source no\n");
    write("update/update.txt", "== 90111010 升级说明\n说明文字。\n");
    write("links/technology.tsv", "link\txxbh\n技巧\t102661010001\n");
    write("links/favourites.tsv", "cellname\txxbh\n第一条收藏\t102661010001\n");
    QDir(dir.path()).mkpath("settings");
  }
};

TEST(DemoSources, RebuildReplacesTheBuildersFoldersAndKeepsTheUsersFiles) {
  MiniDemo demo;
  testsupport::DataRoot root;
  databuilder::writeDemo(root.builder(), demo.dir.path());
  root.builder().writeOtherDatabases();
  root.builder().finish();
  const QString partFolder = root.path("cadrum/6726610001");
  ASSERT_TRUE(QDir(partFolder).exists());
  testsupport::writeFile(partFolder + "/999999999999.htm", "left over");
  testsupport::writeFile(root.path("cadrum/7078991652/102645010001.htm"), "left over");
  const QString favourites = root.path("cadrum/5678909090/109089090991.htm");
  const QByteArray favouritesBefore = testsupport::readFile(favourites);
  ASSERT_FALSE(favouritesBefore.isEmpty());

  databuilder::DataRootBuilder again(root.root(), {testsupport::kContentPassword, testsupport::kLinksPassword});
  again.writeSkeleton();
  again.content();
  again.writeOtherDatabases();
  const databuilder::DemoSummary s = databuilder::writeDemo(again, demo.dir.path());
  again.finish();
  EXPECT_FALSE(QFileInfo::exists(partFolder + "/999999999999.htm"));
  EXPECT_FALSE(QFileInfo::exists(root.path("cadrum/7078991652/102645010001.htm")));
  // The user's favourites are kept; the link database is the demo's again.
  EXPECT_EQ(testsupport::readFile(favourites), favouritesBefore);
  EXPECT_EQ(store::Database::open(favourites, testsupport::kContentPassword)->scalar("select count(*) from cellection").toInt(), 1);
  EXPECT_EQ(store::Database::open(root.path("cadrum/2167167235/97208978563.mdb"), testsupport::kLinksPassword)
                ->scalar("select count(*) from othertv")
                .toInt(),
            1);
  EXPECT_EQ(s.storedPages, 3);
  EXPECT_EQ(s.pagesWithCode, 1);
  EXPECT_EQ(s.clearedLinks, 1);
  auto db = store::Database::open(root.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword);
  // A table of three records makes short pages.
  const dbtest::Resolution r = dbtest::resolveAll(root.root(), *db, {.titles = true, .longPages = false, .recordPages = true});
  EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join('\n').toStdString();
  EXPECT_EQ(r.roads.at(QStringLiteral("assembled page")), 3);
}

TEST(DemoSources, BadSourcesAreRefusedNamingTheFile) {
  struct Case {
    const char* name;
    const char* file;      // rewritten in the mini demo
    const char* text;
    const char* named;     // the file the message names
    const char* saying;    // part of the reason
  };
  const Case cases[] = {
      {"a leaf without text", "pages/jqzx.txt", "@section 技巧资源库\n== 102661010001\n只有一条。\n", "pages/jqzx.txt",
       "102661010002"},
      {"a link to a video that does not exist", "pages/jqzx.txt",
       "@section 技巧资源库\n== 102661010001\n甲。\n== 102661010002\n乙。\n@video 102671019999\n", "pages/jqzx.txt",
       "第 4 行：@video 102671019999"},
      {"text of a record that does not exist", "pages/jqzx.txt",
       "@section 技巧资源库\n== 102661010001\n甲。\n== 102661010002\n乙。\n== 102661019999\n丙。\n", "pages/jqzx.txt",
       "102661019999"},
      {"a library table without its caption", "pages/jqzx.txt", "== 102661010001\n甲。\n== 102661010002\n乙。\n",
       "pages/jqzx.txt", "@section"},
      {"an update page without a title", "update/update.txt", "== 90111010\n说明。\n", "update/update.txt", "标题"},
      {"a program page without its script", "update/update.txt", "== 901110118801 升级程序\n@program\n说明。\n",
       "update/update.txt", "#!"},
      {"a link row naming no record", "links/technology.tsv", "link\txxbh\n技巧\t102661010001\n技巧\t102661019999\n",
       "links/technology.tsv", "第 3 行：没有编号为 102661019999"},
      {"a note too short", "links/notes.tsv", "xxbh\tnote\n102661010001\t太短\n", "links/notes.tsv", "第 2 行"},
  };
  for (const Case& c : cases) {
    MiniDemo demo;
    demo.write(QLatin1String(c.file), c.text);
    testsupport::DataRoot root;
    try {
      databuilder::writeDemo(root.builder(), demo.dir.path());
      ADD_FAILURE() << c.name << ": no error";
    } catch (const store::Error& e) {
      EXPECT_TRUE(e.file.endsWith(QLatin1String(c.named))) << c.name << ": " << e.message().toStdString();
      EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.saying))) << c.name << ": " << e.message().toStdString();
    }
  }
}

// The demo built once for the test processes of an executable: asked
// again, the same root is read; a changed source builds it anew; a copy
// is the test's own.
TEST(DemoSources, BuiltOnceReadAgainAndBuiltAnewWhenASourceChanges) {
  MiniDemo demo;
  QTemporaryDir cache;
  const testsupport::BuiltDemo first = testsupport::demoIn(cache.path(), demo.dir.path());
  EXPECT_EQ(first.summary.storedPages, 3);
  EXPECT_EQ(first.summary.favourites, 1);
  ASSERT_TRUE(QFileInfo(first.path("cadrum/9800990069/tvcd.mdb")).isFile());
  testsupport::writeFile(first.folder + "/seen", "x");
  const auto before = testsupport::snapshot(first.folder);

  const testsupport::BuiltDemo again = testsupport::demoIn(cache.path(), demo.dir.path());
  EXPECT_EQ(again.folder, first.folder);
  EXPECT_TRUE(QFileInfo::exists(again.folder + "/seen")) << "built anew";
  EXPECT_EQ(again.summary.favourites, 1);

  {
    testsupport::DataRoot own(testsupport::CopyOf{first.folder});
    EXPECT_EQ(testsupport::readFile(own.path("cadrum/9800990069/tvcd.mdb")),
              testsupport::readFile(first.path("cadrum/9800990069/tvcd.mdb")));
    testsupport::writeFile(own.path("cadrum/01.htm"), "the test's own");
    store::Database::open(own.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword)
        ->exec("insert into jqzx (xxbh, name) values ('102661010003', '第三条')");
  }
  EXPECT_EQ(testsupport::snapshot(first.folder), before) << "a copy wrote into the shared root";

  demo.write("links/favourites.tsv", "cellname\txxbh\n第一条收藏\t102661010001\n第二条收藏\t102661010002\n");
  const testsupport::BuiltDemo changed = testsupport::demoIn(cache.path(), demo.dir.path());
  EXPECT_NE(changed.folder, first.folder);
  EXPECT_EQ(changed.summary.favourites, 2);
  EXPECT_FALSE(QFileInfo::exists(first.folder)) << "the root of the old sources stays";
}

// What a build that did not finish leaves is never read: the root is built
// anew in its place, and the leftovers of a process that died go.
TEST(DemoSources, AnUnfinishedRootIsBuiltAnew) {
  struct Case {
    const char* name;
    void (*damage)(const QString& folder);
  } cases[] = {
      {"the summary missing", [](const QString& f) { QFile::remove(f + "/summary.txt"); }},
      {"the summary cut short", [](const QString& f) { testsupport::writeFile(f + "/summary.txt", "records=3\n"); }},
      {"a summary line unreadable",
       [](const QString& f) {
         testsupport::writeFile(f + "/summary.txt", testsupport::readFile(f + "/summary.txt").replace("records=", "records=x"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MiniDemo demo;
    QTemporaryDir cache;
    const testsupport::BuiltDemo first = testsupport::demoIn(cache.path(), demo.dir.path());
    c.damage(first.folder);
    testsupport::writeFile(first.folder + "/half", "x");
    const QString leftover = cache.filePath(QCoreApplication::applicationName() + "-demo-making-dead01");
    ASSERT_TRUE(QDir().mkpath(leftover));
    const testsupport::BuiltDemo again = testsupport::demoIn(cache.path(), demo.dir.path());
    EXPECT_EQ(again.folder, first.folder);
    EXPECT_FALSE(QFileInfo::exists(again.folder + "/half"));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(again.summary.lines(), first.summary.lines());
    EXPECT_TRUE(QFileInfo(again.path("cadrum/9800990069/tvcd.mdb")).isFile());
  }
}

}  // namespace
