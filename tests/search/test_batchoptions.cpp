// The batch retrieval of the advanced view and its keyword buttons, the stop
// of the automatic run on the scope label, and the technology tree narrowed
// to the keyword box's text, on the main window's shell.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "search/service.h"
#include "search/advanced.h"
#include "search/batchoptions.h"
#include "search/catalogue.h"
#include "search/panel.h"
#include "shellhost.h"
#include "support/invariants.h"

namespace {

using searchtest::Row;

// Two group levels of the technology table (no page), pages under them,
// and one example record.
std::vector<Row> someRows() {
  return {
      {"jszx", "10264101", "核心技术", std::nullopt, std::nullopt},
      {"jszx", "102641010001", "基础", std::nullopt, std::nullopt},
      {"jszx", "1026410100010001", "数组函数", "1", "讲数组"},
      {"jszx", "1026410100010002", "字符串", "1", "数组和字符串"},
      {"jszx", "1026410100010003", "x_y 用法", "1", "下划线"},
      {"jszx", "1026410100010004", "xzy 用法", "1", "字母"},
      {"jszx", "1026410100010005", "50%折扣", "1", "百分号"},
      {"jszx", "1026410100010006", "50 折扣", "1", "空格"},
      {"slzx", "102645010001", "PHP 实例", "1", "实例数组"},
  };
}

struct Host : searchtest::ShellHost {
  Host() : ShellHost(someRows(), [](shell::MainState& st) { st.activetab = "2"; }) {}
  shell::MainState& st() { return shell->state(); }
  search::BatchOptions& batch() { return panel->batchOptions(); }
  QTreeWidget* tree() { return shell->ctl<QTreeWidget>("TreeView1"); }
  // The keyword box's text as it stands, without the box's own change check.
  void boxText(const QString& text) {
    auto* box = shell->ctl<QComboBox>("Combo2");
    const QSignalBlocker quiet(box);
    box->setEditText(text);
  }
  // A click on keyword button i, on its round mark.
  void pick(int i) { testsupport::click(c("Option5", i), QPoint(6, 8)); }
  bool idle() {
    return QTest::qWaitFor([this] { return !batch().retrieving(); }, testsupport::waitBudgetMs());
  }
  bool locked() { return !c("usekz")->isEnabled(); }
  // The tree's nodes in order, as key and depth.
  QStringList keys() {
    QStringList out;
    for (QTreeWidgetItemIterator it(tree()); *it; ++it) {
      int depth = 0;
      for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) ++depth;
      out << QString(depth, u' ') + (*it)->data(0, Qt::UserRole).toString();
    }
    return out;
  }
};

// A keyword with hits 102641010001 … in the table.
search::KeywordHits hitsOf(const QString& keyword, int count) {
  search::KeywordHits k{keyword, {}};
  for (int i = 1; i <= count; ++i)
    k.hits.push_back({QStringLiteral("标题%1").arg(i), QStringLiteral("1026410100%1").arg(i, 2, 10, QChar('0'))});
  return k;
}

}  // namespace

TEST(BatchOptions, AButtonsTagCountsTheHitsItsTreeShows) {
  Host h;
  h.batch().showRetrieval({hitsOf("数组", 5)});
  EXPECT_EQ(h.shell->tag("Option5", 0), "k5");
  // The count after the letter, not the table, says how many hits there are.
  h.shell->setTag("Option5", "x3", 0);
  h.pick(0);
  EXPECT_EQ(h.keys(), (QStringList{"10264101", " m102641010001", " m102641010002", " m102641010003"}));
  QTreeWidgetItem* root = h.tree()->topLevelItem(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(0), "数组");
  EXPECT_EQ(root->child(2)->text(0), "标题3");
  EXPECT_TRUE(root->isExpanded());
  EXPECT_EQ(h.tree()->currentItem(), root);
  EXPECT_TRUE(h.shell->isVisible("TreeView1"));
  EXPECT_TRUE(h.shell->ctl<QRadioButton>("Option5", 0)->isChecked());
  EXPECT_EQ(h.st().highlight1, "数组");
  // A hit whose code the tree already holds is left out.
  h.batch().hits().set(1, 11, "m102641010001");
  h.batch().Option5_Click(0);
  EXPECT_EQ(h.keys(), (QStringList{"10264101", " m102641010001", " m102641010003"}));
  // Without a filled table the buttons do nothing.
  h.shell->setTag("Frame18", "");
  h.tree()->clear();
  h.batch().Option5_Click(0);
  EXPECT_EQ(h.tree()->topLevelItemCount(), 0);
}

TEST(BatchOptions, ThePanelGrowsByARowForEveryTwoButtons) {
  struct Case {
    int buttons;
    int height;
  };
  for (const Case& c : {Case{1, 600}, Case{2, 1000}, Case{9, 5 * 400 + 200}, Case{10, 6 * 400 + 200}}) {
    SCOPED_TRACE(c.buttons);
    Host h;
    std::vector<search::KeywordHits> results;
    for (int i = 0; i < c.buttons; ++i) results.push_back(hitsOf(QStringLiteral("词%1").arg(i), 1));
    h.batch().showRetrieval(results);
    h.batch().Option5_Click(c.buttons - 1);
    shell::Layout& l = h.shell->layout();
    EXPECT_EQ(l.r("Frame18").height, c.height);
    EXPECT_EQ(l.r("Command29").top, c.height - 400);
    // Every button lies inside the panel; the tree starts below it.
    const shell::TwipRect last = l.r(shell::controlKey("Option5", c.buttons - 1));
    EXPECT_LE(last.top + last.height, c.height);
    EXPECT_GE(l.r("TreeView1").top, l.r("Frame18").top + c.height);
  }
}

TEST(BatchOptions, RetrievalShowsOneButtonPerKeywordInTheOrderTyped) {
  Host h;
  h.click("Command9");
  h.boxText("数组 实例");
  h.click("Command14");
  // While the worker runs: the bar is up and the window is locked.
  EXPECT_TRUE(h.shell->isVisible("Frame21"));
  EXPECT_TRUE(h.locked());
  ASSERT_TRUE(h.idle());
  EXPECT_FALSE(h.locked());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_EQ(h.shell->indexes("Option5"), (QList<int>{0, 1}));
  EXPECT_EQ(h.shell->text("Option5", 0), "数组");
  EXPECT_EQ(h.shell->text("Option5", 1), "实例");
  // Title hits first, then content hits, each record once.
  EXPECT_EQ(h.shell->tag("Option5", 0), "k3");
  EXPECT_EQ(h.shell->tag("Option5", 1), "k1");
  const search::BatchHits& t = h.batch().hits();
  EXPECT_EQ((QStringList{t.cell(0, 1), t.cell(1, 1), t.cell(2, 1), t.cell(3, 1)}),
            (QStringList{"数组函数", "字符串", "PHP 实例", ""}));
  EXPECT_EQ(t.cell(2, 11), "m102645010001");
  EXPECT_EQ(t.cell(0, 2), "PHP 实例");
  EXPECT_EQ(h.shell->tag("Frame18"), "1");
  EXPECT_TRUE(h.shell->isVisible("Frame18"));
  EXPECT_TRUE(h.shell->isVisible("Command25"));
  for (const char* gone : {"Frame15", "Frame9", "Command27", "Command14", "Command15", "Command29"})
    EXPECT_FALSE(h.shell->isVisible(gone)) << gone;

  h.pick(1);
  EXPECT_EQ(h.keys(), (QStringList{"10264501", " m102645010001"}));
  ASSERT_EQ(h.tree()->topLevelItemCount(), 1);
  EXPECT_EQ(h.tree()->topLevelItem(0)->text(0), "实例");
  EXPECT_EQ(h.st().highlight1, "实例");

  // The next retrieval replaces the buttons; the way back leaves the panel.
  h.boxText("字符串");
  h.batch().Command14_Click();
  ASSERT_TRUE(h.idle());
  EXPECT_EQ(h.shell->indexes("Option5"), QList<int>{0});
  EXPECT_EQ(h.batch().hits().cell(0, 2), "");
  h.click("Command25");
  EXPECT_FALSE(h.shell->isVisible("Frame18"));
  EXPECT_TRUE(h.shell->isVisible("Frame15"));
}

TEST(BatchOptions, ACancelOnTheBarDropsTheRetrieval) {
  Host h;
  h.click("Command9");
  h.boxText("数组 实例");
  h.batch().Command14_Click();
  ASSERT_TRUE(h.batch().retrieving());
  h.click("Picture4");
  EXPECT_FALSE(h.batch().retrieving());
  EXPECT_FALSE(h.locked());
  QTest::qWait(300);
  EXPECT_EQ(h.shell->tag("Frame18"), "");
  EXPECT_FALSE(h.shell->isVisible("Frame18"));
  EXPECT_TRUE(h.shell->isVisible("Frame15"));
}

TEST(BatchOptions, KeywordsTheRetrievalRefuses) {
  struct Case {
    const char* name;
    const char* text;
    QString message;
  };
  const Case cases[] = {
      {"empty", "", search::kNoKeywordsText},
      {"blanks only", "   ", search::kNoKeywordsText},
      {"one character", "数", search::kShortKeywordText},
      {"one short among long", "数组 a 实例", search::kShortKeywordText},
      {"quote", "数组 a'b", search::kRefusedText},
      {"bracket", "[数组", search::kRefusedText},
  };
  Host h;
  h.click("Command9");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::MessageRecorder rec;
    h.boxText(QString::fromUtf8(c.text));
    h.click("Command14");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, c.message);
    EXPECT_FALSE(h.batch().retrieving());
    EXPECT_FALSE(h.shell->isVisible("Frame21"));
    EXPECT_FALSE(h.locked());
    EXPECT_FALSE(h.shell->isVisible("Frame18"));
  }
}

TEST(BatchOptions, TheBoxGivesTenDistinctKeywordsAtMost) {
  EXPECT_EQ(search::batchKeywords(" 数组\t实例　字符串  "), (QStringList{"数组", "实例", "字符串"}));
  EXPECT_EQ(search::batchKeywords("a1 a1 b2"), (QStringList{"a1", "b2"}));
  QStringList eleven;
  for (int i = 0; i < 11; ++i) eleven << QStringLiteral("k%1").arg(i);
  EXPECT_EQ(search::batchKeywords(eleven.join(' ')), eleven.mid(0, 10));
}

TEST(BatchOptions, TybInTheTechnologyCentreDoesNothing) {
  Host h;
  h.shell->service<navigation::Sections>()->setLabel5("技术中心");
  h.st().tableref = "before";
  h.tree()->addTopLevelItem(new QTreeWidgetItem(QStringList{"留着"}));
  h.boxText("不存在的词");
  h.batch().tyb();
  EXPECT_EQ(h.st().tableref, "before");
  ASSERT_EQ(h.tree()->topLevelItemCount(), 1);
  EXPECT_EQ(h.tree()->topLevelItem(0)->text(0), "留着");
}

TEST(BatchOptions, TybWithoutMatchesShowsTheBareLevels) {
  Host h;
  h.shell->service<navigation::Sections>()->setLabel5("高级查询");
  h.boxText("不存在的词");
  h.batch().tyb();
  EXPECT_EQ(h.keys(), (QStringList{"a10264101", " a102641010001"}));
  EXPECT_EQ(h.st().label5, "技术中心");
  EXPECT_TRUE(h.st().tableref.endsWith(".jszx"));
  EXPECT_FALSE(h.st().treesql.contains("不存在的词"));
  EXPECT_FALSE(h.st().listsql.isEmpty());
  EXPECT_TRUE(h.shell->isVisible("TreeView1"));
  EXPECT_FALSE(h.shell->isVisible("datalist2"));
  EXPECT_TRUE(h.tree()->topLevelItem(0)->isExpanded());
  EXPECT_INVARIANTS(h.st(), h.g.sharedconn.get());
}

TEST(BatchOptions, TheFilteredTreeTakesTheBoxTextLiterally) {
  struct Case {
    const char* text;
    const char* hit;
    const char* miss;
  };
  Host h;
  for (const Case& c : {Case{"x_y", "a1026410100010003", "a1026410100010004"},
                        Case{"50%", "a1026410100010005", "a1026410100010006"}}) {
    SCOPED_TRACE(c.text);
    h.shell->service<navigation::Sections>()->setLabel5("高级查询");
    h.boxText(QString::fromUtf8(c.text));
    h.batch().tyb();
    EXPECT_TRUE(h.keys().contains("  " + QString::fromLatin1(c.hit)));
    EXPECT_FALSE(h.keys().contains("  " + QString::fromLatin1(c.miss)));
    // Label7_Click (no longer the hit-count line's click) builds the same
    // tree as "学习中心".
    h.tree()->clear();
    h.batch().Label7_Click();
    EXPECT_EQ(h.st().label5, "学习中心");
    EXPECT_TRUE(h.keys().contains("  " + QString::fromLatin1(c.hit)));
    EXPECT_FALSE(h.keys().contains("  " + QString::fromLatin1(c.miss)));
    EXPECT_TRUE(h.shell->navigated.last().endsWith("5999282828/0000001.jpg"));
    EXPECT_INVARIANTS(h.st(), h.g.sharedconn.get());
  }
}

TEST(BatchOptions, HoverOnTheScopeLabelStopsARunningAutomaticRun) {
  Host h;
  QTimer* timer5 = h.shell->timer("Timer5");
  const QPoint label = h.c("Label14")->mapTo(h.shell.get(), h.c("Label14")->rect().center());
  // No run: the pointer over the label leaves the bar and the lock alone.
  h.panel->advanced().showBar();
  h.panel->advanced().formenable("ok");
  QTest::mouseMove(h.shell.get(), label);
  EXPECT_TRUE(h.shell->isVisible("Frame21"));
  EXPECT_TRUE(h.locked());
  // A run: it stops where it stands, and the bar and the lock go with it.
  h.panel->advanced().batchmode = "00";
  timer5->start();
  QTest::mouseMove(h.shell.get(), QPoint(5, 5));
  QTest::mouseMove(h.shell.get(), label);
  EXPECT_FALSE(timer5->isActive());
  EXPECT_FALSE(h.shell->isVisible("Frame21"));
  EXPECT_FALSE(h.locked());
  EXPECT_FALSE(h.shell->service<search::Batch>()->offScreen());
}

// A batch retrieval whose table cannot be read says so, naming the file, and
// frees the window; twice in a row.
TEST(BatchOptions, ARetrievalThatFailsNamesTheFile) {
  Host h;
  testsupport::MessageRecorder rec;
  searchtest::openContent(h.root)->exec("drop table jszx");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    rec.messages.clear();
    h.click("Command9");
    h.boxText("数组");
    h.click("Command14");
    ASSERT_TRUE(h.idle());
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_TRUE(rec.messages[0].text.startsWith(QStringLiteral("无法完成批量检索："))) << rec.messages[0].text.toStdString();
    EXPECT_TRUE(rec.messages[0].text.contains(QLatin1String("tvcd.mdb")));
    EXPECT_FALSE(h.locked());
    EXPECT_FALSE(h.shell->isVisible("Frame21"));
  }
}
