#include "search/executor.h"

#include <sqlite3.h>

#include <QHash>
#include <QPair>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace search {

namespace {

// Where the titles that begin with the keyword end, in binary order: the
// keyword in small letters with its last character's successor (any bytes
// may follow the keyword in a title, 0xff too); every text for none, and
// for a last character that has no successor.
const QString kPrefixEnd = QStringLiteral(
    "(case when length(?2) = 0 or unicode(substr(?2, -1)) >= 1114111 then x'ff' else "
    "substr(lower(?2), 1, length(?2) - 1) || char(unicode(substr(lower(?2), -1)) + 1) end)");

// The titles that begin with the keyword, ASCII letters folded, in binary
// order: none sorts before the keyword in capitals or after it in small
// letters (SQLite's upper and lower change A-Z only). Blobs are left out.
const QString kPrefixRange = QStringLiteral("name >= upper(?2) and name < ") + kPrefixEnd;

// A prefix search ("K%") on titles as the scan answers it: SQLite reads the
// NOCASE index on name as the range of the texts whose first bytes are K's,
// ASCII letters folded, and does not test LIKE on them. LIKE alone would
// read a stray continuation byte after K's last character as part of that
// character and say no. When K's last byte is '@' SQLite tests LIKE on the
// range as well (its successor is a letter, which NOCASE folds).
QString prefixRangeTest(const QString& keyword) {
  QString test = QStringLiteral(
      "typeof(name) = 'text' and cast(substr(cast(name as blob), 1, length(cast(?2 as blob))) as text) = ?2 "
      "collate nocase");
  if (keyword.endsWith(u'@')) test += QStringLiteral(" and name like ?1 escape '\\'");
  return test;
}

// Whether SQLite gives a column of this declared type text affinity.
bool textAffinity(const QString& declared) {
  const QString t = declared.toUpper();
  return !t.contains(QLatin1String("INT")) &&
         (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")));
}

QString dirtyRows(const QString& table) {
  return QStringLiteral("select rid from lum_search_dirty where tab = '%1'").arg(table);
}

QString gramCandidates(const QString& gram, const QString& table, int param = 3) {
  return QStringLiteral("rowid in (select rowid from %1 where %1 match ?%2 union all %3)")
      .arg(gram)
      .arg(param)
      .arg(dirtyRows(table));
}

// Keyword k's pattern is ?(k+1), its index terms ?(k+1+kGramParams).
constexpr int kGramParams = 10;

// The first candidates a plan tests to learn how many of them match: a
// small share of the fewest candidates that may walk (a twentieth of the
// rows), so that the test costs little beside the candidates' plan.
constexpr qint64 kProbeMost = 256;
constexpr qint64 kProbeLeast = 16;
constexpr qint64 kProbeShare = 320;
// Matches the probe must find before the walk is considered.
constexpr qint64 kProbeMatches = 8;
// A walk that reads the table's rows reads them at random: it must expect
// to test at most this share of the candidates.
constexpr double kWalkShare = 8;

bool likeIgnoresBlobs() { return !store::likeMatchesBlobs(); }

constexpr int kStaleEvery = 256;

// Titles of each part of a prefix search below which its first rows are
// read as the scan reads them, through the title index (at least four times
// the rows asked for).
constexpr int kPrefixFew = 64;

// A keyword of more characters than this finds few rows: few titles or page
// texts hold all of its text. Its parts are read by one statement (each
// statement costs its compiling and a copy of the long pattern, and the
// merge of the parts' own statements pays off only over many rows), and
// its title candidates are taken as few without counting them first.
constexpr qsizetype kLongKeyword = 64;

// A column's value as SQLite orders it: NULL, then numbers, then text, then
// blobs; texts and blobs by their bytes (BINARY), whether they are UTF-8 or
// not.
struct Key {
  int rank = 0;  // 0 NULL, 1 number, 2 text, 3 blob
  double number = 0;
  QByteArray bytes;
  static Key of(const store::Statement& st, int col) {
    Key k;
    switch (st.type(col)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: k.rank = 1, k.number = st.real(col); break;
      case SQLITE_BLOB: k.rank = 3, k.bytes = st.bytes(col); break;
      default: k.rank = 2, k.bytes = st.bytes(col); break;
    }
    return k;
  }
  int compare(const Key& o) const {
    if (rank != o.rank) return rank < o.rank ? -1 : 1;
    if (rank == 1) return number == o.number ? 0 : (number < o.number ? -1 : 1);
    if (rank == 0) return 0;
    const int c = std::memcmp(bytes.constData(), o.bytes.constData(), size_t(std::min(bytes.size(), o.bytes.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return bytes.size() == o.bytes.size() ? 0 : (bytes.size() < o.bytes.size() ? -1 : 1);
  }
};

// A row's keys, in (name, xxbh) order: columns col and col + 1.
struct Keys {
  Key name, code;
  static Keys of(const store::Statement& st, int col) { return {Key::of(st, col), Key::of(st, col + 1)}; }
  int compare(const Keys& o) const {
    const int byName = name.compare(o.name);
    return byName ? byName : code.compare(o.code);
  }
};

// Rows the scan's own first rows may read in one part's table before the
// index is asked how the part is best read: its order index alone
// (titles); rows with their page text, kHeadWalkRows (executor.h).
constexpr qint64 kHeadWalkIndex = 2048;
// A title part whose walk has read its share reads its candidates when
// they are at most this fraction of the share (else on in the index).
constexpr qint64 kFewIndexCandidates = 16;
// A share of rows without end: an arm that reads on to its last row.
constexpr qint64 kNoShare = std::numeric_limits<qint64>::max();

// What a walking arm has read: the rows, and whether the last one is the
// part's. Its statement tests each row in SQL, through lum_walk(?5, test)
// (see walkStep), so that a row that is not the part's stays inside SQLite,
// as it does in the scan's own statement, until the arm has read its share.
struct WalkCount {
  qint64 read = 0;
  qint64 most = 0;
  bool matched = false;
};

constexpr const char* kWalkCount = "lum_walk_count";

// lum_walk(count, test): true for a row of the part; true as well for the
// first other row once the arm has read its share (the walk stops there).
void walkStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* count = static_cast<WalkCount*>(sqlite3_value_pointer(argv[0], kWalkCount));
  if (!count) return sqlite3_result_error(ctx, "lum_walk: no count", -1);
  ++count->read;
  count->matched = sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int64(argv[1]) != 0;
  sqlite3_result_int(ctx, count->matched || count->read >= count->most);
}

// The first `first` rows of an ordered union read the way the scan reads
// them: each part's table walked in (name, xxbh) order, testing each row,
// the parts merged. An arm that has read its share of rows and needs more
// stops the merge (run() answers false, stuck() names it) until it is told
// to read on (extend) or to read its rows from another statement from the
// row it stopped at (replace); the merge then goes on where it stopped.
// Each arm's statement gives name and xxbh of the rows lum_walk(?5, test)
// lets out.
class HeadWalk {
 public:
  explicit HeadWalk(std::vector<std::pair<store::Statement, qint64>> walks) {
    for (auto& [st, most] : walks) {
      arms_.emplace_back();
      Arm& a = arms_.back();
      a.count = std::make_unique<WalkCount>();
      a.count->most = most;
      a.st = std::move(st);
      a.st.bindPointer(5, a.count.get(), kWalkCount);
    }
  }

  // Reads on until the first rows are known (true), or an arm has read its
  // share (false).
  bool run(int first) {
    if (stuck_ >= 0) {
      if (!advance(arms_[size_t(stuck_)])) return false;
      if (size_t(stuck_) == started_) ++started_;  // it stopped before the merge began
      stuck_ = -1;
    }
    for (; started_ < arms_.size(); ++started_)
      if (!advance(arms_[started_])) return stop(int(started_));
    while (int(out_.size()) < first) {
      Arm* least = nullptr;
      for (Arm& a : arms_) {
        if (!a.live) continue;
        if (!least) {
          least = &a;
          continue;
        }
        if (a.row.compare(least->row) < 0) least = &a;
      }
      if (!least) break;
      if (!emitted_ || least->row.compare(last_) != 0) {
        out_.push_back({least->st.text(0), least->st.text(1)});
        last_ = least->row;
        emitted_ = true;
      }
      if (!advance(*least)) return stop(int(least - arms_.data()));
    }
    return true;
  }
  int stuck() const { return stuck_; }
  // The rowid of the row the stuck arm stopped at, when that row has a
  // title (NULL sorts first: no range of titles starts there).
  std::optional<qint64> stoppedAt() const { return arms_[size_t(stuck_)].stoppedAt; }
  // The stuck arm reads on to its last row.
  void extend() { arms_[size_t(stuck_)].count->most = kNoShare; }
  // The stuck arm's rows come from `st` (in the same order, to its last
  // row, each of them the part's): those before the row the walk stopped
  // at were read already.
  void replace(store::Statement st) {
    Arm& a = arms_[size_t(stuck_)];
    a.st = std::move(st);
    a.counted = false;
    a.floored = true;
  }
  Hits take() { return std::move(out_); }

 private:
  struct Arm {
    store::Statement st;
    // The walk's count, bound to st while it is the walking statement.
    std::unique_ptr<WalkCount> count;
    bool counted = true;
    bool live = true;
    Keys row;
    // The replacing statement's rows from floor on.
    bool floored = false;
    Keys floor;
    // The rowid of the row it stopped at, when that row has a title.
    std::optional<qint64> stoppedAt;
  };
  bool stop(int arm) {
    stuck_ = arm;
    return false;
  }
  // To the arm's next row of the part; false when it has read its share
  // first (the row it stopped at, not the part's, stays its statement's
  // row: the floor of a replacing statement).
  bool advance(Arm& a) {
    for (;;) {
      if (!a.st.next()) {
        a.live = false;
        return true;
      }
      if (a.counted && !a.count->matched) {
        a.floor = Keys::of(a.st, 0);
        a.stoppedAt = a.st.isNull(0) ? std::nullopt : std::optional<qint64>(a.st.integer(2));
        return false;
      }
      a.row = Keys::of(a.st, 0);
      if (a.floored && a.row.compare(a.floor) < 0) continue;
      return true;
    }
  }

  std::vector<Arm> arms_;
  size_t started_ = 0;
  int stuck_ = -1;
  Hits out_;
  Keys last_;
  bool emitted_ = false;
};

}  // namespace

// One statement's rows, or the arms of an ordered union merged: SQLite runs
// a union of many arms as a chain of merges, one link per arm, which costs
// several times the reading of the arms themselves. Each arm comes in
// (name, xxbh) order; a row equal to the one before it is a duplicate the
// union drops.
class Executor::Rows {
 public:
  explicit Rows(store::Statement one) { arms_.push_back({std::move(one), {}, true}); }
  explicit Rows(std::vector<store::Statement> arms) : merged_(true) {
    for (store::Statement& st : arms) arms_.push_back({std::move(st), {}, true});
  }

  bool next() {
    if (!merged_) {
      if (!arms_[0].st.next()) return false;
      hit_ = {arms_[0].st.text(0), arms_[0].st.text(1)};
      return true;
    }
    if (!started_) {
      started_ = true;
      for (Arm& a : arms_) advance(a);
    }
    for (;;) {
      Arm* least = nullptr;
      for (Arm& a : arms_)
        if (a.live && (!least || a.row.compare(least->row) < 0)) least = &a;
      if (!least) return false;
      const bool repeat = emitted_ && least->row.compare(last_) == 0;
      if (!repeat) {
        last_ = least->row;
        emitted_ = true;
        hit_ = {least->st.text(0), least->st.text(1)};
      }
      advance(*least);
      if (!repeat) return true;
    }
  }
  Hit take() { return std::move(hit_); }
  void close() {
    for (Arm& a : arms_) a.st.close();
  }

 private:
  struct Arm {
    store::Statement st;
    Keys row;
    bool live;
  };
  static void advance(Arm& a) {
    a.live = a.st.next();
    if (!a.live) return;
    a.row = Keys::of(a.st, 0);
  }

  std::vector<Arm> arms_;
  bool merged_ = false;
  bool started_ = false;
  bool emitted_ = false;
  Keys last_;
  Hit hit_;
};

// The texts one search binds, each made once, when a statement first uses
// it: the LIKE pattern (?1), the keyword (?2) and its MATCH texts (each a
// reading of the whole keyword, which may be 50,000 bytes long).
class Executor::Terms {
 public:
  Terms(const Query& q, const QString& keyword) : q_(q), keyword_(keyword), match_(keyword) {}
  const QString& keyword() const { return keyword_; }
  bool isLong() const { return keyword_.size() > kLongKeyword; }
  const QString& pattern() {
    if (!pattern_) pattern_ = likePattern(q_, keyword_);
    return *pattern_;
  }
  const QString& pages() { return match_.pages(); }    // over page text
  const QString& titles() { return match_.titles(); }  // over titles (?3)

 private:
  const Query& q_;
  const QString& keyword_;
  store::MatchTexts match_;
  std::optional<QString> pattern_;
};

Executor::Executor(store::Database& db, QString personalDb, QString password)
    : db_(db), personalDb_(std::move(personalDb)), password_(std::move(password)) {
  registerTokenizer(db_);
  // The same function again on a connection whose statements use it is
  // refused as busy: it is there already.
  const int rc = sqlite3_create_function_v2(db_.handle(), "lum_walk", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                            walkStep, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_BUSY)
    throw store::Error(db_.path(), QStringLiteral("无法登记检索函数：") + QString::fromUtf8(sqlite3_errstr(rc)));
}

QString Executor::source(const Query& q, const QString& table) {
  if (q.source == Source::Personal) return db_.tableRef(personalDb_, password_, table);
  return table;
}

bool Executor::walkSooner(const Part& part, const QString& gram, const QString& match, const QString& pattern,
                          const IndexState& state, int limit) {
  const QString& t = part.table;
  const qint64 rows = std::max<qint64>(1, state.rows.value(t));
  // The first candidates, in rowid order: how many of them match, and how
  // far into the table they reach (their count over the whole table
  // follows from that).
  const qint64 probe = std::clamp(rows / kProbeShare, kProbeLeast, kProbeMost);
  const QString first = QStringLiteral("select rowid from %1 where %1 match ?2 limit %2").arg(gram).arg(probe);
  store::Statement st = db_.prepare(
      QStringLiteral("select count(*), max(rowid), (select count(*) from (%1)), (select min(rowid) from %3), "
                     "(select max(rowid) from %3) from (%2)")
          .arg(partSql(part, t, QStringLiteral("rowid in (%1)").arg(first)), first, t));
  st.bind(1, pattern).bind(2, match);
  if (!st.next()) return false;
  const qint64 probed = st.integer(0), reach = st.integer(1), matched = st.integer(2);
  const qint64 lowest = st.integer(3), highest = st.integer(4);
  st.close();
  // Every candidate was probed: few enough for the candidates' plan. Few
  // matches in the probe tell too little: the candidates' plan is never
  // dearer than every row.
  if (probed < probe || matched < kProbeMatches) return false;
  const double share = double(reach - lowest + 1) / double(std::max<qint64>(1, highest - lowest + 1));
  const double candidates = std::min(double(rows), double(probed) / std::max(share, 1e-9));
  if (candidates <= std::max<double>(200, double(rows) / 20)) return false;
  // The walk tests about rows * limit / matches rows before it has `limit`
  // of them, in title order, the candidates' plan every candidate once in
  // rowid order: walk when it expects to stop within an eighth of the
  // candidates where it reads each row at random (page text), within all
  // of them where the order index holds every column it reads (titles).
  const bool indexAlone = part.field == Field::Title && part.condition != Condition::Keywords;
  const double matches = double(matched) * candidates / double(probed);
  return double(rows) * double(limit) / matches <= candidates / (indexAlone ? 1.0 : kWalkShare);
}

std::optional<QString> Executor::prefixTest(const Part& part, const QString& keyword) {
  // No wildcard-free start: SQLite tests LIKE on every row.
  if (keyword.isEmpty()) return QString();
  // Blobs are searched by a second range where LIKE matches them; a column
  // without text affinity may be left to LIKE (a number-like keyword).
  if (!likeIgnoresBlobs()) return std::nullopt;
  const char* declared = nullptr;
  if (sqlite3_table_column_metadata(db_.handle(), nullptr, part.table.toUtf8().constData(), "name", &declared, nullptr,
                                    nullptr, nullptr, nullptr) != SQLITE_OK ||
      !textAffinity(QString::fromUtf8(declared ? declared : "")))
    return std::nullopt;
  return prefixRangeTest(keyword);
}

std::optional<Hits> Executor::fewPrefixRows(const Query& q, Terms& terms, int limit) {
  const QString& k = terms.keyword();
  if (!std::any_of(k.begin(), k.end(), [](QChar c) { return c.unicode() < 0x80 && c.isLetter(); })) return std::nullopt;
  // Each part's titles as the scan reads them, at most `most` of them, with
  // the part's number.
  const int most = std::max(kPrefixFew, limit * 4);
  QStringList parts;
  for (size_t i = 0; i < q.parts.size(); ++i)
    parts << QStringLiteral("select %1, name, xxbh from (%2 limit %3)")
                 .arg(i)
                 .arg(partSql(q.parts[i], source(q, q.parts[i].table)))
                 .arg(most);
  store::Statement st = prepare(parts.join(QStringLiteral(" union all ")), terms);
  struct Row {
    Keys keys;
    Hit hit;
  };
  std::vector<Row> rows;
  std::vector<int> found(q.parts.size(), 0);
  while (st.next())
    if (++found[size_t(st.integer(0))] >= most) return std::nullopt;
    else rows.push_back({Keys::of(st, 1), {st.text(1), st.text(2)}});
  // Every row of every part: the union's rows in (name, xxbh) order, each
  // once.
  auto less = [](const Row& a, const Row& b) { return a.keys.compare(b.keys) < 0; };
  std::stable_sort(rows.begin(), rows.end(), less);
  Hits out;
  for (size_t i = 0; i < rows.size() && int(out.size()) < limit; ++i)
    if (i == 0 || less(rows[i - 1], rows[i])) out.push_back(std::move(rows[i].hit));
  return out;
}

bool Executor::manyTitles(const QString& table, const QString& match, const IndexState& state) {
  const qint64 share = std::max<qint64>(200, state.rows.value(table) / 8);
  store::Statement st = db_.prepare(
      QStringLiteral("select count(*) from (select rowid from %1 where %1 match ?1 limit ?2)").arg(titleGramTable(table)));
  st.bind(1, match).bind(2, share);
  return st.next() && st.integer(0) >= share;
}

Executor::Plan Executor::plan(const Query& q, Terms& terms, Path path, const IndexState& state, int limit,
                              int offset) {
  Plan p;
  const bool indexed = path == Path::Index && q.source == Source::Content && state.ready;
  // With a limit on an ordered union, a part whose matching rows are many
  // walks its table in (name, xxbh) order and stops with the merge.
  const bool mayWalk = indexed && limit > 0 && offset == 0 && q.order() == Order::NameCode;
  QStringList parts;
  for (const Part& part : q.parts) {
    const QString& t = part.table;
    const QString walk = t + QStringLiteral(" indexed by ") + orderIndex(t);
    QString narrowing, from = source(q, t);
    auto byGrams = [&](const QString& gram, const QString& match) {
      if (mayWalk && walkSooner(part, gram, match, terms.pattern(), state, limit)) {
        from = walk;
      } else {
        narrowing = gramCandidates(gram, t);
      }
    };
    QString test;
    if (indexed && part.field == Field::Title && q.match == Match::Prefix) {
      // Every row: the scan's own part, which SQLite reads through the
      // NOCASE title index. The first rows: a walk of the titles in order
      // from the keyword's place, each tested as that range tests it (see
      // fewPrefixRows for a keyword of ASCII letters).
      if (mayWalk) {
        if (const std::optional<QString> range = prefixTest(part, terms.keyword())) {
          from = walk;
          narrowing = kPrefixRange;
          test = *range;
        }
      }
    } else if (indexed && part.field == Field::Title) {
      if (state.servesTitles(t) && !terms.titles().isEmpty()) {
        // Every row: a part whose candidates are a large share of the table
        // reads the order index alone (it holds the part's columns) rather
        // than fetching each candidate's row.
        if (limit < 0 && part.condition != Condition::Keywords && !terms.isLong() &&
            manyTitles(t, terms.titles(), state))
          from = walk;
        else byGrams(titleGramTable(t), terms.titles());
      } else if (mayWalk) {
        from = walk;  // no keyword: the first rows in order
      }
    } else if (indexed && part.field == Field::Content && state.serves(t) && !terms.pages().isEmpty()) {
      byGrams(gramTable(t), terms.pages());
    }
    parts << partSql(part, from, narrowing, test);
  }
  p.sql = combine(q, parts, limit, offset);
  p.parts = parts;
  return p;
}

Executor::Rows Executor::open(const Plan& p, const Query& q, Terms& terms) {
  // Arms narrowed to rowids of their own are always read apart.
  const bool rowids = std::any_of(p.rowids.begin(), p.rowids.end(), [](const QString& r) { return !r.isEmpty(); });
  const bool merge = p.parts.size() > 1 && q.order() == Order::NameCode &&
                     p.sql.endsWith(QLatin1String(" order by name, xxbh")) && (rowids || !terms.isLong());
  // Rowids bound as ?4: each arm's own, or the one part's.
  auto bindRowids = [&](store::Statement& st, qsizetype arm) {
    if (arm < p.rowids.size() && !p.rowids[arm].isEmpty()) st.bind(4, p.rowids[arm]);
  };
  if (!merge) {
    store::Statement st = prepare(p.sql, terms);
    if (p.parts.size() == 1) bindRowids(st, 0);
    return Rows(std::move(st));
  }
  std::vector<store::Statement> arms;
  for (qsizetype i = 0; i < p.parts.size(); ++i) {
    arms.push_back(prepare(p.parts[i] + QStringLiteral(" order by name, xxbh"), terms));
    bindRowids(arms.back(), i);
  }
  return Rows(std::move(arms));
}

store::Statement Executor::prepare(const QString& sql, Terms& terms) {
  store::Statement st = db_.prepare(sql);
  st.bind(1, terms.pattern());
  if (sql.contains(QLatin1String("?2"))) st.bind(2, terms.keyword());
  // Equal to the page text's wherever a page-text part uses it.
  if (sql.contains(QLatin1String("?3"))) st.bind(3, terms.titles());
  return st;
}

void Executor::refuse(const QString& keyword) {
  const QString why = keywordRefusal(keyword, sqlite3_limit(db_.handle(), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1));
  if (!why.isEmpty()) throw store::Error(db_.path(), why);
}

std::optional<Hits> Executor::walkHead(const Query& q, Terms& terms, int first, const IndexState& state) {
  if (first <= 0 || q.order() != Order::NameCode || q.source != Source::Content || !state.ready) return std::nullopt;
  const QStringList titled = titleTables();
  std::vector<std::pair<store::Statement, qint64>> walks;
  for (const Part& part : q.parts) {
    if (!titled.contains(part.table) || !db_.hasTable(part.table)) return std::nullopt;
    const QString from = part.table + QStringLiteral(" indexed by ") + orderIndex(part.table);
    QString test;
    if (q.match == Match::Prefix && part.field == Field::Title) {
      const std::optional<QString> range = prefixTest(part, terms.keyword());
      if (!range) return std::nullopt;
      test = *range;
    }
    // The part's test, through lum_walk: its rows, and the row it stops at.
    const QString sql = partSql(part, from, {}, test);
    const qsizetype where = sql.indexOf(QLatin1String(" where "));
    walks.push_back(
        {prepare(QStringLiteral("select name, xxbh, rowid from %2 where lum_walk(?5, %1) order by name, xxbh")
                     .arg(sql.mid(where + 7), from),
                 terms),
         headShare(part)});
  }
  HeadWalk walk(std::move(walks));
  // How a part reads on, asked of the index when it has read its share (an
  // arm stops once at most).
  while (!walk.run(first)) {
    const HeadReading r = headReading(q, q.parts[size_t(walk.stuck())], terms, state);
    if (r.onward) {
      walk.extend();
    } else if (const std::optional<qint64> at = walk.stoppedAt(); at && !r.fromStop.isEmpty()) {
      store::Statement st = prepare(r.fromStop, terms);
      st.bind(6, *at);
      walk.replace(std::move(st));
    } else if (!r.candidates.isEmpty()) {
      walk.replace(prepare(r.candidates, terms));
    } else {
      return std::nullopt;
    }
  }
  return walk.take();
}

qint64 Executor::headShare(const Part& part) {
  return part.field == Field::Title && part.condition != Condition::Keywords ? kHeadWalkIndex : kHeadWalkRows;
}

Executor::HeadReading Executor::headReading(const Query& q, const Part& part, Terms& terms, const IndexState& state) {
  const QString& t = part.table;
  if (q.match == Match::Prefix || part.field == Field::TitleOrContent) return {};
  const bool content = part.field == Field::Content;
  if (content ? !state.serves(t) || terms.pages().isEmpty() : !state.servesTitles(t) || terms.titles().isEmpty())
    return {};
  const QString gram = content ? gramTable(t) : titleGramTable(t);
  // The part's first candidates in rowid order, one more than its share:
  // how many, and how far into the table they reach (their count over the
  // whole table follows from that), and the rows changed since the build.
  const qint64 share = headShare(part);
  const QString firstOnes = QStringLiteral("select rowid from %1 where %1 match ?1 limit %2").arg(gram).arg(share + 1);
  store::Statement st = db_.prepare(QStringLiteral("select count(*), max(rowid), (select min(rowid) from %2), "
                                                   "(select max(rowid) from %2), (select count(*) from (%3)) from (%1)")
                                        .arg(firstOnes, t, dirtyRows(t)));
  st.bind(1, content ? terms.pages() : terms.titles());
  if (!st.next()) return {};
  const qint64 probed = st.integer(0), reach = st.integer(1), lowest = st.integer(2), highest = st.integer(3),
               dirty = st.integer(4);
  st.close();
  HeadReading r;
  // The order index alone holds what a title part tests: reading on is the
  // scan's own reading of it, and fetching its candidates' rows pays off
  // only when they are very few.
  const bool indexAlone = share == kHeadWalkIndex;
  if (probed + dirty <= (indexAlone ? share / kFewIndexCandidates : share)) {
    // No more candidates than the rows the walk has read: the part's rows
    // are theirs, sorted.
    r.candidates = QStringLiteral("select name, xxbh from (%1) order by name, xxbh")
                       .arg(partSql(part, t, gramCandidates(gram, t)));
    return r;
  }
  if (indexAlone) {
    r.onward = true;
    return r;
  }
  const double reached = double(reach - lowest + 1) / double(std::max<qint64>(1, highest - lowest + 1));
  const double candidates = double(probed) / std::max(reached, 1e-9) + double(dirty);
  const double rows = double(std::max<qint64>(1, state.rows.value(t)));
  // Candidates in most of the table: the walk reads on as the scan does,
  // and stops at the first rows.
  if (candidates * 3 >= rows * 2) {
    r.onward = true;
    return r;
  }
  // Candidates in half the table or more: the walk reads on past the rows
  // that are no candidates (the order index holds their rowids: their
  // page text is never read), from the row it stopped at (?6) when it has
  // a title, else from the start with the rows before it left out.
  if (candidates * 2 >= rows) {
    const QString from = t + QStringLiteral(" indexed by ") + orderIndex(t);
    r.candidates = QStringLiteral("%1 order by name, xxbh").arg(partSql(part, from, gramCandidates(gram, t)));
    r.fromStop = QStringLiteral("%1 order by name, xxbh")
                     .arg(partSql(part, from,
                                  QStringLiteral("name >= (select name from %1 where rowid = ?6) and ").arg(t) +
                                      gramCandidates(gram, t)));
  }
  return r;
}

std::optional<QStringList> Executor::fewerCandidates(const Query& q, Terms& terms, int first,
                                                     const IndexState& state) {
  if (first <= 0 || q.source != Source::Content || !state.ready) return std::nullopt;
  bool pages = false, titles = false;  // the MATCH texts the parts use
  // One statement reads the parts' candidates in turn, each with its part's
  // number, and stops at `first` (a common keyword's first part has them all).
  QStringList sets;
  for (size_t i = 0; i < q.parts.size(); ++i) {
    const Part& part = q.parts[i];
    const QString& t = part.table;
    const bool content = part.field == Field::Content;
    if (part.field == Field::TitleOrContent || (content ? !state.serves(t) || terms.pages().isEmpty()
                                                        : !state.servesTitles(t) || terms.titles().isEmpty()))
      return std::nullopt;  // a part the index does not narrow: its rows are unknown
    (content ? pages : titles) = true;
    // ?1 the page-text terms, ?2 the title terms.
    sets << QStringLiteral("select %3, rowid from %1 where %1 match ?%2")
                .arg(content ? gramTable(t) : titleGramTable(t), content ? QStringLiteral("1") : QStringLiteral("2"))
                .arg(i)
         << QStringLiteral("select %1, rid from (%2)").arg(i).arg(dirtyRows(t));
  }
  if (sets.isEmpty()) return std::nullopt;
  store::Statement st = db_.prepare(sets.join(QStringLiteral(" union all ")) + QStringLiteral(" limit ?3"));
  if (pages) st.bind(1, terms.pages());
  if (titles) st.bind(2, terms.titles());
  st.bind(3, qint64(first));
  std::vector<QStringList> rowids(q.parts.size());
  int read = 0;
  while (st.next()) {
    rowids[size_t(st.integer(0))] << QString::number(st.integer(1));
    ++read;
  }
  if (read >= first) return std::nullopt;
  QStringList out;
  for (const QStringList& r : rowids) out << u'[' + r.join(u',') + u']';
  return out;
}

Executor::Plan Executor::candidatesPlan(const Query& q, const QStringList& candidates) {
  Plan p;
  for (size_t i = 0; i < q.parts.size(); ++i) {
    const Part& part = q.parts[i];
    // A prefix part is read by the scan's own statement, as in every plan
    // of every row.
    if (part.field == Field::Title && q.match == Match::Prefix) {
      p.parts << partSql(part, source(q, part.table));
      p.rowids << QString();
    } else {
      p.parts << partSql(part, source(q, part.table), QStringLiteral("rowid in (select value from json_each(?4))"));
      p.rowids << candidates[qsizetype(i)];
    }
  }
  p.sql = combine(q, p.parts);
  return p;
}

Hits Executor::collect(Rows& rows, const std::function<bool()>& stale) {
  Hits out;
  while (rows.next()) {
    out.push_back(rows.take());
    if (stale && out.size() % kStaleEvery == 0 && stale()) return {};
  }
  return out;
}

QString Executor::sql(const Query& q, const QString& keyword, Path path, int limit, int offset) {
  const IndexState state = path == Path::Index ? readIndexState(db_) : IndexState{};
  Terms terms(q, keyword);
  return plan(q, terms, path, state, limit, offset).sql;
}

QString Executor::scanText(const Query& q) {
  return scanSql(q, [&](const QString& t) { return source(q, t); });
}

QString Executor::multiSql(const MultiQuery& q, Path path) {
  std::vector<store::MatchTexts> texts(q.keywords.begin(), q.keywords.end());
  return multiSql(q, path, texts);
}

QString Executor::multiSql(const MultiQuery& q, Path path, std::vector<store::MatchTexts>& texts) {
  const IndexState state = path == Path::Index ? readIndexState(db_) : IndexState{};
  if (path == Path::Scan || !state.ready) return multiScanSql(q, [](const QString& t) { return t; });
  QStringList parts;
  const QString condition = multiCondition(q);
  for (const QString& t : centreTables()) {
    // Keyword k's candidates: the rows whose indexed columns hold its
    // terms, and the rows changed since the build; "" when a column it
    // tests is not indexed for it.
    auto keywordRows = [&](int k) -> QString {
      if (!state.servesTitles(t)) return {};
      const QString param = QStringLiteral("?%1").arg(k + 1 + kGramParams);
      QStringList sets;
      if (q.fullText) {
        if (!state.serves(t) || texts[size_t(k)].pages().isEmpty()) return {};
        sets << QStringLiteral("select rowid as lum_rid from %1 where %1 match %2").arg(gramTable(t), param);
      } else if (texts[size_t(k)].titles().isEmpty()) {
        return {};
      }
      sets << QStringLiteral("select rowid as lum_rid from %1 where %1 match %2").arg(titleGramTable(t), param)
           << dirtyRows(t);
      return QStringLiteral("select * from (%1)").arg(sets.join(QStringLiteral(" union all ")));
    };
    // The whole condition's candidates, joined left to right as the
    // keywords are (SQLite groups compound selects from the left): "or"
    // takes the union, and knows nothing when either side is unknown;
    // "and" takes the intersection, or the side that is known.
    QString rows = keywordRows(0);
    bool known = !rows.isEmpty();
    for (int k = 1; k < q.keywords.size(); ++k) {
      const QString next = keywordRows(k);
      if (q.joins[size_t(k - 1)] == Join::Or) {
        known = known && !next.isEmpty();
        if (known) rows += QStringLiteral(" union ") + next;
      } else if (!next.isEmpty()) {
        rows = known ? rows + QStringLiteral(" intersect ") + next : next;
        known = true;
      }
    }
    QString sql = QStringLiteral("select name,xxbh from ") + t + QStringLiteral(" where ") + condition;
    // The candidates drive (cross join keeps them first): the planner would
    // otherwise read the table through the title index for the title tests.
    if (known)
      sql = QStringLiteral("select name,xxbh from (%3) as lum_c cross join %1 on %1.rowid = lum_c.lum_rid where %2")
                .arg(t, condition, rows);
    parts << sql;
  }
  return parts.join(QStringLiteral(" union ")) + QStringLiteral(" order by name, xxbh");
}

Hits Executor::runMulti(const MultiQuery& q, Path path, const std::function<bool()>& stale) {
  if (q.keywords.isEmpty()) return {};
  for (const QString& k : q.keywords) refuse(k);
  std::vector<store::MatchTexts> texts(q.keywords.begin(), q.keywords.end());
  const QString text = multiSql(q, path, texts);
  store::Statement st = db_.prepare(text);
  for (int k = 0; k < q.keywords.size(); ++k) {
    st.bind(k + 1, u'%' + store::likeEscape(q.keywords[k]) + u'%');
    if (text.contains(QStringLiteral("?%1").arg(k + 1 + kGramParams)))
      st.bind(k + 1 + kGramParams, texts[size_t(k)].titles());
  }
  Rows rows(std::move(st));
  return collect(rows, stale);
}

Hits Executor::run(const Query& q, const QString& keyword, Path path, int limit, int offset) {
  refuse(keyword);
  Terms terms(q, keyword);
  // The scan stays the one statement it is: the reference of the plans.
  if (path == Path::Scan) {
    Rows rows(prepare(plan(q, terms, path, IndexState{}, limit, offset).sql, terms));
    return collect(rows, {});
  }
  // The index's state where a plan may use it: not for the personal
  // database, nor for every row of a prefix search (the scan's own parts,
  // through the title index).
  const bool mayUse = q.source == Source::Content &&
                      (limit >= 0 || q.match != Match::Prefix ||
                       std::any_of(q.parts.begin(), q.parts.end(), [](const Part& p) { return p.field != Field::Title; }));
  // The first suggestions of a keyword of ASCII letters whose titles are
  // few, as the scan reads them: the walk in binary order would read from
  // its capitals to its small letters (from "M" to "n": a third of the
  // titles).
  if (q.match == Match::Prefix && q.source == Source::Content && q.order() == Order::NameCode && limit > 0 &&
      offset == 0)
    if (std::optional<Hits> few = fewPrefixRows(q, terms, limit)) return *few;
  Rows rows = open(plan(q, terms, path, mayUse ? readIndexState(db_) : IndexState{}, limit, offset), q, terms);
  return collect(rows, {});
}

void Executor::stream(const Query& q, const QString& keyword, int first,
                      const std::function<void(Hits, bool)>& sink, const std::function<bool()>& stale) {
  auto isStale = [&] { return stale && stale(); };
  refuse(keyword);
  store::Database::Transaction tx(db_);
  const IndexState state = readIndexState(db_);
  Terms terms(q, keyword);
  // The scan's own first rows while they come as cheaply as the scan has
  // them (a common keyword, or one whose grams are in most texts: the walk
  // reads on as the scan does, and stops with it), else a plan of the
  // index's. Fewer candidates than first rows in all the parts: the walk
  // would read every part to its share and give up, and the candidates are
  // the cheaper answer.
  const std::optional<QStringList> few = fewerCandidates(q, terms, first, state);
  const bool fewer = few.has_value();
  std::optional<Hits> walked = fewer ? std::nullopt : walkHead(q, terms, first, state);
  if (isStale()) return;
  // Fewer candidates than first rows: a walk would read its whole table, and
  // the first batch is every row of the candidates' plan, narrowed to the
  // candidates already read.
  const Plan head = walked || fewer ? Plan{} : plan(q, terms, Path::Index, state, first, 0);
  if (walked || head.sql.contains(QLatin1String(" indexed by "))) {
    // The first rows by a plan of their own that walks the dense parts in
    // the final order, then the rest by candidates. The rest goes on after
    // the rows sent, never by an offset: every row of the candidates' plan
    // comes except the ones already sent (each as often as it was sent), so
    // a row that one plan finds and the other does not is never lost.
    Hits rows;
    if (walked) {
      rows = std::move(*walked);
    } else {
      Rows st(prepare(head.sql, terms));
      rows = collect(st, stale);
      st.close();
    }
    if (isStale()) return;
    const bool done = int(rows.size()) < first;
    QHash<QPair<QString, QString>, int> sent;
    for (const Hit& h : rows) ++sent[{h.name, h.code}];
    sink(std::move(rows), done);
    if (done) return tx.commit();
    Rows rest = open(plan(q, terms, Path::Index, state, -1, 0), q, terms);
    rows = {};
    qint64 read = 0;
    while (rest.next()) {
      if (++read % kStaleEvery == 0 && isStale()) return;
      Hit h = rest.take();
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
  Rows st = open(fewer ? candidatesPlan(q, *few) : plan(q, terms, Path::Index, state, -1, 0), q, terms);
  Hits rows;
  bool sent = false;
  while (st.next()) {
    rows.push_back(st.take());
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
