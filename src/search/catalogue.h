#pragma once
// The queries of the keyword search, the type-ahead and the search history,
// written once as data: the tables, the column each part tests, the
// condition it adds, how the parts combine and the order of the rows.
// Every way of running them (the plain scan, the full-text index) returns
// the same rows in the same order, by these rules:
//  - the keyword is a literal, exactly as typed (not trimmed, not split),
//    bound as a LIKE pattern with "\", "%" and "_" escaped (ESCAPE '\');
//  - letters compare ASCII case-insensitively, as SQLite's LIKE does;
//  - NULL never matches; an empty keyword matches every non-NULL value;
//  - the page condition (eee) and the keywords condition (mark) mean that
//    the column is neither NULL nor '';
//  - a query of several parts returns each (name, xxbh) once, ordered by
//    name, then xxbh; a query of one part returns its rows in stored order
//    (the personal-code lookup keeps its own order by name).
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace search {

enum class Field {
  Title,          // name
  Content,        // mark, the page's full text
  TitleOrContent  // name or mark (the personal-code lookup)
};

enum class Condition {
  None,
  Page,     // the record has a page: eee is neither NULL nor ''
  Keywords  // the record has keywords: mark is neither NULL nor ''
};

enum class Match {
  Contains,  // "%K%"
  Prefix     // "K%"
};

enum class Order {
  Stored,    // one part: the rows as stored (rowid order)
  NameCode,  // several parts: each row once, by name, then xxbh
  Name       // the personal-code lookup: by name
};

// The content database, or the personal resource database per.mdb.
enum class Source { Content, Personal };

struct Part {
  QString table;
  Field field = Field::Title;
  Condition condition = Condition::None;
  bool operator==(const Part&) const = default;
};

struct Query {
  std::vector<Part> parts;
  Match match = Match::Contains;
  Source source = Source::Content;
  Order order() const;
};

// The 13 entries of the scope box Combo3, in list order.
const QStringList& scopes();

// The keyword search of a scope entry (compared whole and exactly) in title
// or full-text mode; nothing for a text that is no entry.
std::optional<Query> keywordQuery(const QString& scope, bool fullText);

// The type-ahead of the search section: titles of six tables that begin
// with the text.
Query typeaheadQuery();
// The type-ahead of the personal-code section: personal resources whose
// title or content holds the text (table percode of per.mdb).
Query personalQuery();

// Content tables whose page text some query tests, and tables whose titles
// some query tests.
QStringList contentTables();
QStringList titleTables();

// The LIKE pattern bound as ?1 for a keyword.
QString likePattern(const Query& q, const QString& keyword);

// The longest LIKE pattern, in bytes: SQLite's default limit.
inline constexpr int kLikePatternLimit = 50000;  // store::kLikePatternLimit

// Why a keyword cannot be searched for, "" when it can: a NUL character
// (LIKE stops reading its pattern there, the index does not), or a LIKE
// pattern over the limit. Said before any query runs, so that the index and
// the scan give the same answer.
QString keywordRefusal(const QString& keyword, int patternLimit = kLikePatternLimit);

// SQL of one part: "select name,xxbh from <source> where (<test> [and
// <condition>])" followed by " and <narrowing>" when one is given. The
// test is the field's LIKE (the pattern is ?1), or `test` when given.
QString partSql(const Part& p, const QString& source, const QString& narrowing = {}, const QString& test = {});
// The parts joined by " union ", then the order of the query, then the
// limit and offset when given (limit < 0: none).
QString combine(const Query& q, const QStringList& parts, int limit = -1, int offset = 0);
// The whole query as the plain scan runs it; tableRef names each table in
// the SQL text.
QString scanSql(const Query& q, const std::function<QString(const QString& table)>& tableRef);

// The search history (table howsearch of slinkmore.htm): the keywords that
// contain the filter (pattern ?1), by count or by the date and time of the
// last search, newest first.
QString historySql(const QString& tableRef, bool byCount);

// The input check of every search box: "exit" when the text holds one of
// ' [ ’ ［ %, each compared exactly, "ok" otherwise.
QString strdeloption(const QString& strdel);
// The message every box shows on "exit".
inline const QString kRefusedText = QStringLiteral("输入字符中不能包含“'” 、 “[”和 “%”");

}  // namespace search

namespace search {

// The multi-keyword search: up to three keywords, each tested on the title
// (title mode) or on the title or the page text (full-text mode), joined
// left to right by and/or, over the six centre tables; rows once each, by
// name, then xxbh. Keyword k is the pattern ?k.
enum class Join { And, Or };

struct MultiQuery {
  QStringList keywords;     // the non-empty boxes, in order
  std::vector<Join> joins;  // joins[i] stands between keywords i and i+1
  bool fullText = false;
};

// The six centre tables, in search order.
const QStringList& centreTables();
// The keywords of the boxes: empty boxes dropped, the and/or choice in
// front of each box that stays (the first kept box has none).
MultiQuery multiQuery(const QStringList& boxes, const std::vector<Join>& choices, bool fullText);
// The test of the keywords on one table's row, joined left to right.
QString multiCondition(const MultiQuery& q);
// The plain scan of the whole query; tableRef names each table.
QString multiScanSql(const MultiQuery& q, const std::function<QString(const QString&)>& tableRef);

// The smart query: the centre tables it looks a keyword up in, each with
// the centre box that chooses it, the centre's name and the tree keys of
// its title group and content group.
struct Centre {
  int box;
  QString table;
  QString name;
  QString titleKey;
  QString contentKey;
};
const std::vector<Centre>& smartCentres();
// One group's query: the rows of the table whose title (Field::Title) or
// page text (Field::Content) holds the keyword, as stored.
Query smartQuery(const QString& table, Field field);

}  // namespace search
