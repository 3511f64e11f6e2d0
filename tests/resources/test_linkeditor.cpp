// The source and video link editor Frame6: what a save does (the decision
// table), the picker tree's levels, the writes of a save, a clear and a
// title correction and their refusals, driven through the window; and the
// link authoring tool's "添加关联", which reads the editor's Text16.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "databuilder/demoresources.h"
#include "display/service.h"
#include "links/linkdb.h"
#include "resources/linkeditor.h"
#include "search/panel.h"
#include "search/indexcheck.h"
#include "store/globals.h"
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
  EditorWindow() : Window(editorRows, kPanels | mainwindow::PanelKind::Links) {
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
  ASSERT_TRUE(testsupport::waitFor([&] { return !w.shell->panels().search->indexCheck().checkingIndex(); }, 60000));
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

TEST(LinkEditor, RefusalsWriteNothing) {
  testsupport::MessageRecorder m;
  EditorWindow w;
  w.maintenance();
  w.click("Command7");
  w.click("Command11");
  // No record selected: an empty nodekey would have linked every row.
  w.pickNode("a" + kSource);
  w.type("Text5", "数组源码");
  w.click("Command5");
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].text, kNoRecordChosen);
  w.click("Command10");
  EXPECT_EQ(m.messages.back().text, kClearFailed);
  for (const QString& code : {kRecord, kChild, kOther}) EXPECT_EQ(w.column(code, "link1"), "") << code.toStdString();
  // No node picked: no empty link is written.
  w.open(kRecord);
  w.picker()->setCurrentItem(nullptr);
  w.type("Text13", "数组源码");
  w.click("Command5");
  EXPECT_EQ(m.messages.back().text, kNoPick);
  EXPECT_EQ(w.column(kRecord, "link1"), "");
  // A record outside the table opened last finds no row: nothing said.
  m.messages.clear();
  w.st().nodekey = "m10264199";
  w.click("Command10");
  EXPECT_TRUE(m.messages.empty());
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
