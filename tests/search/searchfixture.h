#pragma once
// Content rows for the search tests: rows written as given (NULL where a
// value is missing), and generated records whose titles and page texts mix
// Chinese, ASCII of both cases, blanks and the characters LIKE treats
// specially.
#include <QRandomGenerator>
#include <QStringList>
#include <optional>
#include <ostream>
#include <vector>

#include "databuilder/databuilder.h"
#include "search/executor.h"
#include "store/database.h"
#include "support/fixture.h"

namespace search {
inline void PrintTo(const Hit& h, std::ostream* os) {
  *os << "(" << h.name.toStdString() << ", " << h.code.toStdString() << ")";
}
}  // namespace search

namespace searchtest {

struct Row {
  QString table;
  QString code;
  std::optional<QString> name;
  std::optional<QString> eee;
  std::optional<QString> mark;
};

inline void addRows(databuilder::DataRootBuilder& b, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    QMap<QString, QString> extra;
    if (r.eee) extra.insert(QStringLiteral("eee"), *r.eee);
    if (r.mark) extra.insert(QStringLiteral("mark"), *r.mark);
    b.addRecord(r.table, r.code, r.name.value_or(QString()), extra);
    if (!r.name)
      b.content().run(QStringLiteral("update %1 set name = null where xxbh = ?").arg(r.table), r.code);
  }
}

// Pieces the generated texts are made of: common and rare words, letters of
// both cases, blanks, "_", "%" and "\".
inline const QStringList& pieces() {
  static const QStringList p = {
      "数组", "字符串", "函数", "变量", "对象", "数据库", "查询", "连接", "表单", "循环", "的", "是", "和",
      "正则表达式", "会话", "缓存", "Array", "array", "ARRAY", "str_replace", "strXreplace", "mysql_query",
      "PHP", "php", "Php", " ", "  ", "100%", "100 percent", "C:\\www\\", "a_b", "axb", "a\\b", "sql group",
      "sql", "group", "Group", "，", "。", "$x = 1;", "echo", "ECHO", "中文", "全文索引", "ÄÖ", "äö",
  };
  return p;
}

inline QString randomText(QRandomGenerator& rng, int pieceCount) {
  QString s;
  for (int i = 0; i < pieceCount; ++i) s += pieces()[int(rng.bounded(pieces().size()))];
  return s;
}

// n records spread over the content tables (the examples table takes the
// most, so that common words fill a large share of one table).
inline void addGenerated(databuilder::DataRootBuilder& b, int n, quint32 seed) {
  QRandomGenerator rng(seed);
  const QStringList& tables = databuilder::contentTables();
  const QMap<QString, QString> prefix = {{"study", "102611"}, {"cjxt", "102631"}, {"jszx", "102641"},
                                         {"slzx", "102645"},  {"mkzx", "102651"}, {"xmzx", "102656"},
                                         {"jqzx", "102661"},  {"fazx", "102665"}, {"spzx", "102671"},
                                         {"ymzx", "102681"},  {"jmzx", "220131"}, {"tspzx", "101116"}};
  std::vector<Row> rows;
  for (int i = 0; i < n; ++i) {
    const QString table = rng.bounded(3) == 0 ? QStringLiteral("slzx") : tables[int(rng.bounded(tables.size()))];
    Row r;
    r.table = table;
    r.code = prefix.value(table) + QStringLiteral("%1").arg(i, 8, 10, QChar('0'));
    const quint32 kind = rng.bounded(20);
    if (kind == 0) r.name = std::nullopt;
    else if (kind == 1) r.name = QString();
    else r.name = randomText(rng, 1 + int(rng.bounded(3)));
    const quint32 page = rng.bounded(6);
    if (page == 0) r.eee = std::nullopt;
    else if (page == 1) r.eee = QString();
    else r.eee = QStringLiteral("1");
    const quint32 text = rng.bounded(10);
    if (text == 0) r.mark = std::nullopt;
    else if (text == 1) r.mark = QString();
    else r.mark = randomText(rng, 5 + int(rng.bounded(40)));
    rows.push_back(r);
  }
  addRows(b, rows);
}

// Keywords for the equivalence checks: substrings of 1 to 6 characters of
// the texts, some with the letters' case turned, and fixed hard cases.
inline QStringList keywords(quint32 seed, int count) {
  QRandomGenerator rng(seed);
  QStringList out = {"", " ", "  ", "_", "%", "\\", "a_b", "100%", "C:\\", "数", "数组", "组字", "Array", "aRRay",
                     "sql group", "不存在的词", "ä", "Ä", "ÄÖ", "x = 1", "\\b", "str_"};
  while (out.size() < count) {
    const QString text = randomText(rng, 4);
    const int len = 1 + int(rng.bounded(6));
    const int at = int(rng.bounded(std::max<qsizetype>(1, text.size() - len + 1)));
    QString k = text.mid(at, len);
    if (rng.bounded(3) == 0) {
      for (QChar& c : k)
        if (c.isLetter() && c.unicode() < 128 && rng.bounded(2)) c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    out << k;
  }
  return out;
}

// A connection of the tests' own on the content database.
inline std::unique_ptr<store::Database> openContent(testsupport::DataRoot& r) {
  r.builder().finish();
  return store::Database::open(r.path(QStringLiteral("cadrum/9800990069/tvcd.mdb")), testsupport::kContentPassword);
}

}  // namespace searchtest
