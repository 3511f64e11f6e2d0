#include "search/executor.h"

#include <sqlite3.h>

#include <QHash>
#include <QPair>

#include <algorithm>

namespace search {

namespace {

// Titles that begin with the keyword, ASCII letters folded as LIKE folds
// them: a range of the NOCASE index (x'ff' follows every UTF-8 text), and
// blobs, which sort after all text.
QString prefixCandidates(const QString& table) {
  return QStringLiteral(
             "rowid in (select rowid from %1 where name collate nocase >= ?2 and name collate nocase < ?2 || x'ff' "
             "union all select rowid from %1 where name >= x'')")
      .arg(table);
}

// The same titles in binary order: none sorts before the keyword in capitals
// or after it in small letters (SQLite's upper and lower change A-Z only).
// Blobs are left out, which is exact where LIKE never matches a blob.
const QString kPrefixRange = QStringLiteral("name >= upper(?2) and name < lower(?2) || x'ff'");

QString gramCandidates(const QString& gram, const QString& table, int param = 3) {
  return QStringLiteral(
             "rowid in (select rowid from %1 where %1 match ?%3 union all select rid from lum_search_dirty where tab = "
             "'%2')")
      .arg(gram, table)
      .arg(param);
}

// Keyword k's pattern is ?(k+1), its index terms ?(k+1+kGramParams).
constexpr int kGramParams = 10;

bool likeIgnoresBlobs() {
  static const bool yes = sqlite3_compileoption_used("LIKE_DOESNT_MATCH_BLOBS") != 0;
  return yes;
}

constexpr int kStaleEvery = 256;

}  // namespace

Executor::Executor(store::Database& db, QString personalDb, QString password)
    : db_(db), personalDb_(std::move(personalDb)), password_(std::move(password)) {
  registerTokenizer(db_);
}

QString Executor::source(const Query& q, const QString& table) {
  if (q.source == Source::Personal) return db_.tableRef(personalDb_, password_, table);
  return table;
}

bool Executor::dense(const QString& gram, const QString& table, const QString& grams, const IndexState& state) {
  const qint64 threshold = std::max<qint64>(200, state.rows.value(table) / 20);
  store::Statement st =
      db_.prepare(QStringLiteral("select count(*) from (select rowid from %1 where %1 match ?1 limit ?2)").arg(gram));
  st.bind(1, grams).bind(2, threshold + 1);
  return st.next() && st.integer(0) > threshold;
}

Executor::Plan Executor::plan(const Query& q, const QString& keyword, Path path, const IndexState& state, int limit,
                              int offset) {
  Plan p;
  const bool indexed = path == Path::Index && q.source == Source::Content && state.ready;
  const QString grams = indexed ? gramMatch(keyword) : QString();
  // With a limit on an ordered union, a part whose rows are many walks its
  // table in (name, xxbh) order and stops with the merge.
  const bool mayWalk = indexed && limit > 0 && offset == 0 && q.order() == Order::NameCode;
  QStringList parts;
  for (const Part& part : q.parts) {
    const QString& t = part.table;
    const QString walk = t + QStringLiteral(" indexed by ") + orderIndex(t);
    QString narrowing, from = source(q, t);
    auto byGrams = [&](const QString& gram) {
      if (mayWalk && dense(gram, t, grams, state)) {
        from = walk;
      } else {
        narrowing = gramCandidates(gram, t);
        p.usesGrams = true;
      }
    };
    if (indexed && part.field == Field::Title && q.match == Match::Prefix) {
      p.usesKeyword = true;
      if (mayWalk && likeIgnoresBlobs()) {
        from = walk;
        narrowing = kPrefixRange;
      } else {
        narrowing = prefixCandidates(t);
      }
    } else if (indexed && part.field == Field::Title) {
      if (!grams.isEmpty() && state.servesTitles(t)) byGrams(titleGramTable(t));
      else if (mayWalk) from = walk;  // one character: the first rows in order
    } else if (indexed && part.field == Field::Content && !grams.isEmpty() && state.serves(t)) {
      byGrams(gramTable(t));
    }
    parts << partSql(part, from, narrowing);
  }
  p.sql = combine(q, parts, limit, offset);
  return p;
}

store::Statement Executor::prepare(const Plan& p, const Query& q, const QString& keyword) {
  store::Statement st = db_.prepare(p.sql);
  st.bind(1, likePattern(q, keyword));
  if (p.usesKeyword) st.bind(2, keyword);
  if (p.usesGrams) st.bind(3, gramMatch(keyword));
  return st;
}

void Executor::refuse(const QString& keyword) {
  const QString why = keywordRefusal(keyword, sqlite3_limit(db_.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!why.isEmpty()) throw store::Error(db_.path(), why);
}

Hits Executor::collect(store::Statement& st, const std::function<bool()>& stale) {
  Hits out;
  while (st.next()) {
    out.push_back({st.text(0), st.text(1)});
    if (stale && out.size() % kStaleEvery == 0 && stale()) return {};
  }
  return out;
}

QString Executor::sql(const Query& q, const QString& keyword, Path path, int limit, int offset) {
  const IndexState state = path == Path::Index ? readIndexState(db_) : IndexState{};
  return plan(q, keyword, path, state, limit, offset).sql;
}

QString Executor::scanText(const Query& q) {
  return scanSql(q, [&](const QString& t) { return source(q, t); });
}

QString Executor::multiSql(const MultiQuery& q, Path path) {
  const IndexState state = path == Path::Index ? readIndexState(db_) : IndexState{};
  if (path == Path::Scan || !state.ready) return multiScanSql(q, [](const QString& t) { return t; });
  QStringList parts;
  for (const QString& t : centreTables()) {
    // A keyword narrows by its index terms when every column it tests is
    // indexed for the table.
    auto narrowing = [&](int k) -> QString {
      if (gramMatch(q.keywords[k]).isEmpty() || !state.servesTitles(t)) return {};
      const int param = k + 1 + kGramParams;
      QString cand = gramCandidates(titleGramTable(t), t, param);
      if (!q.fullText) return cand;
      if (!state.serves(t)) return {};
      return QStringLiteral("(%1 or %2)").arg(cand, gramCandidates(gramTable(t), t, param));
    };
    parts << QStringLiteral("select name,xxbh from ") + t + QStringLiteral(" where ") + multiCondition(q, narrowing);
  }
  return parts.join(QStringLiteral(" union ")) + QStringLiteral(" order by name, xxbh");
}

Hits Executor::runMulti(const MultiQuery& q, Path path, const std::function<bool()>& stale) {
  if (q.keywords.isEmpty()) return {};
  for (const QString& k : q.keywords) refuse(k);
  const QString text = multiSql(q, path);
  store::Statement st = db_.prepare(text);
  for (int k = 0; k < q.keywords.size(); ++k) {
    st.bind(k + 1, u'%' + store::likeEscape(q.keywords[k]) + u'%');
    if (text.contains(QStringLiteral("?%1").arg(k + 1 + kGramParams))) st.bind(k + 1 + kGramParams, gramMatch(q.keywords[k]));
  }
  return collect(st, stale);
}

Hits Executor::run(const Query& q, const QString& keyword, Path path, int limit, int offset) {
  refuse(keyword);
  const IndexState state = path == Path::Index ? readIndexState(db_) : IndexState{};
  store::Statement st = prepare(plan(q, keyword, path, state, limit, offset), q, keyword);
  return collect(st, {});
}

void Executor::stream(const Query& q, const QString& keyword, int first,
                      const std::function<void(Hits, bool)>& sink, const std::function<bool()>& stale) {
  auto isStale = [&] { return stale && stale(); };
  refuse(keyword);
  store::Database::Transaction tx(db_);
  const IndexState state = readIndexState(db_);
  const Plan head = plan(q, keyword, Path::Index, state, first, 0);
  if (head.sql.contains(QLatin1String(" indexed by "))) {
    // The first rows by a plan of their own that walks the dense parts in
    // the final order, then the rest by candidates. The rest goes on after
    // the rows sent, never by an offset: every row of the candidates' plan
    // comes except the ones already sent (each as often as it was sent), so
    // a row that one plan finds and the other does not is never lost.
    store::Statement st = prepare(head, q, keyword);
    Hits rows = collect(st, stale);
    st.close();
    if (isStale()) return;
    const bool done = int(rows.size()) < first;
    QHash<QPair<QString, QString>, int> sent;
    for (const Hit& h : rows) ++sent[{h.name, h.code}];
    sink(std::move(rows), done);
    if (done) return tx.commit();
    store::Statement rest = prepare(plan(q, keyword, Path::Index, state, -1, 0), q, keyword);
    rows = {};
    qint64 read = 0;
    while (rest.next()) {
      if (++read % kStaleEvery == 0 && isStale()) return;
      Hit h{rest.text(0), rest.text(1)};
      if (auto it = sent.find({h.name, h.code}); it != sent.end() && it.value() > 0) {
        --it.value();
        continue;
      }
      rows.push_back(std::move(h));
    }
    rest.close();
    if (isStale()) return;
    sink(std::move(rows), true);
    return tx.commit();
  }
  store::Statement st = prepare(plan(q, keyword, Path::Index, state, -1, 0), q, keyword);
  Hits rows;
  bool sent = false;
  while (st.next()) {
    rows.push_back({st.text(0), st.text(1)});
    if (rows.size() % kStaleEvery == 0 && isStale()) return;
    if (!sent && int(rows.size()) == first) {
      sink(std::move(rows), false);
      rows = {};
      sent = true;
    }
  }
  st.close();
  if (isStale()) return;
  sink(std::move(rows), true);
  tx.commit();
}

}  // namespace search
