// The links panel in the main window: the related-link panels that the
// record opener fills from demo-like link rows, a click on a label or an
// entry, the collapse, the fold and the label removal; favourites and notes
// driven with real input (add, list, open, delete, listed again after a
// restart); the note-button check box; the authoring tools and the
// maintenance shortcut.
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTimer>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "links/authoring.h"
#include "links/notes.h"
#include "panelfixture.h"
#include "platform/geometry.h"
#include "store/note.h"
#include "support/failuretext.h"

using linkstest::PanelWindow;
using links::LinkDb;

namespace {

// Records with titles, and the rows of a technology keyword with fifteen
// records, "MySQL" with three and an instance keyword with five, as the demo
// data root has them.
const QString kSqlInjection = "1026410200020001";  // jbmc 数据库, jbnr 表单处理
const QString kMysqlLower = "1026410200020002";    // jbmc mysql
const QString kTitledMysql = "1026410200020003";   // no keywords, titled MySQL
const QString kUnlinked = "1026410200020004";      // no keywords, a title no row holds
const QString kNotes = "1026110700010001";         // a course record for notes and favourites

struct Rec {
  const char* table;
  const char* code;
  const char* title;
};
const Rec kDatabaseRecords[] = {
    {"study", "1026112200010001", "数据库与数据表"},   {"study", "1026112200020003", "查询数据 SELECT"},
    {"study", "1026112200030001", "PDO 连接 MySQL"},  {"study", "1026112200030002", "执行查询 query 与 fetch"},
    {"study", "1026112200040002", "分页显示查询结果"}, {"jszx", "1026410200020001", "SQL 注入"},
    {"jszx", "1026410300020001", "减少数据库查询次数"}, {"cjxt", "1026312100020001", "创建与删除数据库"},
    {"cjxt", "1026312100040001", "EXPLAIN 分析查询"},  {"cjxt", "1026313000040002", "数据库操作类的封装"},
    {"slzx", "1026450300010001", "实例：学生信息管理"}, {"slzx", "1026450300020001", "实例：月度销售统计"},
    {"jqzx", "102661030001", "批量插入提高写入速度"},  {"jqzx", "102661030004", "快速统计表中记录数"},
    {"mkzx", "1026510100020001", "数字页码分页"},
};
const Rec kMysqlRecords[] = {
    {"cjxt", "1026312100010001", "安装数据库服务器"},
    {"study", "1026112200030001", "PDO 连接 MySQL"},
    {"cjxt", "1026312100040002", "慢查询日志"},
};
const Rec kFormRecords[] = {
    {"slzx", "1026450200010001", "实例：在线调查问卷"}, {"slzx", "1026450200010002", "实例：简易通讯录"},
    {"study", "1026111700030002", "获取表单数据 $_POST"}, {"study", "1026111700030003", "表单验证"},
    {"jszx", "1026410200020001", "SQL 注入"},
};

void fillLinks(linkstest::LinksRoot& r) {
  auto& b = r.root.builder();
  QSet<QString> added;
  auto record = [&](const Rec& rec, const QMap<QString, QString>& extra = {}) {
    if (added.contains(rec.code)) return;
    added.insert(rec.code);
    b.addRecord(rec.table, rec.code, QString::fromUtf8(rec.title), extra);
  };
  record({"jszx", "1026410200020001", "SQL 注入"}, {{"jbmc", "数据库"}, {"jbnr", "表单处理"}});
  record({"jszx", "1026410200020002", "字符集与 MySQL"}, {{"jbmc", "mysql"}});
  record({"jszx", "1026410200020003", "MySQL"});
  record({"jszx", "1026410200020004", "会话劫持与固定"});
  record({"study", "1026110700010001", "PHP 是什么"});
  std::vector<linkstest::LinkRowIn> tech, inst;
  for (const Rec& rec : kDatabaseRecords) {
    record(rec);
    tech.push_back({QStringLiteral("数据库"), QString::fromUtf8(rec.title), rec.code});
  }
  for (const Rec& rec : kMysqlRecords) {
    record(rec);
    tech.push_back({QStringLiteral("MySQL"), QString::fromUtf8(rec.title), rec.code});
  }
  for (const Rec& rec : kFormRecords) {
    record(rec);
    inst.push_back({QStringLiteral("表单处理"), QString::fromUtf8(rec.title), rec.code});
  }
  b.finish();
  r.addLinks(LinkDb::Technology, tech);
  r.addLinks(LinkDb::Instance, inst);
}

QStringList marked(const Rec* begin, const Rec* end) {
  QStringList out;
  for (const Rec* r = begin; r != end; ++r) out << links::kLabelMark + QString::fromUtf8(r->title);
  return out;
}

QStringList titles(const Rec* begin, const Rec* end) {
  QStringList out;
  for (const Rec* r = begin; r != end; ++r) out << QString::fromUtf8(r->title);
  return out;
}

}  // namespace

QStringList without(QStringList list, const QString& item) {
  list.removeAll(item);
  return list;
}

TEST(LinksPanel, OpeningARecordFillsThePanelsFromItsKeywordsOrItsTitle) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  struct Case {
    const char* name;
    QString code;
    QStringList labels;  // none: the label panel hidden
    QStringList list;    // when shown
    bool listShown;
  } cases[] = {
      // The record itself is none of its links.
      {"both keywords", kSqlInjection, without(marked(std::begin(kDatabaseRecords), std::end(kDatabaseRecords)), "■SQL 注入"),
       without(titles(std::begin(kFormRecords), std::end(kFormRecords)), "SQL 注入"), true},
      // The look-up ignores letter case; the instance part takes the title.
      {"a keyword in small letters", kMysqlLower, marked(std::begin(kMysqlRecords), std::end(kMysqlRecords)), {},
       false},
      {"the title for empty keywords", kTitledMysql, marked(std::begin(kMysqlRecords), std::end(kMysqlRecords)), {},
       false},
      {"nothing related", kUnlinked, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.shell->service<display::Records>()->gototree(c.code);
    EXPECT_EQ(w.st().shownrecord, c.code);
    EXPECT_EQ(w.shown("Picture14"), !c.labels.isEmpty());
    if (!c.labels.isEmpty()) {
      EXPECT_EQ(w.labels(), c.labels);
      EXPECT_EQ(w.st().linkson, 1);
      // Where the flow puts each label, and the panel that holds them.
      links::LabelFlowInput in;
      in.panelWidth = w.rect("Picture14").width;
      in.firstLeft = w.rect("Label32(0)").left;  // right of the collapse button
      in.barTop = w.rect("Picture11").top;
      in.barHeight = w.rect("Picture11").height;
      for (int i = 0; i < int(c.labels.size()); ++i)
        in.widths.push_back(w.rect(shell::controlKey("Label32", i)).width);
      const links::LabelFlow flow = links::flowLabels(in);
      for (int i = 0; i < int(c.labels.size()); ++i) {
        const shell::TwipRect r = w.rect(shell::controlKey("Label32", i));
        EXPECT_EQ((links::LabelPlace{r.left, r.top}), flow.labels[size_t(i)]) << i;
      }
      EXPECT_EQ(w.rect("Picture14").top, flow.panelTop);
      EXPECT_EQ(w.rect("Picture14").height, flow.panelHeight);
      EXPECT_EQ(w.shown("Label9"), flow.rows > 1);
      EXPECT_EQ(w.shown("Image4"), flow.rows > 1);
    } else {
      // The labels go 50 ms later.
      EXPECT_FALSE(w.shown("Label9"));
      EXPECT_TRUE(linkstest::waitFor([&] { return w.shell->indexes("Label32") == QList<int>{0}; }));
      EXPECT_FALSE(w.shown("Label32", 0));
    }
    // Without rows the list keeps its entries, hidden.
    if (c.listShown) {
      EXPECT_EQ(w.items("List6"), c.list);
    }
    EXPECT_EQ(w.shown("Picture12"), c.listShown);
    EXPECT_EQ(w.rect("Picture12").height, c.listShown ? int(c.list.size()) * 250 + 375 : links::kFoldedHeight);
    // The list's last entry shows whole in the panel.
    if (c.listShown) {
      EXPECT_LE(w.rect("List6").top + w.rect("List6").height, w.rect("Picture12").height);
      auto* list = w.c<QListWidget>("List6");
      EXPECT_LE(list->visualItemRect(list->item(list->count() - 1)).bottom(), list->viewport()->height() - 1);
    }
    EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
  }
  EXPECT_EQ(w.panel().related().techkeyword(), QStringLiteral("会话劫持与固定"));
  EXPECT_TRUE(messages.messages.empty());
}

TEST(LinksPanel, ALinkTitleIsShownAsText) {
  testsupport::MessageRecorder messages;
  const QString spoof = QStringLiteral("<font color=red>注入</font><a href=x>假链接</a><img src=/etc/x.png>");
  PanelWindow w([&](linkstest::LinksRoot& r) {
    r.addRecord("jszx", "1026410200020005", QStringLiteral("标记"), {{"jbmc", QStringLiteral("标记")}});
    r.addLinks(LinkDb::Technology, {{QStringLiteral("标记"), spoof, "1026410200020004"}});
  });
  w.shell->service<display::Records>()->gototree("1026410200020005");
  ASSERT_EQ(w.labels(), QStringList{links::kLabelMark + spoof});
  EXPECT_EQ(w.c<QLabel>("Label32", 0)->textFormat(), Qt::PlainText);
}

TEST(LinksPanel, OneRowOfLabelsWhereThePanelStands) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  const shell::TwipRect panel = w.rect("Picture14");
  w.panel().related().gosearnear("MYSQL");
  EXPECT_EQ(w.panel().related().techkeyword(), "mysql");
  EXPECT_EQ(w.labels(), marked(std::begin(kMysqlRecords), std::end(kMysqlRecords)));
  const int top = w.rect("Label32(0)").top;
  for (int i = 1; i < 3; ++i) {
    const shell::TwipRect prev = w.rect(shell::controlKey("Label32", i - 1));
    EXPECT_EQ(w.rect(shell::controlKey("Label32", i)).top, top);
    EXPECT_EQ(w.rect(shell::controlKey("Label32", i)).left, prev.left + prev.width + 200);
  }
  EXPECT_EQ(w.st().linkson, 1);
  // The panel is neither shown nor moved.
  EXPECT_FALSE(w.shown("Picture14"));
  EXPECT_EQ(w.rect("Picture14"), panel);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(LinksPanel, ClicksOnALabelOrAnEntryOpenTheirRecord) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  w.showForInput();
  w.st().recordtitle = QStringLiteral("上一条");
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  ASSERT_TRUE(w.shown("Picture14"));
  ASSERT_GT(w.labels().size(), 3);

  // A label: its title looked up under the panel's keyword.
  w.click("Label32", 3);
  EXPECT_EQ(w.lastOpened(), QString::fromUtf8(kDatabaseRecords[3].code));
  // That record's own title gave no links: the panel and its labels go.
  EXPECT_FALSE(w.shown("Picture14"));

  // The list entries of the instance panel act whatever linkson says.
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  w.st().linkson = 0;
  w.clickItem("List6", 2);
  EXPECT_EQ(w.lastOpened(), QString::fromUtf8(kFormRecords[2].code));

  // A label while linkson is 0 does nothing.
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  const QString before = w.lastOpened();
  w.st().linkson = 0;
  w.click("Label32", 1);
  EXPECT_EQ(w.lastOpened(), before);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(LinksPanel, CollapseFoldAndTheTreeTakingTheLabels) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  w.showForInput();
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  const shell::TwipRect expanded = w.rect("Picture14");
  const shell::TwipRect bar = w.rect("Picture11");
  ASSERT_GT(expanded.height, bar.height);
  const int firstTop = w.rect("Label32(0)").top;
  // The panel's own Resize placed its button and frame.
  ASSERT_TRUE(linkstest::waitFor([&] { return w.rect("Shape1").height == expanded.height - 20; }));
  EXPECT_EQ(w.rect("Shape1"), (shell::TwipRect{10, 10, expanded.width - 20, expanded.height - 20}));
  EXPECT_EQ(w.rect("Image4").left, 120);
  EXPECT_LT(w.rect("Image4").left + w.rect("Image4").width, w.rect("Label9").left);

  // Collapsed onto the bar, then expanded to exactly where it was, twice,
  // by clicks on the collapse button where the user sees it.
  const auto clickImage4 = [&] { w.click("Image4"); };
  for (int round = 0; round < 2; ++round) {
    clickImage4();
    EXPECT_EQ(w.rect("Picture14").top, bar.top);
    EXPECT_EQ(w.rect("Picture14").height, bar.height);
    EXPECT_EQ(w.rect("Label32(0)").top, firstTop - 400);
    EXPECT_FALSE(w.shown("Label9"));
    // Folded onto the bar it covers none of the bar's buttons ("编程人生"
    // lay under it), and it ends inside the bar.
    for (int i : w.shell->indexes("Picture16")) {
      if (!w.shown("Picture16", i)) continue;
      QWidget* button = w.c("Picture16", i);
      for (const QPoint at : {QPoint(1, 1), button->rect().center(), QPoint(button->width() - 2, button->height() - 2)})
        EXPECT_EQ(testsupport::coverAt(button, at), nullptr)
            << "Picture16(" << i << ") under " << testsupport::describe(testsupport::coverAt(button, at));
    }
    EXPECT_LE(w.rect("Picture14").left + w.rect("Picture14").width, bar.width);
    clickImage4();
    EXPECT_EQ(w.rect("Picture14"), expanded);
    EXPECT_EQ(w.rect("Label32(0)").top, firstTop);
    EXPECT_TRUE(w.shown("Label9"));
  }

  // The slide: down to 100 twips above the bar, and back where it stood.
  w.click("Label9");
  EXPECT_EQ(w.rect("Picture14").top, bar.top - 100);
  w.click("Label9");
  EXPECT_EQ(w.rect("Picture14").top, expanded.top);

  // The instance panel folds to 400 twips and unfolds to its list.
  const int unfolded = w.rect("Picture12").height;
  QWidget* instance = w.c("Picture12");
  testsupport::click(instance, QPoint(5, 5));
  EXPECT_EQ(w.rect("Picture12").height, links::kFoldedHeight);
  testsupport::click(instance, QPoint(5, 5));
  EXPECT_EQ(w.rect("Picture12").height, unfolded);

  // A press on the tree takes the labels and their panel.
  auto* tree = w.c<QTreeWidget>("TreeView1");
  QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(w.st().linkson, 0);
  EXPECT_EQ(w.shell->indexes("Label32"), QList<int>{0});
  EXPECT_FALSE(w.shown("Label32", 0));
  EXPECT_FALSE(w.shown("Picture14"));
  EXPECT_TRUE(messages.messages.empty());
}

TEST(LinksPanel, ABrokenLinkDatabaseIsSaidOnceNamingTheFile) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  ASSERT_TRUE(w.shown("Picture14"));
  // Another password on the technology link database.
  const QString file = links::linkDbPath(w.g.roots, LinkDb::Technology);
  QFile::remove(file);
  store::Database::create(file, QStringLiteral("another password"));

  w.shell->service<display::Records>()->gototree(kSqlInjection);
  w.shell->service<display::Records>()->gototree(kMysqlLower);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(testsupport::saysFailure(messages.messages[0].text, "读取相关链接", file));
  // No links are shown for the record, the instance panel still is.
  EXPECT_FALSE(w.shown("Picture14"));
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  EXPECT_TRUE(w.shown("Picture12"));
}

TEST(LinksPanel, FavouritesAddedOpenedDeletedAndListedAfterARestart) {
  testsupport::MessageRecorder messages;
  PanelWindow w([](linkstest::LinksRoot& r) {
    fillLinks(r);
    // A favourite of an earlier run, with an apostrophe in its name.
    auto db = store::Database::open(links::Favourites::pathIn(store::Roots::forProgramFolder(r.root.root())),
                                    testsupport::kContentPassword);
    db->run("insert into cellection (name, xxbh, cellname) values (?, ?, ?)", QStringLiteral("SQL 注入"), kSqlInjection,
            QStringLiteral("Tom's 收藏"));
  });
  w.showForInput();
  w.showPage("page.htm", "<p>第一段</p>\n<p>第二段</p>");
  w.shell->service<display::Records>()->gototree(kNotes);
  ASSERT_EQ(w.st().shownrecord, kNotes);
  // The record last chosen in the tree is another one: the favourite is the
  // record on screen.
  w.st().recordcode = kSqlInjection;

  // The panel lists the stored favourites when it first shows.
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(3));
  EXPECT_TRUE(w.shown("Frame22"));
  EXPECT_EQ(w.items("List3"), QStringList{QStringLiteral("Tom's 收藏")});
  EXPECT_FALSE(w.c("Command37")->isEnabled());

  // Refused: the development-resource tab, then a cancelled name.
  w.st().activetab = "2";
  w.clickAndWait("Command36");
  w.st().activetab = "0";
  messages.texts.push_back(std::nullopt);
  w.clickAndWait("Command36");
  // Added under the typed name; the box offered the record's title.
  messages.texts.push_back(QStringLiteral("入门第一课"));
  w.clickAndWait("Command36");
  ASSERT_EQ(messages.messages.size(), 2u);
  EXPECT_EQ(messages.messages[0].text, links::kFavAppMode);
  EXPECT_EQ(messages.messages[1].text, links::kFavEmptyName);
  ASSERT_EQ(messages.prompts.size(), 2u);
  EXPECT_EQ(messages.prompts[1].message.text, links::kFavNamePrompt);
  EXPECT_EQ(messages.prompts[1].message.title, links::kFavNameTitle);
  EXPECT_EQ(messages.prompts[1].defaultText, QStringLiteral("PHP 是什么"));
  EXPECT_EQ(w.items("List3"), (QStringList{QStringLiteral("Tom's 收藏"), QStringLiteral("入门第一课")}));
  auto favourites = store::Database::open(links::Favourites::pathIn(w.g.roots), testsupport::kContentPassword);
  EXPECT_EQ(favourites->scalar("select xxbh from cellection where cellname = ?", QStringLiteral("入门第一课")).toString(), kNotes);

  // A page without a line break is no record to keep.
  w.showPage("oneline.htm", "一行");
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  // From here a record with links is on screen: the favourites panel the
  // user opened stays over its link label panel (Picture14), and its
  // buttons take the clicks.
  w.clickAndWait("Command36");
  ASSERT_EQ(messages.messages.size(), 3u);
  EXPECT_EQ(messages.messages[2].text, links::kFavNoPage);

  // A click on an entry opens its record and enables the delete.
  w.clickItem("List3", 1);
  EXPECT_EQ(w.lastOpened(), kNotes);
  EXPECT_TRUE(w.c("Command37")->isEnabled());
  // Deleting the earlier run's entry takes its row, not the other.
  w.clickItem("List3", 0);
  EXPECT_EQ(w.lastOpened(), kSqlInjection);
  w.click("Command37");
  EXPECT_EQ(w.items("List3"), QStringList{QStringLiteral("入门第一课")});
  // Nothing is chosen after the delete: another click deletes nothing.
  w.click("Command37");
  EXPECT_EQ(w.items("List3"), QStringList{QStringLiteral("入门第一课")});
  EXPECT_EQ(messages.messages.size(), 3u);
  w.click("Command38");
  EXPECT_FALSE(w.shown("Frame22"));

  // The next start lists what is stored.
  w.start();
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(3));
  EXPECT_EQ(w.items("List3"), QStringList{QStringLiteral("入门第一课")});
  EXPECT_INVARIANTS(w.st(), w.g.sharedconn.get());
}

TEST(LinksPanel, NotesWrittenListedOpenedDeletedAndListedAfterARestart) {
  testsupport::MessageRecorder messages;
  PanelWindow w([](linkstest::LinksRoot& r) {
    fillLinks(r);
    // A note of an earlier run on the SQL record.
    auto db = store::Database::open(r.root.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword);
    db->run("update jszx set bz = ? where xxbh = ?", store::encodeNote(QStringLiteral("预处理语句\r\n绑定参数"), kSqlInjection),
            kSqlInjection);
  });
  w.showForInput();
  w.showPage("page.htm", "<p>第一段</p>\n<p>第二段</p>");
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(5));
  EXPECT_TRUE(w.shown("Frame24"));
  EXPECT_EQ(w.comboItems(), QStringList{QStringLiteral("SQL 注入")});

  // The note goes to the record selected in the tree.
  auto* tree = w.c<QTreeWidget>("TreeView1");
  tree->clear();
  auto* node = new QTreeWidgetItem(tree);
  node->setText(0, QStringLiteral("PHP 是什么"));
  node->setData(0, Qt::UserRole, "l" + kNotes);
  tree->setCurrentItem(node);
  auto* text = w.c<QPlainTextEdit>("Text9");
  text->setFocus();
  QTest::keyClicks(text, QStringLiteral("line one"));
  QTest::keyClick(text, Qt::Key_Return);
  QTest::keyClicks(text, QStringLiteral("two"));
  w.clickAndWait("Command44");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, links::kNoteAdded);
  EXPECT_EQ(w.comboItems(), (QStringList{QStringLiteral("SQL 注入"), QStringLiteral("PHP 是什么")}));
  EXPECT_EQ(w.st().recordcode, kNotes);
  EXPECT_EQ(text->toPlainText(), QString());
  EXPECT_EQ(w.shell->text("Text10"), QStringLiteral("PHP 是什么"));
  EXPECT_EQ(w.g.sharedconn->scalar("select bz from study where xxbh = ?", kNotes).toString(),
            store::encodeNote(QStringLiteral("line one\r\ntwo"), kNotes));

  // A choice from the list shows the note and opens its record.
  auto* combo = w.c<QComboBox>("Combo7");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_EQ(text->toPlainText(), QStringLiteral("预处理语句\n绑定参数"));
  EXPECT_EQ(w.lastOpened(), kSqlInjection);
  EXPECT_EQ(w.shell->text("Text10"), QStringLiteral("SQL 注入"));

  // Enter in the list starts a new note.
  QTest::keyClick(combo, Qt::Key_Return);
  EXPECT_EQ(text->toPlainText(), QString());
  EXPECT_TRUE(text->hasFocus());
  EXPECT_EQ(w.comboItems().size(), 2);

  // Deleted after the question; the earlier run's note stays listed.
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  ASSERT_EQ(combo->currentIndex(), 1);
  messages.answers.push_back(platform::Answer::Yes);
  w.click("Command43");
  ASSERT_EQ(messages.messages.size(), 2u);
  EXPECT_EQ(messages.messages[1].text, links::noteDeleteQuestion(QStringLiteral("PHP 是什么")));
  EXPECT_EQ(w.comboItems(), QStringList{QStringLiteral("SQL 注入")});
  EXPECT_EQ(w.g.sharedconn->scalar("select bz from study where xxbh = ?", kNotes).toString(), "e");
  // With no entry chosen the delete asks for one.
  w.click("Command43");
  ASSERT_EQ(messages.messages.size(), 3u);
  EXPECT_EQ(messages.messages[2].text, links::kNoteChooseEntry);
  w.click("Command42");
  EXPECT_FALSE(w.shown("Frame24"));

  w.start();
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(5));
  EXPECT_EQ(w.comboItems(), QStringList{QStringLiteral("SQL 注入")});
  // The toolbar shows one panel at a time.
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(3));
  EXPECT_FALSE(w.shown("Frame24"));
  EXPECT_TRUE(w.shown("Frame22"));
}

// A note on a data root whose content database cannot be written is said
// as the failed write naming that file, not as "请选择编写心得的记录"; the
// list and the typed text stay; a second try says nothing more. The
// database is made unwritable by a folder where its write journal goes,
// which stops root too.
TEST(LinksPanel, ANoteThatCannotBeWrittenNamesTheDatabase) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  const QString db = w.g.contentDbPath();
  ASSERT_TRUE(QDir().mkpath(db + "-journal"));
  w.showForInput();
  w.showPage("page.htm", "<p>第一段</p>\n<p>第二段</p>");
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(5));
  auto* tree = w.c<QTreeWidget>("TreeView1");
  tree->clear();
  auto* node = new QTreeWidgetItem(tree);
  node->setText(0, QStringLiteral("PHP 是什么"));
  node->setData(0, Qt::UserRole, "l" + kNotes);
  tree->setCurrentItem(node);
  const QStringList listed = w.comboItems();
  auto* text = w.c<QPlainTextEdit>("Text9");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    text->clear();
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("a note not written"));
    messages.messages.clear();
    w.clickAndWait("Command44");
    // Said once, not at every click (as the favourites' failed writes).
    ASSERT_EQ(messages.messages.size(), round == 0 ? 1u : 0u);
    if (round == 0) {
      const QString said = messages.messages[0].text;
      EXPECT_TRUE(said.startsWith(QStringLiteral("无法写入心得："))) << said.toStdString();
      EXPECT_TRUE(said.contains(QDir::toNativeSeparators(db))) << said.toStdString();
      EXPECT_FALSE(said.contains(links::kNoteNoRecord)) << said.toStdString();
    }
    EXPECT_EQ(w.comboItems(), listed);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("a note not written"));
  }
  QDir(db + "-journal").removeRecursively();
  EXPECT_EQ(w.g.sharedconn->scalar("select bz from study where xxbh = ?", kNotes).toString(), "");
}

TEST(LinksPanel, TheNoteButtonFlagChangesOnlyWhenItsFileIsWritten) {
  testsupport::MessageRecorder messages;
  PanelWindow w;
  w.showForInput();
  w.st().notebtnflag = "1";
  auto* box = w.c<QCheckBox>("option7");
  box->setChecked(true);
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(5));
  // Offered through the maintenance shortcut only.
  EXPECT_FALSE(w.shown("option7"));
  w.panel().authoring().toggleMaintenance();
  ASSERT_TRUE(box->isVisible());
  ASSERT_TRUE(box->isEnabled());

  w.click("option7");
  EXPECT_EQ(w.st().notebtnflag, "0");
  EXPECT_EQ(testsupport::readFile(links::noteFlagPath(w.g.roots)), "0\r\n");

  // The folder is a file now: the write fails, nothing changes.
  const QString folder = QFileInfo(links::noteFlagPath(w.g.roots)).path();
  ASSERT_TRUE(QDir(folder).removeRecursively());
  testsupport::writeFile(folder, "not a folder");
  w.click("option7");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].text.contains("779809876576.htm")) << messages.messages[0].text.toStdString();
  EXPECT_EQ(w.st().notebtnflag, "0");
  EXPECT_FALSE(box->isChecked());
}

TEST(LinksPanel, TheMaintenanceShortcutShowsTheAuthoringTools) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  w.showForInput();
  w.shell->service<display::Records>()->gototree(kSqlInjection);
  for (const char* c : {"Command56", "Command57", "Command16"}) EXPECT_FALSE(w.shown(c)) << c;
  QTest::keyClick(w.shell.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  for (const char* c : {"Command56", "Command57", "Command16"}) EXPECT_TRUE(w.shown(c)) << c;

  // The technology tools: the keywords of every table, the rows of one.
  w.click("Command56");
  EXPECT_EQ(w.panel().authoring().authormode(), 1);
  EXPECT_TRUE(w.shown("authorPanel"));
  EXPECT_EQ(w.c<QGroupBox>("authorPanel")->title(), QStringLiteral("技术关键字参数设置说明"));
  EXPECT_EQ(w.shell->text("authorNameLabel"), QStringLiteral("关联技术名称"));
  EXPECT_EQ(w.items("authorKeywords"), (QStringList{"MySQL", QStringLiteral("数据库")}));
  EXPECT_FALSE(w.c("Command56")->isEnabled());
  EXPECT_FALSE(w.c("Command57")->isEnabled());
  w.clickItem("authorKeywords", 0);
  EXPECT_EQ(w.items("authorNames"), titles(std::begin(kMysqlRecords), std::end(kMysqlRecords)));
  // The record's keyword box: fifteen rows warn, then list.
  EXPECT_EQ(w.shell->text("authorTechKeyword"), QStringLiteral("数据库"));
  w.click("authorFind");
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, links::kLinksEnough);
  EXPECT_EQ(w.items("authorNames").size(), 15);

  QTest::keyClick(w.shell.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  for (const char* c : {"Command56", "Command57", "Command16", "authorPanel"}) EXPECT_FALSE(w.shown(c)) << c;
}

// The favourites and notes panels share the page's corner: each toolbar
// item shows its panel and closes the other, every time it is used, and a
// record opened under the open panel leaves that panel shown over the
// labels that came up.
TEST(LinksPanel, TheFavouritesAndNotesPanelsTakeTurnsOverTheLabels) {
  testsupport::MessageRecorder messages;
  PanelWindow w(fillLinks);
  w.showForInput();
  struct Step {
    const char* name;
    int item;
    QString record;
    bool favourites, notes;
  } steps[] = {
      {"favourites", 3, kSqlInjection, true, false},
      {"notes after favourites", 5, kMysqlLower, false, true},
      {"favourites again", 3, kSqlInjection, true, false},
      {"notes again", 5, kMysqlLower, false, true},
      {"notes twice in a row", 5, kSqlInjection, false, true},
  };
  // Later among its siblings is higher on screen.
  auto stackPlace = [&](const char* name) {
    QWidget* c = w.c(name);
    return c->parentWidget()->children().indexOf(c);
  };
  for (const Step& c : steps) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(c.item));
    EXPECT_EQ(w.shown("Frame22"), c.favourites);
    EXPECT_EQ(w.shown("Frame24"), c.notes);
    w.shell->service<display::Records>()->gototree(c.record);
    ASSERT_TRUE(w.shown("Picture14"));
    EXPECT_EQ(w.shown("Frame22"), c.favourites);
    EXPECT_EQ(w.shown("Frame24"), c.notes);
    EXPECT_GT(stackPlace(c.favourites ? "Frame22" : "Frame24"), stackPlace("Picture14"));
  }
  EXPECT_TRUE(messages.messages.empty());
}

// The shortcut used again and again offers the note flag's check box and
// takes it away in step with the authoring tools.
TEST(LinksPanel, TheMaintenanceShortcutOffersTheNoteFlagEachTime) {
  PanelWindow w;
  w.showForInput();
  ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(5));
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const bool on = round % 2 == 0;
    QTest::keyClick(w.shell.get(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w.shown("Command56"), on);
    EXPECT_EQ(w.shown("option7"), on);
    EXPECT_EQ(w.c("option7")->isEnabled(), on);
  }
}

// The adds of the favourites and the notes wait for the page's answer: a
// window closed before the answer comes takes the waiting add with it.
TEST(LinksPanel, AnAddAnsweredAfterTheWindowIsGoneDoesNothing) {
  for (const char* button : {"Command36", "Command44"}) {
    SCOPED_TRACE(button);
    testsupport::MessageRecorder messages;
    PanelWindow w(fillLinks);
    w.showForInput();
    w.showPage("page.htm", "<p>第一段</p>");
    ASSERT_TRUE(frame::mainFrame(*w.shell).toolbarItem(QLatin1String(button) == "Command36" ? 3 : 5));
    w.click(button);
    w.shell.reset();
    EXPECT_TRUE(messages.messages.empty());
  }
}
