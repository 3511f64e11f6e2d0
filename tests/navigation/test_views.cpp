// The views of the pane as navigation knows them: what a caption names as
// the open view, the queries of the views that are no sub-section, and the
// procedures through which the other panels open those views.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "navfixture.h"
#include "store/database.h"

namespace {

using Kind = navigation::Sections::OpenSection;
using Narrowed = navigation::Sections::Narrowed;

// A technology table of two group levels (no page) and records under them,
// and two personal code rows.
void someRows(databuilder::DataRootBuilder& b) {
  b.addRecord("jszx", "10264101", "核心技术");
  b.addRecord("jszx", "102641010001", "基础");
  b.addRecord("jszx", "1026410100010002", "字符串", {{"eee", "1"}, {"mark", "数组和字符串"}});
  b.addRecord("jszx", "1026410100010001", "数组函数", {{"eee", "1"}, {"mark", "讲数组"}});
  b.addRecord("jszx", "1026410100010003", "x_y 用法", {{"eee", "1"}, {"mark", "下划线"}});
  b.addRecord("jszx", "1026410100010004", "xzy 用法", {{"eee", "1"}, {"mark", "字母"}});
  b.writeOtherDatabases();
}

void personalRows(testsupport::DataRoot& root) {
  auto per = store::Database::open(root.path("个人资源管理/per.mdb"), testsupport::kContentPassword);
  per->exec("insert into percode (name, xxbh) values ('乙 笔记', 'k2'), ('甲 排序', 'k1')");
}

// The titles of the rows a query reads (its column name, or link), the
// pattern bound as ?1 when given.
QStringList namesOf(store::Database& db, const QString& sql, const QString& pattern = {}) {
  store::Statement q = db.prepare(sql);
  if (!pattern.isNull()) q.bind(1, pattern);
  const int name = q.columnIndex("name") >= 0 ? q.columnIndex("name") : q.columnIndex("link");
  QStringList out;
  while (q.next()) out << q.text(name);
  return out;
}

QString likeContains(const QString& text) { return "%" + store::likeEscape(text) + "%"; }

}  // namespace

TEST(OpenView, TheCaptionNamesTheOpenView) {
  struct Case {
    const char* fault;
    const char* caption;
    Kind kind;
    int tab, section;
    const char* table;
  } cases[] = {
      {"the first course is not told from the other courses", "从零开始", Kind::Tree, 0, 0, "study"},
      {"a course of the second tab is taken for the first tab's", "PHP 编程课堂", Kind::Tree, 1, 0, "cjxt"},
      {"the picture library is a plain section", "界面资源库", Kind::PictureLibrary, 2, 6, "jmzx"},
      {"another library is the picture library", "技术资源库", Kind::Tree, 2, 0, "jszx"},
      {"a plug-in section has no table", "面试类插件", Kind::Tree, 3, 6, "manth"},
      {"the quiz tree is a section", "能力测试", Kind::Quiz, -1, -1, ""},
      {"the story tree is a section", "编程人生", Kind::Story, -1, -1, ""},
      {"the personal code is not known", "我的代码", Kind::PersonalCode, -1, -1, ""},
      {"the search section is not told from the search caption", " 检索 ", Kind::Search, -1, -1, ""},
      {"the search caption is not told from the search section", " 检索", Kind::SearchList, -1, -1, ""},
      {"a caption without its blanks is a search caption", "检索", Kind::Tree, -1, -1, ""},
      {"the technology centre has no table", "技术中心", Kind::Centre, -1, -1, "jszx"},
      {"the video centre reads the video table by another name", "视频中心", Kind::Centre, -1, -1, "tspzx"},
      {"the query view is a centre", "高级查询", Kind::Tree, -1, -1, ""},
      {"the study centre is a centre", "学习中心", Kind::Tree, -1, -1, ""},
      {"the caption of the start is a centre", "查询中心", Kind::Tree, -1, -1, ""},
      {"no caption is a section", "", Kind::Tree, -1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    const navigation::Sections::OpenView v = navigation::viewOfCaption(QString::fromUtf8(c.caption));
    EXPECT_EQ(v.kind, c.kind);
    EXPECT_EQ(v.tab, c.tab);
    EXPECT_EQ(v.section, c.section);
    EXPECT_EQ(v.table, QString::fromLatin1(c.table));
  }
}

TEST(OpenView, EverySectionSwitchedToIsTheOpenView) {
  navtest::Host h(navtest::fillSections);
  auto* nav = h.shell->service<navigation::Sections>();
  for (const navigation::Section& s : navigation::sections()) {
    SCOPED_TRACE(s.caption.toStdString());
    h.pick(QString::number(s.tab), s.index);
    const navigation::Sections::OpenView v = nav->openView();
    EXPECT_EQ(v.tab, s.tab);
    EXPECT_EQ(v.section, s.index);
    EXPECT_EQ(v.table, s.table);
    EXPECT_EQ(nav->openSection(), s.tab == 2 && s.index == 6 ? Kind::PictureLibrary : Kind::Tree);
  }
  // A view that takes the pane is the open view: the section it took the
  // pane from is not.
  nav->showQueryView();
  EXPECT_EQ(nav->openView().tab, -1);
  EXPECT_EQ(nav->openSection(), Kind::Tree);
}

TEST(ViewQueries, EachViewReadsWhatItSays) {
  navtest::Host h(someRows);
  personalRows(h.root);
  store::Database& db = *h.g.sharedconn;
  const QString jszx = navigation::contentTableRef(h.g, "jszx");
  const QString percode = navigation::personalTableRef(h.g, "percode");
  const QStringList groups = {"核心技术", "基础"};
  // The title lists have no order of their own.
  struct Case {
    const char* fault;
    QString sql;
    QString pattern;
    QStringList names;
    bool ordered = true;
  } cases[] = {
      {"the technology centre's tree misses rows or their code order", navigation::technologyCentreQueries(jszx).tree,
       QString(), groups + QStringList{"数组函数", "字符串", "x_y 用法", "xzy 用法"}},
      {"the technology centre's names are not its records with a page by name",
       navigation::technologyCentreQueries(jszx).names, QString(), {"x_y 用法", "xzy 用法", "字符串", "数组函数"}},
      {"the narrowed tree loses its group levels or matches no page text", navigation::narrowedQueries(jszx, Narrowed::StudyCentre).tree,
       likeContains("数组"), groups + QStringList{"数组函数", "字符串"}},
      {"the narrowed tree takes \"_\" for any letter", navigation::narrowedQueries(jszx, Narrowed::TechnologyCentre).tree,
       likeContains("x_y"), groups + QStringList{"x_y 用法"}},
      {"the study centre's list is not the records that match", navigation::narrowedQueries(jszx, Narrowed::StudyCentre).list,
       likeContains("数组"), {"字符串", "数组函数"}, false},
      {"the technology centre's list is not the records that match",
       navigation::narrowedQueries(jszx, Narrowed::TechnologyCentre).list, likeContains("数组"), {"字符串", "数组函数"}, false},
      {"the personal titles are not by name", navigation::personalTitlesQuery(percode), QString(), {"乙 笔记", "甲 排序"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    QStringList names = namesOf(db, c.sql, c.pattern);
    if (!c.ordered) names.sort();
    EXPECT_EQ(names, c.names);
  }
  // The study centre's list names its title column as the page keeps it.
  store::Statement study = db.prepare(navigation::narrowedQueries(jszx, Narrowed::StudyCentre).list);
  EXPECT_EQ(study.columnIndex("link"), 0);
  // Left for the first sub-section, the title list still counts as set.
  EXPECT_FALSE(navigation::technologyCentreQueries(jszx).list.isEmpty());
}

TEST(ViewSources, TheViewsTheOtherPanelsOpen) {
  navtest::Host h(someRows);
  personalRows(h.root);
  auto* nav = h.shell->service<navigation::Sections>();
  auto& panel = *h.shell->panels().navigation;
  shell::MainState& st = h.st();
  const QString jszx = navigation::contentTableRef(h.g, "jszx");

  // The window's load step: the technology centre, its queries set.
  panel.startOnTechnologyCentre();
  EXPECT_EQ(st.label5, "技术中心");
  EXPECT_EQ(h.c<QLabel>("Label5")->text(), "技术中心");
  EXPECT_EQ(st.tableref, jszx);
  EXPECT_EQ(st.tableref2, jszx);
  EXPECT_EQ(st.treesql, navigation::technologyCentreQueries(jszx).tree);
  EXPECT_EQ(st.namesql, navigation::technologyCentreQueries(jszx).names);
  EXPECT_FALSE(st.listsql.isEmpty());
  EXPECT_EQ(nav->openView().table, "jszx");

  // The query view: its caption, no section's table.
  for (int round = 0; round < 2; ++round) {
    nav->showQueryView();
    EXPECT_EQ(st.label5, "高级查询");
    EXPECT_EQ(st.tableref, "search11");
  }

  // The ticker's table: only while the view names none.
  st.tableref = "search11";
  nav->technologyTableWhenNone();
  EXPECT_EQ(st.tableref, "search11");
  st.tableref.clear();
  nav->technologyTableWhenNone();
  EXPECT_EQ(st.tableref, jszx);

  // The personal code's titles, by name, from the tree's source.
  for (int round = 0; round < 2; ++round) {
    QStringList names;
    for (const navigation::TitleRow& r : nav->personalCodeTitles()) names << r.name.value_or("(null)");
    EXPECT_EQ(names, (QStringList{"乙 笔记", "甲 排序"}));
    EXPECT_EQ(st.treesql, navigation::personalTitlesQuery(navigation::personalTableRef(h.g, "percode")));
  }

  // The narrowed tree, twice with each caption.
  for (Narrowed as : {Narrowed::StudyCentre, Narrowed::TechnologyCentre, Narrowed::StudyCentre}) {
    EXPECT_EQ(nav->narrowTechnologyTree("数组", as), 4);
    EXPECT_EQ(st.label5, as == Narrowed::StudyCentre ? "学习中心" : "技术中心");
    EXPECT_EQ(st.tableref, jszx);
    EXPECT_EQ(st.listsql, navigation::narrowedQueries(jszx, as).list);
    EXPECT_EQ(int(navtest::allItems(*h.tree).size()), 4);
  }

  // Without the content database: nothing is read, the tree is empty, the
  // view has no table, nothing is said; the ticker's table waits.
  testsupport::MessageRecorder messages;
  h.g.sharedconn.reset();
  EXPECT_EQ(nav->narrowTechnologyTree("数组", Narrowed::TechnologyCentre), 0);
  EXPECT_EQ(h.tree->topLevelItemCount(), 0);
  EXPECT_EQ(st.tableref, "");
  EXPECT_EQ(st.label5, "技术中心");
  nav->technologyTableWhenNone();
  EXPECT_EQ(st.tableref, "");
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_THROW(nav->personalCodeTitles(), store::Error);
  EXPECT_THROW(panel.startOnTechnologyCentre(), store::Error);
}

// What the other panels read from the tables navigation keeps: automatic
// browsing's record of the open view's table, the picture library's record
// of the sub-section shown last, the title list of that sub-section. Only
// a table reference goes into a query's text.
TEST(ViewSources, TheRecordsAndTitlesOfTheKeptTables) {
  navtest::Host h([](databuilder::DataRootBuilder& b) {
    someRows(b);
    b.addRecord("jmzx", "2201310101", "登录界面", {{"eee", "1"}, {"fff", "2"}, {"ggg", "3"}, {"hhh", "4"}});
    b.addRecord("jmzx", "2201310102", "无图");
  });
  auto* nav = h.shell->service<navigation::Sections>();
  shell::MainState& st = h.st();
  const QString jszx = navigation::contentTableRef(h.g, "jszx");
  const QString jmzx = navigation::contentTableRef(h.g, "jmzx");
  auto browsed = [&](const QString& code) -> QString {
    try {
      const auto r = nav->browsedRecord(code);
      return r ? r->name + "|" + r->columns.eee : QString("none");
    } catch (const store::Error&) {
      return "error";
    }
  };
  auto picture = [&](const QString& code) -> QString {
    try {
      const auto c = nav->pictureRecord(code);
      return c ? c->eee + c->fff + c->ggg + c->hhh : QString("none");
    } catch (const store::Error&) {
      return "error";
    }
  };
  struct Case {
    const char* fault;
    QString tableref, tableref2;
    std::function<QString()> read;
    QString expected;
  } cases[] = {
      {"browsing misses the open view's record", jszx, "", [&] { return browsed("1026410100010001"); }, "数组函数|1"},
      {"browsing misses a record of a plain table name", "jszx", "", [&] { return browsed("1026410100010002"); },
       "字符串|1"},
      {"browsing shows a record whose eee is empty", jszx, "", [&] { return browsed("102641010001"); }, "none"},
      {"browsing reads a table the open view does not name", "", jszx, [&] { return browsed("1026410100010001"); },
       "none"},
      {"a tableref that is no table reference goes into a query", "jszx; delete from jszx", "",
       [&] { return browsed("1026410100010001"); }, "none"},
      {"the query view's table is taken for a content table", "search11", "",
       [&] { return browsed("1026410100010001"); }, "error"},
      {"the picture library misses the sub-section's record", "", jmzx, [&] { return picture("2201310101"); },
       "1234"},
      {"without a sub-section the interface library is not read", "", "", [&] { return picture("2201310101"); },
       "1234"},
      {"a record without eee is a picture", "", jmzx, [&] { return picture("2201310102"); }, "none"},
      {"the picture is read from the open view, not the sub-section shown last", jmzx, jszx,
       [&] { return picture("2201310101"); }, "none"},
      {"the title list is not every row of the sub-section shown last, in stored order", jmzx, jszx,
       [&] {
         const auto rows = nav->lastSectionTitles();
         if (!rows) return QString("none");
         QStringList out;
         for (const navigation::TitleRow& r : *rows) out << r.name.value_or("(null)") + " " + r.code;
         return out.join(",");
       },
       "核心技术 10264101,基础 102641010001,字符串 1026410100010002,数组函数 1026410100010001,"
       "x_y 用法 1026410100010003,xzy 用法 1026410100010004"},
      {"a title list without a sub-section", jszx, "",
       [&] { return nav->lastSectionTitles() ? QString("some") : QString("none"); }, "none"},
  };
  for (int round = 1; round <= 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.fault);
      st.tableref = c.tableref;
      st.tableref2 = c.tableref2;
      EXPECT_EQ(c.read().toStdString(), c.expected.toStdString());
    }
  // The refused reference deleted nothing.
  EXPECT_EQ(h.g.sharedconn->scalar("select count(*) from " + jszx).toInt(), 6);
}
