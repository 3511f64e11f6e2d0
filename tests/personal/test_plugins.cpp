// The plug-in records and their manager: codes, the user-row mark, the
// import of a document's text, the tab's tree after the manager closes and
// a plug-in's text in the page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "databuilder/plugindemo.h"
#include "navigation/service.h"
#include "personal/frm_cjgl.h"
#include "personal/plugins.h"
#include "personalfixture.h"
#include "platform/converter.h"
#include "platform/pageview.h"
#include "platform/sysfolder.h"
#include "store/database.h"
#include "support/click.h"
#include "support/fakeshell.h"
#include "support/fixture.h"
#include "support/wait.h"

using namespace personal;
using testsupport::MessageRecorder;
using testsupport::waitFor;

namespace {

// One row for the builder's "manth" table: a code and a name, plus three optional columns where an
// empty string means the column is not written.
struct Plug {
  const char* code;
  const char* name;
  const char* bb = "";      // "1": the user's
  const char* goback = "";
  const char* mark = "";
};

// Writes each row in the order given; an optional field is added to the extra map only when its
// first character is not the terminator, so a field left as "" adds no key at all rather than an
// empty value.
void addPlugins(databuilder::DataRootBuilder& b, std::initializer_list<Plug> rows) {
  for (const Plug& p : rows) {
    QMap<QString, QString> extra;
    if (*p.bb) extra.insert(QStringLiteral("bb"), QString::fromUtf8(p.bb));
    if (*p.goback) extra.insert(QStringLiteral("goback"), QString::fromUtf8(p.goback));
    if (*p.mark) extra.insert(QStringLiteral("mark"), QString::fromUtf8(p.mark));
    b.addRecord(QStringLiteral("manth"), QString::fromUtf8(p.code), QString::fromUtf8(p.name), extra);
  }
}

// A data root holding the rows, its shared connection open.
struct Rows {
  testsupport::DataRoot root;
  store::Globals g;
  explicit Rows(std::initializer_list<Plug> rows) {
    addPlugins(root.builder(), rows);
    // The globals are taken only after the builder has written the rows, so the shared connection
    // they hold sees every row.
    g = root.globals();
  }
  store::Database& db() { return *g.sharedconn; }
  // The functions under test get the table through this reference, while codes() below names the
  // table "manth" directly.
  QString manth() { return store::contentTableRef(g, QStringLiteral("manth")); }
  // The where text is spliced into the SQL as it stands, so callers pass a ready condition such as
  // "bb = '1'"; the default "1" keeps every row, and rows sharing a code each appear, in code
  // order.
  QStringList codes(const QString& where = QStringLiteral("1")) {
    QStringList out;
    store::Statement st = db().prepare(QStringLiteral("select xxbh from manth where ") + where + QStringLiteral(" order by xxbh"));
    while (st.next()) out << st.text(0);
    return out;
  }
};

// A converter of ours for the office suite's: it writes the text given
// for any document into the output folder under the input's base name.
QString textConverter(const QString& folder, const QByteArray& text) {
  // The script walks its arguments until one is left, which it takes as the input document, and
  // records the value that follows --outdir; it then writes the given text to that folder as the
  // input's base name with its last extension replaced by .txt, so report.docx gives report.txt.
  const QString path = folder + QStringLiteral("/converter");
  testsupport::writeFile(path, "#!/bin/sh\nwhile [ $# -gt 1 ]; do [ \"$1\" = --outdir ] && OUT=$2; shift; done\n"
                               "B=$(basename \"$1\"); printf '%s' '" + text + "' > \"$OUT/${B%.*}.txt\"\n");
  // The owner's execute bit is added so the path can be run directly as a program.
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
  return path;
}

}  // namespace

// ---- Codes

TEST(PluginCodes, FromTheHighestTwelveDigitCodeOfTheGroup) {
  // The group the save checks below work on.
  const QString g3 = QStringLiteral("80111203");
  // Each case builds its own data root, so no row of one case reaches another.
  struct Case {
    const char* why;
    std::initializer_list<Plug> rows;
    const char* group;
    const char* next;  // "" refused
  } cases[] = {
      {"an empty group: group + 0002", {}, "80111203", "801112030002"},
      {"a group of its root only: 0002, not the next group's root",
       {{"80111203", "测试类插件"}, {"80111204", "娱乐类插件"}, {"801112040001", "下一组"}}, "80111203", "801112030002"},
      {"after 0002: 0003", {{"80111203", "r"}, {"801112030002", "a"}}, "80111203", "801112030003"},
      {"after 0041: 0042", {{"801112030041", "a"}}, "80111203", "801112030042"},
      {"the highest, whatever the order of the rows", {{"801112030005", "a"}, {"801112030003", "b"}}, "80111203",
       "801112030006"},
      {"deeper codes, codes with letters and blanks around a code",
       {{"801112030007", "a"}, {"8011120300070009", "deeper"}, {"80111203abcd", "letters"}, {" 801112030008 ", "blanks"}},
       "80111203", "801112030009"},
      {"the serial 9999 is the last", {{"801112039999", "last"}}, "80111203", ""},
      {"a code of no group", {}, "80111209", ""},
  };
  // Fresh Rows per case; each case then checks the proposed code and that a reason is given
  // exactly when no code is proposed.
  for (const Case& c : cases) {
    Rows r(c.rows);
    // Only twelve-character codes of the group count toward the highest serial: in the case with
    // deeper codes, 8011120300070009 and 80111203abcd are passed over while " 801112030008 "
    // counts once trimmed, so 0008 is the highest and 0009 follows.
    const PluginCode next = nextPluginCode(r.db(), r.manth(), QString::fromLatin1(c.group));
    EXPECT_EQ(next.code, QString::fromLatin1(c.next)) << c.why;
    // *c.next != 0 is true for a non-empty expected code, so an empty reason must go with every
    // code given and a reason with every refusal.
    EXPECT_EQ(next.reason.isEmpty(), *c.next != 0) << c.why;
  }
  // Two saves in a row on a root-only group: 0002, then 0003, user rows.
  Rows r({{"80111203", "测试类插件"}, {"80111204", "娱乐类插件"}});
  // The four fields land as name, goback, mark and link, as the concatenation checked at 121
  // shows: 文字|/home/u/甲.txt|txt.
  EXPECT_EQ(savePlugin(r.db(), r.manth(), g3, {QStringLiteral("甲"), QStringLiteral("文字"), QStringLiteral("/home/u/甲.txt"), QStringLiteral("txt")}).code,
            "801112030002");
  // The first save raised the highest serial to 0002, so this one is given 0003.
  EXPECT_EQ(savePlugin(r.db(), r.manth(), g3, {QStringLiteral("乙"), QString(), QString(), QString()}).code, "801112030003");
  // Both saved rows carry the user mark bb = '1', while the two group roots do not.
  EXPECT_EQ(r.codes(QStringLiteral("bb = '1'")), QStringList({"801112030002", "801112030003"}));
  EXPECT_EQ(r.db().scalar(QStringLiteral("select goback || '|' || mark || '|' || link from manth where xxbh = '801112030002'")).toString(),
            QStringLiteral("文字|/home/u/甲.txt|txt"));
  // Each "is null" test gives 1 when true, so a sum of 2 means both goback and mark were stored as
  // null, not as empty text.
  EXPECT_EQ(r.db().scalar(QStringLiteral("select (goback is null) + (mark is null) from manth where xxbh = '801112030003'")).toInt(), 2)
      << "no text and no file: nothing stored for them";
  // Past 9999: refused, nothing stored.
  Rows full({{"801112039999", "last"}});
  // The group already holds serial 9999, so no code is left and the save returns an empty code.
  EXPECT_TRUE(savePlugin(full.db(), full.manth(), g3, {QStringLiteral("x"), {}, {}, {}}).code.isEmpty());
  // The refused save wrote nothing: the table still holds its one row.
  EXPECT_EQ(full.codes(), QStringList({"801112039999"}));
}

// A row counts as the user's only when its code matches exactly one row and that row's bb is "1".
TEST(PluginCodes, OnlyTheUsersOwnRowIsFoundForDeleting) {
  Rows r({{"801112020001", "附带的"},
          {"801112020002", "用户的", "1"},
          {"801112020003", "两行同号", "1"},
          {"801112020003", "两行同号", "1"},
          {"801112020004", "标记不是 1", "0"}});
  // Each case names a code, whether a user row should be found for it, and why.
  struct Case {
    const char* code;
    bool found;
    const char* why;
  } cases[] = {
      {"801112020001", false, "a row of the content database"},
      {"801112020002", true, "the user's row"},
      {"801112020003", false, "two rows share the code"},
      {"801112020004", false, "another mark"},
      {"80111202000_", false, "a pattern character is itself"},
      {"801112029999", false, "no row"},
  };
  // 80111202000_ would match 801112020001 to 801112020004 if the underscore were taken as a
  // pattern character; here it finds none.
  for (const Case& c : cases)
    EXPECT_EQ(userPluginRow(r.db(), r.manth(), QString::fromLatin1(c.code)).has_value(), c.found) << c.why;
  // The row found here is the one passed to both deletes below.
  const auto row = userPluginRow(r.db(), r.manth(), QStringLiteral("801112020002"));
  ASSERT_TRUE(row);
  // The first delete removes the row and reports true; the second finds nothing and reports false.
  EXPECT_TRUE(deletePlugin(r.db(), r.manth(), *row));
  EXPECT_FALSE(deletePlugin(r.db(), r.manth(), *row)) << "gone already";
  // Five rows less the one deleted leaves four; the two rows sharing 801112020003 both remain.
  EXPECT_EQ(r.codes().size(), 4);
}

// ---- The tab's tree

TEST(PluginTree, NodesByCodeLength) {
  // Each case gives rows as name and code and the nodes expected, in order, with parent as an
  // index into that same list (-1 for a top node).
  struct Case {
    const char* why;
    std::vector<std::pair<const char*, const char*>> rows;  // name, code
    std::vector<navigation::TreeNode> nodes;                // key, text, image, parent
  } cases[] = {
      {"a root and its plug-ins, trimmed",
       {{" 学习类插件 ", " 80111200 "}, {"正则", "801112000001"}, {"函数 ", "801112000002"}},
       {{"a80111200", "学习类插件", 1, -1}, {"a801112000001", "正则", 2, 0}, {"a801112000002", "函数", 2, 0}}},
      {"levels 3 to 5 under the node placed last one level up; 28 and 32 characters give none",
       {{"r", "80111200"}, {"p", "801112000001"}, {"l3", "8011120000010001"}, {"l4", "80111200000100010001"},
        {"l5", "801112000001000100010001"}, {"l6", "8011120000010001000100010001"},
        {"l7", "80111200000100010001000100010001"}, {"q", "801112000002"}},
       {{"a80111200", "r", 1, -1}, {"a801112000001", "p", 2, 0}, {"a8011120000010001", "l3", 3, 1},
        {"a80111200000100010001", "l4", 4, 2}, {"a801112000001000100010001", "l5", 4, 3}, {"a801112000002", "q", 2, 0}}},
      {"a plug-in without its group's root is a root of its own",
       {{"孤儿", "801112010001"}, {"同组", "801112010002"}},
       {{"a801112010001", "孤儿", 2, -1}, {"a801112010002", "同组", 2, -1}}},
      {"rows without a code or a title give no node",
       {{"r", "80111200"}, {"", "801112000001"}, {"  ", "801112000002"}, {"无号", ""}, {"p", "801112000003"}},
       {{"a80111200", "r", 1, -1}, {"a801112000003", "p", 2, 0}}},
  };
  // Each case is turned into PluginRow values that carry only the name and the code.
  for (const Case& c : cases) {
    std::vector<PluginRow> rows;
    for (const auto& [name, code] : c.rows) {
      PluginRow r;
      r.name = QString::fromUtf8(name);
      r.xxbh = QString::fromUtf8(code);
      rows.push_back(r);
    }
    // Keys are "a" plus the trimmed code; the image follows the code's length: 8 gives 1, 12 gives
    // 2, 16 gives 3, and 20 and 24 both give 4. In the second case l5 (24 characters) hangs under
    // node 3, l4, the node placed last one level up, while l6 and l7 give no node.
    const std::vector<navigation::TreeNode> got = pluginTreeNodes(rows);
    // The size is asserted first so the loop below never indexes past the end of either list.
    ASSERT_EQ(got.size(), c.nodes.size()) << c.why;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].key, c.nodes[i].key) << c.why << " node " << i;
      EXPECT_EQ(got[i].text, c.nodes[i].text) << c.why << " node " << i;
      EXPECT_EQ(got[i].image, c.nodes[i].image) << c.why << " node " << i;
      // An orphan keeps the image of its length (2) even though its parent is -1.
      EXPECT_EQ(got[i].parent, c.nodes[i].parent) << c.why << " node " << i;
    }
  }
  // The page of a record: the text is text, never markup.
  const QString page = QString::fromUtf8(pluginPage(QStringLiteral("<i>标题</i>"), QStringLiteral("<script>alert(1)</script> & 'x'")));
  EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
  EXPECT_FALSE(page.contains(QStringLiteral("<i>")));
  // <, > and & are written as entities while the single quote stays as it is.
  EXPECT_TRUE(page.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt; &amp; 'x'")));
}

// ---- The manager on its own

namespace {

// Opens the manager on a shown host and exposes it to FormDriver through form, so controls can be
// clicked by name.
struct ManagerFixture : testsupport::FormDriver {
  // Declared before services because members are built in declaration order and services is built
  // from rows.g.
  Rows rows;
  shell::Services services{rows.g};
  QWidget host;
  // Guarded pointer: it turns null once the manager deletes itself on exit, which the exit test
  // waits for.
  QPointer<frm_cjgl> m;
  // Counts calls of the callback the manager is given at construction, which it runs as it closes.
  int closed = 0;
  QTemporaryDir files;

  // The group is put into the shared state before the manager is built, so the manager opens on
  // it.
  explicit ManagerFixture(std::initializer_list<Plug> plugs, const char* group = "80111202") : rows(plugs) {
    services.state().plugingroup = QString::fromLatin1(group);
    host.resize(400, 300);
    host.show();
    m = new frm_cjgl(services, &host, [this] { ++closed; });
    form = m.data();
    m->show();
    // require stops the run if the window is not exposed within the wait budget.
    testsupport::require(QTest::qWaitForWindowExposed(m.data(), testsupport::waitBudgetMs()), "the window shown");
  }
  // Deleting through a null guarded pointer does nothing, so a manager already gone by its own
  // exit is not deleted twice.
  ~ManagerFixture() { delete m.data(); }
  // Writes the bytes, "x" by default, under the temporary folder and returns the full path.
  QString file(const QString& name, const QByteArray& bytes = "x") {
    const QString p = files.filePath(name);
    testsupport::writeFile(p, bytes);
    return p;
  }
  // The titles in the order of the list model's rows, so an index here is also a model row.
  QStringList titles() const {
    QStringList out;
    for (const PluginRow& r : m->listModel().rows()) out << r.name;
    return out;
  }
  // Clicks the centre of the row's first cell in viewport coordinates; the ASSERT returns early
  // when no row has the title.
  void clickRow(const QString& title) {
    const int row = int(titles().indexOf(title));
    ASSERT_GE(row, 0) << title.toStdString();
    QTableView* g = m->ctl<QTableView>("MSHFlexGrid1");
    testsupport::click(g->viewport(), g->visualRect(m->listModel().index(row, 0)).center());
  }
  // Imports a file through the dialog's stand-in and waits for its text.
  void import(const QString& path) {
    // The manager calls chooseFile in place of the file dialog; this one always answers the path
    // given.
    m->chooseFile = [path] { return path; };
    click(QStringLiteral("Command2"));
    // A real conversion ends by itself or at its own timeout.
    ASSERT_TRUE(waitFor([&] { return !m->converting(); }, personaltest::conversionWaitMs()));
  }
};

}  // namespace

// The group opened on, 80111206, has no rows, while the rows given sit in 80111202 and 80111203.
TEST(PluginManager, OpensOnTheGroupWithItsRecords) {
  ManagerFixture f({{"80111202", "管理类插件"}, {"801112020001", "学习计划表"}, {"801112030001", "别的组"}},
                   "80111206");
  EXPECT_EQ(f.m->windowTitle(), QStringLiteral("数字插件"));
  EXPECT_EQ(f.m->windowModality(), Qt::WindowModal);
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text1")->text(), QStringLiteral("面试类插件"));
  EXPECT_FALSE(f.m->ctl<QLineEdit>("Text1")->isEnabled());
  EXPECT_FALSE(f.m->ctl<QLineEdit>("Text21")->isEnabled());
  EXPECT_TRUE(f.m->ctl<QTextEdit>("RichTextBox26")->isEnabled());
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command25")->isEnabled());
  // Import, save, delete and exit are open at the start while cancel (Command25) is not.
  for (QPushButton* b : {f.m->ctl<QPushButton>("Command2"), f.m->ctl<QPushButton>("Command24"), f.m->ctl<QPushButton>("Command26"), f.m->ctl<QPushButton>("Command6")}) EXPECT_TRUE(b->isEnabled());
  EXPECT_TRUE(f.titles().isEmpty()) << "group 80111206 holds no row";
  // Of the grid's six columns only column 0 is visible.
  for (int c = 0; c < 6; ++c) EXPECT_EQ(f.m->ctl<QTableView>("MSHFlexGrid1")->isColumnHidden(c), c != 0) << "only the titles show";
  // The exit: the window goes and hands back once.
  f.click(QStringLiteral("Command6"));
  // The manager deletes itself on exit, which nulls the guarded pointer.
  ASSERT_TRUE(waitFor([&] { return f.m.isNull(); }));
  EXPECT_EQ(f.closed, 1);
}

// Starts from a group root and two content rows, none of them the user's.
TEST(PluginManager, SavesDeletesConfirmsAndCancels) {
  ManagerFixture f({{"80111202", "管理类插件"}, {"801112020001", "学习计划表"}, {"801112020002", "读书笔记整理"}});
  EXPECT_EQ(f.titles(), QStringList({"管理类插件", "学习计划表", "读书笔记整理"}));
  {
    MessageRecorder m;
    // Both clicks fail their checks and each gives one message, in click order, while storing
    // nothing.
    f.click(QStringLiteral("Command24"));  // nothing imported: no title
    f.click(QStringLiteral("Command26"));  // no row clicked
    ASSERT_EQ(m.messages.size(), 2u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("必须输入类别数据,请输入后保存!!"));
    EXPECT_EQ(m.messages[1].text, QStringLiteral("请在表格中选择要删除的数据,再进行删除!!!"));
  }
  // Neither failed click wrote a row.
  EXPECT_EQ(f.rows.codes().size(), 3);
  // Two records in a row, from files that are not documents.
  for (const char* name : {"计算器.exe", "tool.exe"}) {
    f.import(f.file(QString::fromUtf8(name)));
    // The link is the extension in lower case, without the dot.
    EXPECT_EQ(f.m->linkext, "exe");
    EXPECT_TRUE(f.m->ctl<QPushButton>("Command24")->isEnabled() && f.m->ctl<QPushButton>("Command25")->isEnabled() && f.m->ctl<QLineEdit>("Text21")->isEnabled());
    f.m->ctl<QTextEdit>("RichTextBox26")->setPlainText(QStringLiteral("说明"));
    MessageRecorder m;
    f.click(QStringLiteral("Command24"));
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("保存成功!!"));
    // The cancel steps after the save.
    EXPECT_TRUE(f.m->ctl<QLineEdit>("Text21")->text().isEmpty());
    EXPECT_TRUE(f.m->ctl<QLineEdit>("Text21")->isEnabled());
    EXPECT_FALSE(f.m->ctl<QTextEdit>("RichTextBox26")->isEnabled());
    EXPECT_FALSE(f.m->ctl<QPushButton>("Command24")->isEnabled());
    EXPECT_FALSE(f.m->ctl<QPushButton>("Command25")->isEnabled());
  }
  // Each import took the file's base name as the title, which the save stored as the row's name.
  EXPECT_EQ(f.titles(), QStringList({"管理类插件", "学习计划表", "读书笔记整理", "计算器", "tool"}));
  // The highest serial was 0002, so the two saves got 0003 and 0004, both marked as the user's.
  EXPECT_EQ(f.rows.codes(QStringLiteral("bb = '1'")), QStringList({"801112020003", "801112020004"}));

  // One recorder for the rest of the checks, so message indexes below count from here.
  MessageRecorder m;
  // A record of the content database: refused, twice (the selection stays).
  f.clickRow(QStringLiteral("学习计划表"));
  // The click stores the row's code as the selection.
  EXPECT_EQ(f.m->selectedcode, "801112020001");
  f.click(QStringLiteral("Command26"));
  // The refusal leaves the selection in place, so the second click gives the same message again.
  f.click(QStringLiteral("Command26"));
  ASSERT_EQ(m.messages.size(), 2u);
  for (const platform::Message& msg : m.messages)
    EXPECT_EQ(msg.text, QStringLiteral("要删除的记录为Quorvix附带的数字插件程序,不能被删除!!!"));
  // The user's record: Cancel keeps it and the selection, OK deletes it.
  f.clickRow(QStringLiteral("tool"));
  // The answers are used in the order asked: Cancel for the first question, Ok for the second.
  m.answers = {platform::Answer::Cancel, platform::Answer::Ok};
  f.click(QStringLiteral("Command26"));
  // Cancel deleted nothing and kept the selection, 801112020004.
  EXPECT_EQ(f.rows.codes().size(), 5);
  EXPECT_EQ(f.m->selectedcode, "801112020004");
  f.click(QStringLiteral("Command26"));
  // Two refusals and two questions: messages[2] is the first question, which the checks below look
  // at.
  ASSERT_EQ(m.messages.size(), 4u);
  EXPECT_EQ(m.messages[2].text, QStringLiteral("删除该条数据将会将该条数据关联的所有资源信息删除，确认删除该条数据吗?"));
  EXPECT_EQ(m.messages[2].buttons, platform::Buttons::OkCancel);
  EXPECT_EQ(m.messages[2].title, QStringLiteral("资源管理"));
  // Only 801112020004 was deleted; the other user row stays.
  EXPECT_EQ(f.rows.codes(QStringLiteral("bb = '1'")), QStringList({"801112020003"}));
  // A delete clears the selection, which is why the next delete asks for a row.
  EXPECT_TRUE(f.m->selectedcode.isEmpty());
  EXPECT_FALSE(f.titles().contains(QStringLiteral("tool")));
  // Deleting again asks for a row first.
  f.click(QStringLiteral("Command26"));
  ASSERT_EQ(m.messages.size(), 5u);
  EXPECT_EQ(m.messages[4].text, QStringLiteral("请在表格中选择要删除的数据,再进行删除!!!"));
  // The deleted record's code is taken by the next one.
  f.import(f.file(QStringLiteral("again.exe")));
  f.click(QStringLiteral("Command24"));
  EXPECT_EQ(f.rows.codes(QStringLiteral("bb = '1'")), QStringList({"801112020003", "801112020004"}));
  // Cancel: title and text emptied, the buttons back.
  f.import(f.file(QStringLiteral("more.exe")));
  f.click(QStringLiteral("Command25"));
  EXPECT_TRUE(f.m->ctl<QLineEdit>("Text21")->text().isEmpty());
  EXPECT_TRUE(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().isEmpty());
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command24")->isEnabled());
  EXPECT_TRUE(f.m->ctl<QPushButton>("Command26")->isEnabled());
  EXPECT_EQ(f.rows.codes().size(), 5) << "a cancel stores nothing";
}

// Every document through the converter gets the same text here, whatever the file holds.
TEST(PluginManager, ImportTakesTheTitleAndADocumentsText) {
  ManagerFixture f({{"80111202", "管理类插件"}});
  // The manager runs this program in place of the office suite's.
  f.m->converterProgram = textConverter(f.files.path(), "转换得到的文字");
  struct Case {
    const char* why;
    QString path;
    const char* title;
    const char* link;
    const char* text;  // the content box after the import (nullptr: kept)
    bool listEnabled;
  } cases[] = {
      {"a text file is read by our own code", f.file(QStringLiteral("notes.txt"), "笔记的内容"), "notes", "txt", "笔记的内容", false},
      {"the extension in capitals is the same", f.file(QStringLiteral("NOTES.TXT"), "大写的笔记"), "NOTES", "txt", "大写的笔记", false},
      {"a .docx through the converter, the title without .docx", f.file(QStringLiteral("report.docx"), "PK\x03\x04 zip"), "report",
       "docx", "转换得到的文字", false},
      {"a program keeps the content box", f.file(QStringLiteral("tool.exe")), "tool", "exe", nullptr, true},
      {"a short name loses only its extension", f.file(QStringLiteral("a.b/x.c")), "x", "c", nullptr, true},
  };
  // Each case starts from a cancelled state with a known text in the content box, so a kept box
  // shows as 原来的文字.
  for (const Case& c : cases) {
    f.m->cancel();
    f.m->ctl<QTextEdit>("RichTextBox26")->setPlainText(QStringLiteral("原来的文字"));
    // Text files and documents disable the list while their text is in the box; other files leave
    // it enabled.
    f.import(c.path);
    EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), QString::fromUtf8(c.title)) << c.why;
    EXPECT_EQ(f.m->markpath, c.path) << c.why;
    // Case by case: NOTES.TXT gives title NOTES and link txt; a.b/x.c gives title x and link c,
    // the dot in the folder name playing no part.
    EXPECT_EQ(f.m->linkext, QString::fromLatin1(c.link)) << c.why;
    EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QString::fromUtf8(c.text ? c.text : "原来的文字")) << c.why;
    EXPECT_EQ(f.m->ctl<QTableView>("MSHFlexGrid1")->isEnabled(), c.listEnabled) << c.why;
    EXPECT_TRUE(f.m->ctl<QPushButton>("Command24")->isEnabled()) << c.why;
  }
  // The dialog cancelled: nothing changes.
  f.m->chooseFile = [] { return QString(); };
  f.click(QStringLiteral("Command2"));
  // The title is still "x", left by the last case of the table.
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), "x");
  // A document that cannot be read: said, naming it; nothing imported.
  f.m->cancel();
  MessageRecorder m;
  const QString bad = f.file(QStringLiteral("坏的.doc"), "not a word document");
  f.import(bad);
  ASSERT_EQ(m.messages.size(), 1u);
  // The one message names the unreadable document.
  EXPECT_TRUE(m.messages[0].text.contains(QStringLiteral("坏的.doc")));
  EXPECT_TRUE(f.m->ctl<QLineEdit>("Text21")->text().isEmpty());
  // The failed import leaves the mark path on something other than the bad file.
  EXPECT_NE(f.m->markpath, bad);
  EXPECT_TRUE(f.m->ctl<QTableView>("MSHFlexGrid1")->isEnabled());
  EXPECT_FALSE(f.m->ctl<QPushButton>("Command24")->isEnabled());
  // The saved record holds what the import gave.
  f.import(cases[0].path);
  // Return in the content box moves the focus to the save button instead of adding a line.
  QTest::keyClick(f.m->ctl<QTextEdit>("RichTextBox26"), Qt::Key_Return);
  EXPECT_EQ(f.m->focusWidget(), f.m->ctl<QPushButton>("Command24")) << "Enter in the content box goes to 保存";
  f.click(QStringLiteral("Command24"));
  // The stored row joins name, goback, link and bb: the title, the file's text, its extension and
  // the user mark.
  EXPECT_EQ(f.rows.db().scalar(QStringLiteral("select name || '|' || goback || '|' || link || '|' || bb from manth where xxbh = '801112020002'")).toString(),
            QStringLiteral("notes|笔记的内容|txt|1"));
}

// Enter fires no button from the title box (the dialog has no default
// button); Enter in the content box goes to 保存, and Enter there saves.
// While a document is read the content box says so. The list's one column
// is headed by what it shows.
TEST(PluginManager, EnterAndTheReadingNotice) {
  ManagerFixture f({{"80111202", "管理类插件"}, {"801112020001", "学习计划表"}});
  // The header of column 0, the only one shown.
  EXPECT_EQ(f.m->ctl<QTableView>("MSHFlexGrid1")->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("标题"));
  // A converter that waits until the test lets it go.
  const QString gate = f.files.filePath(QStringLiteral("gate"));
  // The script spins until the gate exists, then writes the document's text under the output
  // folder.
  f.m->converterProgram = personaltest::fakeConverter(
      f.files, QStringLiteral("while [ ! -e '%1' ]; do sleep 0.05; done; printf '文档的文字' > \"$OUT/$BASE.txt\"").arg(gate));
  int dialogs = 0;
  // Two rounds, so the reading notice and the Enter rules hold for a second import in the same
  // window too.
  for (int round = 0; round < 2; ++round) {
    const QString doc = f.file(QStringLiteral("说明%1.rtf").arg(round), "{\\rtf1 x}");
    // Removed at the start of each round so the conversion started below blocks until the gate is
    // written.
    QFile::remove(gate);
    // Captures doc by reference; it is called during the click below, while doc is still alive.
    // Each call counts one dialog.
    f.m->chooseFile = [&] {
      ++dialogs;
      return doc;
    };
    f.click(QStringLiteral("Command2"));
    // The gate is absent, so the conversion must still be running when the click returns.
    ASSERT_TRUE(f.m->converting());
    // While the conversion runs the content box holds the reading notice.
    EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("正在读取文档，请稍候……")) << "round " << round + 1;
    // Writing the gate lets the converter finish and write the document's text.
    testsupport::writeFile(gate, "go");
    ASSERT_TRUE(waitFor([&] { return !f.m->converting(); }, personaltest::conversionWaitMs()));
    EXPECT_EQ(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QStringLiteral("文档的文字"));
    // Enter in the title box: nothing fires (no dialog, no save, no delete).
    f.m->ctl<QLineEdit>("Text21")->setFocus();
    // The row count before the Enter keys, to check below that they stored nothing.
    const int rows = int(f.rows.codes().size());
    {
      MessageRecorder m;
      QTest::keyClick(f.m->ctl<QLineEdit>("Text21"), Qt::Key_Return);
      // The keypad Enter is checked as well as Return.
      QTest::keyClick(f.m->ctl<QLineEdit>("Text21"), Qt::Key_Enter, Qt::KeypadModifier);
      EXPECT_TRUE(m.messages.empty());
    }
    // Only the Command2 click of each round opened the dialog, so after round r it ran r + 1
    // times.
    EXPECT_EQ(dialogs, round + 1) << "Enter in the title box opened the file dialog";
    EXPECT_EQ(int(f.rows.codes().size()), rows);
    EXPECT_TRUE(f.m->isVisible());
    // Enter in the content box, then Enter on 保存: stored.
    f.m->ctl<QTextEdit>("RichTextBox26")->setFocus();
    QTest::keyClick(f.m->ctl<QTextEdit>("RichTextBox26"), Qt::Key_Return);
    // ASSERT because the Return below goes to this button.
    ASSERT_EQ(f.m->focusWidget(), f.m->ctl<QPushButton>("Command24"));
    MessageRecorder m;
    // Return on the focused save button saves, giving exactly one message and one new row.
    QTest::keyClick(f.m->ctl<QPushButton>("Command24"), Qt::Key_Return);
    ASSERT_EQ(m.messages.size(), 1u);
    EXPECT_EQ(m.messages[0].text, QStringLiteral("保存成功!!"));
    EXPECT_EQ(int(f.rows.codes().size()), rows + 1);
  }
}

TEST(PluginManager, ARealDocumentsTextComesFromTheConverter) {
  // The check needs the office suite's converter program and is skipped where it is not found.
  if (platform::DocumentConverter::findProgram().isEmpty())
    GTEST_SKIP() << "the office suite's converter (soffice, package libreoffice-writer-nogui) is not installed";
  // No rows: the group opened on holds nothing, so the list is empty.
  ManagerFixture f({});
  // A small RTF document whose text the converter extracts.
  f.import(f.file(QStringLiteral("说明.rtf"), "{\\rtf1\\ansi PHP plug-in notes\\par}"));
  EXPECT_EQ(f.m->ctl<QLineEdit>("Text21")->text(), QStringLiteral("说明"));
  EXPECT_TRUE(f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().contains(QStringLiteral("PHP plug-in notes")))
      << f.m->ctl<QTextEdit>("RichTextBox26")->toPlainText().toStdString();
}

// ---- On the main window

namespace {

// Builds a fake main window with the navigation, display and personal panels and opens the plug-in
// tab as the user would.
struct TabFixture : testsupport::FormDriver {
  testsupport::DataRoot root;
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;
  QTreeWidget* tree = nullptr;
  QTemporaryDir files;

  // Rows are written before the globals are taken, as in Rows.
  explicit TabFixture(std::initializer_list<Plug> plugs) {
    addPlugins(root.builder(), plugs);
    g = root.globals();
    // The plugin tab: its tree, the page its records open in, and the manager.
    shell = std::make_unique<testsupport::FakeShell>(
        g, mainwindow::PanelKind::Navigation | mainwindow::PanelKind::Display | mainwindow::PanelKind::Personal);
    form = shell.get();
    // setlabelall runs before the tree is looked up and the window is shown.
    shell->panels().navigation->setlabelall();
    tree = shell->ctl<QTreeWidget>(QStringLiteral("TreeView1"));
    shell->show();
    // The panes, as the start-up shows them.
    shell->show(QStringLiteral("usekz"));
    testsupport::require(QTest::qWaitForWindowExposed(shell.get(), testsupport::waitBudgetMs()), "the window shown");
    // The layout rules run only after the window is exposed.
    shell->mainLayout().windowRules();
    shell->applyLayout();
    // The plug-in tab, as its click opens it.
    shell->panels().navigation->Image9_Click(3);
  }
  personal::Panel& panel() { return *shell->panels().personal; }
  // Switching a section sets the group the tab works on.
  void section(int index) { shell->service<navigation::Sections>()->switchSection(index); }
  // The first manager among the shell's children, null once it is gone.
  frm_cjgl* manager() const { return shell->findChild<frm_cjgl*>(); }
  // Node keys in the iterator's order, each parent before its children.
  QStringList keys() const {
    QStringList out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) out << (*it)->data(0, shell::kNodeKeyRole).toString();
    return out;
  }
  QTreeWidgetItem* item(const QString& key) const {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, shell::kNodeKeyRole).toString() == key) return *it;
    return nullptr;
  }
  // A click on a title of the sub-section row through the main window's
  // own window, as the platform delivers it (a blocked window drops it).
  void clickTitleThroughWindow(int index) {
    QWidget* label = shell->control(QStringLiteral("Label1"), index);
    QTest::mouseClick(shell->windowHandle(), Qt::LeftButton, {}, label->mapTo(shell.get(), label->rect().center()));
    // Delivers the queued click before the caller checks the state.
    QCoreApplication::processEvents();
  }
};

}  // namespace

// Section 1 gives group 80111201, holding its root and two plug-ins.
TEST(PluginTab, TheTreeShowsANewRecordAfterTheManagerCloses) {
  TabFixture f({{"80111201", "工具类插件"}, {"801112010001", "时间戳转换工具"}, {"801112010002", "Base64 编码解码"}});
  // The switch sets the shared group that the manager then opens on.
  f.section(1);
  ASSERT_EQ(f.shell->state().plugingroup, "80111201");
  const QString tool = f.files.filePath(QStringLiteral("颜色值转换.exe"));
  testsupport::writeFile(tool, "x");
  // Two rounds check that the manager opens again and the tree is rebuilt each time.
  for (int round = 0; round < 2; ++round) {  // twice in a row
    SCOPED_TRACE(round);
    // Commandcj1 opens the manager as a child of the main window.
    f.click(QStringLiteral("Commandcj1"));
    frm_cjgl* m = f.manager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m, testsupport::waitBudgetMs()));
    EXPECT_EQ(m->ctl<QLineEdit>("Text1")->text(), QStringLiteral("工具类插件"));
    // While the manager is open the panel's tag names the open state as "1".
    EXPECT_EQ(f.panel().pluginTag(), "1");
    // The main window takes no input meanwhile: a click on another
    // sub-section's title is dropped.
    f.clickTitleThroughWindow(3);
    EXPECT_EQ(f.shell->state().activesection, 1);
    EXPECT_EQ(f.shell->state().plugingroup, "80111201");
    // Always answers the same program, so each round saves a new row titled 颜色值转换.
    m->chooseFile = [&] { return tool; };
    testsupport::click(m->ctl<QPushButton>("Command2"));
    MessageRecorder saved;
    testsupport::click(m->ctl<QPushButton>("Command24"));
    ASSERT_EQ(saved.messages.size(), 1u);
    // The tree is rebuilt when the manager goes.
    EXPECT_EQ(f.keys().size(), 3 + round);
    testsupport::click(m->ctl<QPushButton>("Command6"));
    ASSERT_TRUE(waitFor([&] { return f.manager() == nullptr; }));
    // The group had serials 0001 and 0002, so round 0 saves 0003 and round 1 saves 0004.
    const QString key = QStringLiteral("a80111201000%1").arg(3 + round);
    QTreeWidgetItem* added = f.item(key);
    ASSERT_NE(added, nullptr) << f.keys().join(u' ').toStdString();
    EXPECT_EQ(added->text(0), QStringLiteral("颜色值转换"));
    // One node more than before the manager closed.
    EXPECT_EQ(f.keys().size(), 4 + round);
    EXPECT_TRUE(f.tree->topLevelItem(0)->isExpanded()) << "node 1 open";
    EXPECT_EQ(f.tree->currentItem(), f.tree->topLevelItem(0)) << "node 1 selected for group 1";
    EXPECT_FALSE(f.tree->isHidden());
    // The last enable state the shell recorded turns the main window back on.
    EXPECT_EQ(f.shell->enables.back(), true);
  }
  // Unblocked again: the same click switches.
  f.clickTitleThroughWindow(3);
  EXPECT_EQ(f.shell->state().activesection, 3);
}

// Two groups with a plug-in each; section 4 opens on a group with no rows.
TEST(PluginTab, TheRebuildFollowsTheGroupTheManagerWasOpenedOn) {
  TabFixture f({{"80111203", "测试类插件"}, {"801112030001", "PHP 基础知识测验"},
                {"80111206", "面试类插件"}, {"801112060001", "PHP 面试题精选"}});
  // Before any opening the Tag names no group: the tree keeps its nodes.
  f.section(3);
  const QStringList before = f.keys();
  // Hiding the tree and rebuilding before any manager was opened leaves the nodes as they were and
  // shows the tree again.
  f.shell->service<navigation::Sections>()->showTree(false);
  f.panel().treeviewchaage();
  EXPECT_EQ(f.keys(), before);
  EXPECT_FALSE(f.tree->isHidden());
  struct Case {
    int section;
    const char* group;
    QStringList keys;
    bool selected;
  } cases[] = {
      {3, "80111203", {"a80111203", "a801112030001"}, false},
      {6, "80111206", {"a80111206", "a801112060001"}, true},
      {4, "80111204", {}, false},  // no records: an empty tree, shown
  };
  // For each section the manager is opened and closed, and the tree is rebuilt for the group it
  // opened on.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    f.section(c.section);
    // Cleared first so every node seen afterwards comes from the rebuild.
    f.tree->clear();
    ASSERT_NE(f.panel().openPlugins(), nullptr);
    // The group is cleared while the manager is open; after closing it holds the group the manager
    // opened on again, and the rebuild follows that group.
    f.shell->state().plugingroup.clear();
    // Escape goes as the close box does.
    if (c.section == 6) QTest::keyClick(f.manager(), Qt::Key_Escape);
    else f.manager()->close();
    ASSERT_TRUE(waitFor([&] { return f.manager() == nullptr; }));
    EXPECT_EQ(f.shell->state().plugingroup, QString::fromLatin1(c.group));
    // Section 4 gives no nodes, yet the tree stays shown.
    EXPECT_EQ(f.keys(), c.keys);
    EXPECT_FALSE(f.tree->isHidden());
    if (!c.keys.isEmpty()) {
      EXPECT_TRUE(f.tree->topLevelItem(0)->isExpanded());
      // Only section 6 leaves the first top node current.
      EXPECT_EQ(f.tree->currentItem() == f.tree->topLevelItem(0), c.selected);
    }
  }
}

// The manager is a child of the main window: it goes with the window, and
// its closing runs nothing of the panel that went first.
TEST(PluginTab, TheManagerGoesWithTheMainWindow) {
  // The manager is opened as a child of the main window.
  TabFixture f({{"80111202", "管理类插件"}, {"801112020001", "学习计划表"}});
  f.section(2);
  QPointer<frm_cjgl> manager = f.panel().openPlugins();
  ASSERT_FALSE(manager.isNull());
  // Destroying the main window deletes its children, the manager among them, which nulls the
  // guarded pointer.
  f.shell.reset();
  EXPECT_TRUE(manager.isNull());
  // Runs any deferred deletions still queued before the fixture goes.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Group 80111205 gets over twenty thousand rows so the rebuilt tree can be counted.
TEST(PluginTab, NoRowLimit) {
  TabFixture f({{"80111205", "游戏类插件"}});
  {
    store::Database& db = *f.g.sharedconn;
    // One transaction for every insert, committed once at the end.
    store::Database::Transaction tx(db);
    store::Statement st = db.prepare(QStringLiteral("insert into manth (xxbh, name) values (?, ?)"));
    // i = 42 gives 801112050042: a twelve-character plug-in code under the root.
    for (int i = 1; i <= 9999; ++i) {
      st.reset();
      // The prepared statement is reset before each bind and run so it can be used again.
      st.bind(1, QStringLiteral("80111205%1").arg(i, 4, 10, QLatin1Char('0'))).bind(2, QStringLiteral("游戏 %1").arg(i));
      st.run();
    }
    // Deeper rows past 20,000 in all.
    for (int i = 1; i <= 10005; ++i) {
      st.reset();
      st.bind(1, QStringLiteral("801112059999%1").arg(i % 10000, 4, 10, QLatin1Char('0')) + (i >= 10000 ? QStringLiteral("0001") : QString()))
          .bind(2, QStringLiteral("关卡 %1").arg(i));
      st.run();
    }
    tx.commit();
  }
  // Section 5 is group 80111205.
  f.section(5);
  f.panel().openPlugins();
  f.manager()->close();
  ASSERT_TRUE(waitFor([&] { return f.manager() == nullptr; }));
  // The root, the 9999 plug-ins and the 10005 deeper rows each give a node: 20005 nodes.
  EXPECT_EQ(f.keys().size(), 1 + 9999 + 10005);
}

// The user's row names a program as its mark; clicking its leaf must show the text and never start
// the program.
TEST(PluginTab, ALeafShowsItsTextAndNeverItsFile) {
  QTemporaryDir dir;
  // The user's file: a program that would leave a mark if it ran.
  const QString marker = dir.filePath(QStringLiteral("ran"));
  const QString program = dir.filePath(QStringLiteral("tool.sh"));
  testsupport::writeFile(program, ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
  QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
  // The Plug row keeps only a pointer to these bytes, so they are held in a named array that
  // outlives the fixture's construction.
  const QByteArray markBytes = program.toUtf8();
  TabFixture f({{"80111200", "学习类插件"},
                {"801112000001", "正则表达式测试器", "1", "<b>粗体</b> & 'x' <script>alert(1)</script>", markBytes.constData()},
                {"801112000002", "函数记忆卡片", "", "第一行\n第二行"}});
  f.section(0);
  // 0001 is shown twice, with 0002 in between, so a second visit to a leaf also navigates.
  for (const char* key : {"a801112000001", "a801112000002", "a801112000001"}) {  // each shown, again and again
    SCOPED_TRACE(key);
    QTreeWidgetItem* leaf = f.item(QString::fromLatin1(key));
    ASSERT_NE(leaf, nullptr);
    // Cleared before each click so exactly the one navigation of this click is counted.
    f.shell->navigated.clear();
    testsupport::click(f.tree->viewport(), f.tree->visualItemRect(leaf).center());
    ASSERT_EQ(f.shell->navigated.size(), 1);
    // Reads the page file the shell was sent to.
    const QString page = QString::fromUtf8(testsupport::readFile(f.shell->navigated.last()));
    if (QLatin1String(key) == QLatin1String("a801112000001")) {
      EXPECT_TRUE(page.contains(QStringLiteral("正则表达式测试器")));
      // Only <, > and & are turned into entities; the single quote is kept.
      EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;粗体&lt;/b&gt; &amp; 'x' &lt;script&gt;")));
      EXPECT_FALSE(page.contains(QStringLiteral("<b>")));
      EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    } else {
      // The line break of the stored text reaches the page as it is.
      EXPECT_TRUE(page.contains(QStringLiteral("第一行\n第二行")));
    }
  }
  // The group's root opens and closes; it shows no text.
  f.shell->navigated.clear();
  QTreeWidgetItem* root = f.tree->topLevelItem(0);
  // The root only opens or closes; it sends the shell nowhere.
  testsupport::click(f.tree->viewport(), f.tree->visualItemRect(root).center());
  EXPECT_TRUE(f.shell->navigated.isEmpty());
  // Waits 200 ms so a started program would have had time to create the marker.
  QTest::qWait(200);
  EXPECT_FALSE(QFileInfo::exists(marker)) << "the user's file is never started";
}

// A plug-in deleted in the manager takes its page with it: the page made
// for it goes, and the page shown is emptied when it shows that plug-in,
// never when it shows another's or another page. Each through the tree's
// leaf, the manager's button, its list, 删除 and 退出 as the user clicks
// them; the shown plug-in's deletion twice.
TEST(PluginTab, ADeletedPluginsPageGoesAndEmptiesThePageOnlyWhereItShowsIt) {
  // Four user plug-ins under one root, each with its own text.
  TabFixture f({{"80111200", "学习类插件"},
                {"801112000001", "正则表达式测试器", "1", "正则的说明"},
                {"801112000002", "函数记忆卡片", "1", "函数的说明"},
                {"801112000003", "数组练习", "1", "数组的说明"},
                {"801112000004", "日期计算器", "1", "日期的说明"}});
  // Pages are really loaded into the content view here.
  f.shell->showPages = true;
  const QString other = f.root.path("other.htm");
  testsupport::writeFile(other, "<html><body><p>别的页面</p></body></html>");
  f.section(0);
  platform::PageView* page = f.shell->contentPage();
  ASSERT_NE(page, nullptr);
  // Waits until the page's body contains the text.
  const auto shows = [&](const QString& text) {
    return waitFor([&] { return testsupport::bodyOf(*page)->contains(text); });
  };
  // The page a click on a leaf brings: loaded after the click, then its
  // text (the plug-in shown already is read anew, so its text alone would
  // say nothing of the click).
  QSignalSpy loads(page, &platform::PageView::loadFinished);
  const auto clickShows = [&](QTreeWidgetItem* leaf, const QString& text) {
    // The count before the click; a later load must add to it.
    const qsizetype before = loads.count();
    testsupport::click(f.tree->viewport(), f.tree->visualItemRect(leaf).center());
    return waitFor([&] { return loads.count() > before && !page->loading() && testsupport::bodyOf(*page)->contains(text); });
  };
  // Opens the manager, clicks the row with the title, answers Ok to the one question, then exits
  // and waits for the manager to go.
  const auto deleteInManager = [&](const QString& title) {
    f.click(QStringLiteral("Commandcj1"));
    frm_cjgl* m = f.manager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m, testsupport::waitBudgetMs()));
    int row = -1;
    // The last row with the title wins; the titles here differ.
    for (size_t i = 0; i < m->listModel().rows().size(); ++i)
      if (m->listModel().rows()[i].name == title) row = int(i);
    ASSERT_GE(row, 0) << title.toStdString();
    QTableView* grid = m->ctl<QTableView>("MSHFlexGrid1");
    testsupport::click(grid->viewport(), grid->visualRect(m->listModel().index(row, 0)).center());
    MessageRecorder asked;
    // Ok answers the delete question.
    asked.answers = {platform::Answer::Ok};
    testsupport::click(m->ctl<QPushButton>("Command26"));
    // An Ok on the question gives no further message.
    EXPECT_EQ(asked.messages.size(), 1u) << "the question alone";
    testsupport::click(m->ctl<QPushButton>("Command6"));
    ASSERT_TRUE(waitFor([&] { return f.manager() == nullptr; }));
  };
  struct Case {
    const char* name;
    const char* leaf;       // the plug-in shown
    const char* text;       // its text
    bool elsewhere;         // the page then shows another page
    const char* deleted;    // the plug-in deleted
    bool emptied;           // the page is emptied
    bool pageStays;         // the page made for the plug-in stays
  } cases[] = {
      {"the shown plug-in", "a801112000001", "正则的说明", false, "正则表达式测试器", true, false},
      {"another plug-in", "a801112000002", "函数的说明", false, "数组练习", false, true},
      {"the shown plug-in again", "a801112000002", "函数的说明", false, "函数记忆卡片", true, false},
      {"the plug-in whose page the page left", "a801112000004", "日期的说明", true, "日期计算器", false, false},
  };
  // Every leaf is written to this one file in the cache folder, so each case checks the same path.
  const QString made = platform::cacheFolderPath() + QStringLiteral("/plugins/plugin.htm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidgetItem* leaf = f.item(QString::fromLatin1(c.leaf));
    ASSERT_NE(leaf, nullptr);
    // Each case first shows its leaf.
    ASSERT_TRUE(clickShows(leaf, QString::fromUtf8(c.text)));
    ASSERT_TRUE(QFileInfo::exists(made));
    if (c.elsewhere) {
      // Moves the page to another file, so the plug-in's page is no longer shown.
      f.shell->navigate(other);
      ASSERT_TRUE(shows(QStringLiteral("别的页面")));
    }
    deleteInManager(QString::fromUtf8(c.deleted));
    // The page file goes only when the plug-in deleted is the one it was made for: deleting 数组练习
    // while 函数记忆卡片 is shown keeps it.
    EXPECT_EQ(QFileInfo::exists(made), c.pageStays);
    if (c.emptied) {
      // Emptying sends the view to about:blank.
      EXPECT_EQ(page->location(), QStringLiteral("about:blank"));
      ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(*page)->trimmed().isEmpty(); }));
    } else {
      // The page still shows what it showed before: the other page or the plug-in's text.
      const QString before = c.elsewhere ? QStringLiteral("别的页面") : QString::fromUtf8(c.text);
      EXPECT_EQ(page->location(), c.elsewhere ? other : made);
      EXPECT_TRUE(testsupport::bodyOf(*page)->contains(before));
    }
  }
}

// ---- The demo

TEST(PluginDemo, UserRecordsInTwoGroupsUnderTheManagersCodes) {
  // The demo's groups: 80111200 holds serial 0007 and 80111201 holds only its root.
  Rows r({{"80111200", "学习类插件"}, {"801112000007", "超全局变量一览"}, {"80111201", "工具类插件"}});
  for (int run = 0; run < 2; ++run) {  // a second run adds nothing
    // The first run adds two rows per group after each highest serial: 0008 and 0009, then 0002
    // and 0003.
    databuilder::writePluginDemo(r.root.builder());
    // The second run leaves the same four codes.
    EXPECT_EQ(r.codes(QStringLiteral("bb = '1'")),
              QStringList({"801112000008", "801112000009", "801112010002", "801112010003"}))
        << "run " << run;
  }
  // Each demo row has a name, a mark that is an existing file, text, and the link txt.
  store::Statement st = r.db().prepare(QStringLiteral("select name, mark, goback, link from manth where bb = '1'"));
  while (st.next()) {
    EXPECT_FALSE(st.text(0).isEmpty());
    EXPECT_TRUE(QFileInfo(st.text(1)).isFile()) << st.text(1).toStdString();
    EXPECT_FALSE(st.text(2).isEmpty());
    EXPECT_EQ(st.text(3), "txt");
  }
  // The demo leaves one text file in its folder that is not stored as a row.
  EXPECT_TRUE(QFileInfo(r.root.path(QStringLiteral("插件示例/字符串函数速查.txt"))).isFile()) << "one left to import";
}
