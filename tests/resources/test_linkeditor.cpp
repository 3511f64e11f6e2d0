// The source and video link editor Frame6: what a save does (the decision
// table), the picker tree's levels, the writes of a save, a clear and a
// title correction and their refusals, driven through the window, also on
// records opened by a real click in the navigation tree; and the link
// authoring tool's "添加关联", which reads the editor's Text16.
#include <gtest/gtest.h>

#include <functional>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "databuilder/demoresources.h"
#include "display/service.h"
#include "links/linkdb.h"
#include "navigation/treeview.h"
#include "resources/linkeditor.h"
#include "search/panel.h"
#include "search/indexcheck.h"
#include "store/globals.h"
#include "support/wait.h"
#include "support/writelock.h"
#include "windowfixture.h"

using namespace restest;
using namespace resources;

TEST(LinkEditorRules, WhatASaveDoes) {
  using A = SaveAction;
  constexpr auto S = LinkMode::Source, V = LinkMode::Video;
  struct Case {
    const char* name;
    LinkMode mode;
    bool agree, downward, sync;
    A want;
  } cases[] = {
      {"source, agree, downward: the branch", S, true, true, false, A::Branch},
      {"source, agree, downward wins over sync", S, true, true, true, A::Branch},
      {"source, agree, sync alone: one record and the rename", S, true, false, true, A::SingleAndRename},
      {"source, agree, no box: the branch", S, true, false, false, A::Branch},
      {"source, differ, sync: one record and the rename", S, false, true, true, A::SingleAndRename},
      {"source, differ, no sync: refused", S, false, true, false, A::NamesDiffer},
      {"video, downward: the branch even when the names differ", V, false, true, false, A::Branch},
      {"video, agree: one record", V, true, false, false, A::Single},
      {"video, sync means nothing", V, true, false, true, A::Single},
      {"video, differ: refused", V, false, false, true, A::NamesDiffer},
  };
  for (const Case& c : cases) EXPECT_EQ(saveAction(c.mode, c.agree, c.downward, c.sync), c.want) << c.name;
}

TEST(LinkEditorRules, PickerLevels) {
  // Source mode: prefix 10268120, level n holds 8 + 4n characters.
  const std::vector<PickerRow> rows = {
      {"102681200001", " 根 "},             // level 1
      {"1026812000010001", "二"},           // level 2
      {"10268120000100010001", "三"},       // level 3
      {"102681200", "九位"},                // no listed length
      {"", "空"},                           // no code
      {"102681200002", "根二"},             // level 1
      {"102681200002000100010001", "四"},   // level 4 with no level 3 under its root: the last level 3 node
  };
  const auto nodes = pickerTree(rows, LinkMode::Source);
  ASSERT_EQ(nodes.size(), 5u);
  EXPECT_EQ(nodes[0].key, "a102681200001");
  EXPECT_EQ(nodes[0].text, "根");
  EXPECT_EQ(nodes[0].parent, -1);
  EXPECT_EQ(nodes[1].parent, 0);
  EXPECT_EQ(nodes[2].parent, 1);
  EXPECT_EQ(nodes[2].image, 3);
  EXPECT_EQ(nodes[3].key, "a102681200002");
  EXPECT_EQ(nodes[4].parent, 2);
  // Video mode: prefix 1026, roots of 8 characters; a deeper row before
  // any root gets no node.
  const auto video = pickerTree({{"102671010001", "孤"}, {"10267101", "视频"}, {"102671010001", "一"}}, LinkMode::Video);
  ASSERT_EQ(video.size(), 2u);
  EXPECT_EQ(video[1].parent, 0);
  // The fill stops at the 10,000th row.
  std::vector<PickerRow> many(kPickerRows + 5, PickerRow{"10267101", "x"});
  EXPECT_EQ(pickerTree(many, LinkMode::Video).size(), size_t(kPickerRows));
}

namespace {

const QString kRecord = "10264101", kChild = "102641010001", kOther = "10264102";
const QString kSource = "102681200001", kVideo = "10267101";

void editorRows(databuilder::DataRootBuilder& b) {
  b.addRecord("jszx", kRecord, "运行机制");
  b.addRecord("jszx", kChild, "生命周期");
  b.addRecord("jszx", kOther, "别的");
  b.addRecord("ymzx", kSource, "数组源码", {{"mark", "8765653355/src1"}});
  b.addRecord("ymzx", "1026812000010001", "排序");
  b.addRecord("spzx", kVideo, "视频一");
}

struct EditorWindow : Window {
  // With links, whose maintenance shortcut shows the editor.
  explicit EditorWindow(const std::function<void(databuilder::DataRootBuilder&)>& rows = editorRows)
      : Window(rows, kPanels | mainwindow::PanelKind::Links) {
    showWindow();
    shell->activateWindow();
  }
  // The record opened from the tree, as a tree click leaves it.
  void open(const QString& code) {
    st().nodekey = "m" + code;
    st().recordtitle = column(code, "name");
    shell->service<display::Records>()->gototree(code);
  }
  void maintenance() { QTest::keyClick(shell.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier); }
  QTreeWidget* picker() { return c<QTreeWidget>("TreeView2"); }
  void pickNode(const QString& key) {
    for (QTreeWidgetItemIterator it(picker()); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) {
        picker()->scrollToItem(*it);
        testsupport::click(picker()->viewport(), picker()->visualItemRect(*it).center());
        return;
      }
    ADD_FAILURE() << "no node " << key.toStdString();
  }
  void type(const QString& box, const QString& text) {
    // Chinese text arrives through the input method, as one insertion.
    c<QLineEdit>(box)->clear();
    testsupport::click(*form, box);
    c<QLineEdit>(box)->insert(text);
  }
  QString column(const QString& code, const QString& col, const QString& table = "jszx") {
    return g.sharedconn->scalar(QStringLiteral("select %1 from %2 where xxbh = ?").arg(col, store::contentTableRef(g, table)), code).toString();
  }
};

}  // namespace

TEST(LinkEditor, LinksASourceAndAVideoThroughTheWindow) {
  testsupport::MessageRecorder m;
  EditorWindow w;
  w.open(kRecord);
  EXPECT_EQ(w.text("Text16"), kRecord);
  // The maintenance shortcut shows the editor, collapsed; it expands.
  EXPECT_FALSE(w.shown("Frame6"));
  w.maintenance();
  ASSERT_TRUE(w.shown("Frame6"));
  EXPECT_EQ(w.text("Command7"), "展开");
  w.click("Command7");
  EXPECT_EQ(w.text("Command7"), "隐藏");
  EXPECT_EQ(w.shell->layout().r("Frame6").height, 7905);

  // Source mode: agreeing names and no box link the whole branch.
  w.click("Command11");
  EXPECT_EQ(w.panel->linkEditor().caption(), "设置源码连接");
  ASSERT_EQ(w.picker()->topLevelItemCount(), 1);
  w.pickNode("a" + kSource);
  EXPECT_EQ(w.text("Text13"), "数组源码");
  w.type("Text5", "数组源码");
  w.click("Command5");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].text, kLinkSaved);
  EXPECT_EQ(w.column(kRecord, "link1"), kSource);
  EXPECT_EQ(w.column(kChild, "link1"), kSource);
  EXPECT_EQ(w.column(kOther, "link1"), "");

  // Differing names: refused; with "名称同步" one record and the rename.
  m.messages.clear();
  w.open(kChild);
  w.type("Text5", "新名字");
  w.click("Command5");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].text, kNamesDiffer);
  w.click("Check3");
  w.click("Check2");
  EXPECT_FALSE(w.c<QCheckBox>("Check3")->isChecked());
  w.click("Command5");
  EXPECT_EQ(m.messages.back().text, kLinkSaved);
  EXPECT_EQ(w.column(kSource, "name", "ymzx"), "新名字");
  w.click("Check3");
  EXPECT_FALSE(w.c<QCheckBox>("Check2")->isChecked());

  // Video mode with "向下关联": link2 on the branch, whatever the names.
  m.messages.clear();
  w.open(kRecord);
  w.click("Command13");
  EXPECT_EQ(w.panel->linkEditor().caption(), "设置视频连接");
  w.pickNode("a" + kVideo);
  w.click("Command5");
  EXPECT_EQ(m.messages.back().text, kLinkSaved);
  EXPECT_EQ(w.column(kRecord, "link2"), kVideo);
  EXPECT_EQ(w.column(kChild, "link2"), kVideo);

  // The clear, twice: "no" each time, and said each time.
  m.messages.clear();
  w.click("Command10");
  w.click("Command10");
  ASSERT_EQ(m.messages.size(), 2u);
  EXPECT_EQ(m.messages[1].text, kLinkCleared);
  EXPECT_EQ(w.column(kRecord, "link2"), "no");
  EXPECT_EQ(w.column(kChild, "link2"), kVideo);
}

// Another writer of the program (the index refresh, standing in here by a
// connection of its own) holds the content database mid-transaction when
// 保存 is clicked: the save, which reads the rows before it writes, waits
// for it and is stored, twice in a row; no "database is locked".
TEST(LinkEditor, ASaveWaitsForTheProgramsOtherWriter) {
  testsupport::WriteLockHolder::watch();  // before the window's connections open
  testsupport::MessageRecorder m;
  EditorWindow w;
  // The window's own index check has ended: nothing else of it writes now.
  ASSERT_TRUE(testsupport::waitFor([&] { return !w.shell->panels().search->indexCheck().checkingIndex(); }));
  w.open(kChild);
  w.maintenance();
  w.click("Command7");
  w.click("Command11");
  w.pickNode("a" + kSource);
  w.click("Check2");
  ASSERT_TRUE(w.c<QCheckBox>("Check2")->isChecked());
  for (const QString& name : {QStringLiteral("新名字"), QStringLiteral("再改名")}) {
    SCOPED_TRACE(name.toStdString());
    m.messages.clear();
    w.type("Text5", name);
    testsupport::WriteLockHolder other(w.g.contentDbPath(), testsupport::kContentPassword,
                                       [](store::Database& db) { db.run("update lum_search_meta set value = value where key = 'state'"); });
    ASSERT_TRUE(other.held());
    w.click("Command5");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kLinkSaved);
    EXPECT_GE(other.refusals(), 1) << "the save never met the other writer's lock";
    EXPECT_EQ(w.column(kChild, "link1"), kSource);
    EXPECT_EQ(w.column(kSource, "name", "ymzx"), name);
  }
}

// A single link writes the record's row and then renames the picked source
// record, in one transaction: without the record's row, neither.
TEST(LinkEditor, ASingleLinkRenamesOnlyWithItsLink) {
  EditorWindow w;
  store::Database& db = *w.g.sharedconn;
  const QString jszx = store::contentTableRef(w.g, "jszx"), ymzx = store::contentTableRef(w.g, "ymzx");
  struct Case {
    const char* name;
    QString code;
    int written;
    QString link1, sourceName;
  } cases[] = {
      {"a code without a row: no link, no rename", "10264199", 0, "", "数组源码"},
      {"the record's row: its link, then the rename (not counted)", kOther, 1, kSource, "新名字"},
  };
  const QString name = "新名字";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(linkSingle(db, jszx, c.code, LinkMode::Source, kSource, &name, ymzx), c.written);
    EXPECT_EQ(w.column(kOther, "link1"), c.link1);
    EXPECT_EQ(w.column(kSource, "name", "ymzx"), c.sourceName);
  }
}

TEST(LinkEditor, RefusalsWriteNothing) {
  testsupport::MessageRecorder m;
  EditorWindow w;
  w.maintenance();
  w.click("Command7");
  w.click("Command11");
  // No record selected: an empty code would have linked every row.
  w.pickNode("a" + kSource);
  w.type("Text5", "数组源码");
  w.click("Command5");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].text, kNoRecordChosen);
  w.click("Command10");
  EXPECT_EQ(m.messages.back().text, kNoRecordChosen);
  for (const QString& code : {kRecord, kChild, kOther}) EXPECT_EQ(w.column(code, "link1"), "") << code.toStdString();
  // No node picked: no empty link is written.
  w.open(kRecord);
  w.picker()->setCurrentItem(nullptr);
  w.type("Text13", "数组源码");
  w.click("Command5");
  EXPECT_EQ(m.messages.back().text, kNoPick);
  EXPECT_EQ(w.column(kRecord, "link1"), "");
  // The tree selects another record than the one on screen: refused, said.
  m.messages.clear();
  w.st().nodekey = "m" + kOther;
  w.click("Command10");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].text, kOtherRecordShown);
  EXPECT_EQ(w.column(kRecord, "link1"), "");
  EXPECT_EQ(w.column(kOther, "link1"), "");
}

TEST(LinkEditor, TitleCorrectionNeedsItsFileAndAsks) {
  testsupport::MessageRecorder m;
  EditorWindow w;
  w.open(kRecord);
  w.maintenance();
  w.click("Command7");
  w.type("Text16", "运行机制（修正）");
  // The file under nerolt is missing: said, nothing asked.
  w.click("Command6");
  ASSERT_EQ(m.messages.size(), 1u);
  // In the one shape, naming the gate's file.
  EXPECT_TRUE(m.messages[0].text.startsWith("无法" + kGateOpen + "："));
  EXPECT_TRUE(m.messages[0].text.contains(QDir::toNativeSeparators(w.root.path("nerolt/9800990069/tvcd.mdb"))))
      << m.messages[0].text.toStdString();
  databuilder::writeLinkEditorGate(w.root.builder());
  // No, then Yes.
  m.answers = {platform::Answer::No, platform::Answer::Yes};
  w.click("Command6");
  EXPECT_EQ(w.column(kRecord, "name"), "运行机制");
  w.click("Command6");
  EXPECT_EQ(m.messages.back().text, kLinkSaved);
  EXPECT_EQ(w.column(kRecord, "name"), "运行机制（修正）");
}

TEST(LinkEditor, TheAuthoringToolAddsALinkFromText16) {
  testsupport::MessageRecorder m;
  EditorWindow w;
  w.open(kRecord);
  w.maintenance();
  w.click("Command56");
  ASSERT_TRUE(w.shown("authorPanel"));
  w.type("authorName", "PHP 运行机制");
  w.type("authorKeyword", "PHP");
  w.click("authorAdd");
  w.click("authorAdd");  // twice in a row
  EXPECT_TRUE(m.messages.empty()) << m.messages[0].text.toStdString();
  auto db = store::Database::open(links::linkDbPath(w.g.roots, links::LinkDb::Technology), testsupport::kLinksPassword);
  store::Statement q = db->prepare("select link, name, xxbh from ptv where xxbh = ?");
  q.bind(1, kRecord);
  int rows = 0;
  while (q.next()) {
    ++rows;
    EXPECT_EQ(q.text(0), "PHP");
    EXPECT_EQ(q.text(1), "PHP 运行机制");
  }
  EXPECT_GE(rows, 1);
}

// The editor over records opened by the user's own roads: a real click on a
// leaf of 实例资源库 or 从零开始 (the tree click's own lookup, no record
// opener), on a fresh start and after a record of 技术资源库 (opened through
// the record opener, in another table).
namespace {

const QString kTechGroup = "10264101", kTech = "102641010001";
const QString kExampleGroup = "10264501", kExample = "102645010001", kExampleNext = "102645010002";
const QString kCourseRoot = "10261107", kCourseChapter = "102611070001", kLesson = "1026110700010001",
              kLessonNext = "1026110700010002";
const QString kSourceTwo = "102681200002";

void sectionRows(databuilder::DataRootBuilder& b) {
  b.addRecord("jszx", kTechGroup, "技术总览");
  // A source link: with the editor open its title goes into Text16.
  b.addRecord("jszx", kTech, "运行机制", {{"link1", kSourceTwo}});
  b.addRecord("slzx", kExampleGroup, "分支结构");
  b.addRecord("slzx", kExample, "实例：成绩等级判断");
  b.addRecord("slzx", kExampleNext, "实例：星期判断", {{"link1", kSourceTwo}});
  b.addRecord("study", kCourseRoot, "从零开始");
  b.addRecord("study", kCourseChapter, "基本语法");
  b.addRecord("study", kLesson, "变量");
  b.addRecord("study", kLessonNext, "常量", {{"link1", kSourceTwo}});
  for (const QString& code : {kExample, kExampleNext, kLesson, kLessonNext})
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + code + ".htm", "<p>" + code.toLatin1() + "</p>\r\n");
  b.addRecord("ymzx", kSource, "数组源码");
  b.addRecord("ymzx", kSourceTwo, "排序源码");
  b.addRecord("spzx", kVideo, "视频一");
}

struct SectionWindow : EditorWindow {
  explicit SectionWindow(const std::function<void(databuilder::DataRootBuilder&)>& rows = sectionRows)
      : EditorWindow(rows) {
    shell->panels().navigation->setlabelall();
  }
  // The tab's title, then the section's, as the user clicks them.
  void openSection(int tab, int index) {
    if (st().activetab == QString::number(tab)) click("Image9", tab == 1 ? 2 : 1);
    click("Image9", tab);
    click("Label1", index);
  }
  void technologyRecord() {
    openSection(2, 0);
    ASSERT_EQ(st().label5, "技术资源库");
    clickNode("a" + kTech);
    ASSERT_EQ(st().shownrecord, kTech);
  }
  // The editor shown and expanded (once).
  void editor() {
    if (shown("Frame6")) return;
    maintenance();
    click("Command7");
  }
  QString table(const QString& code) { return code.startsWith("102611") ? "study" : "slzx"; }
};

struct Road {
  const char* name;
  int tab, section;
  const char* caption;
  QString key;  // the leaf clicked
  bool afterTechnology;
};
const Road kRoads[] = {
    {"实例资源库 on a fresh start", 2, 1, "实例资源库", "a" + kExample, false},
    {"实例资源库 after a record of 技术资源库", 2, 1, "实例资源库", "a" + kExample, true},
    {"从零开始 on a fresh start", 0, 0, "从零开始", "l" + kLesson, false},
    {"从零开始 after a record of 技术资源库", 0, 0, "从零开始", "l" + kLesson, true},
};

}  // namespace

// A single link with its rename, a branch link and a video link, each on
// the record the click showed, in its own table; each said once, and the
// technology record shown before keeps its links.
TEST(LinkEditorOnTheTree, SavesOnTheRecordTheClickShowed) {
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    testsupport::MessageRecorder m;
    SectionWindow w;
    w.showWindow();
    if (road.afterTechnology) w.technologyRecord();
    w.openSection(road.tab, road.section);
    ASSERT_EQ(w.st().label5, road.caption);
    w.clickNode(road.key);
    const QString code = road.key.mid(1), table = w.table(code);
    ASSERT_EQ(w.st().shownrecord, code);
    // The click fills Text16 as the opener does.
    EXPECT_EQ(w.text("Text16"), code);
    w.editor();

    // Source mode, names differing, "名称同步": the one record and the
    // rename, twice in a row.
    w.click("Command11");
    w.pickNode("a" + kSourceTwo);
    w.click("Check2");
    for (const QString& name : {QStringLiteral("成绩源码"), QStringLiteral("成绩源码二")}) {
      m.messages.clear();
      w.type("Text5", name);
      w.click("Command5");
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, kLinkSaved);
      EXPECT_EQ(w.column(code, "link1", table), kSourceTwo);
      EXPECT_EQ(w.column(kSourceTwo, "name", "ymzx"), name);
    }
    // "向下关联" with agreeing names: the branch from the record, which its
    // sibling is no part of.
    const QString sibling = table == "study" ? kLessonNext : kExampleNext;
    w.click("Check3");
    w.pickNode("a" + kSource);
    w.type("Text5", "数组源码");
    m.messages.clear();
    w.click("Command5");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kLinkSaved);
    EXPECT_EQ(w.column(code, "link1", table), kSource);
    EXPECT_EQ(w.column(sibling, "link1", table), kSourceTwo);
    // Video mode, agreeing names, no box: link2 on the record.
    w.click("Check3");
    w.click("Command13");
    w.pickNode("a" + kVideo);
    w.type("Text5", "视频一");
    m.messages.clear();
    w.click("Command5");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kLinkSaved);
    EXPECT_EQ(w.column(code, "link2", table), kVideo);
    // Nothing went to the technology table.
    EXPECT_EQ(w.column(kTech, "link1"), kSourceTwo);
    EXPECT_EQ(w.column(kTech, "link2"), "");
  }
}

// 修正数据 after a record of 技术资源库: Text16 holds what the clicked
// record's own opening put there (its title, as its source link shows),
// never the technology record's; what the maintainer types goes to the
// clicked record alone; a code that another opening left there is refused.
TEST(LinkEditorOnTheTree, TheCorrectionWritesTheShownRecordsOwnTitle) {
  testsupport::MessageRecorder m;
  SectionWindow w;
  databuilder::writeLinkEditorGate(w.root.builder());
  w.showWindow();
  w.editor();
  struct Leaf {
    const char* name;
    int tab, section;
    QString key, title;
  } leaves[] = {{"实例资源库", 2, 1, "a" + kExampleNext, "实例：星期判断"}, {"从零开始", 0, 0, "l" + kLessonNext, "常量"}};
  for (const Leaf& leaf : leaves) {
    SCOPED_TRACE(leaf.name);
    w.technologyRecord();
    EXPECT_EQ(w.text("Text16"), "运行机制");
    w.openSection(leaf.tab, leaf.section);
    w.clickNode(leaf.key);
    const QString code = leaf.key.mid(1), table = w.table(code);
    EXPECT_EQ(w.text("Text16"), leaf.title);
    m.messages.clear();
    m.answers = {platform::Answer::Yes};
    w.click("Command6");
    ASSERT_EQ(m.messages.size(), 2u);
    EXPECT_EQ(m.messages[0].text, kCorrectQuestion);
    EXPECT_EQ(m.messages[1].text, kLinkSaved);
    EXPECT_EQ(w.column(code, "name", table), leaf.title);
    // Typed by the maintainer: this record's new title.
    w.type("Text16", leaf.title + "（修正）");
    m.answers = {platform::Answer::Yes};
    w.click("Command6");
    EXPECT_EQ(m.messages.back().text, kLinkSaved);
    EXPECT_EQ(w.column(code, "name", table), leaf.title + "（修正）");
    EXPECT_EQ(w.column(kTech, "name"), "运行机制");
    // A favourite whose record is gone: the page stays, its code goes into
    // Text16, and the correction does not write it into this record.
    w.shell->service<display::Records>()->gototree("102645019999");
    EXPECT_EQ(w.text("Text16"), "102645019999");
    m.messages.clear();
    w.click("Command6");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kTitleToType);
    EXPECT_EQ(w.column(code, "name", table), leaf.title + "（修正）");
  }
}

// With nothing selected in the tree, or a leaf whose page is not on screen (a search
// hit opened over the tree's record), 保存, 清除 and 修正数据 say why and
// write nothing.
TEST(LinkEditorOnTheTree, ARecordNotTheTreesIsRefused) {
  testsupport::MessageRecorder m;
  SectionWindow w;
  databuilder::writeLinkEditorGate(w.root.builder());
  w.showWindow();
  w.editor();
  w.click("Command11");
  w.pickNode("a" + kSource);
  w.type("Text5", "数组源码");
  const auto rows = [&] {
    return QStringList{w.column(kExample, "link1", "slzx"), w.column(kExampleNext, "link1", "slzx"),
                       w.column(kExample, "name", "slzx"), w.column(kExampleNext, "name", "slzx")};
  };
  const QStringList before = rows();
  struct Case {
    const char* name;
    std::function<void()> before;
    QString said;
  } cases[] = {
      {"nothing selected, nothing on screen", [] {}, kNoRecordChosen},
      {"a search hit over the tree's record",
       [&] {
         w.openSection(2, 1);
         w.clickNode("a" + kExample);
         w.shell->service<display::Records>()->gototree(kExampleNext);
         ASSERT_EQ(w.st().shownrecord, kExampleNext);
       },
       kOtherRecordShown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    for (const char* button : {"Command5", "Command10", "Command6"}) {
      SCOPED_TRACE(button);
      m.messages.clear();
      w.click(button);
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, c.said);
    }
    EXPECT_EQ(rows(), before);
  }
}

// A group of the tree opens no page when it is clicked: the editor acts on
// it all the same, in its own table. A branch link from it writes the group
// and every record below it, in source mode (agreeing names) and in video
// mode (向下关联), and no record of the group beside it; 清除 clears the
// group's own row; 修正数据 asks for a title while Text16 still holds the
// leaf's code the last opening put there, and writes the typed one. So in
// the sections whose leaves show record pages and in 技术资源库, whose leaves
// the record opener opens; a plug-in's leaf and group are refused, as its
// records have no link columns.
namespace {

const QString kExampleSiblingGroup = "10264502", kExampleSibling = "102645020001";
const QString kCourseSiblingChapter = "102611070002", kCourseSibling = "1026110700020001";
const QString kSchoolRoot = "10263112", kSchoolChapter = "102631120001", kSchoolLesson = "1026311200010001",
              kSchoolLessonNext = "1026311200010002", kSchoolSiblingChapter = "102631120002",
              kSchoolSibling = "1026311200020001";
const QString kTechNext = "102641010002", kTechSiblingGroup = "10264102", kTechSibling = "102641020001";
const QString kPluginGroup = "80111200", kPlugin = "801112000001";

void branchRows(databuilder::DataRootBuilder& b) {
  sectionRows(b);
  b.addRecord("slzx", kExampleSiblingGroup, "循环结构");
  b.addRecord("slzx", kExampleSibling, "实例：九九乘法表");
  b.addRecord("study", kCourseSiblingChapter, "流程控制");
  b.addRecord("study", kCourseSibling, "条件语句");
  b.addRecord("cjxt", kSchoolRoot, "PHP 编程课堂");
  b.addRecord("cjxt", kSchoolChapter, "第1课 认识 PHP");
  b.addRecord("cjxt", kSchoolLesson, "PHP 的运行原理");
  b.addRecord("cjxt", kSchoolLessonNext, "开发工具的选择");
  b.addRecord("cjxt", kSchoolSiblingChapter, "第2课 语法基础");
  b.addRecord("cjxt", kSchoolSibling, "可变变量");
  b.addRecord("jszx", kTechNext, "内存管理");
  b.addRecord("jszx", kTechSiblingGroup, "安全");
  b.addRecord("jszx", kTechSibling, "会话劫持与固定");
  b.addRecord("manth", kPluginGroup, "学习类插件");
  b.addRecord("manth", kPlugin, "PHP 函数速查手册");
  for (const QString& code : {kExampleSibling, kCourseSibling, kSchoolLesson, kSchoolLessonNext, kSchoolSibling})
    testsupport::writeFile(b.root() + "/cadrum/7078991652/" + code + ".htm", "<p>" + code.toLatin1() + "</p>\r\n");
}

}  // namespace

TEST(LinkEditorOnTheTree, AGroupTakesABranchLink) {
  struct Group {
    const char* name;
    int tab, section;
    QString leaf, group;  // keys: the leaf opened first, the group then selected
    QStringList branch;   // the group and every record below it
    QStringList others;   // the group beside it and its record
    QString table;
    QString refusal;      // what each button says instead, on the leaf and on the group
  } groups[] = {
      {"实例资源库", 2, 1, "a" + kExample, "a" + kExampleGroup, {kExampleGroup, kExample, kExampleNext},
       {kExampleSiblingGroup, kExampleSibling}, "slzx", {}},
      {"从零开始", 0, 0, "l" + kLesson, "l" + kCourseChapter, {kCourseChapter, kLesson, kLessonNext},
       {kCourseSiblingChapter, kCourseSibling, kCourseRoot}, "study", {}},
      {"PHP 编程课堂", 1, 0, "l" + kSchoolLesson, "l" + kSchoolChapter, {kSchoolChapter, kSchoolLesson, kSchoolLessonNext},
       {kSchoolSiblingChapter, kSchoolSibling, kSchoolRoot}, "cjxt", {}},
      {"技术资源库", 2, 0, "a" + kTechNext, "a" + kTechGroup, {kTechGroup, kTech, kTechNext},
       {kTechSiblingGroup, kTechSibling}, "jszx", {}},
      {"学习类插件", 3, 0, "a" + kPlugin, "a" + kPluginGroup, {}, {}, "manth", kPluginNotLinked},
  };
  for (const Group& grp : groups) {
    SCOPED_TRACE(grp.name);
    testsupport::MessageRecorder m;
    SectionWindow w(branchRows);
    databuilder::writeLinkEditorGate(w.root.builder());
    w.showWindow();
    w.editor();
    w.openSection(grp.tab, grp.section);
    ASSERT_EQ(w.st().label5, grp.name);
    if (!grp.refusal.isEmpty()) {
      // 保存, 清除 and 修正数据 on the leaf, then on the group, twice each.
      w.click("Command11");
      w.pickNode("a" + kSource);
      w.type("Text5", "数组源码");
      for (const QString& key : {grp.leaf, grp.group}) {
        w.clickNode(key);
        ASSERT_EQ(w.st().nodekey, key);
        for (const char* button : {"Command5", "Command5", "Command10", "Command6"}) {
          SCOPED_TRACE(key.toStdString() + " " + button);
          m.messages.clear();
          m.answers = {platform::Answer::Yes};
          w.click(button);
          ASSERT_EQ(m.messages.size(), 1u);
          EXPECT_EQ(m.messages[0].text, grp.refusal);
        }
      }
      continue;
    }
    w.clickNode(grp.leaf);
    ASSERT_EQ(w.st().shownrecord, grp.leaf.mid(1));
    w.clickNode(grp.group);
    ASSERT_EQ(w.st().nodekey, grp.group);
    // The click opened nothing: the leaf's page and its code stay.
    EXPECT_EQ(w.st().shownrecord, grp.leaf.mid(1));
    EXPECT_EQ(w.text("Text16"), grp.leaf.mid(1));
    const QString group = grp.group.mid(1);
    const auto columns = [&](const QString& col, const QStringList& codes) {
      QStringList out;
      for (const QString& code : codes) out << w.column(code, col, grp.table);
      return out;
    };
    const QStringList othersBefore = columns("link1", grp.others) + columns("link2", grp.others);

    // Source mode, agreeing names, no box: the branch, twice in a row.
    w.click("Command11");
    w.pickNode("a" + kSource);
    w.type("Text5", "数组源码");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      m.messages.clear();
      w.click("Command5");
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, kLinkSaved);
      EXPECT_EQ(columns("link1", grp.branch), QStringList(grp.branch.size(), kSource));
    }
    // Video mode, 向下关联, names differing: link2 on the branch.
    w.click("Command13");
    w.pickNode("a" + kVideo);
    w.click("Check3");
    ASSERT_TRUE(w.c<QCheckBox>("Check3")->isChecked());
    m.messages.clear();
    w.click("Command5");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kLinkSaved);
    EXPECT_EQ(columns("link2", grp.branch), QStringList(grp.branch.size(), kVideo));
    EXPECT_EQ(columns("link1", grp.others) + columns("link2", grp.others), othersBefore);

    // 清除: the group's own link2 becomes "no", the records below keep theirs.
    m.messages.clear();
    w.click("Command10");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kLinkCleared);
    EXPECT_EQ(columns("link2", grp.branch), (QStringList{"no", kVideo, kVideo}));

    // 修正数据: the leaf's code in Text16 is no title for the group.
    const QStringList names = columns("name", grp.branch);
    m.messages.clear();
    m.answers = {platform::Answer::Yes};
    w.click("Command6");
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, kTitleToType);
    EXPECT_EQ(columns("name", grp.branch), names);
    w.type("Text16", "分组新名");
    m.messages.clear();
    m.answers = {platform::Answer::Yes};
    w.click("Command6");
    ASSERT_EQ(m.messages.size(), 2u);
    EXPECT_EQ(m.messages[1].text, kLinkSaved);
    EXPECT_EQ(columns("name", grp.branch), (QStringList{"分组新名", names[1], names[2]}));
    EXPECT_EQ(columns("link1", grp.others) + columns("link2", grp.others), othersBefore);
  }
}

// 自动执行 from a leaf, one step on, 停止运行: the leaf the run left lit is
// the selected record on screen. A click on it opens nothing and makes no
// history entry, 保存 links it (not the leaf the run began on), and the
// leaf the run began on opens again at its click. Twice, in both sections.
namespace {

const QString kVideoTwo = "10267102";

void advanceRows(databuilder::DataRootBuilder& b) {
  sectionRows(b);
  b.addRecord("spzx", kVideoTwo, "视频二");
}

}  // namespace

TEST(LinkEditorOnTheTree, SavesOnTheLeafTheAdvanceLeft) {
  struct Tab {
    const char* caption;
    int tab, section;
    QString first, next;  // node keys
  } tabs[] = {{"实例资源库", 2, 1, "a" + kExample, "a" + kExampleNext},
              {"从零开始", 0, 0, "l" + kLesson, "l" + kLessonNext}};
  for (const Tab& t : tabs) {
    SCOPED_TRACE(t.caption);
    testsupport::MessageRecorder m;
    SectionWindow w(advanceRows);
    w.showWindow();
    w.editor();
    auto& st = w.st();
    st.autoruninterval = 600000;  // one step for each start
    QTimer* timer2 = w.shell->timer("Timer2");
    auto* run = w.c<QAbstractButton>("Command91");
    w.openSection(t.tab, t.section);
    ASSERT_EQ(st.label5, t.caption);
    const QString first = t.first.mid(1), next = t.next.mid(1), table = w.table(first);
    w.click("Command13");
    w.click("Check3");  // 向下关联: a leaf's branch is the leaf
    struct Round {
      QString video, title;
    } rounds[] = {{kVideo, "视频一"}, {kVideoTwo, "视频二"}};
    for (const Round& r : rounds) {
      SCOPED_TRACE(r.title.toStdString());
      w.clickNode(t.first);
      ASSERT_EQ(st.shownrecord, first);
      const QString firstLink = w.column(first, "link2", table);
      timer2->setInterval(10);  // the first step soon
      testsupport::click(run);
      ASSERT_EQ(run->text(), "停止运行");
      ASSERT_TRUE(testsupport::waitFor([&] { return st.shownrecord == next; }));
      testsupport::click(run);
      ASSERT_FALSE(timer2->isActive());
      ASSERT_EQ(navigation::nodeKey(w.tree()->currentItem()), t.next);
      // The lit leaf's click: nothing opens, no history entry.
      const QStringList history = st.historylist;
      w.navigated().clear();
      w.clickNode(t.next);
      EXPECT_TRUE(w.navigated().isEmpty()) << w.navigated().join(" ").toStdString();
      EXPECT_EQ(st.historylist, history);
      // 保存: the lit record's link2, not the first's.
      w.pickNode("a" + r.video);
      m.messages.clear();
      w.click("Command5");
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, kLinkSaved);
      EXPECT_EQ(w.column(next, "link2", table), r.video);
      EXPECT_EQ(w.column(first, "link2", table), firstLink);
      // The leaf the run began on opens at its click, with its entry.
      w.navigated().clear();
      w.clickNode(t.first);
      EXPECT_EQ(w.navigated(), QStringList{w.root.path("cadrum/7078991652/" + first + ".htm")});
      EXPECT_EQ(st.shownrecord, first);
      EXPECT_EQ(st.historylist.size(), history.size() + 1);
    }
  }
}

// A code or a blank text is never a title, a blank 文档位置 never a
// source's name: 修正数据 with the code the click put into Text16, with the
// box emptied or blank, and 保存 with 名称同步 and 文档位置 empty or blank
// each say what is to be typed and write nothing, nothing asked; what is
// typed then is written.
TEST(LinkEditorOnTheTree, NoCodeOrBlankBecomesATitle) {
  testsupport::MessageRecorder m;
  SectionWindow w;
  databuilder::writeLinkEditorGate(w.root.builder());
  w.showWindow();
  w.editor();
  w.openSection(0, 0);
  w.clickNode("l" + kLesson);
  ASSERT_EQ(w.text("Text16"), kLesson);  // no source link: the opener's code stays
  w.click("Command11");
  w.pickNode("a" + kSourceTwo);
  w.click("Check2");
  const auto rows = [&] {
    return QStringList{w.column(kLesson, "name", "study"), w.column(kLesson, "link1", "study"),
                       w.column(kSourceTwo, "name", "ymzx")};
  };
  const QStringList before = rows();
  struct Case {
    const char* name;
    const char* button;
    const char* box;
    QString text;  // typed into the box; a null string leaves it as it is
    QString said;
  } cases[] = {
      {"修正数据 with the record's code", "Command6", "Text16", QString(), kTitleToType},
      {"修正数据 with the box emptied", "Command6", "Text16", "", kTitleToType},
      {"修正数据 with blanks", "Command6", "Text16", "  　 ", kTitleToType},
      {"名称同步 with 文档位置 empty", "Command5", "Text5", "", kNameToType},
      {"名称同步 with 文档位置 blank", "Command5", "Text5", "   ", kNameToType},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.text.isNull()) w.type(c.box, c.text);
    for (int round = 0; round < 2; ++round) {
      m.messages.clear();
      m.answers = {platform::Answer::Yes};
      w.click(c.button);
      ASSERT_EQ(m.messages.size(), 1u);
      EXPECT_EQ(m.messages[0].text, c.said);
      EXPECT_EQ(rows(), before);
    }
  }
  // Typed: the title, then the link and the source's name.
  w.type("Text16", "变量与赋值");
  m.answers = {platform::Answer::Yes};
  w.click("Command6");
  EXPECT_EQ(m.messages.back().text, kLinkSaved);
  EXPECT_EQ(w.column(kLesson, "name", "study"), "变量与赋值");
  w.type("Text5", "排序源码二");
  w.click("Command5");
  EXPECT_EQ(m.messages.back().text, kLinkSaved);
  EXPECT_EQ(w.column(kLesson, "link1", "study"), kSourceTwo);
  EXPECT_EQ(w.column(kSourceTwo, "name", "ymzx"), "排序源码二");
}

// After each switch between 连接源码 and 连接视频, each after a node of the
// longer list before was picked, the window shows the picker's own rows:
// what the screen holds of the tree's view is what the view draws of
// itself now (no row of the list before left standing).
namespace {

void pickerRowsRoot(databuilder::DataRootBuilder& b) {
  b.addRecord("jszx", kRecord, "运行机制");
  b.addRecord("ymzx", kSource, "数组源码");
  b.addRecord("ymzx", "1026812000010001", "排序");
  b.addRecord("ymzx", "1026812000010002", "查找");
  b.addRecord("ymzx", kSourceTwo, "字符串源码");
  b.addRecord("spzx", kVideo, "入门视频");
  for (const char* code : {"102671010001", "102671010002", "102671010003"})
    b.addRecord("spzx", code, "第" + QString::fromLatin1(code).right(1) + "讲");
  b.addRecord("spzx", kVideoTwo, "进阶视频");
}

// The window's pixels where the widget is, as the screen holds them.
QImage onScreen(QWidget* widget) {
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, QPoint());
  return top->screen()
      ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(LinkEditor, ThePickerShowsItsOwnRowsAfterEachSwitch) {
  testsupport::MessageRecorder m;
  EditorWindow w(pickerRowsRoot);
  w.maintenance();
  w.click("Command7");
  QTreeWidget* picker = w.picker();
  const auto settle = [] {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  };
  struct Switch {
    const char* button;
    QString root, pick;  // the node opened and the node picked after the switch
  } switches[] = {{"Command11", kSource, "1026812000010002"}, {"Command13", kVideo, "102671010003"}};
  for (int round = 0; round < 2; ++round) {
    for (const Switch& sw : switches) {
      SCOPED_TRACE(testing::Message() << "round " << round << ", " << sw.button);
      w.click(sw.button);
      settle();
      const QImage screen = onScreen(picker->viewport());
      const QImage drawn = picker->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_TRUE(screen == drawn) << "the screen keeps rows the picker no longer has";
      // A longer list, with a node picked in it, for the next switch.
      for (QTreeWidgetItemIterator it(picker); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == "a" + sw.root) (*it)->setExpanded(true);
      settle();
      w.pickNode("a" + sw.pick);
      ASSERT_EQ(picker->currentItem()->data(0, Qt::UserRole).toString(), "a" + sw.pick);
      settle();
    }
  }
}

// In maintenance mode the editor's frame, folded, leaves the related
// instance list over the page's corner whole: every part of it is the
// list's own under the pointer, and a click on an instance opens it. After
// the frame was expanded and folded again too.
namespace {

const QString kFormRecord = "102641020002", kFormInstance = "102645020001";

void instanceRows(databuilder::DataRootBuilder& b) {
  editorRows(b);
  b.addRecord("jszx", kFormRecord, "SQL 注入", {{"jbmc", "数据库"}, {"jbnr", "表单处理"}});
  b.addRecord("slzx", kFormInstance, "实例：在线调查问卷");
}

}  // namespace

TEST(LinkEditor, TheFoldedFrameLeavesTheInstanceListWhole) {
  testsupport::MessageRecorder m;
  EditorWindow w(instanceRows);
  {
    auto db = store::Database::open(links::linkDbPath(w.g.roots, links::LinkDb::Instance), testsupport::kLinksPassword);
    db->run(QStringLiteral("insert into %1 (link, name, xxbh, setx) values (?, ?, ?, ?)").arg(links::linkTable("表单处理")),
            QStringLiteral("表单处理"), QStringLiteral("实例：在线调查问卷"), kFormInstance, QString());
  }
  w.open(kFormRecord);
  ASSERT_TRUE(w.shown("Picture12"));
  w.maintenance();
  ASSERT_TRUE(w.shown("Frame6"));
  ASSERT_EQ(w.text("Command7"), "展开");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QWidget* list = w.c("Picture12");
    for (const QPoint at : {QPoint(1, 1), QPoint(list->width() - 2, 1), list->rect().center(),
                            QPoint(1, list->height() - 2), QPoint(list->width() - 2, list->height() - 2)})
      EXPECT_EQ(testsupport::coverAt(list, at), nullptr) << "Picture12 under " << testsupport::describe(testsupport::coverAt(list, at));
    // The editor's buttons stay clear too.
    for (const char* button : {"Command11", "Command13", "Command7"})
      EXPECT_EQ(testsupport::coverAt(w.c(button)), nullptr) << button;
    w.click("Command7");
    EXPECT_EQ(w.text("Command7"), "隐藏");
    w.click("Command7");
  }
  // The instance, clicked where it is listed, opens.
  auto* entries = w.c<QListWidget>("List6");
  ASSERT_GE(entries->count(), 1);
  testsupport::click(entries->viewport(), entries->visualItemRect(entries->item(0)).center());
  EXPECT_TRUE(testsupport::waitFor([&] { return w.st().shownrecord == kFormInstance; }));
}
