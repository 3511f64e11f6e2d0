/*
 * Holds every sub-section of the four tabs as data, and maps captions and table references to the
 * views and queries navigation runs. makeSections builds the list once through three helpers,
 * course, library and plugin, each filling the shared Section fields in its own way. sections()
 * keeps that list for the program's life, so the pointers from findSection and the values from
 * viewOfCaption stay valid. The other functions build query text around a table reference, read
 * title rows, or fetch one record. Any table reference is checked with isTableRef before it goes
 * into SQL text.
 */
#include "navigation/sections.h"

#include <QRegularExpression>

#include "store/database.h"

namespace navigation {

namespace {

// A course section of tab 0 or 1. All three queries filter xxbh by one bound value, and the
// section is built with Builder::ByRoot, so runSection first checks for the root row and then
// hands the code to tree_changenew.
Section course(int tab, int index, const char* table, const char* code, const char* caption, Finish finish) {
  Section s;
  s.tab = tab;
  s.index = index;
  s.table = QString::fromUtf8(table);
  s.code = QString::fromUtf8(code);
  s.caption = QString::fromUtf8(caption);
  // The root check finds the section's root row alone.
  s.treesql = QStringLiteral("select  name  ,xxbh  from %1 where xxbh like ? order by xxbh ");
  s.listsql = QStringLiteral("select name ,xxbh from %1 where xxbh like ?");
  s.namesql = QStringLiteral("select name ,xxbh from %1 where xxbh like ? order by xxbh ");
  s.page = QStringLiteral("5999282828/555.jpg");
  // ByRoot decides which branch runSection takes; library and plugin leave the default
  // Builder::Rows.
  s.builder = Builder::ByRoot;
  s.finish = finish;
  return s;
}

// A resource library section of tab 2. It shows the whole table with no code, so its queries carry
// no ? and runSection binds nothing.
Section library(int index, const char* table, const char* caption, const char* tree, const char* list,
                const char* name, const char* page, Finish finish) {
  Section s;
  s.tab = 2;
  s.index = index;
  s.table = QString::fromUtf8(table);
  s.caption = QString::fromUtf8(caption);
  s.treesql = QString::fromUtf8(tree);
  s.listsql = QString::fromUtf8(list);
  s.namesql = QString::fromUtf8(name);
  s.page = QString::fromUtf8(page);
  s.finish = finish;
  // The flags follow the index: 2 to 6 call startform after the build, and 7 and 8 disable
  // Command91.
  s.startform = index >= 2 && index <= 6;
  s.disablesAutorun = index == 7 || index == 8;
  // Only index 6 is the picture library, which viewOfCaption reports as PictureLibrary.
  s.pictures = index == 6;
  return s;
}

// A plug-in section of tab 3. Every one reads the table manth, comparing substr(xxbh,1,8) with its
// eight-digit group code, so the bound code picks the group's rows; runSection also stores that
// code as plugingroup.
Section plugin(int index, const char* group, const char* caption, const char* tree, const char* list,
               const char* name) {
  Section s;
  s.tab = 3;
  s.index = index;
  s.table = QStringLiteral("manth");
  s.code = QString::fromUtf8(group);
  s.caption = QString::fromUtf8(caption);
  s.treesql = QString::fromUtf8(tree);
  s.listsql = QString::fromUtf8(list);
  s.namesql = QString::fromUtf8(name);
  // Index 1 gets one page, shown only when Image3 has a tag; every other plug-in section gets the
  // other page, and pageAlways shows it regardless.
  s.page = index == 1 ? QStringLiteral("5999282828/555.jpg") : QStringLiteral("5999282828/001.jpg");
  s.pageAlways = index != 1;
  // All plug-in sections finish with Expand::Node1; the flag is true for indices 0, 1 and 6 only.
  s.finish = Finish{Expand::Node1, index == 0 || index == 1 || index == 6};
  // Indices 2 to 6 call startform after the tree is built; 0 and 1 do not.
  s.startform = index >= 2;
  return s;
}

std::vector<Section> makeSections() {
  // Each row below takes one of these Expand and flag pairs, which runSection passes on to the
  // tree build.
  const Finish F1{Expand::Keep, true}, F2{Expand::All, false}, F3{Expand::First3, true}, F4{Expand::All, true},
      F5{Expand::First3, true};
  const Finish A{Expand::All, true}, B{Expand::First3, false};
  const Finish none{Expand::Keep, false}, select{Expand::Keep, true}, open1{Expand::Node1, true};
  // findSection searches by tab and index, and viewOfCaption takes the first section whose caption
  // matches. sectionCount's 8, 9, 9 and 7 equal the rows given here per tab.
  std::vector<Section> v = {
      // Beginners' course, table study.
      course(0, 0, "study", "10261107", "从零开始", F1),
      course(0, 1, "study", "10261112", "进阶提高", F1),
      course(0, 2, "study", "10261117", "中级开发", F1),
      course(0, 3, "study", "10261122", "数据库入门", F2),
      course(0, 4, "study", "10261125", "强化训练", F3),
      course(0, 5, "study", "10261127", "实战进阶", F4),
      course(0, 6, "study", "10261132", "项目实训", F4),
      course(0, 7, "study", "10261139", "网战发布", F5),
      // Programming school, table cjxt.
      course(1, 0, "cjxt", "10263112", "PHP 编程课堂", A),
      course(1, 1, "cjxt", "10263115", "PHP 函数课堂", A),
      course(1, 2, "cjxt", "10263118", "WEB基础课堂", B),
      course(1, 3, "cjxt", "10263121", "MQL 课堂", B),
      course(1, 4, "cjxt", "10263124", "SQL 课堂", A),
      course(1, 5, "cjxt", "10263127", "PHP 范例课堂", A),
      course(1, 6, "cjxt", "10263130", "PHP 模块课堂", A),
      course(1, 7, "cjxt", "10263133", "PHP 项目课堂", A),
      course(1, 8, "cjxt", "10263139", "PHP 框架课堂", B),
      // Resource library: one whole table per section.
      library(0, "jszx", "技术资源库", "select  name  ,xxbh  from %1  order by xxbh ", "select name ,xxbh from %1",
              "select name ,xxbh from %1 order by name", "5999282828/555.jpg", select),
      library(1, "slzx", "实例资源库", "select  name  ,xxbh  from %1  order by xxbh ", "select name ,xxbh from %1",
              "select name ,xxbh from %1 order by name", "5999282828/555.htm", open1),
      library(2, "mkzx", "模块资源库", "select name,xxbh   from %1  order by xxbh", "select name,xxbh  from %1 ",
              "select name,xxbh  from %1  order by name", "5999282828/555.htm", none),
      library(3, "xmzx", "项目资源库", "select name,xxbh   from %1  order by xxbh", "select name,xxbh  from %1",
              "select name,xxbh  from %1  order by name", "5999282828/555.htm", none),
      library(4, "fazx", "函数资源库", "select name,xxbh   from %1  order by xxbh", "select name,xxbh  from %1",
              "select name,xxbh  from %1  order by name", "5999282828/555.jpg", none),
      library(5, "jqzx", "技巧资源库", "select name,xxbh   from %1  order by xxbh", "select name,xxbh  from %1",
              "select name,xxbh  from %1  order by name", "5999282828/555.jpg", none),
      library(6, "jmzx", "界面资源库", "select name ,xxbh from %1   order by xxbh", "select name ,xxbh from %1",
              "select name ,xxbh from %1  order by name", "5999282828/555.jpg", select),
      library(7, "spzx", "视频资源库", "select  name  ,xxbh  from %1 order by xxbh ", "select name ,xxbh from %1",
              "select name ,xxbh from %1 order by xxbh ", "5999282828/555.jpg", none),
      library(8, "ymzx", "源码资源库", "select  name  ,xxbh  from %1 order by xxbh ", "select name ,xxbh from %1",
              "select name ,xxbh from %1 order by xxbh ", "5999282828/555.jpg", none),
      // Plug-in library: one group of manth per section.
      plugin(0, "80111200", "学习类插件",
             "select  name  ,xxbh  from %1  where substr(xxbh,1,8) like ? order by xxbh ",
             "select  name  ,xxbh  from %1  where substr(xxbh,1,8) like ?",
             "select  name  ,xxbh  from %1  where substr(xxbh,1,8) like ? order by name"),
      plugin(1, "80111201", "工具类插件",
             "select  name  ,xxbh  from %1  where substr(xxbh,1,8) like ? order by xxbh ",
             "select  name  ,xxbh  from %1  where substr(xxbh,1,8) like ?",
             "select  name  ,xxbh  from %1  where substr(xxbh,1,8)  like ? order by name"),
      plugin(2, "80111202", "管理类插件",
             "select name,xxbh   from %1  where substr(xxbh,1,8)  like ? order by xxbh",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ?",
             "select name,xxbh from %1   where substr(xxbh,1,8)  like ?  order by name"),
      plugin(3, "80111203", "测试类插件",
             "select name,xxbh   from %1   where substr(xxbh,1,8)  like ?  order by xxbh",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ?",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ? order by name"),
      plugin(4, "80111204", "娱乐类插件",
             "select name,xxbh   from %1   where substr(xxbh,1,8)  like ?  order by xxbh",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ?",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ? order by name"),
      plugin(5, "80111205", "游戏类插件",
             "select name,xxbh   from %1   where substr(xxbh,1,8)  like ?  order by xxbh",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ?",
             "select name,xxbh  from %1   where substr(xxbh,1,8)  like ?  order by name"),
      plugin(6, "80111206", "面试类插件",
             "select name ,xxbh from %1   where substr(xxbh,1,8)  like ?  order by xxbh",
             "select name ,xxbh from %1   where substr(xxbh,1,8)  like ?",
             "select name ,xxbh from %1   where substr(xxbh,1,8)  like ?  order by name"),
  };
  return v;
}

}  // namespace

const std::vector<Section>& sections() {
  // Built on the first call. C++ runs this initialisation once even with concurrent callers, and
  // the vector lives until program exit, so the pointers findSection returns never dangle.
  static const std::vector<Section> s = makeSections();
  return s;
}

const Section* findSection(const QString& activetab, int index) {
  bool ok = false;
  const int tab = activetab.toInt(&ok);
  // activetab must be a single character that parses as a number. "10" parses but has length 2, so
  // it gives nullptr; "5" passes this check but matches no row, so the scan also ends in nullptr.
  if (!ok || activetab.size() != 1) return nullptr;
  for (const Section& s : sections())
    if (s.tab == tab && s.index == index) return &s;
  return nullptr;
}

namespace {

using Kind = Sections::OpenSection;

// The captions of the views that are no sub-section, and what they name.
struct NamedView {
  const char* caption;
  Kind kind;
  const char* table;
};
// viewOfCaption checks these before the sections, so they win over any sub-section caption equal
// to them. Comparison is exact: " 检索 " and " 检索" differ by a trailing space and name different
// kinds.
constexpr NamedView kNamedViews[] = {
    {"编程人生", Kind::Story, ""},
    {"能力测试", Kind::Quiz, ""},
    {"我的代码", Kind::PersonalCode, ""},
    {" 检索 ", Kind::Search, ""},
    {" 检索", Kind::SearchList, ""},
    {"技术中心", Kind::Centre, "jszx"},
    {"实例中心", Kind::Centre, "slzx"},
    {"项目中心", Kind::Centre, "xmzx"},
    {"方案中心", Kind::Centre, "fazx"},
    {"界面中心", Kind::Centre, "jmzx"},
    {"视频中心", Kind::Centre, "tspzx"},
};

}  // namespace

Sections::OpenView viewOfCaption(const QString& caption) {
  for (const NamedView& v : kNamedViews)
    if (caption == QString::fromUtf8(v.caption)) return {v.kind, -1, -1, QString::fromLatin1(v.table)};
  for (const Section& s : sections())
    if (caption == s.caption) return {s.pictures ? Kind::PictureLibrary : Kind::Tree, s.tab, s.index, s.table};
  // Any other caption gives the default OpenView: kind Tree, tab and section -1, no table.
  return {};
}

// The tree query reads the whole table in xxbh order, and the names query reads only rows whose
// eee is not null, by name. The list entry is only the select prefix, without a table.
ViewQueries technologyCentreQueries(const QString& tableref) {
  return {QStringLiteral("select  name,xxbh   from %1  order by xxbh").arg(tableref),
          QStringLiteral("select  name ,xxbh from "),
          QStringLiteral("select name,xxbh  from %1 where eee is not null order by name").arg(tableref)};
}

ViewQueries narrowedQueries(const QString& tableref, Sections::Narrowed as) {
  // ?1 is a numbered parameter, so one bound value fills every place it appears in both queries.
  // The caller's pattern uses a backslash to escape its wildcard characters.
  const QString matches = QStringLiteral(" where eee is not null and name like ?1 escape '\\' or mark like ?1 escape '\\'");
  ViewQueries q;
  // The tree takes the rows whose eee is null (the group levels) plus the rows whose name or mark
  // matches, with distinct dropping duplicate rows, in xxbh order.
  q.tree = QStringLiteral("select distinct * from %1  where eee is null or  name like ?1 escape '\\' or mark like ?1 "
                          "escape '\\' order by xxbh")
               .arg(tableref);
  // The study centre's list reads link, eee, jbnr and jbmc; the technology centre's reads name and
  // xxbh. names stays empty.
  q.list = (as == Sections::Narrowed::StudyCentre ? QStringLiteral("select name as link,eee,jbnr,jbmc from ")
                                                  : QStringLiteral("select name,xxbh  from ")) +
           tableref + matches;
  return q;
}

QString personalTitlesQuery(const QString& tableref) {
  return QStringLiteral("select name,xxbh from %1 order by name").arg(tableref);
}

// rowid order gives the rows as stored, not by code or by name.
QString sectionTitlesQuery(const QString& tableref) {
  return QStringLiteral("select name,xxbh from ") + tableref + QStringLiteral(" order by rowid");
}

// The Statement is taken by value and stepped to its end. A NULL in column 0 becomes std::nullopt,
// so a missing title stays distinct from an empty one; column 1 is the code.
std::vector<TitleRow> titleRows(store::Statement rows) {
  std::vector<TitleRow> out;
  while (rows.next())
    out.push_back({rows.isNull(0) ? std::nullopt : std::optional<QString>(rows.text(0)), rows.text(1)});
  return out;
}

bool isTableRef(const QString& ref) {
  // An optional identifier and dot, then an identifier. "jszx" and "main.jszx" match; "a.b.c", an
  // empty string, or anything with a space or semicolon does not. The expression is compiled once
  // as a function-local static.
  static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
  return re.match(ref).hasMatch();
}

std::optional<BrowsedRecord> browsedRecord(store::Database& db, const QString& tableref, const QString& code) {
  // The reference is checked first because it is concatenated into the SQL text, where it cannot
  // be bound; the code itself is bound as parameter 1.
  if (!isTableRef(tableref)) return std::nullopt;
  store::Statement q = db.prepare(QStringLiteral("select * from ") + tableref + QStringLiteral("  where eee and xxbh=?"));
  q.bind(1, code);
  // Only the first matching row is used, and no row gives std::nullopt. Columns are read by name,
  // so the column order of select * does not matter.
  if (!q.next()) return std::nullopt;
  return BrowsedRecord{q.text(QStringLiteral("name")),
                       q.text(QStringLiteral("bz")),
                       q.text(QStringLiteral("jbmc")),
                       q.text(QStringLiteral("jbnr")),
                       {q.text(QStringLiteral("eee")), q.text(QStringLiteral("fff")), q.text(QStringLiteral("ggg")),
                        q.text(QStringLiteral("hhh"))}};
}

std::optional<store::locator::Columns> pictureRecord(store::Database& db, const QString& tableref,
                                                     const QString& code) {
  if (!isTableRef(tableref)) return std::nullopt;
  // Same shape as browsedRecord, but the condition is eee is not null rather than eee used as a
  // truth value, and only the four locator columns eee to hhh are returned.
  store::Statement q =
      db.prepare(QStringLiteral("select * from ") + tableref + QStringLiteral("  where eee is not null and xxbh=?"));
  q.bind(1, code);
  if (!q.next()) return std::nullopt;
  return store::locator::Columns{q.text(QStringLiteral("eee")), q.text(QStringLiteral("fff")),
                                 q.text(QStringLiteral("ggg")), q.text(QStringLiteral("hhh"))};
}

int sectionCount(const QString& activetab) {
  static const QString tabs[] = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  // Fixed counts per tab that equal the rows makeSections gives tabs 0 to 3. The match is exact
  // string equality, so "01" or " 1" gives 0, which tabOf in the switch treats as no tab.
  static const int counts[] = {8, 9, 9, 7};
  for (int t = 0; t < 4; ++t)
    if (activetab == tabs[t]) return counts[t];
  return 0;
}

}  // namespace navigation
