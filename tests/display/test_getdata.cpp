// The record fetch of automatic browsing: both forms of tableref, the
// browser the modes choose, codes and tables without a row, tables without
// assembled pages, pictures and pages named by bz (a note there is refused, a path
// that leaves the data folder too), the note button, and what it leaves
// alone (history, record table, node keys).
#include <gtest/gtest.h>

#include <functional>

#include "support/failuretext.h"
#include "windowfixture.h"

using namespace displaytest;

namespace {

const QString kPage = "1026410101", kPlain = "1026410102", kModule = "1026510101";
const QString kPicture = "2201310101", kNote = "2201310102", kOutside = "2201310103", kEmptyBz = "2201310104",
              kSlashNote = "2201310105";
const QString kTszxPage = "1011160101", kTszxNote = "1011160102";
const QByteArray kTemplate = "<html><body>template</body></html>\r\n";

void fillFetch(databuilder::DataRootBuilder& b) {
  const TableLocator& jszx = *forTable("jszx");
  const std::array<QByteArray, 4> parts = {"<p>1</p>\r\n", "<p>2</p>\r\n", "<p>3</p>\r\n", "<p>4</p>\r\n"};
  addPageRecord(b, "jszx", kPage, "技术页", samplePage(jszx), {1, 1}, parts,
                {{"jbmc", "技术关键字"}, {"jbnr", "实例关键字"}});
  addPageRecord(b, "jszx", kPlain, "另一页", samplePage(jszx, "5678"), {2, 2}, parts);
  b.addRecord("mkzx", kModule, "模块", {{"eee", "1"}, {"jbmc", "模块关键字"}});
  b.addRecord("jmzx", kPicture, " pic ", {{"eee", "1"}, {"bz", " \\2201310000 "}});
  b.addRecord("jmzx", kNote, "pic", {{"eee", "1"}, {"bz", "好例子" + kNote + "10"}});
  b.addRecord("jmzx", kSlashNote, "pic", {{"eee", "1"}, {"bz", "\\看这里" + kSlashNote + "10"}});
  b.addRecord("jmzx", kOutside, "passwd", {{"eee", "1"}, {"bz", "\\..\\..\\..\\etc"}});
  b.addRecord("jmzx", kEmptyBz, "pic", {{"eee", "1"}});
  // The root has no tszx table: one like jmzx, made on the builder's own
  // connection (another connection would find the database locked).
  b.content().run("create table tszx as select * from jmzx where 0");
  b.content().run("insert into tszx (xxbh, name, eee, bz) values (?, 'page', '1', ' \\5510000000 ')", kTszxPage);
  b.content().run("insert into tszx (xxbh, name, eee, bz) values (?, 'page', '1', ?)", kTszxNote,
                  "\\看这里" + kTszxNote + "10");
  testsupport::writeFile(b.dataPath("1759844598/989854654312.htm"), kTemplate);
}

}  // namespace

TEST(Getdata, EachTableAndCodeLeavesItsState) {
  testsupport::MessageRecorder messages;
  Window w(fillFetch);
  auto& st = w.st();
  st.notebtnflag = "1";
  const QString page = w.data("6412908733/123499999999.htm");
  const QString plainPage = w.data("6412908733/567899999999.htm");
  const QString jszxRef = store::contentTableRef(w.g, "jszx");
  ASSERT_EQ(jszxRef, "main.jszx");
  struct Case {
    const char* name;
    QString tableref;
    const char* browsermode;
    QString code;
    QStringList navigated;  // WebBrowser1
    QString view2;          // WebBrowser2, "" when not asked
    bool closing;           // recordcode set, Timer3 started
    bool command45;         // shown afterwards (it is shown before each case)
    QString pagepath;       // "" unchanged
    std::function<void()> also;
  } cases[] = {
      {"a table reference to jszx: the assembled page", jszxRef, "11", kPage, {page}, "", true, true, page,
       [&] {
         EXPECT_EQ(st.notetitle, "技术关键字");
         EXPECT_EQ(st.notetext, "实例关键字");
         EXPECT_EQ(st.noterecname, "技术页");
         EXPECT_EQ(testsupport::readFile(page), QByteArray("<p>1</p>\r\n<p>2</p>\r\n<p>3</p>\r\n<p>4</p>\r\n"));
       }},
      {"the plain name jszx: the same constants; no jbmc hides the note button", "jszx", "11", kPlain, {plainPage},
       "", true, false, plainPage,
       [&] {
         EXPECT_EQ(st.notetitle, "技术关键字");  // the last note offered stays
         // The page assembled before became a copy of the template page.
         EXPECT_EQ(testsupport::readFile(page), kTemplate);
       }},
      {"another browser mode: the off-screen browser", jszxRef, "00", kPage, {}, page, true, true, page, {}},
      {"a code not in the table", jszxRef, "11", "1026419999", {}, "", true, true, "", {}},
      {"a table without assembled pages", "main.mkzx", "11", kModule, {}, "", true, true, "",
       [&] { EXPECT_EQ(st.notetitle, "模块关键字"); }},
      {"a picture named by bz, blanks removed", "main.jmzx", "11", kPicture, {w.data("2201310000/pic.jpg")}, "",
       false, false, "", {}},
      {"the same in the off-screen browser", "main.jmzx", "00", kPicture, {}, w.data("2201310000/pic.jpg"), false,
       false, "", {}},
      {"a note in bz is no picture path", "main.jmzx", "11", kNote, {}, "", false, false, "", {}},
      {"nor is a note that begins with a separator", "main.jmzx", "11", kSlashNote, {}, "", false, false, "", {}},
      {"a bz path that leaves the data folder", "main.jmzx", "11", kOutside, {}, "", false, false, "", {}},
      {"an empty bz shows nothing", "main.jmzx", "11", kEmptyBz, {}, "", false, false, "", {}},
      {"a page named by bz in tszx: the folder's .htm", "main.tszx", "11", kTszxPage, {w.data("5510000000.htm")},
       "", false, false, "", {}},
      {"the same in the off-screen browser", "main.tszx", "00", kTszxPage, {}, w.data("5510000000.htm"), false,
       false, "", {}},
      {"a note in tszx's bz is no page path", "main.tszx", "11", kTszxNote, {}, "", false, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    st.tableref = c.tableref;
    st.browsermode = c.browsermode;
    st.recordcode = "prev";
    st.pagepath = "prev.htm";
    st.recordtable = "main.slzx";
    st.nodekey = st.lastnodekey = "a102645010001";
    w.c("Command45")->show();
    w.c("Frame13")->show();
    w.shell->stopTimer("Timer3");
    w.shell->setTag("Timer3", "kept");
    w.navigated().clear();
    auto* view2 = w.c<platform::PageView>("WebBrowser2");
    view2->navigate("about:blank");

    w.opener->getdata(c.code);

    EXPECT_EQ(w.navigated(), c.navigated);
    EXPECT_EQ(view2->location(), c.view2.isEmpty() ? QString("about:blank") : c.view2);
    EXPECT_EQ(st.recordcode, c.closing ? c.code : QString("prev"));
    EXPECT_EQ(w.active("Timer3"), c.closing);
    EXPECT_EQ(w.tag("Timer3"), "kept");
    EXPECT_EQ(w.shown("Command45"), c.command45);
    EXPECT_FALSE(w.shown("Frame13"));
    EXPECT_EQ(st.pagepath, c.pagepath.isEmpty() ? QString("prev.htm") : c.pagepath);
    // What the fetch leaves alone.
    EXPECT_EQ(st.historycount, 0);
    EXPECT_EQ(st.recordtable, "main.slzx");
    EXPECT_EQ(st.nodekey, "a102645010001");
    EXPECT_EQ(st.lastnodekey, "a102645010001");
    if (c.also) c.also();
  }
  // Only the path out of the data folder was said.
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].text.startsWith("数据被破坏!!!"));
}

// A table that cannot be read is said, naming the file, each time it is
// asked; the fetch ends there and leaves the page and the record code.
TEST(Getdata, ATableThatCannotBeReadIsSaidAndChangesNothing) {
  testsupport::MessageRecorder messages;
  Window w(fillFetch);
  auto& st = w.st();
  st.notebtnflag = "1";
  st.tableref = "main.nosuch";
  st.browsermode = "11";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    st.recordcode = "prev";
    st.pagepath = "prev.htm";
    w.c("Command45")->show();
    w.shell->stopTimer("Timer3");
    w.navigated().clear();
    w.opener->getdata(kPage);
    ASSERT_EQ(messages.messages.size(), size_t(round));
    EXPECT_TRUE(testsupport::saysFailure(messages.messages.back().text, "读取记录", w.g.contentDbPath()));
    EXPECT_TRUE(w.navigated().isEmpty());
    EXPECT_EQ(st.recordcode, "prev");
    EXPECT_EQ(st.pagepath, "prev.htm");
    EXPECT_FALSE(w.active("Timer3"));
    EXPECT_TRUE(w.shown("Command45"));
  }
}

TEST(Getdata, WithoutTheNoteFlagTheButtonHides) {
  testsupport::MessageRecorder messages;
  Window w(fillFetch);
  auto& st = w.st();
  st.notebtnflag = "0";
  st.tableref = "main.jszx";
  st.notetitle = "old";
  w.c("Command45")->show();
  w.opener->getdata(kPage);
  EXPECT_FALSE(w.shown("Command45"));
  EXPECT_EQ(st.notetitle, "old");
  // A code without a row leaves the button as it was.
  w.c("Command45")->show();
  w.opener->getdata("1026419999");
  EXPECT_TRUE(w.shown("Command45"));
}
