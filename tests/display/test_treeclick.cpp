// The tree click: its dispatch by node kind and section, the mends of its
// lookup (the content table whatever the connection is open on, both
// buttons reset, the last node opening again once another road showed a
// page), the code/document toggle and the related links over the page
// driven by real clicks.
#include <gtest/gtest.h>
#include "store/guard.h"
#include <QTemporaryDir>
#include <sys/stat.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QTest>
#include <QTextDocument>

#include "display/service.h"
#include "links/linkdb.h"
#include "platform/mediaview.h"
#include "navigation/service.h"
#include "navigation/panel.h"
#include "support/wait.h"
#include "windowfixture.h"

using namespace displaytest;

namespace {

const QByteArray kCodePage = store::encodeText(
    QStringLiteral("<html><body>\r\n<p>说明</p>\r\n<p class=a1>代码 echo 1;</p>\r\n<p class=a1>echo 2;</p>\r\n"
                   "<p class=a1>echo 3;</p>\r\n</body></html>\r\n"));

void fillTreeRecords(databuilder::DataRootBuilder& b) {
  b.addRecord("slzx", "10264501", "实例组");
  b.addRecord("slzx", "102645010001", "例一", {{"link1", "10268101012"}});
  b.addRecord("slzx", "102645010002", "例二", {{"link1", "no"}, {"link2", "1026710101"}});
  b.addRecord("slzx", "102645010004", "例四", {{"link1", "1026810199"}});
  for (const char* code : {"102645010001", "102645010002"})
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + code + ".htm", kCodePage);
  testsupport::writeFile(b.root() + "/cadrum/7078991652/102645010004.htm", "<p>没有代码</p>\r\n");
  const TableLocator& jszx = *forTable("jszx");
  addPageRecord(b, "jszx", "1026410101", "技术", samplePage(jszx), {1, 1},
                {"<p>1</p>\r\n", "<p>2</p>\r\n", "<p>3</p>\r\n", "<p>4</p>\r\n"});
  b.writeOtherDatabases();
  // A tool node's row: the program it starts.
  b.openData("7573241925/tvcd.mdb")
      ->run("insert into fzcd (xxbh, name, bz) values (?, ?, ?)", "9791000001", "程序", "tools/run.sh");
  // Personal resources: a document (kind 1) shows in the page, any other
  // kind goes to the off-screen browser behind a placeholder.
  auto per = store::Database::open(b.root() + "/个人资源管理/per.mdb", testsupport::kContentPassword);
  per->run("insert into percode (name, xxbh, jblb, bz) values (?, ?, ?, ?)", "文档", "9001", "1", "文档.htm");
  per->run("insert into percode (name, xxbh, jblb, bz) values (?, ?, ?, ?)", "代码", "9002", "2", "代码.php");
}

const std::vector<std::array<QString, 3>> kTree = {
    {"a10264501", "实例组", ""},
    {"a102645010001", "例一", "a10264501"},
    {"a102645010002", "例二", "a10264501"},
    {"a102645010003", "无记录", "a10264501"},
    {"a102645010004", "例四", "a10264501"},
    {"a1026410101", "技术", ""},
    {"a801112000001", "插件", ""},
    {"n102645010001", "命中", ""},
    {"n1026450100010001", "命中之下", "n102645010001"},
    {"f9791000001", "程序", ""},
    {"f97910000010001", "程序之下", "f9791000001"},
    {"a22013111", "界面组", ""},
    {"a2201311101", "界面一", "a22013111"},
    {"a1013118300050001", "故事", ""},
    {"a1013118300050002", "故事二", ""},
    {"k9001", "文档", ""},
    {"k9002", "代码", ""},
};

}  // namespace

TEST(TreeClick, DispatchByNodeKindAndSection) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.fillTree(kTree);
  auto& st = w.st();
  const QString recordPage = w.root.path("cadrum/7078991652/102645010001.htm");
  struct Case {
    const char* name;
    const char* section;
    QString key;
    QStringList navigated;
    int pushed;
    bool toggled;
    std::function<void()> also;
  } cases[] = {
      {"a group opens nothing and keeps its expansion", "实例资源库", "a10264501", {}, 0, false,
       [&] { EXPECT_EQ(st.recordtitle, "实例组"); }},
      {"a leaf of the examples: its record page", "实例资源库", "a102645010001", {recordPage}, 1, false,
       [&] {
         EXPECT_EQ(st.historylist.last(), "a102645010001");
         EXPECT_EQ(st.lastnodekey, "a102645010001");
         EXPECT_EQ(st.recordcode, "102645010001");
         EXPECT_EQ(st.recordtitle, "例一");
         EXPECT_EQ(st.pagepath, recordPage);
         EXPECT_TRUE(w.shown("Picture16", 1));
         EXPECT_EQ(w.linkedSource(), "10268101012");
         EXPECT_FALSE(w.shown("Picture16", 2));
         EXPECT_FALSE(w.overlays().codeAsked());  // the toggle's next click shows code
         EXPECT_EQ(st.codefound, 1);
         EXPECT_TRUE(w.shown("Picture16", 0));
       }},
      {"the same leaf again does nothing", "实例资源库", "a102645010001", {}, 0, false, {}},
      {"a cleared link hides its button", "实例资源库", "a102645010002",
       {w.root.path("cadrum/7078991652/102645010002.htm")}, 1, false,
       [&] {
         EXPECT_FALSE(w.shown("Picture16", 1));
         EXPECT_TRUE(w.shown("Picture16", 2));
         EXPECT_EQ(w.linkedVideo(), "1026710101");
       }},
      {"a page without code hides the toggle", "实例资源库", "a102645010004",
       {w.root.path("cadrum/7078991652/102645010004.htm")}, 1, false,
       [&] {
         EXPECT_EQ(st.codefound, 0);
         EXPECT_FALSE(w.shown("Picture16", 0));
         EXPECT_FALSE(w.shown("Picture16", 2));  // no link
       }},
      {"a leaf without a row: buttons off, the page stays", "实例资源库", "a102645010003", {}, 1, false,
       [&] {
         EXPECT_FALSE(w.shown("Picture16", 1));
         EXPECT_EQ(w.linkedSource(), "");
         EXPECT_EQ(st.pagepath, w.root.path("cadrum/7078991652/102645010004.htm"));
       }},
      {"a leaf of another table goes through the opener", "技术资源库", "a1026410101",
       {w.data("6412908733/123499999999.htm")}, 1, false,
       [&] {
         EXPECT_EQ(st.historylist.last(), "1026410101");  // the opener's bare code
         EXPECT_EQ(st.recordtable, "main.jszx");
         EXPECT_EQ(st.lastnodekey, "a1026410101");  // a second click does nothing
       }},
      {"a plug-in leaf only toggles", "基础插件", "a801112000001", {}, 0, true,
       [&] {
         EXPECT_EQ(st.lastnodekey, "a1026410101");
         EXPECT_EQ(st.linkson, 0);
       }},
      {"a search hit toggles", "实例资源库", "n102645010001", {}, 0, true, [&] { EXPECT_EQ(st.linkson, 0); }},
      {"a program node starts its program and toggles", "开发工具集", "f9791000001", {}, 0, true,
       [&] {
         EXPECT_EQ(w.programs, QStringList{w.data("tools/run.sh")});
         EXPECT_EQ(st.recordtitle, "9791000001");
         w.programs.clear();
       }},
      {"the quiz section starts a quiz", "能力测试", "a102645010002", {}, 0, false,
       [&] { EXPECT_EQ(w.shell->text("Command50"), "开始测试"); }},
      {"a picture group shows thumbnails", "界面资源库", "a22013111", {}, 0, false,
       [&] {
         EXPECT_EQ(w.shell->indexes("Image7").size(), 1u);
         EXPECT_EQ(w.tag("Image7", 0), "2201311101");
         EXPECT_TRUE(w.shown("Picture18"));
         EXPECT_EQ(w.shell->layout().r("Picture18").height, 510);
       }},
      {"the story program", "编程人生", "a1013118300050001", {w.data("5999282828/701.jpg")}, 0, false,
       [&] { EXPECT_EQ(w.programs, QStringList{w.data("8156839156/296241384326")}); }},
      {"a story page", "编程人生", "a1013118300050002", {w.data("5660890113/1013118300050002.htm")}, 0, false, {}},
      {"a personal resource of kind 1: the page", "我的代码", "k9001", {w.root.path("个人资源管理/文档.htm")}, 0, true,
       [&] {
         EXPECT_EQ(st.recordtitle, "文档");
         EXPECT_EQ(st.recordcode, "9001");
         EXPECT_EQ(st.lastnodekey, "k9001");
         EXPECT_TRUE(w.shown("WebBrowser1"));
       }},
      {"a personal resource of another kind: off-screen, a placeholder in the page", "我的代码", "k9002",
       {w.data("5999282828/0000001.jpg")}, 0, true,
       [&] {
         EXPECT_EQ(w.location("WebBrowser2"), w.root.path("个人资源管理/代码.php"));
         EXPECT_EQ(st.recordcode, "9002");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    st.label5 = QString::fromUtf8(c.section);
    w.navigated().clear();
    w.shell->timer("Timer2")->start();
    st.scrollpos = 7;
    w.shell->setTag("Timer3", "no");
    w.c("Frame13")->show();
    const int before = st.historycount;
    const bool expanded = w.node(c.key)->isExpanded();

    w.clickNode(c.key);

    EXPECT_EQ(w.navigated(), c.navigated);
    EXPECT_EQ(st.historycount, before + c.pushed);
    EXPECT_EQ(w.node(c.key)->isExpanded() != expanded, c.toggled);
    EXPECT_EQ(st.nodekey, c.key);
    // Every click stops reading and lets the marking run.
    EXPECT_FALSE(w.active("Timer2"));
    EXPECT_EQ(st.scrollpos, 0);
    EXPECT_EQ(w.tag("Timer3"), "yes");
    EXPECT_FALSE(w.shown("Frame13"));
    if (c.also) c.also();
    EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
  }
  EXPECT_TRUE(messages.messages.empty());
}

TEST(TreeClick, TheLookupTheButtonsAndTheLastNode) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.fillTree(kTree);
  auto& st = w.st();
  st.label5 = "实例资源库";
  const QString first = w.root.path("cadrum/7078991652/102645010001.htm");

  // The shared connection left on another file: the content table is found all the same.
  w.g.sharedconn = store::Database::open(w.data("5678909090/109089090991.htm"), testsupport::kContentPassword);
  w.clickNode("a102645010001");
  EXPECT_EQ(w.navigated(), QStringList{first});

  // A record opened by code replaces the page: the last node opens again.
  w.shell->service<display::Records>()->gototree("1026410101");
  EXPECT_EQ(st.lastnodekey, "");
  w.navigated().clear();
  w.clickNode("a102645010001");
  EXPECT_EQ(w.navigated(), QStringList{first});

  // So does a change of section.
  st.activetab = "2";
  w.shell->panels().navigation->setlabelall();
  w.shell->service<navigation::Sections>()->switchSection(1);
  EXPECT_EQ(st.lastnodekey, "");

  // During a step of the walk a found record pushes nothing, and the
  // position still moves to the newest entry.
  w.fillTree(kTree);
  const int count = st.historycount;
  st.historynav = "ok";
  st.historypos = 1;
  w.clickNode("a102645010002");
  EXPECT_EQ(st.historycount, count);
  EXPECT_EQ(st.historypos, count);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(TreeClick, TheCodeToggleShowsThePagesCode) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.shell->show();
  w.shell->show(QStringLiteral("usekz"));
  w.fillTree(kTree);
  w.st().label5 = "实例资源库";
  w.clickNode("a102645010001");
  auto* code = w.c<platform::PageView>("WebBrowser3");
  auto* box = w.c<QPlainTextEdit>("Text15");
  QWidget* toggle = w.c("Picture16", 0);
  using testsupport::waitFor;
  ASSERT_TRUE(waitFor([&] { return code->elementCount() > 0; }));
  testsupport::click(toggle);
  ASSERT_TRUE(waitFor([&] { return !box->isHidden(); }));
  // The code page has no charset of its own: read as GB18030. One line
  // break between the lines of code, shown and copied.
  EXPECT_EQ(box->toPlainText(), "代码 echo 1;\necho 2;\necho 3;");
  box->selectAll();
  w.click("Label2", 2);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "代码 echo 1;\necho 2;\necho 3;");
  EXPECT_TRUE(w.c("WebBrowser1")->isHidden());
  EXPECT_TRUE(w.overlays().codeAsked());
  EXPECT_EQ(w.shell->layout().r("Text15"), w.shell->layout().r("WebBrowser1"));
  testsupport::click(toggle);
  EXPECT_TRUE(box->isHidden());
  EXPECT_FALSE(w.c("WebBrowser1")->isHidden());
  EXPECT_FALSE(w.overlays().codeAsked());
  // A page without code: the toggle goes, the code page keeps the last code.
  const QByteArray kept = testsupport::readFile(w.data("5678909090/100378901021.htm"));
  w.clickNode("a102645010004");
  EXPECT_FALSE(w.shown("Picture16", 0));
  EXPECT_EQ(testsupport::readFile(w.data("5678909090/100378901021.htm")), kept);
  // A page file that cannot be read: no code, the overlay hidden, and the
  // toggle as the page before left it (shown, then hidden).
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    w.shell->panels().resources->toolbar().showButton(0, shown);
    w.c("Text15")->show();
    w.st().codefound = 1;
    w.st().pagepath = w.data("没有的页.htm");
    EXPECT_FALSE(w.overlays().visibleweb());
    EXPECT_EQ(w.st().codefound, 0);
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(w.shown("Picture16", 0), shown);
  }
  EXPECT_TRUE(messages.messages.empty());
}

// The code view's toggle under the page follows the page shown, as the user
// meets it: a record with code shows it; clicked, it greys until the page
// has answered with its code, then the code shows; clicked again, the page.
// A report (a page that is no record's, shown as search shows it) and a
// tab's start picture take it away; a record with code gives it back.
// Twice in a row.
TEST(TreeClick, TheCodeToggleFollowsThePageShown) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.shell->show();
  w.shell->show(QStringLiteral("usekz"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.shell.get(), testsupport::waitBudgetMs()));
  w.shell->panels().navigation->setlabelall();
  w.shell->showPages = true;
  w.st().activetab = "0";
  w.click("Image9", 2);
  const QString report = w.data("5617890123/report.htm");
  testsupport::writeFile(report, "<html><body><p>报表</p></body></html>\r\n");
  auto* code = w.c<platform::PageView>("WebBrowser3");
  auto* box = w.c<QPlainTextEdit>("Text15");
  QWidget* toggle = w.c("Picture16", 0);
  // The toggle as the user sees it: shown or not, and whether it acts.
  const auto toggleIs = [&](bool shown, bool acts) {
    EXPECT_EQ(toggle->isVisible(), shown);
    if (shown) {
      EXPECT_EQ(toggle->isEnabled(), acts);
    }
  };
  using testsupport::waitFor;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.st().label5 = "实例资源库";
    w.fillTree(kTree);
    {
      SCOPED_TRACE("a record with code");
      w.clickNode("a102645010001");
      toggleIs(true, true);
      ASSERT_TRUE(waitFor([&] { return code->elementCount() > 0; }));
      testsupport::click(toggle);
      toggleIs(true, false);  // the page answers later
      ASSERT_TRUE(waitFor([&] { return !box->isHidden(); }));
      toggleIs(true, true);
      testsupport::click(toggle);
      EXPECT_TRUE(box->isHidden());
      EXPECT_FALSE(w.c("WebBrowser1")->isHidden());
      toggleIs(true, true);
    }
    {
      SCOPED_TRACE("a report");
      w.shell->service<display::Pages>()->navigate(report);
      toggleIs(false, false);
      EXPECT_EQ(w.st().codefound, 0);
    }
    {
      SCOPED_TRACE("a record with code after it");
      w.clickNode("a102645010002");
      toggleIs(true, true);
    }
    {
      SCOPED_TRACE("a tab's start picture");
      w.click("Image9", round == 0 ? 1 : 2);
      toggleIs(false, false);
      EXPECT_TRUE(box->isHidden());
    }
  }
  EXPECT_TRUE(messages.messages.empty());
}

// Code indented as pages indent it (no-break spaces), and a tab its
// paragraph's own style keeps: copied from the code view, by the view's own
// keys and by the toolbar's copy, it is the code as written, with plain
// spaces (a no-break space in a name makes PHP fail). Twice.
TEST(TreeClick, CodeCopiedFromTheCodeViewIsTheCodeAsWritten) {
  testsupport::MessageRecorder messages;
  Window w([](databuilder::DataRootBuilder& b) {
    fillTreeRecords(b);
    b.addRecord("slzx", "102645010005", "缩进");
    testsupport::writeFile(b.root() + "/cadrum/7078991652/102645010005.htm",
                           "<html><body>\r\n<p class=a1>function f() {</p>\r\n"
                           "<p class=a1>&nbsp;&nbsp;&nbsp;&nbsp;return 1;</p>\r\n"
                           "<p class=a1 style=\"white-space:pre\">&nbsp;&nbsp;\techo 2;</p>\r\n"
                           "<p class=a1>}</p>\r\n</body></html>\r\n");
  });
  w.shell->show();
  w.shell->show(QStringLiteral("usekz"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.shell.get(), testsupport::waitBudgetMs()));
  auto tree = kTree;
  tree.push_back({"a102645010005", "缩进", "a10264501"});
  w.fillTree(tree);
  w.st().label5 = "实例资源库";
  auto* box = w.c<QPlainTextEdit>("Text15");
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QString code = "function f() {\n    return 1;\n  \techo 2;\n}";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.clickNode("a102645010005");
    ASSERT_TRUE(w.shown("Picture16", 0));
    w.click("Picture16", 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !box->isHidden(); }));
    EXPECT_FALSE(box->document()->toRawText().contains(QChar::Nbsp));
    // Selected and copied with the keys, in the view.
    clipboard->clear();
    testsupport::click(box->viewport());
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), code);
    // The toolbar's "复制".
    clipboard->clear();
    w.click("Label2", 2);
    EXPECT_EQ(clipboard->text(), code);
    w.click("Picture16", 0);
    ASSERT_TRUE(box->isHidden());
    // Another record between the rounds.
    w.clickNode("a102645010004");
  }
  EXPECT_TRUE(messages.messages.empty());
}

// The code page written through a link leading out of the program folder:
// the write is refused with a message, and the code view never shows what
// lies there; a record page that is a FIFO is never opened. Twice each.
TEST(TreeClick, TheCodeViewNeverShowsWhatALinkLeadsTo) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.shell->show();
  w.shell->show(QStringLiteral("usekz"));
  w.fillTree(kTree);
  w.st().label5 = "实例资源库";
  QTemporaryDir outside;
  const QString secret = outside.path() + "/secret.htm";
  testsupport::writeFile(secret, "<html><body>SECRET</body></html>");
  const QString codePage = w.data("5678909090/100378901021.htm");
  QFile::remove(codePage);
  ASSERT_TRUE(QFile::link(secret, codePage));
  auto* code = w.c<platform::PageView>("WebBrowser3");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    messages.messages.clear();
    w.clickNode("a102645010001");
    ASSERT_TRUE(testsupport::waitFor([&] { return !messages.messages.empty(); }));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(store::damagedMessage)) << messages.messages[0].text.toStdString();
    EXPECT_NE(code->location(), codePage);
    EXPECT_EQ(w.st().codefound, 0);
    EXPECT_FALSE(w.shown("Picture16", 0));
    EXPECT_EQ(testsupport::readFile(secret), "<html><body>SECRET</body></html>");
    // Another record between the rounds (a page without code writes none).
    w.clickNode("a102645010004");
  }
  const QString fifo = w.data("fifo.htm");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (int round = 0; round < 2; ++round) {
    w.st().pagepath = fifo;
    EXPECT_FALSE(w.overlays().visibleweb());
    EXPECT_EQ(w.st().codefound, 0);
  }
}

// "高级" greys the toolbar under the page: clicks at the greyed buttons'
// places do nothing (the code view, the video and the test tree acted). A
// record with code or a video gives those buttons back.
TEST(TreeClick, TheAdvancedQueryGreysTheToolbarAndARecordGivesItBack) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.shell->show();
  w.shell->show(QStringLiteral("usekz"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.shell.get(), testsupport::waitBudgetMs()));
  w.fillTree(kTree);
  w.st().label5 = "实例资源库";
  const QString video = w.data("8765653231/1026710101.hta");
  testsupport::writeFile(video, "not really a video");
  auto* code = w.c<platform::PageView>("WebBrowser3");
  auto* box = w.c<QPlainTextEdit>("Text15");
  using testsupport::waitFor;
  const auto played = [&] {
    const platform::MediaView* m = w.overlays().mediaView();
    return m && !m->isHidden() && m->file() == video;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // Example two: code and a video.
    w.clickNode("a102645010001");
    w.clickNode("a102645010002");
    ASSERT_TRUE(w.shown("Picture16", 0));
    ASSERT_TRUE(w.shown("Picture16", 2));
    ASSERT_FALSE(played());
    w.click("Command9");
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(w.c("Picture16", i)->isEnabled()) << i;
    const QString label5 = w.st().label5;
    w.click("Picture16", 0);
    w.click("Picture16", 2);
    w.click("Picture16", 3);
    EXPECT_FALSE(w.overlays().codeAsked());
    EXPECT_TRUE(box->isHidden());
    EXPECT_FALSE(played());
    EXPECT_EQ(w.st().label5, label5);
    // Another record, then example two again: both buttons act.
    w.clickNode("a102645010001");
    w.clickNode("a102645010002");
    ASSERT_TRUE(w.c("Picture16", 0)->isEnabled());
    ASSERT_TRUE(w.c("Picture16", 2)->isEnabled());
    w.click("Picture16", 2);
    EXPECT_TRUE(played());
    ASSERT_TRUE(waitFor([&] { return code->elementCount() > 0; }));
    w.click("Picture16", 0);
    ASSERT_TRUE(waitFor([&] { return !box->isHidden(); }));
    w.click("Picture16", 0);
    EXPECT_TRUE(box->isHidden());
  }
  // The stand-in video cannot be played: saying so, naming it, is the only
  // message.
  for (const auto& m : messages.messages) EXPECT_TRUE(m.text.contains(video)) << m.text.toStdString();
}

// A page that is no record's (the start picture of a tab switch, the
// welcome picture of a section switch) takes the code view away: its toggle showed the record left before, and
// a click on it brought that record's code over the welcome page.
TEST(TreeClick, ASectionsWelcomePageHasNoCodeView) {
  testsupport::MessageRecorder messages;
  Window w(fillTreeRecords);
  w.shell->show();
  w.shell->show(QStringLiteral("usekz"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.shell.get(), testsupport::waitBudgetMs()));
  w.shell->panels().navigation->setlabelall();
  w.shell->showPages = true;
  // The library tab: its section titles.
  w.st().activetab = "0";
  w.click("Image9", 2);
  auto* code = w.c<platform::PageView>("WebBrowser3");
  auto* box = w.c<QPlainTextEdit>("Text15");
  using testsupport::waitFor;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.st().label5 = "实例资源库";
    w.fillTree(kTree);
    w.clickNode("a102645010001");
    ASSERT_TRUE(w.shown("Picture16", 0));
    ASSERT_EQ(w.st().codefound, 1);
    if (round == 1) {
      // The code over the page when the section changes.
      ASSERT_TRUE(waitFor([&] { return code->elementCount() > 0; }));
      w.click("Picture16", 0);
      ASSERT_TRUE(waitFor([&] { return !box->isHidden(); }));
    }
    const int pages = w.navigated().size();
    // Another tab: its start picture.
    w.click("Image9", round == 0 ? 1 : 2);
    ASSERT_GT(w.navigated().size(), pages);
    EXPECT_FALSE(w.shown("Picture16", 0));
    EXPECT_EQ(w.st().codefound, 0);
    EXPECT_TRUE(box->isHidden());
    EXPECT_FALSE(w.c("WebBrowser1")->isHidden());
    EXPECT_FALSE(w.overlays().codeAsked());
  }
  EXPECT_TRUE(messages.messages.empty());
}

// The related links over the page follow the record on screen, whatever road
// showed it: real clicks on leaves of 实例资源库 and 从零开始 with and
// without link rows, the leaf shown clicked again (the press on the tree
// takes the labels, the list stays), 后退 and 前进 to leaves the tree
// opened, one step of automatic reading, and the help page (no record) after
// a record with instance links. No record is among its own labels or list
// entries.
namespace {

const QString kExampleGroup = "10264501", kLinkedExample = "102645010001", kPlainExample = "102645010002";
const QString kCourseRoot = "10261107", kCourseChapter = "102611070001", kPlainLesson = "1026110700010001",
              kLinkedLesson = "1026110700010002";
const QString kTechRecord = "102641010001";

void relatedRecords(databuilder::DataRootBuilder& b) {
  const QMap<QString, QString> keywords{{"jbmc", "条件判断"}, {"jbnr", "表单处理"}};
  b.addRecord("slzx", kExampleGroup, "分支结构");
  b.addRecord("slzx", kLinkedExample, "实例：成绩等级判断", keywords);
  b.addRecord("slzx", kPlainExample, "实例：星期判断");
  b.addRecord("study", kCourseRoot, "从零开始");
  b.addRecord("study", kCourseChapter, "基本语法");
  b.addRecord("study", kPlainLesson, "变量");
  b.addRecord("study", kLinkedLesson, "条件语句", keywords);
  b.addRecord("jszx", kTechRecord, "运行机制");
  for (const QString& code : {kLinkedExample, kPlainExample, kPlainLesson, kLinkedLesson})
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + code + ".htm",
                           "<html><body><p>" + code.toLatin1() + "</p></body></html>\r\n");
  b.writeOtherDatabases();
  // Both keywords lead to the two linked leaves and the technology record.
  for (const auto which : {links::LinkDb::Technology, links::LinkDb::Instance}) {
    auto db = store::Database::open(links::linkDbPath(store::Roots::forProgramFolder(b.root()), which),
                                    testsupport::kLinksPassword);
    const QString keyword = which == links::LinkDb::Technology ? "条件判断" : "表单处理";
    for (const auto& [code, title] : {std::pair{kLinkedExample, "实例：成绩等级判断"}, {kLinkedLesson, "条件语句"},
                                      {kTechRecord, "运行机制"}})
      db->run(QStringLiteral("insert into %1 (link, name, xxbh) values (?, ?, ?)").arg(links::linkTable(keyword)),
              keyword, QString::fromUtf8(title), code);
  }
}

}  // namespace

TEST(TreeClick, TheRelatedLinksFollowTheRecordOnScreen) {
  testsupport::MessageRecorder messages;
  Window w(relatedRecords);
  auto& st = w.st();
  w.shell->resize(1016, 734);
  w.shell->show();
  w.shell->relayout();
  w.c("usekz")->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.shell.get(), testsupport::waitBudgetMs()));
  w.shell->panels().navigation->setlabelall();
  w.shell->showPages = true;
  st.autoruninterval = 600000;  // one step for each start of the run

  const auto openSection = [&](int tab, int index) {
    if (st.activetab == QString::number(tab)) w.click("Image9", tab == 1 ? 2 : 1);
    w.click("Image9", tab);
    w.click("Label1", index);
  };
  // A click on the node's text, its parents opened and the node in view.
  const auto clickNode = [&](const QString& key) {
    QTreeWidgetItem* item = w.node(key);
    ASSERT_TRUE(item) << key.toStdString();
    for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) p->setExpanded(true);
    w.tree()->scrollToItem(item);
    QCoreApplication::processEvents();
    testsupport::click(w.tree()->viewport(), w.tree()->visualItemRect(item).center());
  };
  const auto runOneStep = [&](const QString& next) {
    auto* run = w.c<QAbstractButton>("Command91");
    w.shell->timer("Timer2")->setInterval(10);  // the first step soon
    testsupport::click(run);
    ASSERT_TRUE(testsupport::waitFor([&] { return st.shownrecord == next; }));
    testsupport::click(run);
    ASSERT_FALSE(w.active("Timer2"));
  };
  const auto labels = [&] {
    QStringList out;
    if (!w.shown("Picture14")) return out;
    for (int i : w.shell->indexes("Label32"))
      if (w.shown("Label32", i)) out << w.shell->text("Label32", i);
    return out;
  };
  const auto entries = [&] {
    QStringList out;
    if (!w.shown("Picture12")) return out;
    auto* list = w.c<QListWidget>("List6");
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  };

  const QStringList ofExample{"条件语句", "运行机制"}, ofLesson{"实例：成绩等级判断", "运行机制"};
  const auto marked = [](const QStringList& titles) {
    QStringList out;
    for (const QString& t : titles) out << "■" + t;
    return out;
  };
  struct Step {
    const char* name;
    std::function<void()> act;
    QString shown;  // the record on screen after it ("" for no record)
    QString title;
    QStringList labels, entries;  // empty: the panel hidden
  } steps[] = {
      {"实例资源库: a leaf with link rows", [&] { openSection(2, 1); clickNode("a" + kLinkedExample); },
       kLinkedExample, "实例：成绩等级判断", marked(ofExample), ofExample},
      {"the leaf shown clicked again: the labels stay removed", [&] { clickNode("a" + kLinkedExample); },
       kLinkedExample, "实例：成绩等级判断", {}, ofExample},
      {"实例资源库: a leaf without link rows", [&] { clickNode("a" + kPlainExample); }, kPlainExample,
       "实例：星期判断", {}, {}},
      {"实例资源库: a leaf with link rows at once after one without", [&] { clickNode("a" + kLinkedExample); },
       kLinkedExample, "实例：成绩等级判断", marked(ofExample), ofExample},
      {"and the one without again", [&] { clickNode("a" + kPlainExample); }, kPlainExample, "实例：星期判断", {}, {}},
      {"从零开始: a leaf with link rows", [&] { openSection(0, 0); clickNode("l" + kLinkedLesson); }, kLinkedLesson,
       "条件语句", marked(ofLesson), ofLesson},
      {"从零开始: a leaf without link rows", [&] { clickNode("l" + kPlainLesson); }, kPlainLesson, "变量", {}, {}},
      {"后退 to the leaf with link rows", [&] { w.click("Label2", 0); }, kLinkedLesson, "条件语句", marked(ofLesson),
       ofLesson},
      {"前进 to the leaf without", [&] { w.click("Label2", 1); }, kPlainLesson, "变量", {}, {}},
      {"后退 to the example", [&] { w.click("Label2", 0); w.click("Label2", 0); }, kPlainExample, "实例：星期判断",
       {}, {}},
      {"后退 to the example with link rows", [&] { w.click("Label2", 0); }, kLinkedExample, "实例：成绩等级判断",
       marked(ofExample), ofExample},
      {"automatic reading: one step from the leaf without", [&] {
         clickNode("l" + kPlainLesson);
         runOneStep(kLinkedLesson);
       },
       kLinkedLesson, "条件语句", marked(ofLesson), ofLesson},
      {"the help page after a record with instance links", [&] {
         w.click("Label8", 4);
         w.click("Label28", 28);
       },
       "", "", {}, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(st.shownrecord, s.shown);
    // The labels go 50 ms after a look-up without rows.
    EXPECT_TRUE(testsupport::waitFor([&] { return labels() == s.labels; })) << labels().join(" ").toStdString();
    EXPECT_EQ(entries(), s.entries);
    // No removal meant for a record before is still to come over these.
    if (!s.labels.isEmpty()) {
      EXPECT_FALSE(w.active("Timer7"));
    }
    if (!s.title.isEmpty()) {
      EXPECT_FALSE(labels().contains("■" + s.title));
      EXPECT_FALSE(entries().contains(s.title));
    }
  }
  EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text.toStdString();
}
