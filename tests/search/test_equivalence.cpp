// Every query of the catalogue returns through the search index exactly the
// rows, in the same order, that the plain scan returns: for keywords of
// every kind, on hand-made rows and on a generated root, after writes that
// the index has not seen, after VACUUM, while a build runs and for a table
// the index cannot serve.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QLoggingCategory>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <ostream>
#include <thread>

#include "search/executor.h"
#include "searchfixture.h"

namespace {

using search::Executor;
using search::Hits;
using search::Path;

struct Named {
  QString label;
  search::Query query;
};

std::vector<Named> allQueries() {
  std::vector<Named> out;
  for (const QString& scope : search::scopes())
    for (bool full : {false, true})
      out.push_back({scope + (full ? QStringLiteral("/全文") : QStringLiteral("/标题")), *search::keywordQuery(scope, full)});
  out.push_back({QStringLiteral("type-ahead"), search::typeaheadQuery()});
  return out;
}

// What the checks went through: they must have used the index's every way.
struct Coverage {
  int gramParts = 0;   // parts narrowed by the gram index
  int walks = 0;       // first rows by walking a table in order
  int hits = 0;        // queries with at least one row
};

void expectSame(Executor& ex, const QStringList& keywords, Coverage& cov) {
  for (const QString& kw : keywords) {
    // A long keyword by its beginning and its length.
    const QString shown = kw.size() > 40 ? kw.left(40) + QStringLiteral("… (%1 characters)").arg(kw.size()) : kw;
    for (const Named& n : allQueries()) {
      SCOPED_TRACE((n.label + QStringLiteral(" [") + shown + QStringLiteral("]")).toStdString());
      const Hits scan = ex.run(n.query, kw, Path::Scan);
      ASSERT_EQ(ex.run(n.query, kw, Path::Index), scan);
      cov.gramParts += int(ex.sql(n.query, kw, Path::Index).count(QStringLiteral("match ?3")));
      if (!scan.empty()) ++cov.hits;
      if (n.query.parts.size() < 2) continue;
      // The first rows by a plan of their own, and the rest after them.
      const int first = 20;
      if (ex.sql(n.query, kw, Path::Index, first).contains(QLatin1String(" indexed by "))) ++cov.walks;
      const Hits head = ex.run(n.query, kw, Path::Index, first);
      ASSERT_EQ(head, Hits(scan.begin(), scan.begin() + std::min<size_t>(first, scan.size())));
      Hits streamed;
      int batches = 0;
      bool ended = false;
      ex.stream(n.query, kw, first, [&](Hits rows, bool last) {
        streamed.insert(streamed.end(), rows.begin(), rows.end());
        ++batches;
        ended = last;
      });
      ASSERT_TRUE(ended);
      ASSERT_EQ(streamed, scan);
    }
  }
}

// A root, its connection and an executor whose streams race the scan's own
// statement on a second connection (rival), as the search worker's do.
struct Root {
  testsupport::DataRoot root;
  std::unique_ptr<store::Database> db, rival;
  std::unique_ptr<Executor> ex;
  explicit Root(const std::function<void(databuilder::DataRootBuilder&)>& fill, bool index = true) {
    fill(root.builder());
    db = searchtest::openContent(root);
    if (index) search::buildIndex(*db);
    rival = searchtest::openContent(root);
    ex = std::make_unique<Executor>(*db);
    ex->race(*rival);
  }
};

// Whether a query tests page text (full-text mode).
bool testsPageText(const search::Query& q) {
  return std::any_of(q.parts.begin(), q.parts.end(), [](const search::Part& p) { return p.field != search::Field::Title; });
}

// The index's road alone (no race): the readings it takes are the data's,
// never the machine's.
search::FirstPlan indexRoad(Root& r, const search::Query& q, const QString& kw, int first) {
  Executor alone(*r.db);
  alone.stream(q, kw, first, [](Hits, bool) {});
  return alone.firstPlan();
}

std::vector<searchtest::Row> edgeRows() {
  using searchtest::Row;
  std::vector<Row> rows;
  const QStringList texts = {"数组和字符串", "ARRAY and array", "a_b", "axb", "100%", "C:\\www\\", "sql group",
                             "sql and group", "  leading blanks", "ÄÖ äö", "组", "数", "",
                             // Past U+FFFF, and just below it: ordered by code point (UTF-8 bytes).
                             "𠀀组", "ｆ组", "\uE000组"};
  int i = 0;
  for (const char* table : {"slzx", "jszx", "cjxt", "spzx", "jmzx", "mkzx", "jqzx", "tspzx", "study"}) {
    const QString t = QString::fromLatin1(table);
    for (const QString& text : texts) {
      const QString code = QStringLiteral("1026%1").arg(++i, 6, 10, QChar('0'));
      rows.push_back({t, code, text, QStringLiteral("1"), QStringLiteral("正文：") + text});
      rows.push_back({t, code + "1", std::nullopt, QStringLiteral("1"), text});
      rows.push_back({t, code + "2", text, std::nullopt, std::nullopt});
      rows.push_back({t, code + "3", text, QString(), QString()});
    }
    // The same title and code twice: a union returns it once.
    rows.push_back({t, QStringLiteral("10269999"), QStringLiteral("重复"), QStringLiteral("1"), QStringLiteral("重复")});
  }
  // Twice in one table as well.
  rows.push_back({"slzx", QStringLiteral("10269998"), QStringLiteral("重复"), QStringLiteral("1"), QStringLiteral("重复")});
  rows.push_back({"slzx", QStringLiteral("10269998"), QStringLiteral("重复"), QStringLiteral("1"), QStringLiteral("重复")});
  return rows;
}

}  // namespace

TEST(Equivalence, HandMadeRows) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addRows(b, edgeRows()); });
  // Codes that are numbers or NULL (NULL, then numbers, then text), written
  // after the build.
  r.db->exec("insert into jszx (xxbh, name, eee, mark) values (12, '数组 12', '1', '数组'), (3.5, '数组 12', '1', '数组'), "
             "(null, '数组 12', '1', '数组'), ('12', '数组 12', '1', '数组')");
  Coverage cov;
  expectSame(*r.ex, searchtest::keywords(7, 60), cov);
  EXPECT_GT(cov.gramParts, 0);
  EXPECT_GT(cov.hits, 100);
}

TEST(Equivalence, GeneratedRoot) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 3000, 11); });
  Coverage cov;
  expectSame(*r.ex, searchtest::keywords(23, 70), cov);
  EXPECT_GT(cov.gramParts, 100);
  EXPECT_GT(cov.walks, 0);
  EXPECT_GT(cov.hits, 500);
}

TEST(Equivalence, AfterWritesTheIndexHasNotSeenAndVacuum) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 1500, 5); });
  store::Database& db = *r.db;
  // New rows, changed page texts, a changed rowid, deleted rows and a rowid
  // used again after its row was deleted.
  db.exec("insert into slzx (xxbh, name, eee, mark) values ('1026459999', '新加的数组', '1', '新写的全文索引 Array')");
  db.exec("update jszx set mark = '改过的正文：正则表达式 a_b' where rowid in (select rowid from jszx limit 40)");
  db.exec("update slzx set mark = null where rowid in (select rowid from slzx limit 5 offset 50)");
  db.exec("update spzx set name = '改名的视频 Array' where rowid in (select rowid from spzx limit 10)");
  db.exec("update jszx set name = null where rowid in (select rowid from jszx limit 3 offset 60)");
  db.exec("update slzx set id = 100000 where id = (select min(id) from slzx)");
  // A rowid changed under its other names: each moved row's title and page
  // text become keywords.
  QStringList moved;
  int n = 0;
  for (const char* name : {"rowid", "_rowid_", "oid"}) {
    for (const char* table : {"jszx", "mkzx", "jqzx"}) {
      const QString t = QString::fromLatin1(table);
      store::Statement row = db.prepare(QStringLiteral("select rowid, name, mark from %1 where length(name) > 2 and "
                                                       "length(mark) > 4 order by rowid limit 1 offset 7")
                                            .arg(t));
      if (!row.next()) continue;
      moved << row.text(1).mid(0, 3) << row.text(2).mid(1, 3) << row.text(2).mid(2, 2);
      db.exec(QStringLiteral("update %1 set %2 = %3 where rowid = %4")
                  .arg(t, QString::fromLatin1(name))
                  .arg(200000 + ++n)
                  .arg(row.integer(0)));
    }
  }
  ASSERT_EQ(n, 9);
  db.exec("delete from cjxt where rowid in (select rowid from cjxt limit 30)");
  const qint64 top = db.scalar("select max(id) from study").toLongLong();
  db.exec(QStringLiteral("delete from study where id = %1").arg(top));
  db.exec(QStringLiteral("insert into study (id, xxbh, name, eee, mark) values (%1, '102611999', '换了的行', '1', "
                         "'换了的全文 数组')")
              .arg(top));
  EXPECT_GT(db.scalar("select count(*) from lum_search_dirty").toLongLong(), 40);
  EXPECT_TRUE(search::checkIndex(db).current);
  const QStringList kws = searchtest::keywords(31, 40) + moved +
                          QStringList{"改过的", "正则", "全文索引", "换了", "新加", "改名", "改名的视频"};
  Coverage cov;
  expectSame(*r.ex, kws, cov);
  db.exec("vacuum");
  expectSame(*r.ex, kws, cov);
  EXPECT_GT(cov.gramParts, 0);
}

TEST(Equivalence, WhileBuildingAndForATableWithoutIntegerKey) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 800, 3); }, false);
  store::Database& db = *r.db;
  // The examples table as an older builder made it: no INTEGER PRIMARY KEY.
  db.exec("create table slzx_old as select xxbh, name, eee, fff, ggg, hhh, mark, bz, jbmc, jbnr, link1, link2 from slzx");
  db.exec("drop table slzx");
  db.exec("alter table slzx_old rename to slzx");
  search::buildIndex(db);
  EXPECT_FALSE(search::readIndexState(db).gramTables.contains("slzx"));
  EXPECT_TRUE(search::readIndexState(db).gramTables.contains("jszx"));
  Coverage cov;
  const QStringList kws = searchtest::keywords(41, 30);
  expectSame(*r.ex, kws, cov);
  // A build that stopped half-way leaves the index unused.
  search::buildIndex(db, [n = 0]() mutable { return ++n > 1; });
  EXPECT_FALSE(search::readIndexState(db).ready);
  Coverage none;
  expectSame(*r.ex, kws, none);
  EXPECT_EQ(none.gramParts, 0);
}

// The first rows of a stream by one plan, the rest by another: when the two
// disagree (here the index has lost a row that the walk in order finds),
// the rest goes on after the rows sent and loses nothing.
TEST(Equivalence, AStreamWhosePlansDisagreeLosesNoRow) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 3000, 11); });
  store::Database& db = *r.db;
  const int first = 20;
  auto firstBatch = [&](const search::Query& q, const QString& kw, Hits* all = nullptr) {
    Hits batch;
    r.ex->stream(q, kw, first, [&](Hits rows, bool) {
      if (batch.empty()) batch = rows;
      if (all) all->insert(all->end(), rows.begin(), rows.end());
    });
    return batch;
  };
  int checked = 0;
  for (const Named& n : allQueries()) {
    if (n.query.parts.size() < 2) continue;
    for (const QString& kw : searchtest::keywords(23, 70)) {
      // A row of the first batch, of one table alone.
      const Hits before = firstBatch(n.query, kw);
      if (int(before.size()) < first) continue;
      const search::Hit moved = before[first / 2];
      QString table;
      for (const search::Part& p : n.query.parts)
        if (db.scalar(QStringLiteral("select count(*) from %1 where xxbh = ?").arg(p.table), moved.code).toInt() == 1)
          table = p.table;
      if (table.isEmpty()) continue;
      SCOPED_TRACE((n.label + QStringLiteral(" [") + kw + QStringLiteral("]")).toStdString());
      // The row moves to a new rowid while no trigger sees it.
      const QString trigger = QStringLiteral("lum_%1_upd").arg(table);
      const QString sql = db.scalar("select sql from sqlite_master where name = ?", trigger).toString();
      db.exec(QStringLiteral("drop trigger %1").arg(trigger));
      db.run(QStringLiteral("update %1 set id = (select max(id) + 1000 from %1) where xxbh = ?").arg(table), moved.code);
      db.exec(sql);
      const Hits scan = r.ex->run(n.query, kw, Path::Scan);
      Hits streamed;
      const Hits after = firstBatch(n.query, kw, &streamed);
      // Only where the first rows walk that table in order and every row's
      // plan reads its candidates do the two disagree.
      if (std::find(after.begin(), after.end(), moved) != after.end() && r.ex->run(n.query, kw, Path::Index) != scan) {
        EXPECT_EQ(streamed, scan);
        ++checked;
      }
      search::buildIndex(db);
      if (checked == 3) return;
    }
  }
  FAIL() << "no stream whose first rows walk a table";
}

// A keyword with a NUL, or whose LIKE pattern is too long, gets the same
// answer from the index and the scan, before any query runs.
TEST(Equivalence, NulAndOverlongKeywordsAreRefusedBothWays) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 300, 7); });
  store::Database& db = *r.db;
  struct Case {
    const char* name;
    QString keyword;
    const char* said;
  } cases[] = {
      {"a NUL", QStringLiteral("数组") + QChar(0) + QStringLiteral("字符串"), "空字符"},
      {"a NUL alone", QString(QChar(0)), "空字符"},
      {"over the pattern limit", QString(search::kLikePatternLimit, QChar('a')), "太长"},
      {"over the limit by its escapes", QString(search::kLikePatternLimit / 2, QChar('%')), "太长"},
  };
  // One more row changed since the build: the answer stays the same.
  for (bool changed : {false, true}) {
    if (changed) db.exec("update slzx set mark = mark || '数组' where rowid = (select min(rowid) from slzx)");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (changed ? " (after a change)" : ""));
      EXPECT_FALSE(search::keywordRefusal(c.keyword).isEmpty());
      for (const Named& n : allQueries()) {
        for (Path p : {Path::Index, Path::Scan}) {
          try {
            r.ex->run(n.query, c.keyword, p);
            ADD_FAILURE() << n.label.toStdString() << " answered";
          } catch (const store::Error& e) {
            EXPECT_TRUE(e.reason.contains(QString::fromUtf8(c.said))) << e.reason.toStdString();
          }
        }
        EXPECT_THROW(r.ex->stream(n.query, c.keyword, 20, [](Hits, bool) { ADD_FAILURE() << "rows streamed"; }),
                     store::Error);
      }
      const search::MultiQuery mq = search::multiQuery({QStringLiteral("数组"), c.keyword, QString()},
                                                       {search::Join::And, search::Join::Or}, true);
      for (Path p : {Path::Index, Path::Scan}) EXPECT_THROW(r.ex->runMulti(mq, p), store::Error);
    }
  }
  // The longest pattern allowed is still answered.
  const QString longest(search::kLikePatternLimit - 2, QChar('a'));
  EXPECT_TRUE(search::keywordRefusal(longest).isEmpty());
  EXPECT_EQ(r.ex->run(allQueries()[0].query, longest, Path::Index),
            r.ex->run(allQueries()[0].query, longest, Path::Scan));
}

// A long keyword asks the index for a few of its grams: rows that hold
// them all but not the keyword are candidates the scan's own test turns
// away, and every row that holds it is found, in titles, page texts and
// the type-ahead, up to the longest pattern there is.
TEST(Equivalence, LongKeywords) {
  QRandomGenerator rng(17);
  const QString text = searchtest::randomText(rng, 1200).left(3000);
  QString changed = text;
  changed[1500] = changed[1500] == u'数' ? u'组' : u'数';
  // ASCII text whose LIKE pattern is as long as a pattern may be.
  QString ascii;
  const QStringList words = {"echo", "Array", " ", "str_replace", "$x = 1;", "100%", "a\\b", "sql group"};
  while (ascii.size() < search::kLikePatternLimit) ascii += words[int(rng.bounded(words.size()))];
  const search::Query any = *search::keywordQuery(QStringLiteral("所有内容"), true);
  while (search::likePattern(any, ascii).toUtf8().size() > search::kLikePatternLimit) ascii.chop(1);
  ASSERT_TRUE(search::keywordRefusal(ascii).isEmpty());
  QString endChanged = ascii;
  endChanged[endChanged.size() - 1] = endChanged.back() == u'x' ? u'y' : u'x';
  const QString pairs = QStringLiteral("数组").repeated(2000);
  Root r([&](databuilder::DataRootBuilder& b) {
    searchtest::addGenerated(b, 300, 19);
    using searchtest::Row;
    searchtest::addRows(b, {
        {"slzx", "1026459001", "长文", "1", "前言" + text + "后记"},
        {"slzx", "1026459002", "改过一字的长文", "1", changed},
        {"jszx", "1026419003", text.left(1200), "1", text},
        {"slzx", "1026459004", "数组一对对", "1", pairs},
        {"slzx", "1026459005", "多一对数组", "1", pairs + "数组"},
        {"jmzx", "2201319006", QStringLiteral("ab").repeated(700), "1", std::nullopt},
        {"slzx", "1026459007", "最长的", "1", "x" + ascii + "y"},
    });
  });
  QString turned = ascii.mid(1000, 2000);
  for (qsizetype i = 0; i < turned.size(); i += 2)
    if (turned[i].unicode() < 128 && turned[i].isLetter())
      turned[i] = turned[i].isUpper() ? turned[i].toLower() : turned[i].toUpper();
  const QStringList keywords = {
      text.mid(500, 1500),                 // in two page texts; a third lacks it by one character
      text.left(1200),                     // a whole title, and the type-ahead's beginning
      turned,                              // ASCII letters of the other case
      pairs + "数",                        // its two grams repeated: one of two rows with them holds it
      QStringLiteral("ab").repeated(600),  // a title of one pair over and over
      ascii,                               // the longest pattern
      endChanged,                          // its grams in that row, its last character not
  };
  Coverage cov;
  expectSame(*r.ex, keywords, cov);
  EXPECT_GT(cov.gramParts, 0);
  EXPECT_GE(cov.hits, 25);
  // The multi-keyword search, each join.
  for (search::Join j : {search::Join::And, search::Join::Or}) {
    for (bool fullText : {false, true}) {
      const search::MultiQuery mq = search::multiQuery({keywords[0], pairs, keywords[4]}, {j, j}, fullText);
      EXPECT_EQ(r.ex->runMulti(mq, Path::Index), r.ex->runMulti(mq, Path::Scan)) << int(j) << fullText;
    }
  }
}

// Values an outside tool wrote: titles whose bytes are not UTF-8, a NUL
// inside a title or a page text. The index builds, and every query gives
// the scan's rows in the scan's order.
TEST(Equivalence, ValuesAnOutsideToolWrote) {
  struct Case {
    const char* name;
    QStringList writes;
    QStringList keywords;
  } cases[] = {
      {"titles of bytes that are not UTF-8: merged in byte order, none taken for another",
       {"insert into jszx (xxbh, name, eee, mark) values ('1026410001', cast(x'e695b0e7bb84ff41' as text), '1', '数组'), "
        "('1026410002', cast(x'e695b0e7bb84fe41' as text), '1', '数组'), ('1026410004', '数组\uFFFDA', '1', '数组'), ('1026410005', cast(x'e695b0e7bb84c0' as text), '1', '数组')",
        "insert into slzx (xxbh, name, eee, mark) values ('1026410001', cast(x'e695b0e7bb84ff41' as text), '1', '数组'), "
        "('1026450001', cast(x'e695b0e7bb84fe' as text), '1', '数组'), ('1026450002', cast(x'e695b0e7bb84efbfbe' as text), "
        "'1', '数组')",
        "insert into mkzx (xxbh, name, eee, mark) values ('1026510001', cast(x'e695b0e7bb84ff41' as text), '1', '数组'), "
        "('1026510002', cast(x'ff' as text), '1', '数组')",
        "insert into ymzx (xxbh, name, eee) values ('1026810001', cast(x'e695b0e7bb84f4908080' as text), '1')"},
       {"数组", "组", "A", "", "数"}},
      {"a stray byte after a whole character: the type-ahead's range holds it, LIKE alone does not",
       {"insert into jszx (xxbh, name, eee, mark) values ('1026410001', cast(x'e695b0e7bb8480' as text), '1', '数组'), "
        "('1026410002', cast(x'e695b0e7bb84bf' as text), '1', '数组')",
        "insert into slzx (xxbh, name, eee, mark) values ('1026450001', cast(x'e695b0e7bb84bf' as text), '1', '数组')"},
       {"数组", "数", "数组@"}},
      {"a keyword ending in the last character there is: the type-ahead's range runs to the end of the texts",
       {"insert into jszx (xxbh, name, eee, mark) values ('1026410001', '数组\U0010FFFF', '1', '数组'), "
        "('1026410002', '数组\U0010FFFF\U0010FFFF变量', '1', '数组'), ('1026410003', '数组@' || cast(x'80' as text), '1', "
        "'数组')"},
       {"数组\U0010FFFF", "\U0010FFFF", "数组@"}},
      {"a title column without text affinity: a number is kept as one, a number-like keyword is LIKE's alone",
       {"create table jszx_u (id integer primary key, xxbh text, name, eee text, fff text, ggg text, hhh text, mark "
        "text, bz text, jbmc text, jbnr text, link1 text, link2 text)",
        "insert into jszx_u select * from jszx", "drop table jszx", "alter table jszx_u rename to jszx",
        "insert into jszx (xxbh, name, eee, mark) values ('1026410001', 12, '1', '数组'), ('1026410002', "
        "cast(x'e695b0e7bb8480' as text), '1', '数组'), ('1026410003', '1' || cast(x'80' as text), '1', '数组'), "
        "('1026410004', '-5', '1', '数组')"},
       {"1", "12", "-", "数组", "数"}},
      {"a NUL in a title and in page text: the index reads up to it, as LIKE does",
       {"insert into jszx (xxbh, name, eee, mark) values ('1026410001', '数组' || char(0) || '变量', '1', "
        "'字符串' || char(0) || '函数'), ('1026410002', char(0) || '数组', '1', char(0) || '字符串')",
        "insert into slzx (xxbh, name, eee, mark) values ('1026450001', '前' || char(0), '1', '字符串函数' || char(0) || 'x')",
        "insert into spzx (xxbh, name, eee) values ('1026710001', '视频' || char(0) || '数组', '1')"},
       {"数组", "变量", "字符串", "函数", "字符串函数", "符串", "视频", "前"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Root r([&](databuilder::DataRootBuilder& b) {
      searchtest::addGenerated(b, 300, 13);
      for (const QString& w : c.writes) b.content().exec(w);
    }, false);
    ASSERT_NO_THROW(search::buildIndex(*r.db));
    ASSERT_TRUE(search::checkIndex(*r.db).current) << search::checkIndex(*r.db).why.toStdString();
    Coverage cov;
    expectSame(*r.ex, c.keywords, cov);
    EXPECT_GT(cov.gramParts, 0);
  }
}

namespace {

// Rows that lead each plan its own way: in the examples table the trigrams
// of "甲乙丙丁" stand in half the page texts and the word itself in three,
// "常见词" in every one, "少见词" in a few; the titles are numbered, "稀" in
// a few of them.
std::vector<searchtest::Row> planRows() {
  std::vector<searchtest::Row> rows;
  for (int i = 0; i < 1200; ++i) {
    QString mark = QStringLiteral("常见词，");
    if (i % 2 == 0) mark += QStringLiteral("甲乙丙和乙丙丁，");
    if (i % 400 == 399) mark += QStringLiteral("甲乙丙丁");
    if (i % 30 == 7) mark += QStringLiteral("少见词");
    rows.push_back({"slzx", QStringLiteral("102645%1").arg(i, 4, 10, QChar('0')),
                    QStringLiteral("实例 %1 号").arg(i) + (i % 50 == 3 ? QStringLiteral("稀") : QString()),
                    QStringLiteral("1"), mark});
  }
  for (int i = 0; i < 300; ++i)
    rows.push_back({"jszx", QStringLiteral("102641%1").arg(i, 4, 10, QChar('0')), QStringLiteral("技术 %1").arg(i),
                    QStringLiteral("1"), i % 3 ? QStringLiteral("常见词") : QStringLiteral("甲乙丙丁 少见词")});
  return rows;
}

// Writes the index has not seen: new rows with the keywords, a changed page
// text and title, a moved row.
void writeAfterTheBuild(store::Database& db) {
  db.exec("insert into slzx (xxbh, name, eee, mark) values ('1026459901', '新的 9 号', '1', '甲乙丙丁 少见词 常见词')");
  db.exec("insert into jszx (xxbh, name, eee, mark) values ('1026419901', '新技术 7', '1', '丁')");
  db.exec("update slzx set mark = '甲乙丙丁', name = '改名 9' where xxbh = '1026450010'");
  db.exec("update jszx set id = 900000 where xxbh = '1026410003'");
}

}  // namespace

// Each plan of the index, named, gives the rows of the scan in the scan's
// order, before and after writes the index has not seen; the plan is the
// one the case names.
TEST(Equivalence, EachPlanGivesTheRowsOfTheScan) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addRows(b, planRows()); });
  struct Case {
    const char* name;
    const char* scope;
    bool fullText;
    const char* keyword;
    int limit;             // the first rows only (< 0: every row)
    const char* planHas;   // in the SQL of the index's plan
    const char* planLacks;
  } cases[] = {
      {"one character of few titles: the title index", "实例资源库", false, "稀", -1, "lum_slzx_tgram match", nullptr},
      {"one character of few titles in every table", "所有内容", false, "稀", -1, "lum_slzx_tgram match", nullptr},
      {"one character of most titles: the order index alone", "实例资源库", false, "号", -1, "slzx indexed by",
       "lum_slzx_tgram match"},
      {"one character of many titles in every table", "所有内容", false, "7", -1, nullptr, nullptr},
      {"one character of titles: the first rows", "所有内容", false, "7", 20, nullptr, nullptr},
      {"one character of page text: titles by the index, text scanned", "实例资源库", true, "丁", -1,
       "lum_slzx_tgram match", "lum_slzx_gram match"},
      {"many candidates, few rows: the first rows from the candidates", "Lumtrace", true, "甲乙丙丁", 20,
       "lum_slzx_gram match", "slzx indexed by"},
      {"many rows: the first rows by walking in order", "Lumtrace", true, "常见词", 20, "slzx indexed by", nullptr},
      {"few candidates: the first rows from the candidates", "Lumtrace", true, "少见词", 20, "lum_slzx_gram match",
       "slzx indexed by"},
      {"a phrase of common pieces: its grams of four", "Lumtrace", true, "乙丙丁甲乙丙丁", -1, "lum_slzx_gram match",
       nullptr},
  };
  using search::Join;
  const Join A = Join::And, O = Join::Or;
  struct MultiCase {
    const char* name;
    QStringList boxes;
    std::vector<Join> joins;
    bool fullText;
    const char* planHas;
    const char* planLacks;
  } multi[] = {
      {"or: the union of each keyword's candidates", {"甲乙丙丁", "少见词", ""}, {O, A}, true, " union select * from", nullptr},
      {"and: the intersection", {"甲乙丙丁", "少见词", ""}, {A, A}, true, " intersect select * from", nullptr},
      {"or with one character of page text: scanned", {"甲乙丙丁", "丁", ""}, {O, A}, true, nullptr, "cross join"},
      {"and with one character of page text: the other's candidates", {"丁", "少见词", ""}, {A, A}, true, "cross join", nullptr},
      {"(A or B) and C, left to right", {"甲乙丙丁", "少见词", "常见词"}, {O, A}, true, " intersect ", nullptr},
      {"(A and B) or C, left to right", {"常见词", "少见词", "甲乙丙丁"}, {A, O}, true, " union ", nullptr},
      {"(A or unknown) and C: C's candidates", {"甲乙丙丁", "丁", "少见词"}, {O, A}, true, "cross join", nullptr},
      {"titles, one character each, or", {"9", "7", ""}, {O, A}, false, " union select * from", nullptr},
  };
  auto expectPlan = [](const QString& sql, const char* has, const char* lacks) {
    if (has) {
      EXPECT_TRUE(sql.contains(QString::fromUtf8(has))) << sql.toStdString();
    }
    if (lacks) {
      EXPECT_FALSE(sql.contains(QString::fromUtf8(lacks))) << sql.toStdString();
    }
  };
  int hits = 0;
  for (bool written : {false, true}) {
    if (written) writeAfterTheBuild(*r.db);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (written ? " (after writes)" : ""));
      const search::Query q = *search::keywordQuery(QString::fromUtf8(c.scope), c.fullText);
      const QString kw = QString::fromUtf8(c.keyword);
      const QString sql = r.ex->sql(q, kw, Path::Index, c.limit);
      expectPlan(sql, c.planHas, c.planLacks);
      const Hits scan = r.ex->run(q, kw, Path::Scan);
      const Hits head(scan.begin(), scan.begin() + (c.limit < 0 ? scan.size() : std::min<size_t>(c.limit, scan.size())));
      EXPECT_EQ(r.ex->run(q, kw, Path::Index, c.limit), head);
      Hits streamed;
      r.ex->stream(q, kw, 20, [&](Hits rows, bool) { streamed.insert(streamed.end(), rows.begin(), rows.end()); });
      EXPECT_EQ(streamed, scan);
      if (!scan.empty()) ++hits;
    }
    for (const MultiCase& c : multi) {
      SCOPED_TRACE(std::string(c.name) + (written ? " (after writes)" : ""));
      const search::MultiQuery q = search::multiQuery(c.boxes, c.joins, c.fullText);
      const QString sql = r.ex->multiSql(q, Path::Index);
      expectPlan(sql, c.planHas, c.planLacks);
      const Hits scan = r.ex->runMulti(q, Path::Scan);
      EXPECT_EQ(r.ex->runMulti(q, Path::Index), scan);
      if (!scan.empty()) ++hits;
    }
  }
  EXPECT_GE(hits, 28);
}

namespace {

// Texts that share their common pieces but few of which hold the keyword:
// every page of the examples table holds code indented one to four levels
// (runs of blanks, "   }", "  return"), one in about ninety a deeper line;
// a fifteenth of the techniques' pages hold such code (their candidates
// are few), the rest prose; one in 64 a deeper "}" (its rows spread over
// the table in title order); three in five of the plans' pages hold such
// code (their candidates are more than a part reads sorted at once, fewer
// than most).
// Titles begin with words of either case; a few with "mysql_" or
// "org/lice", one of them in two tables with one code. In the plans' table
// one title and code stand twice, the first page with code but no deeper
// line, the second with every deeper line, where the walk past the rows
// that are no candidates has tested its share of them and stops at the
// first: its candidates read sorted from there, the second is a row.
// The query's first batch of first rows is the scan's first rows, and its
// whole stream is the scan's rows.
void expectBatchAndStream(Executor& ex, const search::Query& q, const QString& kw, int first, const Hits& scan) {
  Hits streamed, firstBatch;
  ex.stream(q, kw, first, [&](Hits rows, bool) {
    if (streamed.empty() && firstBatch.empty()) firstBatch = rows;
    streamed.insert(streamed.end(), rows.begin(), rows.end());
  });
  ASSERT_EQ(firstBatch, Hits(scan.begin(), scan.begin() + std::min<size_t>(first, scan.size())));
  ASSERT_EQ(streamed, scan);
}

std::vector<searchtest::Row> indentRows() {
  const QStringList words = {"Apache", "array_merge", "MySQL", "mysqli_query", "Zend", "zip_open", "Org", "org_x", "PDO"};
  auto code = [](int i) {
    QString text = QStringLiteral("说明文字，\n");
    for (int line = 0; line < 6; ++line)
      text += QString(4 * ((i + line) % 4 + 1), u' ') + (line % 2 ? QStringLiteral("}\n") : QStringLiteral("return $x;\n"));
    if (i % 97 == 5) text += QString(40, u' ') + QStringLiteral("echo $x;\n");
    if (i % 89 == 7) text += QString(24, u' ') + QStringLiteral("}\n");
    if (i % 83 == 11) text += QString(20, u' ') + QStringLiteral("return $y;\n");
    return text;
  };
  auto title = [&](int i) {
    if (i % 400 == 13) return QStringLiteral("mysql_fetch %1").arg(i);
    if (i % 500 == 17) return QStringLiteral("org/license %1").arg(i);
    return words[i % words.size()] + QStringLiteral(" %1").arg(i);
  };
  std::vector<searchtest::Row> rows;
  for (int i = 0; i < 1200; ++i)
    rows.push_back({"slzx", QStringLiteral("102645%1").arg(i, 4, 10, QChar('0')), title(i), "1", code(i)});
  for (int i = 0; i < 600; ++i)
    rows.push_back({"jszx", QStringLiteral("102641%1").arg(i, 4, 10, QChar('0')), title(i + 7), "1",
                    (i % 15 == 0 ? code(i * 7) : QStringLiteral("说明文字，没有代码。")) +
                        (i % 64 == 0 ? QString(24, u' ') + QStringLiteral("}\n") : QString())});
  for (int i = 0; i < 60; ++i)
    rows.push_back({"xmzx", QStringLiteral("102656%1").arg(i, 4, 10, QChar('0')), title(i + 3), "1", code(i + 40)});
  // The plans' table, and its title twice: the first right after as many
  // candidates in title order as a walk past the others tests before it
  // asks how to read on.
  std::vector<searchtest::Row> plans, candidates;
  for (int i = 0; i < 1500; ++i) {
    plans.push_back({"fazx", QStringLiteral("102657%1").arg(i, 4, 10, QChar('0')), title(i + 11), "1",
                     i % 5 < 3 ? code(i * 3) : QStringLiteral("说明文字，没有代码。")});
    if (i % 5 < 3) candidates.push_back(plans.back());
  }
  std::sort(candidates.begin(), candidates.end(), [](const searchtest::Row& a, const searchtest::Row& b) {
    return a.name->toUtf8() < b.name->toUtf8();
  });
  const searchtest::Row& before = candidates[search::planner::kSkipShare - 2];
  rows.insert(rows.end(), plans.begin(), plans.end());
  rows.push_back({"fazx", before.code + u'9', before.name, "1", code(0)});
  rows.push_back({"fazx", before.code + u'9', before.name, "1",
                  QString(40, u' ') + QStringLiteral("x\n") + QString(24, u' ') + QStringLiteral("}\n") +
                      QString(20, u' ') + QStringLiteral("return $z;\n")});
  rows.push_back({"slzx", "1026459990", "mysql_dup", "1", code(5)});
  rows.push_back({"jszx", "1026459990", "mysql_dup", "1", code(5)});
  return rows;
}

}  // namespace

// Keywords whose grams stand in most page texts but which few texts hold
// (runs of indentation), and suggestions of letter-initial keywords with
// few titles among many of either case: the scan's rows in the scan's
// order, by every plan, whatever the size of the first batch, before and
// after writes the index has not seen.
TEST(Equivalence, CommonGramsFewRowsAndFewSuggestions) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addRows(b, indentRows()); });
  const QStringList runs = {QString(40, u' '), QString(24, u' ') + u'}', QString(20, u' ') + QStringLiteral("return "),
                            QString(16, u' ') + u'}', QString(12, u' ')};
  const QStringList prefixes = {"mysql_", "org/lice", "MYSQL_", "Org/L", "m", "M", "my", "o", "zip", "z", "mysql_dup"};
  for (bool written : {false, true}) {
    SCOPED_TRACE(written ? "after writes" : "as built");
    if (written) {
      r.db->exec("insert into slzx (xxbh, name, eee, mark) values ('1026459991', 'mysql_new', '1', '" + QString(40, u' ') +
                 "x')");
      r.db->exec("update slzx set mark = mark || '" + QString(24, u' ') + "}' where xxbh = '1026450300'");
      r.db->exec("update jszx set name = 'Org/License new' where xxbh = '1026410009'");
    }
    // Built for the plans' table: its walk past the rows that are no
    // candidates stops at the first of its title twice, and its candidates
    // read sorted from there.
    EXPECT_EQ(indexRoad(r, *search::keywordQuery(QStringLiteral("所有内容"), true), runs[0], 40).readingsOf("fazx"),
              "skip sorted");
    Coverage cov;
    expectSame(*r.ex, runs + prefixes, cov);
    EXPECT_GT(cov.hits, 40);
    // Every size of the first batch, each through the stream and the first
    // rows alone.
    std::vector<Named> queries;
    for (const QString& scope : {QStringLiteral("所有内容"), QStringLiteral("Lumtrace")})
      queries.push_back({scope, *search::keywordQuery(scope, true)});
    queries.push_back({QStringLiteral("type-ahead"), search::typeaheadQuery()});
    for (const Named& n : queries)
      for (const QString& kw : n.query.match == search::Match::Prefix ? prefixes : runs) {
        const Hits scan = r.ex->run(n.query, kw, Path::Scan);
        for (int first : {1, 3, 10, 40, 200}) {
          SCOPED_TRACE((n.label + QStringLiteral(" [%1] first %2").arg(kw).arg(first)).toStdString());
          const Hits head(scan.begin(), scan.begin() + std::min<size_t>(first, scan.size()));
          ASSERT_EQ(r.ex->run(n.query, kw, Path::Index, first), head);
          Hits streamed, firstBatch;
          r.ex->stream(n.query, kw, first, [&](Hits rows, bool) {
            if (streamed.empty() && firstBatch.empty()) firstBatch = rows;
            streamed.insert(streamed.end(), rows.begin(), rows.end());
          });
          ASSERT_EQ(firstBatch, head);
          ASSERT_EQ(streamed, scan);
        }
      }
  }
}

// The first rows of page text, then the title parts up to the last of them:
// a title equal to that last one, with a smaller code, is one of the first
// rows, whether the title parts read as far without asking the index (the
// first rows near the start of the title order) or after asking it; rows
// without a title come first. A part with few candidates reads those the
// index gave, and a row changed since the build is one of them, also in a
// table where the index gave none.
TEST(Equivalence, TitlesReadUpToTheLastOfTheFirstRows) {
  struct Case {
    const char* name;
    int title;  // the examples' title that a row of its title alone repeats
    int first;  // the first rows that end with that title, as built
  } cases[] = {
      {"near the start of the title order", 5, 8},
      {"further on", 36, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<searchtest::Row> rows;
    auto code = [](int i) { return QStringLiteral("10264590%1").arg(i, 3, 10, QChar('0')); };
    auto title = [](int i) { return QStringLiteral("词条 %1").arg(i, 3, 10, QChar('0')); };
    for (int i = 0; i < 300; ++i) rows.push_back({"slzx", code(i), title(i), "1", QStringLiteral("词条的说明")});
    for (int i = 0; i < 2; ++i)
      rows.push_back({"slzx", QStringLiteral("10264580%1").arg(i), std::nullopt, "1", QStringLiteral("词条")});
    // Its title alone holds the keyword; its code sorts before the other's.
    rows.push_back({"slzx", code(c.title - 1) + u'9', title(c.title), "1", QStringLiteral("说明")});
    for (int i = 0; i < 5; ++i) {
      rows.push_back({"jszx", QStringLiteral("10264100%1").arg(i), QStringLiteral("技术 %1").arg(i), "1",
                      i == 2 ? QStringLiteral("词条") : QStringLiteral("没有")});
      rows.push_back({"study", QStringLiteral("10261100%1").arg(i), QStringLiteral("训练 %1").arg(i), "1",
                      QStringLiteral("没有")});
    }
    Root r([&](databuilder::DataRootBuilder& b) { searchtest::addRows(b, rows); });
    const search::Query q = *search::keywordQuery(QStringLiteral("所有内容"), true);
    const QString kw = QStringLiteral("词条");
    for (bool written : {false, true}) {
      if (written) {
        r.db->exec("update jszx set mark = '新的词条' where xxbh = '102641000'");
        r.db->exec("update study set mark = '词条' where xxbh = '102611003'");
      }
      const Hits scan = r.ex->run(q, kw, Path::Scan);
      ASSERT_EQ(scan.size(), written ? 306u : 304u);
      if (!written) {
        // The two rows without a title, the techniques' row, then the titles.
        ASSERT_EQ(scan[size_t(c.first)].name, title(c.title));
        ASSERT_EQ(scan[size_t(c.first)].code, code(c.title - 1) + u'9');
      }
      for (int first : {1, 2, 3, c.first + 1, c.first + 3, 200, 400}) {
        SCOPED_TRACE(QStringLiteral("first %1%2").arg(first).arg(written ? " after writes" : "").toStdString());
        ASSERT_NO_FATAL_FAILURE(expectBatchAndStream(*r.ex, q, kw, first, scan));
      }
      // Built for each way of the title parts: up to the last of the first
      // rows without asking the index (near the start), or asked first.
      const QString videos = indexRoad(r, q, kw, c.first + 1).readingsOf("spzx", search::Field::Title);
      if (c.title < 10) EXPECT_EQ(videos, "upto");
      else EXPECT_NE(videos, "upto");
    }
  }
}

// A part whose candidates are most of its table walks every row as the scan
// does, together with the others; when that walk has found few of its rows
// after its share of rows tested, the part reads on by its candidates from
// the row the walk stopped before. Here the examples' candidates are four
// in five of its pages (each holds the pieces of the keyword, few the
// keyword), and one title stands on a long run of rows: the first two of
// them are rows found before the walk has tested its share, the walk stops
// inside the run before the next row of that title, and a fourth row of
// that title comes after it. Read on from there, the first rows are not
// given again and the later ones are not lost, for every size of the first
// batch, twice in a row, and after a row of the run is written to hold the
// keyword (the index has not seen it).
TEST(Equivalence, AWalkThatFindsFewReadsOnByItsCandidatesFromWhereItStopped) {
  const QString kw = QStringLiteral("词条的说明文");
  const QString pieces = QStringLiteral("词条的说。条的说明。的说明文。");
  auto code = [](int i) { return QStringLiteral("102645%1").arg(i, 4, 10, QChar('0')); };
  std::vector<searchtest::Row> rows;
  for (int i = 0; i < 1000; ++i)
    rows.push_back({"slzx", code(i), QStringLiteral("条目 %1").arg(i, 4, 10, QChar('0')), "1",
                    i % 5 ? pieces : QStringLiteral("说明")});
  // The run: its title sorts after the first eleven titles; two rows, 149
  // pages of the pieces alone, two rows.
  const QString run = QStringLiteral("条目 0010 续");
  auto runCode = [](int i) { return QStringLiteral("1026461%1").arg(i, 3, 10, QChar('0')); };
  for (int i = 0; i < 153; ++i)
    rows.push_back({"slzx", runCode(i), run, "1", i < 2 || i >= 151 ? pieces + kw : pieces});
  // Rows further on in title order.
  for (int i : {400, 700, 950})
    rows.push_back({"slzx", code(i) + u'9', QStringLiteral("条目 %1").arg(i, 4, 10, QChar('0')), "1", kw});
  Root r([&](databuilder::DataRootBuilder& b) { searchtest::addRows(b, rows); });
  const search::Query q = *search::keywordQuery(QStringLiteral("所有内容"), true);
  for (bool written : {false, true}) {
    SCOPED_TRACE(written ? "after a write" : "as built");
    if (written) r.db->run("update slzx set mark = mark || ? where xxbh = ?", kw, runCode(100));
    const Hits scan = r.ex->run(q, kw, Path::Scan);
    ASSERT_EQ(scan.size(), written ? 8u : 7u);
    ASSERT_EQ(scan[0], (search::Hit{run, runCode(0)}));
    for (int first : {1, 2, 3, 4, 6, 10, 40})
      for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(QStringLiteral("first %1, time %2").arg(first).arg(time + 1).toStdString());
        ASSERT_NO_FATAL_FAILURE(expectBatchAndStream(*r.ex, q, kw, first, scan));
      }
    // Built for this road: the walk of every row stops inside the run and
    // reads on by its candidates.
    // Built for this road: the walk of every row stops inside the run and
    // reads on by its candidates, past the rows that are none, or sorted
    // when the rows still wanted are many.
    EXPECT_EQ(indexRoad(r, q, kw, 6).readingsOf("slzx"), "walk skip");
    EXPECT_EQ(indexRoad(r, q, kw, 40).readingsOf("slzx"), "walk sorted");
  }
}


namespace {

// Interrupts every statement of one connection while `busy` says so (a
// look at every step, which the race asks as well).
struct Breaker {
  store::Database& db;
  Breaker(store::Database& d, std::function<bool()> when) : db(d) { db.setProgressCheck({std::move(when), 1}); }
  ~Breaker() { db.setProgressCheck({}); }
  Breaker(const Breaker&) = delete;
  Breaker& operator=(const Breaker&) = delete;
};

}  // namespace

// The first batch races the index's road against the scan's own statement
// on the second connection: when one road fails (a damaged index, a
// connection that cannot read), the other answers, the rest reads on by the
// index after its batch, and the rows are the scan's, twice in a row.
TEST(Equivalence, WhenOneRoadOfTheRaceFailsTheOtherAnswers) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 1500, 5); });
  r.db->exec("update jszx set mark = mark || '数组' where rowid in (select rowid from jszx limit 30)");
  sqlite3* index = r.db->handle();
  // Until the first batch is handed over.
  bool racing = false;
  // Whether a statement of the connection reads the index (lum_ objects).
  auto readsIndex = [index] {
    for (sqlite3_stmt* st = sqlite3_next_stmt(index, nullptr); st; st = sqlite3_next_stmt(index, st))
      if (sqlite3_stmt_busy(st) && std::strstr(sqlite3_sql(st), "lum_")) return true;
    return false;
  };
  struct Case {
    const char* name;
    bool indexFails;
    search::Road answers;
  } cases[] = {
      // Every statement that reads the index until the batch is handed over.
      {"the index's road fails", true, search::Road::Scan},
      // Every statement of the scan's connection.
      {"the scan's road fails", false, search::Road::Index},
  };
  int checked = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Breaker breaker(c.indexFails ? *r.db : *r.rival, [&] { return !c.indexFails || (racing && readsIndex()); });
    for (const Named& n : allQueries()) {
      if (n.query.parts.size() < 2 || n.query.match == search::Match::Prefix) continue;
      for (const QString& kw : {QStringLiteral("数组"), QStringLiteral("a"), QStringLiteral("不存在的词")}) {
        const Hits scan = r.ex->run(n.query, kw, Path::Scan);
        for (int time = 0; time < 2; ++time) {
          SCOPED_TRACE((n.label + QStringLiteral(" [%1] time %2").arg(kw).arg(time + 1)).toStdString());
          Hits streamed, firstBatch;
          racing = true;
          r.ex->stream(n.query, kw, 10, [&](Hits rows, bool) {
            if (racing) firstBatch = rows;
            racing = false;
            streamed.insert(streamed.end(), rows.begin(), rows.end());
          });
          racing = false;
          ASSERT_EQ(firstBatch, Hits(scan.begin(), scan.begin() + std::min<size_t>(10, scan.size())));
          ASSERT_EQ(streamed, scan);
          const search::FirstPlan& plan = r.ex->firstPlan();
          if (kw.size() < 2 && testsPageText(n.query)) {
            // No terms for the index's road: it runs alone, unraced, and
            // the scan's own statement answers when it fails.
            EXPECT_FALSE(plan.raced) << plan.text().toStdString();
            EXPECT_EQ(plan.road, c.answers) << plan.text().toStdString();
            continue;
          }
          ASSERT_TRUE(plan.raced) << plan.text().toStdString();
          EXPECT_EQ(plan.road, c.answers) << plan.text().toStdString();
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 40);
}

// A keyword that gives the index's road no terms of its own (one character
// in full text, none at all) has that road read as the scan reads: the
// first batch is that road's alone, not raced (the second connection runs
// nothing), the plan says so, and the batch and the rest are the scan's
// rows. A keyword with terms of its own still races: one character in
// title mode (the titles' index holds single characters), two in full text.
// Each twice in a row.
TEST(Equivalence, AKeywordWithoutTermsOfItsOwnIsNotRaced) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 600, 11); });
  int rivalLooks = 0;
  const Breaker counter(*r.rival, [&] {
    ++rivalLooks;
    return false;
  });
  struct Case {
    const char* name;
    QString keyword;
    bool fullText;
    bool unraced;
  } cases[] = {
      {"one Chinese character, full text", QStringLiteral("数"), true, true},
      {"one letter, full text", QStringLiteral("a"), true, true},
      {"no keyword, full text", QString(), true, true},
      {"no keyword, titles", QString(), false, true},
      {"one Chinese character, titles", QStringLiteral("数"), false, false},
      {"two characters, full text", QStringLiteral("数组"), true, false},
  };
  for (const Case& c : cases)
    for (const QString& scope : {QStringLiteral("所有内容"), QStringLiteral("实例资源库")}) {
      const search::Query q = *search::keywordQuery(scope, c.fullText);
      const Hits scan = r.ex->run(q, c.keyword, Path::Scan);
      ASSERT_GT(scan.size(), 10u) << c.name;
      for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(QStringLiteral("%1, %2, time %3").arg(QString::fromUtf8(c.name), scope).arg(time + 1).toStdString());
        rivalLooks = 0;
        Hits streamed, firstBatch;
        r.ex->stream(q, c.keyword, 10, [&](Hits rows, bool) {
          if (streamed.empty()) firstBatch = rows;
          streamed.insert(streamed.end(), rows.begin(), rows.end());
        });
        ASSERT_EQ(firstBatch, Hits(scan.begin(), scan.begin() + 10));
        ASSERT_EQ(streamed, scan);
        const search::FirstPlan& plan = r.ex->firstPlan();
        const std::string text = plan.text().toStdString();
        EXPECT_EQ(plan.raced, !c.unraced) << text;
        EXPECT_EQ(plan.text().contains(QStringLiteral("no terms of its own")), c.unraced) << text;
        if (!c.unraced) continue;
        EXPECT_EQ(plan.road, search::Road::Index) << text;
        EXPECT_EQ(rivalLooks, 0) << "the second connection ran a statement";
      }
    }
}

// A writer commits again and again (rows the index has not seen) while
// streams race: each stream's rows are the scan's of one state of the file,
// its first batch their beginning, whichever road gave it.
TEST(Equivalence, ARaceAndTheRestReadOneStateWhileAWriterCommits) {
  auto code = [](int i) { return QStringLiteral("102645%1").arg(i, 4, 10, QChar('0')); };
  const QString kw = QStringLiteral("竞读词");
  std::vector<searchtest::Row> rows;
  for (int i = 0; i < 400; ++i)
    rows.push_back({"slzx", code(i), QStringLiteral("条目 %1").arg(i, 4, 10, QChar('0')), "1",
                    i % 3 ? QStringLiteral("说明") : QStringLiteral("说明") + kw});
  // Its title first in the order: a row of the first batch in one state,
  // none in the other.
  rows.push_back({"jszx", "1026419999", QStringLiteral("条目 0000 先"), "1", QStringLiteral("说明")});
  Root r([&](databuilder::DataRootBuilder& b) {
    searchtest::addGenerated(b, 300, 9);
    searchtest::addRows(b, rows);
  });
  // The worker's connections only read: their reads take no write turn.
  std::unique_ptr<store::Database> reader = searchtest::openContent(r.root), rival = searchtest::openContent(r.root);
  reader->exec("pragma query_only = 1");
  rival->exec("pragma query_only = 1");
  Executor ex(*reader);
  ex.race(*rival);
  const search::Query q = *search::keywordQuery(QStringLiteral("所有内容"), true);
  const QString without = QStringLiteral("说明"), with = QStringLiteral("说明") + kw;
  const Hits before = ex.run(q, kw, Path::Scan);
  r.db->run("update jszx set mark = ? where xxbh = '1026419999'", with);
  const Hits after = ex.run(q, kw, Path::Scan);
  ASSERT_EQ(after.size(), before.size() + 1);
  std::atomic<bool> done{false};
  std::atomic<int> commits{0};
  std::atomic<int> refused{0};
  std::thread writer([&] {
    std::unique_ptr<store::Database> w = searchtest::openContent(r.root);
    for (int i = 0; !done.load(); ++i) {
      try {
        w->run("update jszx set mark = ? where xxbh = '1026419999'", i % 2 ? with : without);
        ++commits;
      } catch (const store::Error&) {
        ++refused;
      }
      // A pause, as a user's writes have: the readers are not starved.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  struct Ends {
    std::atomic<bool>& done;
    std::thread& writer;
    ~Ends() {
      done.store(true);
      writer.join();
    }
  } ends{done, writer};
  int mixed = 0, streams = 0;
  QStringList failed;
  for (int i = 0; i < 40 || commits.load() < 5; ++i, ++streams) {
    Hits all, firstBatch;
    try {
      ex.stream(q, kw, 10, [&](Hits got, bool) {
        if (all.empty() && firstBatch.empty()) firstBatch = got;
        all.insert(all.end(), got.begin(), got.end());
      });
    } catch (const store::Error& e) {
      failed << e.reason;
      continue;
    }
    const Hits& state = all.size() == after.size() ? after : before;
    if (all != state || firstBatch != Hits(state.begin(), state.begin() + 10)) ++mixed;
  }
  EXPECT_TRUE(failed.isEmpty()) << failed.join(u'\n').toStdString();
  EXPECT_EQ(mixed, 0) << "of " << streams << " streams, " << commits.load() << " commits";
  EXPECT_EQ(refused.load(), 0);
}

// The first batch's plan goes to the log category "lumtrace.search.plan"
// only when the logging rules turn it on.
TEST(Equivalence, TheFirstBatchsPlanIsLoggedOnlyWhenAsked) {
  Root r([](databuilder::DataRootBuilder& b) { searchtest::addGenerated(b, 300, 7); });
  static QStringList logged;
  const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
    if (QByteArray(c.category) == "lumtrace.search.plan") logged << m;
  });
  const search::Query q = *search::keywordQuery(QStringLiteral("所有内容"), true);
  for (bool asked : {false, true, false}) {
    SCOPED_TRACE(asked ? "turned on" : "off");
    QLoggingCategory::setFilterRules(asked ? QStringLiteral("lumtrace.search.plan.debug=true") : QString());
    logged.clear();
    r.ex->stream(q, QStringLiteral("数组"), 10, [](Hits, bool) {});
    if (asked) {
      ASSERT_EQ(logged.size(), 1);
      EXPECT_EQ(logged[0], r.ex->firstPlan().text());
      EXPECT_TRUE(logged[0].contains(QStringLiteral("first batch by the"))) << logged[0].toStdString();
    } else {
      EXPECT_TRUE(logged.isEmpty());
    }
  }
  QLoggingCategory::setFilterRules(QString());
  qInstallMessageHandler(before);
}
