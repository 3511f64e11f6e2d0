/*
 * Holds every keyword-search query as data, in a static table of scopes that is built once, and
 * turns those parts into SQL text. Each part is one table, one tested column and one extra
 * condition. partSql writes a single part, and combine joins the parts with a union and adds the
 * order that Query::order picks. The table lists, the multi-keyword condition and the input check
 * are all derived from that same data. As a result, the scope list, the table lists and the SQL
 * never disagree about which tables a scope reads.
 */
#include "search/catalogue.h"

#include <functional>

#include "store/database.h"

namespace search {

namespace {

// A title part checks the page condition unless told otherwise. bare() makes a title part without
// any condition, used for the picture-less and video-like tables.
Part title(const char* t, Condition c = Condition::Page) { return {QString::fromLatin1(t), Field::Title, c}; }
Part content(const char* t) { return {QString::fromLatin1(t), Field::Content, Condition::None}; }
Part bare(const char* t) { return {QString::fromLatin1(t), Field::Title, Condition::None}; }

struct ScopeQueries {
  const char* scope;
  std::vector<Part> titleMode;
  std::vector<Part> fullTextMode;
};

// One table alone: its title part in title mode; its title and content
// parts in full-text mode (title only for the picture, video and source
// libraries).
ScopeQueries single(const char* scope, const char* t, bool withContent = true) {
  // Without content, full-text mode is the title mode's single part.
  ScopeQueries s{scope, {title(t)}, {title(t)}};
  if (withContent) s.fullTextMode.push_back(content(t));
  return s;
}

// Entries are kept in the scope box's order, and scopes() reads its list from here. Inside "所有内容"
// and "Lumtrace", full-text mode tests spzx and ymzx bare, never by their page text.
const std::vector<ScopeQueries>& scopeTable() {
  static const std::vector<ScopeQueries> t = [] {
    std::vector<ScopeQueries> v;
    v.push_back({"所有内容",
                 {title("study"), title("cjxt"), title("jszx"), title("slzx"), title("xmzx"), title("fazx"),
                  title("jmzx"), title("spzx"), title("jqzx"), title("mkzx"), title("ymzx")},
                 {title("study"), title("cjxt"), title("jszx"), title("slzx"), title("xmzx"), title("fazx"),
                  title("jmzx"), title("jqzx"), title("mkzx"), content("cjxt"), content("jszx"), content("study"),
                  content("slzx"), content("xmzx"), content("fazx"), bare("spzx"), bare("ymzx")}});
    v.push_back(single("编程训练营", "study"));
    v.push_back({"超级学习课堂", {title("cjxt", Condition::Keywords)}, {title("cjxt"), content("cjxt")}});
    v.push_back({"Lumtrace",
                 {title("jszx"), title("slzx"), title("xmzx"), title("fazx"), title("jmzx"), title("spzx"),
                  title("jqzx"), title("mkzx"), title("ymzx")},
                 {title("jszx"), title("slzx"), title("xmzx"), title("fazx"), title("jmzx"), title("jqzx"),
                  title("mkzx"), content("mkzx"), content("jszx"), content("jqzx"), content("slzx"),
                  content("xmzx"), content("fazx"), bare("spzx"), bare("ymzx")}});
    v.push_back(single("技术资源库", "jszx"));
    v.push_back(single("实例资源库", "slzx"));
    v.push_back(single("模块资源库", "mkzx"));
    v.push_back(single("项目资源库", "xmzx"));
    v.push_back(single("方案资源库", "fazx"));
    v.push_back(single("技巧资源库", "jqzx"));
    v.push_back(single("界面资源库", "jmzx", false));
    v.push_back(single("视频资源库", "spzx", false));
    v.push_back(single("源码资源库", "ymzx", false));
    return v;
  }();
  return t;
}

QString test(Field f) {
  switch (f) {
    // TitleOrContent reuses ?1 on both sides, so one bound pattern serves both tests.
    case Field::Title: return QStringLiteral("name like ?1 escape '\\'");
    case Field::Content: return QStringLiteral("mark like ?1 escape '\\'");
    case Field::TitleOrContent: return QStringLiteral("name like ?1 escape '\\' or mark like ?1 escape '\\'");
  }
  return {};
}

QString condition(Condition c) {
  switch (c) {
    case Condition::None: return {};
    // Each condition starts with " and ", so partSql can append it inside the part's parentheses.
    case Condition::Page: return QStringLiteral(" and eee is not null and eee <> ''");
    case Condition::Keywords: return QStringLiteral(" and mark is not null and mark <> ''");
  }
  return {};
}

void addOnce(QStringList& l, const QString& s) {
  // Linear lookup: the lists keep the order in which tables were first seen.
  if (!l.contains(s)) l << s;
}

}  // namespace

Order Query::order() const {
  // The personal source always orders by name. Otherwise, with two parts or more the union is
  // sorted by name and then xxbh, and with one part the rows come in rowid order.
  if (source == Source::Personal) return Order::Name;
  return parts.size() > 1 ? Order::NameCode : Order::Stored;
}

const QStringList& scopes() {
  static const QStringList s = [] {
    QStringList l;
    for (const ScopeQueries& q : scopeTable()) l << QString::fromUtf8(q.scope);
    return l;
  }();
  return s;
}

std::optional<Query> keywordQuery(const QString& scope, bool fullText) {
  // The comparison is exact and whole: a scope text with a trailing blank finds no entry.
  for (const ScopeQueries& s : scopeTable())
    if (scope == QString::fromUtf8(s.scope)) return Query{fullText ? s.fullTextMode : s.titleMode};
  return std::nullopt;
}

Query typeaheadQuery() {
  Query q;
  for (const char* t : {"jszx", "slzx", "xmzx", "fazx", "tspzx", "jmzx"}) q.parts.push_back(bare(t));
  // Prefix turns the pattern into "K%" instead of "%K%".
  q.match = Match::Prefix;
  return q;
}

Query personalQuery() {
  Query q;
  // One part only, so order() would give Stored; Source::Personal makes it Name.
  q.parts.push_back({QStringLiteral("percode"), Field::TitleOrContent, Condition::None});
  q.source = Source::Personal;
  return q;
}

QStringList contentTables() {
  // Both modes of every scope are read, then the smart centres, then the six centre tables, with
  // each table listed once.
  QStringList out;
  for (const ScopeQueries& s : scopeTable())
    for (const auto* mode : {&s.titleMode, &s.fullTextMode})
      for (const Part& p : *mode)
        if (p.field == Field::Content) addOnce(out, p.table);
  for (const Centre& c : smartCentres()) addOnce(out, c.table);
  // The multi-keyword search in full-text mode tests every centre's text.
  for (const QString& t : centreTables()) addOnce(out, t);
  return out;
}

QStringList titleTables() {
  QStringList out;
  for (const ScopeQueries& s : scopeTable())
    for (const auto* mode : {&s.titleMode, &s.fullTextMode})
      for (const Part& p : *mode)
        if (p.field == Field::Title) addOnce(out, p.table);
  // Type-ahead tables are included because their titles are tested too.
  for (const Part& p : typeaheadQuery().parts) addOnce(out, p.table);
  for (const Centre& c : smartCentres()) addOnce(out, c.table);
  for (const QString& t : centreTables()) addOnce(out, t);
  return out;
}

const std::vector<Centre>& smartCentres() {
  // Each entry lists its box number, table, name, then the title-group and content-group tree
  // keys.
  static const std::vector<Centre> c = {
      {0, QStringLiteral("jszx"), QStringLiteral("技术中心"), QStringLiteral("a2621"), QStringLiteral("a2622")},
      {1, QStringLiteral("slzx"), QStringLiteral("实例中心"), QStringLiteral("a2623"), QStringLiteral("a2624")},
      {2, QStringLiteral("xmzx"), QStringLiteral("项目中心"), QStringLiteral("a2625"), QStringLiteral("a2626")},
      // The box reads "模块资源" but queries the video table.
      {5, QStringLiteral("spzx"), QStringLiteral("视频中心"), QStringLiteral("a2631"), QStringLiteral("a2632")},
  };
  return c;
}

Query smartQuery(const QString& table, Field field) { return Query{{Part{table, field, Condition::None}}}; }

QString likePattern(const Query& q, const QString& keyword) {
  // Escaping comes first and the wildcards are added after it. For example, the keyword a_b with
  // Contains becomes %a\_b%, so the underscore matches only itself.
  const QString escaped = store::likeEscape(keyword);
  return q.match == Match::Prefix ? escaped + u'%' : u'%' + escaped + u'%';
}

QString keywordRefusal(const QString& keyword, int patternLimit) { return store::likeRefusal(keyword, patternLimit); }

QString partSql(const Part& p, const QString& source, const QString& narrowing, const QString& test) {
  // Part{jszx, Title, Page} on source jszx gives: select name,xxbh from jszx where (name like ?1
  // escape '\' and eee is not null and eee <> ''). The parentheses make any narrowing apply to the
  // whole test.
  QString sql = QStringLiteral("select name,xxbh from ") + source + QStringLiteral(" where (") +
                (test.isEmpty() ? search::test(p.field) : test) + condition(p.condition) + u')';
  if (!narrowing.isEmpty()) sql += QStringLiteral(" and ") + narrowing;
  return sql;
}

QString combine(const Query& q, const QStringList& parts, int limit, int offset) {
  QString sql = parts.join(QStringLiteral(" union "));
  switch (q.order()) {
    case Order::Stored: sql += QStringLiteral(" order by rowid"); break;
    case Order::NameCode: sql += QStringLiteral(" order by name, xxbh"); break;
    case Order::Name: sql += QStringLiteral(" order by name"); break;
  }
  // SQLite needs a LIMIT before an OFFSET. With limit -1 and offset 20 this writes "limit -1
  // offset 20", and SQLite reads a negative limit as no bound.
  if (limit >= 0 || offset > 0) sql += QStringLiteral(" limit %1").arg(limit);
  if (offset > 0) sql += QStringLiteral(" offset %1").arg(offset);
  return sql;
}

QString scanSql(const Query& q, const std::function<QString(const QString&)>& tableRef) {
  QStringList parts;
  // tableRef decides how each table is named in the SQL text, for example a reference into another
  // database.
  for (const Part& p : q.parts) parts << partSql(p, tableRef(p.table));
  return combine(q, parts);
}

QString historySql(const QString& tableRef, bool byCount) {
  // By count, the most-read keywords come first. Otherwise the last date comes first, and time
  // breaks ties within a day.
  return QStringLiteral("select name,datehow,readhow from ") + tableRef +
         QStringLiteral(" where name like ?1 escape '\\' order by ") +
         (byCount ? QStringLiteral("readhow desc") : QStringLiteral("datehow desc,timehow desc"));
}

QString strdeloption(const QString& strdel) {
  // The characters checked are the apostrophe, "[", the right single quote, the fullwidth "［" and
  // "%". Any one of them anywhere refuses the whole text.
  for (const QChar c : {QChar(u'\''), QChar(u'['), QChar(u'\u2019'), QChar(u'\uFF3B'), QChar(u'%')})
    if (strdel.contains(c)) return QStringLiteral("exit");
  return QStringLiteral("ok");
}

}  // namespace search

namespace search {

const QStringList& centreTables() {
  static const QStringList t = {QStringLiteral("jszx"), QStringLiteral("slzx"), QStringLiteral("xmzx"),
                                QStringLiteral("fazx"), QStringLiteral("jmzx"), QStringLiteral("spzx")};
  return t;
}

MultiQuery multiQuery(const QStringList& boxes, const std::vector<Join>& choices, bool fullText) {
  MultiQuery q;
  q.fullText = fullText;
  // choices[i - 1] is the and/or choice in front of box i. Boxes {"a", "", "c"} with choices {Or,
  // And} give keywords a and c, joined by And. A choice that is missing counts as And, and the
  // index is only read once a keyword is already kept, so i is at least 1.
  for (qsizetype i = 0; i < boxes.size(); ++i) {
    if (boxes[i].isEmpty()) continue;
    if (!q.keywords.isEmpty())
      q.joins.push_back(size_t(i - 1) < choices.size() ? choices[size_t(i - 1)] : Join::And);
    q.keywords << boxes[i];
  }
  return q;
}

QString multiCondition(const MultiQuery& q) {
  QString w;
  for (int k = 0; k < q.keywords.size(); ++k) {
    // Keyword k binds as ?(k+1). With two keywords joined by And in title mode, the result is
    // ((name like ?1 escape '\') and (name like ?2 escape '\')), and later keywords wrap the whole
    // of the earlier condition.
    const QString p = QStringLiteral("?%1").arg(k + 1);
    QString test = QStringLiteral("name like %1 escape '\\'").arg(p);
    if (q.fullText) test += QStringLiteral(" or mark like %1 escape '\\'").arg(p);
    const QString term = u'(' + test + u')';
    if (k == 0) w = term;
    else w = QStringLiteral("(%1 %2 %3)").arg(w, q.joins[size_t(k - 1)] == Join::And ? QStringLiteral("and")
                                                                                       : QStringLiteral("or"),
                                              term);
  }
  return w;
}

QString multiScanSql(const MultiQuery& q, const std::function<QString(const QString&)>& tableRef) {
  QStringList parts;
  const QString w = multiCondition(q);
  // Every centre table gets the same condition. The union drops duplicate (name, xxbh) rows before
  // the final sort.
  for (const QString& t : centreTables()) parts << QStringLiteral("select name,xxbh from ") + tableRef(t) + QStringLiteral(" where ") + w;
  return parts.join(QStringLiteral(" union ")) + QStringLiteral(" order by name, xxbh");
}

}  // namespace search
