// The record opener: each road with what it leaves (table reference,
// history, buttons, pages shown, timers), the failure message of a short
// part, re-entry behind a message box, the history it pushes, and data that
// points outside its folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>

#include "display/reading.h"
#include "display/service.h"
#include "navigation/panel.h"
#include "navigation/service.h"
#include "platform/mediaview.h"
#include "windowfixture.h"

using namespace displaytest;

namespace {

// The six- and seven-character link records and the two picture records that each have a page of
// their own name.
const QString kSixLink = "10264103", kSevenLink = "10264104", kSidePage = "220131810001", kSidePage2 = "220131610002";
// A page record, a code with no row, a picture, a video, a source record, an update-section page
// and the record whose parts differ in length.
const QString kPage = "10264101", kNoRow = "10264199", kPicture = "2201310101", kVideo = "1026710101",
              kSource = "1026810101", kUpdate = "901110109902", kShort = "10264102";

// Four parts of two lines each. The opener assembles the page from them, and the class=a1 line is
// what it gathers as code.
const std::array<QByteArray, 4> kParts = {
    "<html><head><meta charset=gb18030></head><body>\r\n<p class=a1>echo 1;</p>\r\n",
    "<p>page</p>\r\n<p>two</p>\r\n",
    "<p>three</p>\r\n<p>more</p>\r\n",
    "<p>four</p>\r\n</body></html>\r\n",
};
const MediaFile kPictureFile{"2201310000", "000000000001", "jpg"};
const MediaFile kVideoFile{"2671000000", "000000000002", "mkv"};
// The two pictures shown beside the page of their own name.
const MediaFile kSideFile{"2201310000", "000000000003", "jpg"}, kSideFile2{"2201310000", "000000000004", "jpg"};

// One record for each road the opener can take: assembled pages in jszx, pictures in jmzx, a video
// in spzx, a source folder in ymzx, and an update page written straight into its folder.
void fillRoads(databuilder::DataRootBuilder& b) {
  const TableLocator& jszx = *forTable("jszx");
  addPageRecord(b, "jszx", kPage, "页面记录", samplePage(jszx), {1, 1}, kParts,
                {{"link1", "1026810101"}, {"link2", "no"}, {"jbmc", "no"}});
  // The third part file runs out before the first.
  addPageRecord(b, "jszx", kShort, "短", samplePage(jszx, "5678"), {2, 2},
                {"a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", "a\r\n", "a\r\nb\r\nc\r\n"});
  // The source link's boundary: six characters hide the button, seven show it.
  addPageRecord(b, "jszx", kSixLink, "六", samplePage(jszx, "2345"), {3, 3}, kParts, {{"link1", "102681"}});
  addPageRecord(b, "jszx", kSevenLink, "七", samplePage(jszx, "3456"), {4, 4}, kParts, {{"link1", "1026810"}});
  addMediaRecord(b, "jmzx", kPicture, kPictureFile, "not really a picture");
  // Each side picture also gets a .htm with the same stem. The first test shows that this page is
  // what gets navigated, not the picture.
  for (const auto& [code, file] : {std::pair{kSidePage, kSideFile}, std::pair{kSidePage2, kSideFile2}}) {
    addMediaRecord(b, "jmzx", code, file, "not really a picture");
    testsupport::writeFile(b.dataPath(file.folder + "/" + file.name + ".htm"), "<p>beside</p>\r\n");
  }
  addMediaRecord(b, "spzx", kVideo, kVideoFile, "not really a video");
  // The source mark names a folder under the data root, and the folder is created so the source
  // road has something to open.
  b.addRecord("ymzx", kSource, "源码", {{"mark", "8765653355/src1"}});
  QDir().mkpath(b.dataPath("8765653355/src1"));
  testsupport::writeFile(b.dataPath("5017921135/" + kUpdate + ".htm"), "<p class=a1>update</p>\r\n");
}

}  // namespace

// All roads run in turn on one window. Each case checks the table reference, history push, source
// and video buttons, pages navigated and both timers; what the sequence leaves behind is checked
// after the loop.
TEST(Opener, EachRoadLeavesItsState) {
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  // The files the page road and the picture road are expected to navigate to.
  const QString pagePath = w.data("6412908733/123499999999.htm");
  const QString picturePath = w.data(kPictureFile.rel());
  struct Case {
    const char* name;
    QString code;
    QString recordtable;
    int pushed;
    bool source, video;
    QStringList navigated;
    bool timers;
  } cases[] = {
      {"empty code", "", "prev", 0, false, false, {}, false},
      {"prefix of no table", "999999", "", 0, false, false, {}, false},
      {"update section", kUpdate, "", 0, false, false, {w.data("5017921135/" + kUpdate + ".htm")}, false},
      {"no row", kNoRow, "main.jszx", 1, false, false, {}, true},
      {"a picture with a page of its own name (220131810001)", kSidePage, "main.jmzx", 1, false, false,
       {w.data(kSideFile.folder + "/" + kSideFile.name + ".htm")}, false},
      {"the other one (220131610002)", kSidePage2, "main.jmzx", 1, false, false,
       {w.data(kSideFile2.folder + "/" + kSideFile2.name + ".htm")}, false},
      {"picture", kPicture, "main.jmzx", 1, false, false, {picturePath}, false},
      {"video", kVideo, "main.spzx", 1, false, false, {}, false},
      {"source folder", kSource, "main.ymzx", 1, false, false, {}, false},
      {"link1 of six characters: no source button", kSixLink, "main.jszx", 1, false, false,
       {w.data("6412908733/234599999999.htm")}, true},
      {"link1 of seven characters: the source button", kSevenLink, "main.jszx", 1, true, false,
       {w.data("6412908733/345699999999.htm")}, true},
      {"assembled page", kPage, "main.jszx", 1, true, false, {pagePath}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Buttons 1 and 2 are shown and recordtable is set to prev before each case. That tells a road
    // that leaves them alone from one that resets them: the empty code keeps prev.
    for (int i : {1, 2}) w.c("Picture16", i)->show();
    w.st().recordtable = "prev";
    w.st().scrolloff = 0;
    w.st().recordtitle = QStringLiteral("标题 ") + c.name;
    w.navigated().clear();
    // Both timers are stopped first, so the active checks see only this road's start.
    w.shell->stopTimer("Timer2");
    w.shell->stopTimer("Timer3");
    const int before = w.st().historycount;

    w.shell->service<display::Records>()->gototree(c.code);

    EXPECT_EQ(w.st().recordtable, c.recordtable);
    // pushed is 0 for the empty code, an unknown prefix and the update section, and 1 otherwise,
    // including a code with no row.
    EXPECT_EQ(w.st().historycount, before + c.pushed);
    if (c.pushed) {
      // History stores the code as passed, and the title pushed with it is the recordtitle in
      // effect at that moment.
      EXPECT_EQ(w.st().historylist.last(), c.code);  // the bare code
      EXPECT_EQ(w.opener->history().row(w.st().historycount).title, w.st().recordtitle);
      EXPECT_EQ(w.st().historypos, w.st().historycount);
    }
    EXPECT_EQ(w.shown("Picture16", 1), c.source);
    if (c.code == kSevenLink) {
      EXPECT_EQ(w.linkedSource(), "1026810");
    }
    if (c.code == kSidePage || c.code == kSidePage2) {
      EXPECT_FALSE(w.shown("Picture16", 5));  // no download
    }
    EXPECT_EQ(w.shown("Picture16", 2), c.video);
    EXPECT_EQ(w.navigated(), c.navigated);
    // Timers run only after roads reaching a jszx record (no row, both link records, the assembled
    // page), and Timer3 is then tagged yes.
    EXPECT_EQ(w.active("Timer2"), c.timers);
    EXPECT_EQ(w.active("Timer3"), c.timers);
    if (c.timers) {
      EXPECT_EQ(w.tag("Timer3"), "yes");
    }
    EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
  }
  EXPECT_TRUE(messages.messages.empty());

  // What the roads left beside.
  EXPECT_EQ(w.c<QLineEdit>("Text14")->text(), picturePath);
  // The plain picture road leaves button 5 shown; the side-page roads had checked it hidden.
  EXPECT_TRUE(w.shown("Picture16", 5));
  EXPECT_EQ(w.st().lastresfile, kVideoFile.fileName());
  // The smart query's keyword box takes the name of the file opened last.
  EXPECT_EQ(w.shell->text("Text7"), kVideoFile.fileName());
  auto* video = w.overlays().mediaView();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->file(), w.data(kVideoFile.rel()));
  // The source road records one folder entry, pairing the record's folder with sourcefold and copy
  // #1, and foldcopynum counts that one copy.
  EXPECT_EQ(w.folders, QStringList{w.data("8765653355/src1") + " > " + w.st().sourcefold + " #1"});
  EXPECT_EQ(w.st().foldcopynum, 1);
  // The page: shown, its code gathered, its buttons set.
  EXPECT_EQ(w.st().pagepath, pagePath);
  // Assembly takes line one of every part in order, then line two of every part: head, page,
  // three, four, then the a1 line, two, more, closing tags.
  EXPECT_EQ(testsupport::readFile(pagePath),
            QByteArray(kParts[0].left(kParts[0].indexOf('\n') + 1)) + "<p>page</p>\r\n<p>three</p>\r\n<p>four</p>\r\n" +
                "<p class=a1>echo 1;</p>\r\n<p>two</p>\r\n<p>more</p>\r\n</body></html>\r\n");
  // The single class=a1 line makes codefound 1. It is written after an empty first line into its
  // own file, which WebBrowser3 then shows.
  EXPECT_EQ(w.st().codefound, 1);
  EXPECT_EQ(testsupport::readFile(w.data("5678909090/100378901021.htm")), "\r\n<p class=a1>echo 1;</p>\r\n");
  EXPECT_EQ(w.location("WebBrowser3"), w.data("5678909090/100378901021.htm"));
  EXPECT_TRUE(w.shown("Picture16", 0));
  EXPECT_EQ(w.linkedSource(), "1026810101");
  EXPECT_TRUE(w.c("Command9")->isEnabled());
  EXPECT_EQ(w.st().linkson, 1);
  EXPECT_TRUE(video->isHidden());  // the page took the video's place
}

// A road with no page leaves the earlier page's file alone. The next page road, here kShort,
// overwrites that earlier file with the content of 01.htm, and WebBrowser2 keeps pointing at the
// earlier path.
TEST(Opener, TheNextPageReplacesTheLastByTheBlankPage) {
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  w.shell->service<display::Records>()->gototree(kPage);
  const QString first = w.data("6412908733/123499999999.htm");
  w.shell->service<display::Records>()->gototree(kNoRow);  // no page road: the page stays
  EXPECT_NE(testsupport::readFile(first), testsupport::readFile(w.data("01.htm")));
  w.shell->service<display::Records>()->gototree(kShort);
  EXPECT_EQ(testsupport::readFile(first), testsupport::readFile(w.data("01.htm")));
  EXPECT_EQ(w.location("WebBrowser2"), first);
}

// The shared connection lasts from record to record and across a change of
// section: a file attached to it before, and a statement prepared on it
// before, still answer afterwards.
TEST(Opener, RecordsAndSectionsKeepTheSharedConnection) {
  // A second database is attached and a statement is prepared before three records open and the
  // section switches. Afterwards the pointer must be unchanged, and both the attached table and
  // the held statement must still give 7, so the connection was never replaced or reset.
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  const QString other = w.root.path("other.mdb");
  store::Database::create(other, "pw")->exec("create table t (v integer); insert into t values (7)");
  store::Database* conn = w.g.sharedconn.get();
  const QString alias = conn->attach(other, "pw");
  store::Statement held = conn->prepare("select v from " + alias + ".t");
  for (const QString& code : {kPage, kNoRow, kPicture}) w.shell->service<display::Records>()->gototree(code);
  w.st().activetab = "2";
  w.shell->panels().navigation->setlabelall();
  w.shell->service<navigation::Sections>()->switchSection(1);
  ASSERT_EQ(w.g.sharedconn.get(), conn);
  EXPECT_EQ(conn->scalar("select v from " + alias + ".t").toInt(), 7);
  ASSERT_TRUE(held.next());
  EXPECT_EQ(held.integer(0), 7);
  EXPECT_TRUE(messages.messages.empty());
}

// The short-part message appears only when its .files folder exists and is copied. Without that
// folder a later step fails and nothing is said, and parts of equal length say nothing.
TEST(Opener, APartThatRunsOutIsSaidWhenTheLaterStepsWentWell) {
  struct Case {
    const char* name;
    bool filesFolder;
    QString code;
    QStringList said;
  } cases[] = {
      {"the page's picture folder was copied", true, kShort, {"文件超长"}},
      {"no picture folder: a later step failed", false, kShort, {}},
      {"parts of equal length", true, kPage, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MessageRecorder messages;
    Window w(fillRoads);
    // The stem is the page file name of each record, so the .files folder sits beside that page.
    const QString stem = c.code == kShort ? "567899999999" : "123499999999";
    if (c.filesFolder) testsupport::writeFile(w.data("6412908733/" + stem + ".files/pic.png"), "png");
    w.shell->service<display::Records>()->gototree(c.code);
    QStringList said;
    for (const auto& m : messages.messages) said << m.text;
    EXPECT_EQ(said, c.said);
    if (c.filesFolder) {
      // When the folder existed, its file arrives under SELL with the same stem and its content
      // intact.
      EXPECT_EQ(testsupport::readFile(w.root.path("SELL/" + stem + ".files/pic.png")), "png");
    }
  }
}

TEST(Opener, ATimerBehindItsMessageBoxDoesNotReenter) {
  Window w(fillRoads);
  // The .files folder is what lets the short-part message be raised at all, as the previous test
  // shows.
  testsupport::writeFile(w.data("6412908733/567899999999.files/a.png"), "png");
  int nested = 0;
  // The handler runs while the outer gototree is still open and calls gototree itself. A history
  // holding only kShort shows the nested call was refused; the later call shows the guard is
  // released.
  platform::setMessageHandler([&](const platform::Message&) {
    // The "文件超长" box is modal: a timer that opens a record ticks meanwhile.
    w.shell->service<display::Records>()->gototree(kNoRow);
    ++nested;
    return platform::Answer::Ok;
  });
  w.shell->service<display::Records>()->gototree(kShort);
  platform::setMessageHandler({});
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(w.st().historylist, QStringList{kShort});
  w.shell->service<display::Records>()->gototree(kNoRow);  // afterwards it opens again
  EXPECT_EQ(w.st().historylist, (QStringList{kShort, kNoRow}));
}

// The History rules hold through gototree. Each push moves historypos to the new entry, a walk
// step marked by historynav ok pushes nothing, and further openings trim the list to 30.
TEST(Opener, HistoryThroughTheOpener) {
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  auto& st = w.st();
  w.shell->service<display::Records>()->gototree(kNoRow);
  EXPECT_EQ(st.historypos, 1);
  w.shell->service<display::Records>()->gototree(kPage);
  // Back from the record returns to the one before it.
  EXPECT_EQ(st.historycount, 2);
  EXPECT_EQ(st.historypos, 2);
  // With two entries and the position on the last, Label30 index 0 is enabled and index 1
  // disabled.
  EXPECT_TRUE(w.c("Label30", 0)->isEnabled());
  EXPECT_FALSE(w.c("Label30", 1)->isEnabled());

  // A step of the walk opens its entry: nothing is pushed, nothing moves.
  st.historynav = "ok";
  st.historypos = 1;
  w.shell->service<display::Records>()->gototree(kPage);
  EXPECT_EQ(st.historycount, 2);
  EXPECT_EQ(st.historypos, 1);
  st.historynav = "no";
  // The same code opened 31 times is pushed each time, with no merging of repeats. Starting from 2
  // entries, the count is held at 30.
  for (int i = 0; i < 31; ++i) w.shell->service<display::Records>()->gototree(kNoRow);
  EXPECT_EQ(st.historycount, 30);
  EXPECT_EQ(st.historylist.size(), 30);
  EXPECT_EQ(st.historypos, 30);
  EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
}

// Each case feeds the opener data that leads out of its folder. The file tree must match the
// snapshot taken before, nothing may be navigated, no folder or program opened, and each of the
// six cases must raise one message with the same first line.
TEST(Opener, DataThatPointsOutsideItsFolderTouchesNothing) {
  const TableLocator& jszx = *forTable("jszx");
  // List lines that do not give digits, and a mark, a note path and node
  // titles that leave their folders.
  auto fill = [&](databuilder::DataRootBuilder& b) {
    fillRoads(b);
    const QString lists = b.dataPath(listFolder);
    putListLine(lists + "/" + jszx.listFile1, 7, "007../../../../../../../../../../../../");
    putListLine(lists + "/" + jszx.listFile2, 7, "007/etc/passwd/////////////////////////");
    const auto m = encodePage(jszx, samplePage(jszx, "7777"), {7, 7});
    b.addRecord("jszx", "10264107", "escape", {{"eee", m->columns.eee}, {"fff", m->columns.fff},
                                               {"ggg", m->columns.ggg}, {"hhh", m->columns.hhh}});
    b.addRecord("ymzx", "1026810102", "up", {{"mark", "../../outside"}});
    b.addRecord("ymzx", "1026810103", "absolute", {{"mark", "/tmp"}});
    b.addRecord("ymzx", "1026810104", "backslashes", {{"mark", "..\\..\\outside"}});
    b.writeOtherDatabases();
  };
  testsupport::MessageRecorder messages;
  Window w(fill);
  {
    // A per.mdb row whose bz holds a path leading upward; the personal resource case reaches it
    // through node k801.
    auto per = store::Database::open(w.root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
    per->run("insert into percode (xxbh, name, jblb, bz) values (?, ?, ?, ?)", QString("801"), QString("doc"),
             QString("1"), QString("../lumtrace.ini"));
  }
  // label5 is set before fillTree so the story-title node is read under it; the personal resource
  // case switches label5 before its own tree.
  w.st().label5 = "编程人生";
  w.fillTree({{{"a1013128300050002", "../../../../lumtrace", ""}}});
  const auto before = snapshot(w.root.root());
  const struct {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"list lines", [&] { w.shell->service<display::Records>()->gototree("10264107"); }},
      {"mark with ..", [&] { w.shell->service<display::Records>()->gototree("1026810102"); }},
      {"absolute mark", [&] { w.shell->service<display::Records>()->gototree("1026810103"); }},
      {"mark with backslashes", [&] { w.shell->service<display::Records>()->gototree("1026810104"); }},
      {"story title", [&] { w.clickNode("a1013128300050002"); }},
      {"personal resource", [&] {
         w.st().label5 = "我的代码";
         w.fillTree({{{"k801", "doc", ""}}});
         w.clickNode("k801");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    w.navigated().clear();
    c.open();
    EXPECT_TRUE(w.navigated().isEmpty());
  }
  EXPECT_TRUE(w.folders.isEmpty());
  EXPECT_TRUE(w.programs.isEmpty());
  EXPECT_EQ(snapshot(w.root.root()), before);
  QStringList said;
  // section(QChar(10), 0, 0) keeps only the text before the first newline, so any detail after it
  // does not affect the comparison.
  for (const auto& m : messages.messages) said << m.text.section(QChar(10), 0, 0);
  EXPECT_EQ(said, QStringList(6, "数据被破坏!!!"));
}

// Update-section codes are opened under different nodekeys. An m key whose stem names an existing
// page, program or picture opens that file. A missing file, a group, an n search-hit key or a stem
// that is no code falls back to the placeholder picture, and no case touches history.
TEST(Opener, UpdateSectionFiles) {
  testsupport::MessageRecorder messages;
  Window w;
  const QString folder = w.data("5017921135/");
  for (const char* f : {"901110109902.htm", "9011101188010001.exe", "90111020.jpg"})
    testsupport::writeFile(folder + f, "x");
  const QString placeholder = w.data("5999282828/001.jpg");
  struct Case {
    const char* name;
    QString nodekey, code;
    QStringList navigated, programs;
    bool newPage;
  } cases[] = {
      {"a page node", "m901110109902", "901110109902", {folder + "901110109902.htm"}, {}, true},
      {"another node selected: the opener's own code", "a102645010001", "901110109902",
       {folder + "901110109902.htm"}, {}, true},
      {"a program", "m9011101188010001", "9011101188010001", {}, {folder + "9011101188010001.exe"}, false},
      {"a program that is missing", "m9011101188010002", "9011101188010002", {placeholder}, {}, false},
      {"a picture", "m90111020", "90111020", {folder + "90111020.jpg"}, {}, true},
      {"a group placeholder", "m9011102000010001", "9011102000010001", {placeholder}, {}, false},
      {"a page that is missing", "m901110109903", "901110109903", {placeholder}, {}, false},
      {"a search hit", "n901110109902", "901110109902", {placeholder}, {}, false},
      {"a stem that is no code", "m901110abc", "901110abc", {placeholder}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // pagepath starts as before, so only cases that open a page or picture may replace it.
    w.st().nodekey = c.nodekey;
    w.st().pagepath = "before";
    w.navigated().clear();
    w.programs.clear();
    w.shell->service<display::Records>()->gototree(c.code);
    EXPECT_EQ(w.navigated(), c.navigated);
    EXPECT_EQ(w.programs, c.programs);
    EXPECT_EQ(w.st().pagepath, c.newPage ? c.navigated.value(0) : "before");
    EXPECT_EQ(w.st().historycount, 0);
  }
  // Text14 ends with the last picture opened, the one from the update section.
  EXPECT_EQ(w.c<QLineEdit>("Text14")->text(), folder + "90111020.jpg");
  EXPECT_TRUE(messages.messages.empty());
}

// The video takes WebBrowser1's rectangle. Any later page hides it, whether the opener's picture
// or a direct navigate of WebBrowser1.
TEST(Opener, APageShownByAnyoneClosesTheVideo) {
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  w.shell->service<display::Records>()->gototree(kVideo);
  platform::MediaView* video = w.overlays().mediaView();
  ASSERT_NE(video, nullptr);
  EXPECT_FALSE(video->isHidden());
  EXPECT_EQ(w.shell->layout().r("MediaView1"), w.shell->layout().r("WebBrowser1"));
  // The next picture or video ends it too.
  w.shell->service<display::Records>()->gototree(kPicture);
  EXPECT_TRUE(video->isHidden());
  w.shell->service<display::Records>()->gototree(kVideo);
  EXPECT_FALSE(video->isHidden());
  // A section's page, shown by the window.
  w.c<platform::PageView>("WebBrowser1")->navigate(w.data("5999282828/555.jpg"));
  EXPECT_TRUE(video->isHidden());
}

// Automatic reading over a technology tree and a picture leaf: each record
// opens through the opener (its assembled page, its picture), with no
// history entry, and the run goes on to the end.
TEST(Opener, AutomaticReadingOpensOtherTablesThroughTheOpener) {
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  w.fillTree({{"a102641", "技术", ""}, {"a" + kPage, "页面记录", "a102641"}, {"a" + kPicture, "图片", "a102641"}});
  w.tree()->setCurrentItem(w.node("a102641"));
  w.st().autoruninterval = 50;
  // Ticks come from calling Timer2_Timer directly, one per leaf; a third tick past the last leaf
  // stops Timer2.
  display::AutoReader& reader = w.shell->panels().display->reading().reader();
  const int history = w.st().historycount;
  reader.Command91_Click();
  ASSERT_TRUE(w.active("Timer2"));
  struct Step {
    const char* name;
    QString shown;
  };
  for (const Step& s : {Step{"the technology page", w.data("6412908733/123499999999.htm")},
                        Step{"the picture", w.data(kPictureFile.rel())}}) {
    SCOPED_TRACE(s.name);
    reader.Timer2_Timer();
    EXPECT_TRUE(w.navigated().contains(s.shown)) << w.navigated().join(" ").toStdString();
    EXPECT_FALSE(w.navigated().join(" ").contains("7078991652"));
    EXPECT_EQ(w.st().historycount, history);
    EXPECT_TRUE(w.active("Timer2"));
    w.navigated().clear();
  }
  reader.Timer2_Timer();  // the end of the tree
  EXPECT_FALSE(w.active("Timer2"));
  EXPECT_TRUE(messages.messages.empty());
}

// A node the user clicks during automatic reading ends the run on that
// node's own page; the next start walks on from the node clicked.
TEST(Opener, ANodeClickedDuringAutomaticReadingEndsTheRun) {
  testsupport::MessageRecorder messages;
  Window w(fillRoads);
  w.fillTree({{"a102641", "技术", ""}, {"a" + kPage, "页面记录", "a102641"}, {"a" + kPicture, "图片", "a102641"}});
  w.st().autoruninterval = 50;
  display::AutoReader& reader = w.shell->panels().display->reading().reader();
  const QString page = w.data("6412908733/123499999999.htm"), picture = w.data(kPictureFile.rel());
  struct Case {
    const char* name;
    QString clicked;
    QString shown;       // the clicked node's page
    QStringList walked;  // the pages the next start shows, to the tree's end
  };
  // Clicking the last leaf leaves nothing for the next start, while clicking the page leaf makes
  // it show only the picture after it; the tick loop is capped at five, so a run that never stops
  // fails instead of looping forever.
  for (const Case& c : {Case{"the last node: the next start ends at once", "a" + kPicture, picture, {}},
                        Case{"a node before it: the next start goes on after it", "a" + kPage, page, {picture}}}) {
    SCOPED_TRACE(c.name);
    w.tree()->setCurrentItem(w.node("a102641"));
    reader.Command91_Click();
    ASSERT_TRUE(w.active("Timer2"));
    w.navigated().clear();
    w.clickNode(c.clicked);
    EXPECT_TRUE(w.navigated().contains(c.shown)) << w.navigated().join(" ").toStdString();
    EXPECT_FALSE(w.active("Timer2"));
    EXPECT_EQ(w.tree()->currentItem(), w.node(c.clicked));
    // A page arriving afterwards moves nothing on.
    w.navigated().clear();
    // A page arriving after the stop must neither navigate nor move the tree selection.
    reader.pageLoaded();
    EXPECT_TRUE(w.navigated().isEmpty());
    EXPECT_EQ(w.tree()->currentItem(), w.node(c.clicked));
    // Started again: on from the node clicked, its own page not shown again.
    reader.Command91_Click();
    QStringList walked;
    for (int tick = 0; tick < 5 && w.active("Timer2"); ++tick) {
      w.navigated().clear();
      reader.Timer2_Timer();
      for (const QString& p : {page, picture})
        if (w.navigated().contains(p)) walked << p;
    }
    EXPECT_FALSE(w.active("Timer2"));
    EXPECT_EQ(walked, c.walked);
  }
  EXPECT_TRUE(messages.messages.empty());
}

// Each opening is announced once, after its page, with what the panels that
// follow it need, the record it found already the one on screen (the related
// links leave it out of its own); the same record opened twice in a row is
// announced twice.
TEST(Opener, EachOpeningIsAnnouncedOnceWithWhatListenersNeed) {
  testsupport::MessageRecorder messages;
  Window w([](databuilder::DataRootBuilder& b) {
    fillRoads(b);
    b.addRecord("slzx", "102645010001", "例一", {{"link1", "10268101012"}, {"link2", "no"}});
    testsupport::writeFile(b.root() + "/cadrum/7078991652/102645010001.htm", "<p>例一</p>\r\n");
  });
  w.fillTree({{"a10264501", "实例组", ""}, {"a102645010001", "例一", "a10264501"}});
  auto* records = w.shell->service<display::Records>();
  std::vector<display::OpenedRecord> heard;
  QStringList onScreen;  // the record on screen as each announcement came
  // context owns the connection, so the lambda is disconnected when context is destroyed at the
  // end of the test.
  QObject context;
  // Each OpenedRecord is kept with the shownrecord at the moment of emission, which shows
  // shownrecord is already updated when the signal fires.
  QObject::connect(records, &display::Records::recordOpened, &context, [&](const display::OpenedRecord& r) {
    heard.push_back(r);
    onScreen << w.st().shownrecord;
  });
  struct Case {
    const char* name;
    std::function<void()> open;
    QString code;
    bool found, viaOpener;
    QString title, source;
    bool keywords, note, shownTitle;
  } cases[] = {
      {"an assembled page: its links, keywords, note and the title it was shown under",
       [&] { records->gototree(kPage); }, kPage, true, true, "页面记录", "1026810101", true, true, true},
      {"the same record again", [&] { records->gototree(kPage); }, kPage, true, true, "页面记录", "1026810101", true,
       true, true},
      {"a link of six characters leads nowhere", [&] { records->gototree(kSixLink); }, kSixLink, true, true, "六", "",
       true, true, true},
      {"a picture shows no page of its own", [&] { records->gototree(kPicture); }, kPicture, true, true,
       "m" + kPicture, "", true, true, false},
      {"a code without a row: only the code", [&] { records->gototree(kNoRow); }, kNoRow, false, true, "", "", false,
       false, false},
      {"an empty code", [&] { records->gototree(""); }, "", false, true, "", "", false, false, false},
      {"a tree leaf's record page: its links, keywords and note", [&] { w.clickNode("a102645010001"); },
       "102645010001", true, false, "例一", "10268101012", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    onScreen.clear();
    c.open();
    // Exactly one announcement per opening, including the repeat of the same record and the empty
    // code.
    ASSERT_EQ(heard.size(), 1u);
    const display::OpenedRecord& r = heard.front();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.found, c.found);
    EXPECT_EQ(r.viaRecordOpener, c.viaOpener);
    EXPECT_FALSE(r.offScreen);
    EXPECT_EQ(r.title, c.title);
    EXPECT_EQ(r.source, c.source);
    EXPECT_EQ(r.video, "");  // "no" leads nowhere
    EXPECT_EQ(r.keywords.has_value(), c.keywords);
    if (r.keywords) {
      EXPECT_EQ(r.keywords->instance, c.title);  // an empty keyword: the title stands in
    }
    EXPECT_EQ(r.note.has_value(), c.note);
    EXPECT_EQ(r.shownTitle.has_value(), c.shownTitle);
    // The record on screen is the one announced, when it was found, and
    // already as it is announced.
    if (c.found) {
      EXPECT_EQ(w.st().shownrecord, c.code);
      EXPECT_EQ(onScreen.front(), c.code);
    }
  }
  EXPECT_TRUE(messages.messages.empty());
}

// Automatic reading has one owner: started by the run button, stopped by
// anyone through the service (twice in a row: the second changes nothing)
// or by a node click, and each start and stop announced once.
TEST(Opener, AutomaticReadingIsStoppedThroughItsOwnerAndAnnounced) {
  Window w(fillRoads);
  w.fillTree({{"a102641", "技术", ""}, {"a" + kPage, "页面记录", "a102641"}});
  auto* reading = w.shell->service<display::AutoReading>();
  ASSERT_NE(reading, nullptr);
  display::AutoReader& reader = w.shell->panels().display->reading().reader();
  std::vector<bool> heard;
  QObject context;
  // Each start and stop must be heard exactly once, so heard must read true then false.
  QObject::connect(reading, &display::AutoReading::readingChanged, &context, [&](bool on) { heard.push_back(on); });
  auto* run = w.c<QAbstractButton>("Command91");
  // Each path starts from the group node. A second service stop emits nothing, and a node click
  // stops the run through the same owner.
  for (const char* how : {"the service's stop", "the service's stop again", "a node click"}) {
    SCOPED_TRACE(how);
    heard.clear();
    w.tree()->setCurrentItem(w.node("a102641"));
    reader.Command91_Click();
    EXPECT_TRUE(reading->running());
    EXPECT_TRUE(reading->advancing());
    // The run button's label changes to its running text here and back to its idle text once
    // stopped.
    EXPECT_EQ(run->text(), "停止运行");
    if (QString(how) == "a node click") {
      w.clickNode("a" + kPage);
    } else {
      reading->stop();
      reading->stop();  // nothing more to stop
    }
    EXPECT_FALSE(reading->running());
    EXPECT_FALSE(reading->advancing());
    EXPECT_FALSE(w.active("Timer2"));
    EXPECT_EQ(run->text(), "自动执行");
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  }
}
