// Keyword search, type-ahead and the result list on a synthetic data root of
// 100,000 records with about 5 KB of page text each: every query through
// the search index beside the plain LIKE scan of the same query, in the
// same run.
//
//   search_bench [--small] [--records N] [--keep-root DIR] [--race=off] [--first-batches[=TEXT]]
//                [--benchmark_* options]
//
// Prints Google Benchmark's table, then each goal with its time, the scan's
// time and their ratio, and the index's build time and size; then the
// multi-keyword search's goal (full text, "or": at least 10 times the scan)
// the first rows' goal (the first 100 rows of a keyword whose
// candidates are many and whose rows are few never cost more than all of
// its rows), and the long keywords' goal (1,000 to 49,000 characters in
// full text, title, multi-keyword and type-ahead: never dearer than the
// scan). The first rows are timed as the window gets them: the first
// batch of the stream. Then the first rows of keywords whose grams are
// common but whose rows are few (runs of indentation), of keywords whose
// candidates in each table are more than a walk's share of its rows but
// fewer than half of them, and the type-ahead's suggestions for
// letter-initial keywords of few matches, each beside the scan's own
// first rows. Then the race of the first batch: first batches of
// 1, 10 and 100 rows of a keyword whose candidates are many and whose rows
// are frequent among them, of a mixed-case keyword and of a keyword that
// spans lines, each beside the scan's own first batch of the same size,
// with the road that won and the loser's share of the work (its time in
// turns over the winner's).
//
// The stream's first batch races the scan's own statement on a second
// connection, in turns on one thread, as the search worker's does: a raced
// line is met within the race's bound (FirstTimes::bound), and shows the
// index's road alone beside it; --race=off runs the index's road alone. --first-batches prints the first
// batches' lines alone (and builds nothing else), --first-batches=TEXT only
// those whose goal or keyword holds TEXT; --help lists the options. A
// keyword that gives the index's road no terms of its own (one character in
// full text) has its batch from the index's road alone, not raced: its
// line says "index alone" and is met within the race's bound.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QRandomGenerator>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "reporter.h"
#include "search/catalogue.h"
#include "search/executor.h"
#include "search/index.h"
#include "search/resultmodel.h"
#include "synthroot.h"

namespace {

struct Case {
  std::string name;
  std::string goal;
  double goalMs;
  search::Query query;
  QString keyword;
  int limit;  // the first rows only (the scan still needs every row of an ordered union)
};

struct Fixture {
  bench::SyntheticRoot root;
  std::unique_ptr<store::Database> db, rival;
  std::unique_ptr<search::Executor> ex;
  // The index's road alone, on the same connection (the race's own lines
  // show it beside the race).
  std::unique_ptr<search::Executor> alone;
  Fixture(int records, const QString& keep, bool race) : root(records, false, true, keep) {
    // The search worker's connections: they only read.
    auto reader = [&] {
      std::unique_ptr<store::Database> c =
          store::Database::open(root.globals().contentDbPath(), QStringLiteral("bench-content-pw"));
      c->exec(QStringLiteral("pragma query_only = 1"));
      c->exec(QStringLiteral("pragma cache_size = -65536"));
      return c;
    };
    db = reader();
    ex = std::make_unique<search::Executor>(*db);
    alone = std::make_unique<search::Executor>(*db);
    if (race) {
      rival = reader();
      ex->race(*rival);
    }
  }
};

Fixture* fixture = nullptr;

// A rare identifier and a rare pair of characters from a page of the
// examples table (its page text is searched in every full-text scope).
std::pair<QString, QString> rareWords() {
  const QString text = fixture->db->scalar(QStringLiteral("select mark from slzx where mark like '%mb\\_%' escape '\\' "
                                                          "order by rowid limit 1 offset 100"))
                           .toString();
  const int at = int(text.indexOf(QStringLiteral("mb_")));
  return {text.mid(at, 9), text.mid(at + 10, 2)};
}

// Page-text candidates of a keyword in the full-text tables.
qint64 candidates(const QString& keyword) {
  const QString match = search::gramMatch(keyword);
  qint64 n = 0;
  for (const QString& t : search::contentTables())
    if (fixture->db->hasTable(search::gramTable(t)))
      n += fixture->db->scalar(QStringLiteral("select count(*) from %1 where %1 match ?").arg(search::gramTable(t)), match)
               .toLongLong();
  return n;
}

// Four common words in a row: their trigrams stand in many pages, the
// words in that order in few. Among the keywords none of whose first
// candidates in the examples table match, the one with the most candidates
// whose whole answer holds fewer than 100 rows (else the fewest rows).
QString sparseKeyword(const search::Query& q) {
  const char* const words[] = {"数组", "的", "函数", "是", "变量", "在"};
  const QString slzx = search::gramTable(QStringLiteral("slzx"));
  std::vector<std::pair<qint64, QString>> found;
  for (const char* a : words)
    for (const char* b : words)
      for (const char* c : words)
        for (const char* d : words) {
          if (a == b || b == c || c == d) continue;
          const QString k = QString::fromUtf8(a) + QString::fromUtf8(b) + QString::fromUtf8(c) + QString::fromUtf8(d);
          const qint64 matched =
              fixture->db
                  ->scalar(QStringLiteral("select count(*) from slzx where mark like ?1 and rowid in (select rowid from %1 "
                                          "where %1 match ?2 limit 64)")
                               .arg(slzx),
                           u'%' + k + u'%', search::gramMatch(k))
                  .toLongLong();
          if (matched == 0) found.push_back({candidates(k), k});
        }
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  QString fewest = QStringLiteral("数组的函数");
  size_t least = ~size_t(0);
  for (size_t i = 0; i < found.size() && i < 8; ++i) {
    const size_t rows = fixture->ex->run(q, found[i].second).size();
    if (rows > 0 && rows < 100) return found[i].second;
    if (rows > 0 && rows < least) std::tie(least, fewest) = std::tie(rows, found[i].second);
  }
  return fewest;
}

// The MATCH text of a keyword's pairs of characters, all of them (AND).
QString pairMatch(const QString& keyword) {
  QStringList terms;
  for (qsizetype i = 0; i + 2 <= keyword.size(); ++i) terms << u'"' + keyword.mid(i, 2) + u'"';
  return terms.join(QStringLiteral(" AND "));
}

// Rows of the examples table whose page text holds every pair of the
// keyword (pairs stand in most pages: the phrase's pieces are common).
qint64 pairCandidates(const QString& keyword) {
  const QString slzx = search::gramTable(QStringLiteral("slzx"));
  return fixture->db->scalar(QStringLiteral("select count(*) from %1 where %1 match ?").arg(slzx), pairMatch(keyword))
      .toLongLong();
}

// A phrase of `length` characters made of common words whose pairs of
// characters each stand in most pages, but which itself stands in few:
// among phrases whose pairs are all in at least a third of the examples
// table's pages, the first (by most pair candidates) whose whole answer
// holds 1 to 99 rows (else the fewest rows).
QString commonPiecesPhrase(const search::Query& q, int length) {
  const char* const words[] = {"数组", "的", "函数", "是", "变量", "在", "一个", "使用"};
  QRandomGenerator rng(quint32(length) * 31u + 7u);
  QSet<QString> seen;
  const qint64 rows = std::max<qint64>(1, fixture->db->scalar(QStringLiteral("select count(*) from slzx")).toLongLong());
  std::vector<std::pair<qint64, QString>> found;
  for (int tries = 0; tries < 4000 && found.size() < 60; ++tries) {
    QString k;
    while (k.size() < length) k += QString::fromUtf8(words[rng.bounded(int(std::size(words)))]);
    if (k.size() != length || seen.contains(k)) continue;
    seen.insert(k);
    bool common = true;
    for (qsizetype i = 0; common && i + 2 <= k.size(); ++i) common = pairCandidates(k.mid(i, 2)) * 3 >= rows;
    if (common) found.push_back({pairCandidates(k), k});
  }
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  QString fewest = found.empty() ? QString::fromUtf8("数组变量数组变量").left(length) : found.front().second;
  size_t least = ~size_t(0);
  for (size_t i = 0; i < found.size() && i < 40; ++i) {
    const size_t n = fixture->ex->run(q, found[i].second).size();
    if (n > 0 && n < 100) return found[i].second;
    if (n > 0 && n < least) std::tie(least, fewest) = std::tie(n, found[i].second);
  }
  return fewest;
}

std::vector<Case> cases() {
  const auto [identifier, pair] = rareWords();
  const search::Query all = *search::keywordQuery(QStringLiteral("所有内容"), true);
  const search::Query titles = *search::keywordQuery(QStringLiteral("所有内容"), false);
  const QString sparse = sparseKeyword(all);
  const QString phrase3 = commonPiecesPhrase(all, 3), phrase4 = commonPiecesPhrase(all, 4),
                phrase8 = commonPiecesPhrase(all, 8);
  return {
      {"fulltext_selective", "full text, selective keyword of >= 3 characters", 5, all, identifier, -1},
      {"fulltext_2char_chinese", "full text, 2-character Chinese keyword", 10, all, pair, -1},
      {"fulltext_common_first100", "full text, common keyword: the first 100 rows", 20, all, QStringLiteral("数组"), 100},
      {"title_1char_first100", "title search, 1 character: the first 100 rows", 50, titles, QStringLiteral("9"), 100},
      {"title_1char", "title search, 1 character: every row", 50, titles, QStringLiteral("9"), -1},
      {"title_2char", "title search, 2 characters", 50, titles, QStringLiteral("第3"), -1},
      {"title_5char", "title search, 5 characters", 50, titles, QStringLiteral("记录 123"), -1},
      // Every row first: the first rows must not gain from a cache it warmed.
      {"fulltext_sparse", "full text, many candidates, few rows: every row", 0, all, sparse, -1},
      {"fulltext_sparse_first100", "full text, many candidates, few rows: first 100", 0, all, sparse, 100},
      // Phrases whose pairs of characters are each in most pages.
      {"fulltext_phrase3", "full text, phrase of common pieces, 3 chars: every row", 30, all, phrase3, -1},
      {"fulltext_phrase3_first100", "full text, phrase of common pieces, 3 chars: first 100", 30, all, phrase3, 100},
      {"fulltext_phrase4", "full text, phrase of common pieces, 4 chars: every row", 30, all, phrase4, -1},
      {"fulltext_phrase4_first100", "full text, phrase of common pieces, 4 chars: first 100", 30, all, phrase4, 100},
      {"fulltext_phrase8", "full text, phrase of common pieces, 8 chars: every row", 30, all, phrase8, -1},
      {"fulltext_phrase8_first100", "full text, phrase of common pieces, 8 chars: first 100", 30, all, phrase8, 100},
  };
}

// The multi-keyword search in full-text mode, keywords joined by "or".
struct MultiCase {
  std::string name;
  std::string goal;
  search::MultiQuery query;
};

std::vector<MultiCase> multiCases() {
  const auto [identifier, pair] = rareWords();
  const QString other = fixture->db
                            ->scalar(QStringLiteral("select substr(mark, instr(mark, 'mb_'), 9) from jszx where mark like "
                                                    "'%mb\\_%' escape '\\' order by rowid limit 1 offset 50"))
                            .toString();
  using search::Join;
  return {
      {"multi_fulltext_or2", "multi-keyword, full text, A or B",
       search::multiQuery({identifier, other, QString()}, {Join::Or, Join::And}, true)},
      {"multi_fulltext_or3", "multi-keyword, full text, A or B or C",
       search::multiQuery({identifier, pair, other}, {Join::Or, Join::Or}, true)},
      {"multi_fulltext_or_and", "multi-keyword, full text, (A or B) and C",
       search::multiQuery({identifier, other, QStringLiteral("数组")}, {Join::Or, Join::And}, true)},
  };
}

void runMulti(benchmark::State& state, const MultiCase& c, search::Path path) {
  size_t rows = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    rows = fixture->ex->runMulti(c.query, path).size();
    benchmark::DoNotOptimize(rows);
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  state.counters["rows"] = double(rows);
}

void run(benchmark::State& state, const Case& c, search::Path path) {
  // The plain scan of an ordered union has its first rows only once it has
  // all of them.
  const int limit = path == search::Path::Scan ? -1 : c.limit;
  size_t rows = 0;
  // Each index line is the steady time of its path, as the multi-keyword
  // lines are: a first run that reads its pages in again after the scan of
  // the line before (the connection's cache holds far less than the file)
  // is not timed. Read cold, a first batch can run past the index's first
  // turn and start the race.
  if (path == search::Path::Index) fixture->ex->run(c.query, c.keyword, path, limit);
  for (auto _ : state) {
    if (limit > 0) {
      // The first rows as the window has them: the first batch of the
      // stream (its own plan when a part walks in order, else the whole
      // answer's); the rest is not timed and stops soon.
      QElapsedTimer t;
      t.start();
      double firstMs = -1;
      fixture->ex->stream(
          c.query, c.keyword, limit,
          [&](search::Hits hits, bool) {
            if (firstMs < 0) {
              firstMs = t.nsecsElapsed() / 1e6;
              rows = hits.size();
            }
          },
          [&] { return firstMs >= 0; });
      state.SetIterationTime(firstMs / 1000.0);
      continue;
    }
    QElapsedTimer t;
    t.start();
    const search::Hits hits = fixture->ex->run(c.query, c.keyword, path, limit);
    rows = hits.size();
    benchmark::DoNotOptimize(rows);
    state.SetIterationTime(t.nsecsElapsed() / 1e9);
  }
  state.counters["rows"] = double(rows);
}

// A keyword pasted from page text, `length` characters: the page texts of
// the examples table from its middle record on, one after another, from the
// hundredth character of the first (so 1,000 characters stand in that page
// alone). When its LIKE pattern would pass the byte limit, the pages' ASCII
// characters alone (their PHP code and identifiers) as one text.
QString pastedKeyword(int length) {
  store::Statement st = fixture->db->prepare(
      QStringLiteral("select mark from slzx where mark is not null order by rowid limit 200 offset "
                     "(select count(*) / 2 from slzx)"));
  QString text, ascii;
  while (st.next() && text.size() < length + 100) text += st.text(0);
  text = text.mid(100, length);
  if (search::keywordRefusal(text).isEmpty()) return text;
  st.reset();
  while (st.next() && ascii.size() < length)
    for (QChar c : st.text(0))
      if (c.unicode() < 0x80) ascii += c;
  return ascii.left(length);
}

// Long keywords, in each kind of search beside the scan: the index must
// never cost more (a long keyword asks the index for a few of its grams).
struct LongCase {
  std::string name;
  std::string goal;
  enum Kind { FullText, Title, Multi, Typeahead } kind;
  QString keyword;
  QString other;  // the multi-keyword search's second keyword
};

std::vector<LongCase> longCases() {
  std::vector<LongCase> out;
  const QString identifier = rareWords().first;
  for (int length : {1000, 20000, 49000}) {
    const QString k = pastedKeyword(length);
    const std::string n = std::to_string(length / 1000) + "k";
    const std::string chars = std::to_string(k.size()) + " chars, " + std::to_string(k.toUtf8().size()) + " bytes";
    out.push_back({"long_fulltext_" + n, "full text, " + chars, LongCase::FullText, k, {}});
    out.push_back({"long_title_" + n, "title, " + chars, LongCase::Title, k, {}});
    out.push_back({"long_multi_or_" + n, "multi-keyword, full text, K or identifier, " + chars, LongCase::Multi, k,
                   identifier});
    out.push_back({"long_typeahead_" + n, "type-ahead, " + chars, LongCase::Typeahead, k, {}});
  }
  return out;
}

// The rows of a long case by one path.
size_t runLong(const LongCase& c, search::Path path) {
  static const search::Query fullText = *search::keywordQuery(QStringLiteral("所有内容"), true);
  static const search::Query titles = *search::keywordQuery(QStringLiteral("所有内容"), false);
  switch (c.kind) {
    case LongCase::FullText: return fixture->ex->run(fullText, c.keyword, path).size();
    case LongCase::Title: return fixture->ex->run(titles, c.keyword, path).size();
    case LongCase::Multi:
      return fixture->ex
          ->runMulti(search::multiQuery({c.keyword, c.other, QString()}, {search::Join::Or, search::Join::And}, true), path)
          .size();
    case LongCase::Typeahead: return fixture->ex->run(search::typeaheadQuery(), c.keyword, path).size();
  }
  return 0;
}

// The median time of each path, the two run in turn, each first every
// other round, so that a busy machine and a heap grown by the one before
// weigh on both alike (the type-ahead runs the same statement either way);
// the rows of each.
struct LongTimes {
  double index, scan;
  size_t indexRows, scanRows;
};
// The median of some times.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

constexpr double kNearTieMs = 10;
constexpr int kNearTieRounds = 31;

LongTimes timeLong(const LongCase& c, int rounds) {
  std::vector<double> index, scan;
  LongTimes out{};
  auto timed = [&](search::Path path) {
    QElapsedTimer t;
    t.start();
    (path == search::Path::Index ? out.indexRows : out.scanRows) = runLong(c, path);
    (path == search::Path::Index ? index : scan).push_back(t.nsecsElapsed() / 1e6);
  };
  // Times under 10 ms vary by more than a twentieth from run to run on a
  // busy machine: three times as many rounds.
  for (int r = 0; r < rounds; ++r) {
    const bool indexFirst = r % 2 == 0;
    timed(indexFirst ? search::Path::Index : search::Path::Scan);
    timed(indexFirst ? search::Path::Scan : search::Path::Index);
    if (r + 1 == rounds && rounds < kNearTieRounds && std::max(median(index), median(scan)) < kNearTieMs)
      rounds = kNearTieRounds;
  }
  out.index = median(index), out.scan = median(scan);
  return out;
}

// Whether a time is no more than the scan's, by one rule for every line: a
// median over runs taken in turn within a twentieth of the scan's (two
// medians of one statement differ by that on a busy machine).
bool noDearer(double index, double scan) { return index <= scan * 1.05; }

// The first rows of a keyword as the window gets them (the stream's first
// batch) and every row of it: the median of each over kNearTieRounds runs
// taken in turn, each first every other round, so that a busy machine
// weighs on both alike.
std::pair<double, double> firstAndEvery(const search::Query& q, const QString& keyword, int first) {
  std::vector<double> firsts, every;
  auto firstRows = [&] {
    QElapsedTimer t;
    t.start();
    double ms = -1;
    fixture->ex->stream(
        q, keyword, first, [&](search::Hits, bool) {
          if (ms < 0) ms = t.nsecsElapsed() / 1e6;
        },
        [&] { return ms >= 0; });
    firsts.push_back(ms);
  };
  auto everyRow = [&] {
    QElapsedTimer t;
    t.start();
    fixture->ex->run(q, keyword, search::Path::Index);
    every.push_back(t.nsecsElapsed() / 1e6);
  };
  for (int r = 0; r < kNearTieRounds; ++r) {
    if (r % 2 == 0) firstRows(), everyRow();
    else everyRow(), firstRows();
  }
  return {median(firsts), median(every)};
}

// The first batch of the stream (the first `first` rows as the window gets
// them) beside the scan's own first rows (its statement with a limit:
// SQLite merges the parts in title order and stops) and the index's road
// alone (a stream of an executor that does not race): the median of each
// over `rounds` runs, the three taken in turn, each first in its round in
// turn; the rows of the first batch.
struct FirstTimes {
  double index, scan, alone;
  size_t rows;
  int scanWon = 0, runs = 0;  // the races the scan's road won, of the runs
  double loserShare = 0;      // the median of the loser's share of the work
  // The runs whose batch was the index's road alone, not raced (a keyword
  // that gives that road no terms of its own), of `rounds`.
  int unraced = 0, rounds = 0;
  // The road that won most often and how often, and the loser's share; or
  // how often the batch was the index's road's alone.
  std::string road() const {
    char out[96];
    if (runs == 0 && unraced > 0) {
      std::snprintf(out, sizeof out, "index alone %d/%d, not raced", unraced, rounds);
      return out;
    }
    if (runs == 0) return "-";
    const bool scanMostly = 2 * scanWon > runs;
    std::snprintf(out, sizeof out, "%s %d/%d, loser %.2f", scanMostly ? "scan" : "index", scanMostly ? scanWon : runs - scanWon,
                  runs, loserShare);
    return out;
  }
  // The race's bound (src/search/planner.h): the loser runs at most as
  // long as the winner plus a quantum, or the index's first turn, so the
  // batch costs at most about 2 + 2 / kTurnShare times the cheaper road,
  // plus the first turn.
  double bound() const {
    using namespace search::planner;
    return std::min(scan, alone) * (2 + 2 / kTurnShare) + kFirstTurnMs;
  }
  // Met: a raced batch within the bound, and so one of the index's road
  // left unraced (no dearer than the race would have been); one that did
  // not race for want of a second connection no dearer than the scan's own,
  // by the one near-tie rule.
  bool met() const { return runs > 0 || unraced > 0 ? noDearer(index, bound()) : noDearer(index, scan); }
};
FirstTimes firstBeside(const search::Query& q, const QString& keyword, int rounds, int first = 100) {
  std::vector<double> index, scan, alone, shares;
  size_t rows = 0;
  int scanWon = 0, raced = 0, unraced = 0;
  auto firstOf = [&](search::Executor& ex, std::vector<double>& into) {
    QElapsedTimer t;
    t.start();
    double ms = -1;
    ex.stream(q, keyword, first, [&](search::Hits hits, bool) {
      if (ms < 0) ms = t.nsecsElapsed() / 1e6, rows = hits.size();
    }, [&] { return ms >= 0; });
    into.push_back(ms);
  };
  auto streamed = [&] {
    firstOf(*fixture->ex, index);
    const search::FirstPlan& plan = fixture->ex->firstPlan();
    if (plan.raced) {
      ++raced;
      scanWon += plan.road == search::Road::Scan;
      shares.push_back(plan.loserShare());
    } else {
      unraced += plan.road == search::Road::Index;
    }
  };
  auto scanned = [&] {
    QElapsedTimer t;
    t.start();
    fixture->ex->run(q, keyword, search::Path::Scan, first);
    scan.push_back(t.nsecsElapsed() / 1e6);
  };
  const std::function<void()> each[] = {streamed, scanned, [&] { firstOf(*fixture->alone, alone); }};
  for (int round = 0; round < rounds; ++round)
    for (int k = 0; k < 3; ++k) each[(round + k) % 3]();
  return {median(index), median(scan), median(alone), rows, scanWon, raced, shares.empty() ? 0.0 : median(shares),
          unraced, rounds};
}

// Rows of the examples table whose page text holds the grams the index
// asks for (the candidates of its part).
qint64 exampleCandidates(const QString& keyword) {
  const QString slzx = search::gramTable(QStringLiteral("slzx"));
  return fixture->db
      ->scalar(QStringLiteral("select count(*) from %1 where %1 match ?").arg(slzx), search::gramMatch(keyword))
      .toLongLong();
}

// 100,000 lines into the result list, and the list painted.
void BM_ResultList100k(benchmark::State& state) {
  search::Hits hits;
  for (int i = 0; i < 100000; ++i)
    hits.push_back({QStringLiteral("示例记录 %1 第%2层").arg(i).arg(i % 5 + 1), QStringLiteral("1026450%1").arg(i)});
  search::ResultModel model;
  QListView view;
  view.setUniformItemSizes(true);
  view.setModel(&model);
  view.resize(300, 600);
  view.show();
  for (auto _ : state) {
    model.fill(hits, false, true);
    QCoreApplication::processEvents();
  }
}

// Typing: each keystroke of a few words is one type-ahead query (the first
// ten suggestions); the 95th percentile of their times.
std::pair<double, double> typeaheadP95() {
  const QStringList typed = {QStringLiteral("示例记录 1234"), QStringLiteral("示例记录 98"), QStringLiteral("PHP 数组"),
                             QStringLiteral("登录界面")};
  std::vector<double> index, scan;
  for (const QString& word : typed)
    for (int n = 1; n <= word.size(); ++n)
      for (int round = 0; round < 3; ++round)
        for (auto [path, out] : {std::pair{search::Path::Index, &index}, std::pair{search::Path::Scan, &scan}}) {
          QElapsedTimer t;
          t.start();
          fixture->ex->run(search::typeaheadQuery(), word.left(n), path, 10);
          out->push_back(t.nsecsElapsed() / 1e6);
        }
  auto p95 = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(v.size() * 0.95))];
  };
  return {p95(index), p95(scan)};
}

// --first-batches=TEXT: only the first batches' lines whose goal or
// keyword holds TEXT ("" for every line).
QString lineFilter;

bool wanted(const char* what, const QString& keyword) {
  return lineFilter.isEmpty() || QString::fromUtf8(what).contains(lineFilter) || keyword.contains(lineFilter);
}

// The first batches of the stream beside the scan's own (see the top).
void firstBatches(bool small) {
  {
    // The first rows of common keywords as the window gets them (the first
    // batch of the stream) beside the scan's own first batch (its statement
    // with a limit: SQLite merges the parts in title order and stops).
    const search::Query all = *search::keywordQuery(QStringLiteral("所有内容"), true);
    // The median of eleven runs of each (three in the small mode), taken in
    // turn; one near-tie rule.
    std::printf("\n%-52s %10s %10s %10s %24s\n", "goal: first 100 rows within the race's bound", "race ms", "scan ms", "alone ms",
                "road won, loser's share");
    for (const QString& k : {QStringLiteral("re"), QStringLiteral("str"), QStringLiteral("$stmt"), QStringLiteral("数组"),
                             QStringLiteral("} else {")}) {
      const char* what = "full text, common keyword: the first 100 rows";
      if (!wanted(what, k)) continue;
      const FirstTimes t = firstBeside(all, k, small ? 3 : 11);
      std::printf("%-52s %10.2f %10.2f %10.2f %24s  %-7s keyword \"%s\" (median of %d in turn)\n", what, t.index, t.scan,
                  t.alone, t.road().c_str(), t.met() ? "met" : "NOT met", qPrintable(k), small ? 3 : 11);
    }
    // One character gives the index's road no terms for page text: that
    // road reads as the scan reads, alone, not raced. A character in every
    // page, one in few (a rare pair's), one in every title, a letter.
    for (const QString& k : {QStringLiteral("数"), QStringLiteral("璀"), QStringLiteral("例"), QStringLiteral("e")}) {
      const char* what = "full text, one character: the first 100 rows";
      if (!wanted(what, k)) continue;
      const FirstTimes t = firstBeside(all, k, small ? 3 : 11);
      std::printf("%-52s %10.2f %10.2f %10.2f %24s  %-7s keyword \"%s\" (median of %d in turn)\n", what, t.index, t.scan,
                  t.alone, t.road().c_str(), t.met() ? "met" : "NOT met", qPrintable(k), small ? 3 : 11);
    }
  }
  {
    // Runs of indentation: their grams stand in most page texts, the
    // keywords in few (one page in about two hundred each). The first batch
    // of the stream beside the scan's own first rows, the median of seven
    // runs each (three in the small mode), taken in turn: the first (40 blanks) has every page for a
    // candidate and walks as the scan walks, a near-tie that three runs on
    // a busy machine flip.
    const search::Query all = *search::keywordQuery(QStringLiteral("所有内容"), true);
    std::printf("\n%-52s %10s %10s %10s %24s\n", "goal: first 100 rows within the race's bound", "race ms", "scan ms", "alone ms",
                "road won, loser's share");
    const std::pair<QString, const char*> runs[] = {
        {QString(40, u' '), "40 blanks"},
        {QString(24, u' ') + u'}', "24 blanks and }"},
        {QString(20, u' ') + QStringLiteral("return "), "20 blanks and \"return \""},
    };
    for (const auto& [k, shown] : runs) {
      if (!wanted("full text, common grams, few rows: first 100 rows", k)) continue;
      const FirstTimes t = firstBeside(all, k, small ? 3 : 7);
      std::printf("%-52s %10.2f %10.2f %10.2f %24s  %-7s keyword %s (%lld candidates, %lld rows, %zu in the first batch)\n",
                  "full text, common grams, few rows: first 100 rows", t.index, t.scan, t.alone, t.road().c_str(),
                  t.met() ? "met" : "NOT met", shown, candidates(k), qint64(fixture->ex->run(all, k).size()),
                  t.rows);
    }
    // Keywords whose candidates in each table of page text are more than a
    // walk's share of its rows (256) but fewer than half of them: a third of
    // the pages hold the pieces of the first (about a third of those, the
    // keyword), a quarter those of the second (about one in a thousand).
    const std::pair<QString, const char*> middles[] = {
        {QString(16, u' ') + QStringLiteral("} else {"), "16 blanks and \"} else {\""},
        {QString(16, u' ') + QStringLiteral("} else {\n") + QString(16, u' ') + u'}',
         "16 blanks, \"} else {\", a line end, 16 blanks and }"},
    };
    for (const auto& [k, shown] : middles) {
      if (!wanted("candidates between the share and half: first 100", k)) continue;
      const FirstTimes t = firstBeside(all, k, 3);
      std::printf("%-52s %10.2f %10.2f %10.2f %24s  %-7s keyword %s (candidates in %.0f%% of the examples' pages; %lld rows, "
                  "%zu in the first batch)\n",
                  "candidates between the share and half: first 100", t.index, t.scan, t.alone, t.road().c_str(),
                  t.met() ? "met" : "NOT met", shown,
                  100.0 * double(exampleCandidates(k)) / double(fixture->root.count(QStringLiteral("slzx"))),
                  qint64(fixture->ex->run(all, k).size()), t.rows);
    }
    // A letter-initial keyword's titles in binary order lie between its
    // capitals and its small letters: a third of the titles. The median of
    // 21 runs each.
    std::printf("\n%-52s %10s %10s %10s\n", "goal: suggestions <= the scan's", "index ms", "scan ms", "");
    for (const QString& k : {QStringLiteral("org/lice"), QStringLiteral("mysql_")}) {
      if (!wanted("type-ahead, suggestions, few matches", k)) continue;
      std::vector<double> index, scan;
      size_t rows = 0;
      for (int round = 0; round < 21; ++round)
        for (search::Path path : {search::Path::Index, search::Path::Scan}) {
          QElapsedTimer t;
          t.start();
          rows = fixture->ex->run(search::typeaheadQuery(), k, path, 10).size();
          (path == search::Path::Index ? index : scan).push_back(t.nsecsElapsed() / 1e6);
        }
      std::sort(index.begin(), index.end());
      std::sort(scan.begin(), scan.end());
      const double i = index[index.size() / 2], sc = scan[scan.size() / 2];
      std::printf("%-52s %10.3f %10.3f %24s  %-7s keyword \"%s\" (%zu rows)\n", "type-ahead, suggestions, few matches", i, sc,
                  "not raced", noDearer(i, sc) ? "met" : "NOT met", qPrintable(k), rows);
    }
    std::printf("\n");
  }
  {
    // The race: each shape at 1, 10 and 100 rows, the median of 11 runs of
    // each road taken in turn; one near-tie rule (noDearer) for every line.
    const search::Query all = *search::keywordQuery(QStringLiteral("所有内容"), true);
    std::printf("\n%-52s %10s %10s %10s %24s\n", "goal: a first batch within the race's bound", "race ms", "scan ms",
                "alone ms", "road won, loser's share");
    const std::pair<QString, const char*> shapes[] = {
        {QStringLiteral("str"), "many candidates, frequent rows: \"str\""},
        {QStringLiteral("HtmlSpecialChars"), "mixed case: \"HtmlSpecialChars\""},
        {QStringLiteral(";\n") + QString(8, u' ') + u'$', "spanning lines: \";\\n\" 8 blanks \"$\""},
    };
    for (const auto& [k, shown] : shapes)
      for (int first : {1, 10, 100}) {
        char what[96];
        std::snprintf(what, sizeof what, "%s, first %d", shown, first);
        if (!wanted(what, k)) continue;
        const FirstTimes t = firstBeside(all, k, small ? 3 : 11, first);
        std::printf("%-52s %10.2f %10.2f %10.2f %24s  %-7s (%zu rows in the batch)\n", what, t.index, t.scan, t.alone,
                    t.road().c_str(),
                    t.met() ? "met" : "NOT met", t.rows);
      }
    std::printf("the race's bound: the cheaper of the scan's own and the index's road alone (\"alone\"), plus the\n"
                "loser's turns, at most as long as the winner's plus a quantum or the index's first turn (%.0f ms);\n"
                "it covers a stream's first batch;\n"
                "Executor::run with a limit (the suggestions) is not raced and must be no dearer than the scan's\n",
                search::planner::kFirstTurnMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // This benchmark's own options, before the common ones.
  bool race = true, firstOnly = false;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--race=off") race = false;
    else if (a == "--first-batches") firstOnly = true;
    else if (a.rfind("--first-batches=", 0) == 0) {
      firstOnly = true;
      lineFilter = QString::fromStdString(a.substr(std::strlen("--first-batches=")));
    } else if (a == "--help") {
      std::printf("search_bench [--small] [--records N] [--keep-root DIR] [--race=off] [--first-batches[=TEXT]]\n"
                  "             [--benchmark_* options]\n"
                  "  --small                3,000 records, each line run briefly (what ctest runs)\n"
                  "  --records N            N synthetic records (default 100,000)\n"
                  "  --race=off             the index's road alone for the stream's first batch\n"
                  "  --first-batches        only the first batches' lines (builds nothing else)\n"
                  "  --first-batches=TEXT   only those of them whose goal or keyword holds TEXT\n"
                  "  --keep-root DIR        the synthetic data root kept in DIR between runs\n");
      return 0;
    } else {
      args.push_back(argv[i]);
    }
  }
  bench::Options o = bench::start(int(args.size()), args.data());
  const int records = o.records;
  QApplication app(o.argc, o.argv());
  std::printf("building the synthetic data root (%d records with page text) and its search index ...\n", records);
  std::fflush(stdout);
  Fixture f(records, QString::fromStdString(o.keepRoot), race);
  fixture = &f;
  std::printf("first batches: %s\n", race ? "the index's road races the scan's own statement on a second connection, "
                                                  "in turns on one thread"
                                           : "the index's road alone (--race=off)");
  if (firstOnly) {
    firstBatches(o.small);
    fixture = nullptr;
    return 0;
  }
  // Each case through the index, and as the plain scan (twice: it is slow).
  const auto pair = [](const std::string& name, const std::function<void(benchmark::State&, search::Path)>& fn) {
    auto* index =
        benchmark::RegisterBenchmark((name + "/index").c_str(), [fn](benchmark::State& s) { fn(s, search::Path::Index); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    // The first rows and every row of the sparse keyword are compared with
    // each other: each the mean of three runs, not one (a run takes about a
    // second, and one run varies by a tenth).
    if (name.rfind("fulltext_sparse", 0) == 0 || name.rfind("fulltext_phrase", 0) == 0) index->Iterations(3);
    auto* scan =
        benchmark::RegisterBenchmark((name + "/scan").c_str(), [fn](benchmark::State& s) { fn(s, search::Path::Scan); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime();
    // The multi-keyword lines are the steady time of each path: a first run
    // that reads its tables' pages in again after the cases before it (on a
    // busy machine it can take longer than the half second a line runs
    // for, and so stand alone in the mean) is not timed.
    if (name.rfind("multi_", 0) == 0) index->MinWarmUpTime(0.5), scan->MinWarmUpTime(0.5);
    else scan->Iterations(2);
  };
  const std::vector<Case> all = cases();
  for (const Case& c : all) pair(c.name, [&c](benchmark::State& s, search::Path p) { run(s, c, p); });
  const std::vector<MultiCase> multi = multiCases();
  for (const MultiCase& c : multi) pair(c.name, [&c](benchmark::State& s, search::Path p) { runMulti(s, c, p); });
  benchmark::RegisterBenchmark("result_list_100k", BM_ResultList100k)->Unit(benchmark::kMillisecond);
  bench::Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto [taIndex, taScan] = typeaheadP95();

  std::printf("\nsearch index: built in %.1f s, %.1f MB (the content database with it: %.1f MB); before the grams of "
              "four, at 100,000 records: 134 s, 231 MB\n",
              f.root.indexSeconds(), f.root.indexBytes() / 1e6, f.root.databaseBytes() / 1e6);
  std::printf("%-52s %10s %10s %10s %8s\n", "goal", "index ms", "scan ms", "scan/index", "goal ms");
  for (const Case& c : all) {
    if (c.goalMs <= 0) continue;
    const double i = reporter.ms[c.name + "/index"], s = reporter.ms[c.name + "/scan"];
    std::printf("%-52s %10.2f %10.1f %9.0fx %8.0f  %-7s keyword \"%s\"", c.goal.c_str(), i, s, i > 0 ? s / i : 0.0,
                c.goalMs, i <= c.goalMs ? "met" : "NOT met", qPrintable(c.keyword));
    if (c.name.rfind("fulltext_phrase", 0) == 0 && c.limit < 0)
      std::printf(" (pairs in %lld of %lld example pages; %lld candidates, %lld rows)", pairCandidates(c.keyword),
                  f.root.count(QStringLiteral("slzx")), candidates(c.keyword), qint64(f.ex->run(c.query, c.keyword).size()));
    std::printf("\n");
  }
  std::printf("\n%-52s %10s %10s %10s %8s\n", "goal: at least 10x the scan", "index ms", "scan ms", "scan/index", "goal");
  for (const MultiCase& c : multi) {
    const double i = reporter.ms[c.name + "/index"], s = reporter.ms[c.name + "/scan"];
    const double ratio = i > 0 ? s / i : 0.0;
    std::printf("%-52s %10.2f %10.1f %9.0fx %7s  %-7s \"%s\"\n", c.goal.c_str(), i, s, ratio, ">= 10x",
                ratio >= 10 ? "met" : "NOT met", qPrintable(c.query.keywords.join(QStringLiteral("\", \""))));
  }
  {
    // Two times of a few milliseconds: the medians of runs taken in turn,
    // judged by the one near-tie rule.
    const Case& c = *std::find_if(all.begin(), all.end(), [](const Case& x) { return x.name == "fulltext_sparse_first100"; });
    const auto [first, whole] = firstAndEvery(c.query, c.keyword, c.limit);
    std::printf("\n%-52s %10.2f ms, every row %.2f ms (medians of %d in turn; scan %.1f ms), goal: first <= every: %s  "
                "keyword \"%s\" (%lld candidates, %lld rows, %lld tables walked)\n",
                "full text, many candidates, few rows: first 100", first, whole, kNearTieRounds,
                reporter.ms["fulltext_sparse/scan"], noDearer(first, whole) ? "met" : "NOT met", qPrintable(c.keyword),
                candidates(c.keyword),
                qint64(f.ex->run(c.query, c.keyword).size()),
                qint64(f.ex->sql(c.query, c.keyword, search::Path::Index, 100).count(QStringLiteral(" indexed by "))));
  }
  std::printf("\n%-66s %10s %10s %10s\n", "goal: a long keyword never dearer than the scan (median of each, run in turn)",
              "index ms", "scan ms", "scan/index");
  for (const LongCase& c : longCases()) {
    const LongTimes t = timeLong(c, o.small ? 4 : 10);
    std::printf("%-66s %10.2f %10.2f %9.1fx  %-7s %zu rows%s\n", c.goal.c_str(), t.index, t.scan,
                t.index > 0 ? t.scan / t.index : 0.0, noDearer(t.index, t.scan) ? "met" : "NOT met", t.scanRows,
                t.indexRows == t.scanRows ? "" : " (THE INDEX'S ROWS DIFFER)");
  }
  firstBatches(o.small);
  std::printf("%-52s %10.2f %10.1f %9.0fx %8.0f\n", "type-ahead, one keystroke, 95th percentile", taIndex, taScan,
              taIndex > 0 ? taScan / taIndex : 0.0, 30.0);
  std::printf("%-52s %10.2f %10s %10s %8.0f\n", "result list: 100,000 lines filled and painted",
              reporter.ms["result_list_100k"], "-", "-", 300.0);
  std::printf("%-52s %s\n", "highlighting 1,000 hits in a 1 MB page", "see highlight_bench");
  fixture = nullptr;
  return bench::exitCode(reporter.errors);
}
