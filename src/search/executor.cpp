#include "search/executor.h"

#include "platform/fiber.h"

#include <sqlite3.h>

#include <time.h>

#include <QHash>
#include <QLoggingCategory>
#include <QPair>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

namespace search {

using namespace planner;

// How each stream's first batch was read (FirstPlan::text): off unless
// QT_LOGGING_RULES turns "lumtrace.search.plan.debug" on.
Q_LOGGING_CATEGORY(lcPlan, "lumtrace.search.plan", QtInfoMsg)

namespace {

// Thrown inside the index's road once the scan's road has handed over its
// batch first.
struct RaceLost {};

// The processor time the calling thread has used, in ms.
double threadMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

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

// The rows changed since the build (store/textindex.h).
constexpr const char* kDirty = "lum_search_dirty";

QString dirtyRows(const QString& table) {
  return QStringLiteral("select rid from %1 where tab = '%2'").arg(QLatin1String(kDirty), table);
}

QString gramCandidates(const QString& gram, const QString& table, int param = 3) {
  return QStringLiteral("rowid in (select rowid from %1 where %1 match ?%2 union all %3)")
      .arg(gram)
      .arg(param)
      .arg(dirtyRows(table));
}

// A part's statement on the index's road: its page text tested by
// lum_contains (LIKE's own answer, in a fraction of LIKE's time on long
// texts), its titles by LIKE. The scan's own statement keeps LIKE: it is
// the reference every road answers as.
QString roadPart(const Query& q, const Part& p, const QString& source, const QString& narrowing = {},
                 const QString& test = {}) {
  if (!test.isEmpty() || q.match != Match::Contains || p.field == Field::Title)
    return partSql(p, source, narrowing, test);
  return partSql(p, source, narrowing,
                 p.field == Field::Content ? QStringLiteral("lum_contains(mark, ?2)")
                                           : QStringLiteral("name like ?1 escape '\\' or lum_contains(mark, ?2)"));
}

// Keyword k's pattern is ?(k+1), its index terms ?(k+1+kGramParams).
constexpr int kGramParams = 10;

bool likeIgnoresBlobs() { return !store::likeMatchesBlobs(); }

constexpr int kStaleEvery = 256;

// Rows a search makes room for at most before it reads them: room that is
// never written costs no memory, while a list that grows copies its rows
// to a new place each time (and each new place is memory the program
// touches for the first time).
constexpr qint64 kReserved = qint64(1) << 17;

// The most rows a query can give: every row of its tables, as the index
// counted them at its build (nothing known without the index).
qint64 rowsAtMost(const Query& q, const IndexState& state) {
  qint64 rows = 0;
  for (const Part& part : q.parts) rows += state.rows.value(part.table);
  return rows;
}

// A column's value as SQLite orders it: NULL, then numbers, then text, then
// blobs; texts and blobs by their bytes (BINARY), whether they are UTF-8 or
// not. A text's bytes are its statement's own (no copy: a merge compares
// every row of every arm) until the key is kept; a blob's are always held
// (reading it as text later may move SQLite's copy).
struct Key {
  int rank = 0;  // 0 NULL, 1 number, 2 text, 3 blob
  double number = 0;
  QByteArrayView bytes;
  QByteArray held;  // the bytes, when the key holds them
  static Key of(const store::Statement& st, int col) {
    Key k;
    switch (st.type(col)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER:
      case SQLITE_FLOAT: k.rank = 1, k.number = st.real(col); break;
      case SQLITE_BLOB:
        k.rank = 3;
        k.held = st.bytes(col);
        k.bytes = k.held;
        break;
      default: k.rank = 2, k.bytes = st.bytesView(col); break;
    }
    return k;
  }
  Key(const Key& o) { *this = o; }
  Key() = default;
  Key& operator=(const Key& o) {
    if (this == &o) return *this;
    rank = o.rank;
    number = o.number;
    held = o.held;
    bytes = o.held.isNull() ? o.bytes : QByteArrayView(held);
    return *this;
  }
  // The same key holding its bytes, past its statement's next row; into
  // this one, its own bytes reused.
  void keep(const Key& o) {
    rank = o.rank;
    number = o.number;
    if (!held.isNull() && held.isDetached()) {
      held.resize(o.bytes.size());
      if (!o.bytes.isEmpty()) std::memcpy(held.data(), o.bytes.data(), size_t(o.bytes.size()));
    } else {
      held = QByteArray(o.bytes.data(), o.bytes.size());
    }
    bytes = held;
  }
  int compare(const Key& o) const {
    if (rank != o.rank) return rank < o.rank ? -1 : 1;
    if (rank == 1) return number == o.number ? 0 : (number < o.number ? -1 : 1);
    if (rank == 0) return 0;
    const int c = std::memcmp(bytes.data(), o.bytes.data(), size_t(std::min(bytes.size(), o.bytes.size())));
    if (c != 0) return c < 0 ? -1 : 1;
    return bytes.size() == o.bytes.size() ? 0 : (bytes.size() < o.bytes.size() ? -1 : 1);
  }
};

// A row's keys, in (name, xxbh) order: columns col and col + 1.
struct Keys {
  Key name, code;
  static Keys of(const store::Statement& st, int col) { return {Key::of(st, col), Key::of(st, col + 1)}; }
  void keep(const Keys& o) {
    name.keep(o.name);
    code.keep(o.code);
  }
  Keys kept() const {
    Keys k;
    k.keep(*this);
    return k;
  }
  int compare(const Keys& o) const {
    const int byName = name.compare(o.name);
    return byName ? byName : code.compare(o.code);
  }
};

// A title as SQLite compares it with a bound text: a text of valid UTF-8;
// none for NULL (it sorts first: no range of titles starts there) or
// anything else.
std::optional<QString> titleOf(const Key& k) {
  if (k.rank != 2) return std::nullopt;
  const QString title = QString::fromUtf8(k.bytes);
  if (QByteArrayView(title.toUtf8()) != k.bytes) return std::nullopt;
  return title;
}

// A share of candidates without end: a walk that reads on to its last row.
constexpr qint64 kNoShare = std::numeric_limits<qint64>::max();
// The cheapest reading on for a part to find `need` rows, with `left`
// candidates of `rows` rows left in its table, its rows among its
// candidates a share of at least `low` and at most `high`, counted in
// candidates tested (each reads its page text). The walk of every row
// reads the rows that are no candidates as well; the walk past them puts
// its candidates aside first and passes their index entries; the sorted
// reading tests all of them. The walk of every row is judged by the low
// share (one that finds few reads on through the others), the walk past
// the others against the sorted reading by the high one: rows may stand
// together in title order (a walk that has found none yet may find them
// soon), and reading every candidate when a walk would have stopped soon
// costs far more than walking on when they are few. A walk that reads on
// asks again when it has tested twice as many.
Reading cheapest(double need, double low, double high, double left, double rows) {
  left = std::max(left, 1.0);
  const double passed = 1 + rows / left * kEntryCost;  // a candidate tested, and the entries passed to it
  if (low > 0) {
    const double met = need / low;  // candidates it meets either way
    if (met * rows / left < left * kSetCost + met * passed) return Reading::Walk;
  }
  const double expect = need / high;
  return expect < left && expect * passed < left ? Reading::Skip : Reading::Sorted;
}

// The share of rows among `tested` of which `matched` were rows, at the
// least and at the most.
double shareLow(qint64 matched, qint64 tested) { return double(matched) / double(tested + 2); }
double shareHigh(qint64 matched, qint64 tested) { return double(std::min(matched, tested) + 2) / double(tested + 2); }

// What a walking arm has tested: the candidates, its rows among them, its
// share, and whether the last one is the part's. Its statement tests each
// candidate in SQL, through lum_walk(?5, test) (see walkStep), so that a
// row that is not the part's stays inside SQLite, as it does in the scan's
// own statement, until the arm has tested its share.
struct WalkCount {
  qint64 read = 0;
  qint64 rows = 0;
  qint64 most = 0;
  bool matched = false;
};

constexpr const char* kWalkCount = "lum_walk_count";

// lum_walk(count, test): true for a row of the part; true as well for the
// first other row once the arm has tested its share (the walk stops there).
void walkStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
  auto* count = static_cast<WalkCount*>(sqlite3_value_pointer(argv[0], kWalkCount));
  if (!count) return sqlite3_result_error(ctx, "lum_walk: no count", -1);
  ++count->read;
  count->matched = sqlite3_value_type(argv[1]) != SQLITE_NULL && sqlite3_value_int64(argv[1]) != 0;
  if (count->matched) ++count->rows;
  sqlite3_result_int(ctx, count->matched || count->read >= count->most);
}

}  // namespace

// One statement's rows, or the arms of an ordered union merged: SQLite runs
// a union of many arms as a chain of merges, one link per arm, which costs
// several times the reading of the arms themselves. Each arm comes in
// (name, xxbh) order; a row equal to the one before it is a duplicate the
// union drops.
class Executor::Rows {
 public:
  explicit Rows(store::Statement one) { arms_.push_back({std::move(one), {}}); }
  explicit Rows(std::vector<store::Statement> arms) : merged_(true) {
    for (store::Statement& st : arms) arms_.push_back({std::move(st), {}});
  }

  bool next() {
    if (!merged_) {
      if (!arms_[0].st.next()) return false;
      hit_ = {arms_[0].st.text(0), arms_[0].st.text(1)};
      return true;
    }
    if (!started_) {
      started_ = true;
      for (Arm& a : arms_)
        if (advance(a)) heap_.push_back(&a);
      for (size_t i = heap_.size() / 2; i-- > 0;) siftDown(i);
    }
    // The least row of every arm heads the heap.
    while (!heap_.empty()) {
      Arm& least = *heap_.front();
      const bool repeat = emitted_ && least.row.compare(last_) == 0;
      if (!repeat) {
        last_.keep(least.row);
        emitted_ = true;
        hit_ = least.hit();
      }
      if (!advance(least)) {
        heap_.front() = heap_.back();
        heap_.pop_back();
      }
      if (!heap_.empty()) siftDown(0);
      if (!repeat) return true;
    }
    return false;
  }
  Hit take() { return std::move(hit_); }
  void close() {
    for (Arm& a : arms_) a.st.close();
  }

 private:
  struct Arm {
    store::Statement st;
    Keys row;
    // Column col of its row, whose key is k: a text's from the key's own
    // bytes.
    QString text(int col, const Key& k) const {
      return k.rank == 2 && !k.bytes.isEmpty() ? QString::fromUtf8(k.bytes) : st.text(col);
    }
    // Its row's hit.
    Hit hit() const { return {text(0, row.name), text(1, row.code)}; }
  };
  static bool advance(Arm& a) {
    if (!a.st.next()) return false;
    a.row = Keys::of(a.st, 0);
    return true;
  }
  // Puts heap_[i] in its place below: an arm before its children (the
  // earlier arm first among equal rows).
  void siftDown(size_t i) {
    const auto before = [](const Arm* a, const Arm* b) {
      const int c = a->row.compare(b->row);
      return c != 0 ? c < 0 : a < b;
    };
    for (;;) {
      size_t least = i;
      for (size_t c : {2 * i + 1, 2 * i + 2})
        if (c < heap_.size() && before(heap_[c], heap_[least])) least = c;
      if (least == i) return;
      std::swap(heap_[i], heap_[least]);
      i = least;
    }
  }

  std::vector<Arm> arms_;
  std::vector<Arm*> heap_;
  bool merged_ = false;
  bool started_ = false;
  bool emitted_ = false;
  Keys last_;
  Hit hit_;
};

namespace {

// Rows already merged, in (name, xxbh) order, each with its keys.
struct KeyedRows {
  Hits hits;
  std::vector<Keys> keys;
};

}  // namespace

// The first `first` rows of an ordered union read in the final order: each
// part's arm gives its rows in (name, xxbh) order, the arms merged. An arm
// that walks with a share (lum_walk(?5, test) in its statement: name, xxbh
// and rowid of the rows it lets out) and has tested its share stops the
// merge (run() answers false, stuck() names it) until it is told to read on
// (extend) or to read its rows from another statement from the row it
// stopped at (replace); the merge then goes on where it stopped. Rows merged
// before (one arm of their own) join the merge as any arm. Read on (run
// again) past the first rows, it gives the rest.
class Executor::HeadWalk {
 public:
  struct Walk {
    store::Statement st;
    // The candidates it tests before it asks how to read on; none: every
    // row of its statement is a row of the part.
    std::optional<qint64> share;
    // Its statement counts through lum_walk(?5, test) for rows of several
    // parts (the last one tested need not be the row read): it stops before
    // a row once it has tested `tally` of them (none: never).
    std::optional<qint64> tally;
  };
  explicit HeadWalk(std::vector<Walk> walks, KeyedRows merged = {}) {
    if (!merged.hits.empty()) {
      arms_.emplace_back();
      arms_.back().merged = std::move(merged);
    }
    for (Walk& w : walks) add(std::move(w));
  }

  // Reads on until `first` rows are held (true), or the arms have ended
  // (true), or an arm has tested its share (false).
  bool run(int first) {
    if (stuck_ >= 0) {
      Arm& a = arms_[size_t(stuck_)];
      stuck_ = -1;
      if (a.before) a.before = false;
      else if (!advance(a)) return stop(int(&a - arms_.data()));
    }
    // Arms that have not read their first row yet (replacing arms too).
    for (Arm& a : arms_)
      if (!a.started) {
        a.started = true;
        if (!advance(a)) return stop(int(&a - arms_.data()));
      }
    while (int(out_.hits.size()) < first) {
      Arm* least = nullptr;
      for (Arm& a : arms_)
        if (a.live && (!least || a.row.compare(least->row) < 0)) least = &a;
      if (!least) break;
      if (!emitted_ || least->row.compare(last_) != 0) {
        out_.hits.push_back(least->merged.hits.empty() ? Hit{least->st.text(0), least->st.text(1)}
                                                       : std::move(least->merged.hits[least->at - 1]));
        if (keyed_) out_.keys.push_back(least->row.kept());
        last_.keep(least->row);
        emitted_ = true;
      }
      if (!advance(*least)) return stop(int(least - arms_.data()));
    }
    return true;
  }
  int stuck() const { return stuck_; }
  // What the stuck arm has tested.
  const WalkCount& count() const { return *arms_[size_t(stuck_)].count; }
  // The title of the row the stuck arm stopped at (or before).
  std::optional<QString> floorTitle() const { return titleOf(arms_[size_t(stuck_)].floor.name); }
  // The stuck arm reads on, until it has tested twice as many.
  void extend() {
    WalkCount& c = *arms_[size_t(stuck_)].count;
    c.most = c.read * 2;
  }
  // The rows an arm walking with lum_walk has tested.
  qint64 tested(size_t arm) const { return arms_[arm].count ? arms_[arm].count->read : 0; }
  // The stuck arm's rows come from `st` (in the same order, to its last
  // row, each of them the part's): those before the row the walk stopped
  // at were read already.
  void replace(store::Statement st) {
    Arm& a = arms_[size_t(stuck_)];
    a.st = std::move(st);
    a.counted = false;
    a.floored = true;
  }
  // The stuck arm that tallies several parts gives way to arms of their own,
  // each from the row it stopped before (that row and those after it).
  void split(std::vector<Walk> walks) {
    const Keys floor = arms_[size_t(stuck_)].floor;
    arms_.erase(arms_.begin() + stuck_);
    stuck_ = -1;
    for (Walk& w : walks) {
      add(std::move(w));
      arms_.back().floored = true;
      arms_.back().floor = floor;
    }
  }
  // Whether the stuck arm tallies several parts.
  bool tallied() const { return arms_[size_t(stuck_)].tallied; }
  // Whether reading on gives every row as cheaply as any plan of every
  // row: no arm walks in title order.
  bool sortedOnly() const { return sortedOnly_; }
  void setSortedOnly(bool sorted) { sortedOnly_ = sorted; }
  // Called before each row a statement reads (it may throw to stop the
  // walk).
  void setCheck(std::function<void()> check) { check_ = std::move(check); }
  // The rows read since the last take, with their keys when kept.
  void keepKeys() { keyed_ = true; }
  qint64 held() const { return qint64(out_.hits.size()); }
  Hits take() { return std::exchange(out_, {}).hits; }
  KeyedRows takeKeyed() { return std::exchange(out_, {}); }

 private:
  struct Arm {
    store::Statement st;
    // Rows merged before, in place of a statement, and the next one's place.
    KeyedRows merged;
    size_t at = 0;
    // The walk's count, bound to st while it is the walking statement.
    std::unique_ptr<WalkCount> count;
    bool counted = false;
    bool live = true;
    Keys row;
    // The replacing statement's rows from floor on.
    bool floored = false;
    Keys floor;
    // Whether it tallies several parts, and the rows it tests before it
    // stops; whether it has read its first row; whether it stopped before
    // its row (read on, the merge takes that row first).
    qint64 tally = 0;
    bool tallied = false;
    bool started = false;
    bool before = false;
  };
  void add(Walk w) {
    arms_.emplace_back();
    Arm& a = arms_.back();
    a.st = std::move(w.st);
    a.counted = w.share.has_value();
    a.tallied = w.tally.has_value();
    a.tally = w.tally.value_or(0);
    if (a.counted || w.tally) {
      a.count = std::make_unique<WalkCount>();
      a.count->most = w.share.value_or(kNoShare);
      a.st.bindPointer(5, a.count.get(), kWalkCount);
    }
  }
  bool stop(int arm) {
    stuck_ = arm;
    return false;
  }
  // To the arm's next row of the part; false when it has tested its share
  // first (the row it stopped at, not the part's, stays its statement's
  // row: the floor of a replacing statement).
  bool advance(Arm& a) {
    if (!a.merged.hits.empty()) {
      a.live = a.at < a.merged.keys.size();
      if (a.live) a.row = std::move(a.merged.keys[a.at++]);
      return true;
    }
    for (;;) {
      if (check_) check_();
      if (!a.st.next()) {
        a.live = false;
        return true;
      }
      if (a.counted && !a.count->matched) {
        a.floor = Keys::of(a.st, 0).kept();
        return false;
      }
      a.row = Keys::of(a.st, 0);
      if (a.floored && a.row.compare(a.floor) < 0) continue;
      if (a.tallied && a.count->read >= a.tally) {
        // Before this row: the arms that take its place read it again (it
        // stops once).
        a.floor = a.row.kept();
        a.tally = kNoShare;
        a.before = true;
        return false;
      }
      return true;
    }
  }

  std::vector<Arm> arms_;
  int stuck_ = -1;
  KeyedRows out_;
  bool keyed_ = false;
  Keys last_;
  bool emitted_ = false;
  bool sortedOnly_ = false;
  std::function<void()> check_;
};

// How one part of the first rows reads, and what the index said of it.
struct Executor::HeadPart {
  Reading reading = Reading::Walk;
  QString gram;  // its gram table; "" when the index does not narrow it
  double candidates = 0;  // how many it has (estimated past the sorted ones)
  // Its share of the candidates of the parts of page text: of the first
  // rows, the share it is expected to find.
  double share = 1;
  // The candidates the index gave when they are few (a JSON array of
  // rowids: the index is not asked again), else "".
  QString rowids;
};

// The texts one search binds, each made once, when a statement first uses
// it: the LIKE pattern (?1), the keyword (?2) and its MATCH texts (each a
// reading of the whole keyword, which may be 50,000 bytes long).
class Executor::Terms {
 public:
  Terms(const Query& q, const QString& keyword) : q_(q), keyword_(keyword), match_(keyword) {}
  const QString& keyword() const { return keyword_; }
  const Query& query() const { return q_; }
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

const char* readingName(Reading r) {
  switch (r) {
    case Reading::Walk: return "walk";
    case Reading::Skip: return "skip";
    case Reading::Sorted: return "sorted";
    case Reading::UpTo: return "upto";
    case Reading::None: return "none";
    case Reading::Plan: return "plan";
  }
  return "?";
}

double FirstPlan::loserShare() const {
  if (!raced) return 0;
  const double winner = road == Road::Index ? indexMs : scanMs, loser = road == Road::Index ? scanMs : indexMs;
  return winner > 0 ? loser / winner : 0;
}

QString FirstPlan::readingsOf(const QString& table, Field field) const {
  QStringList names;
  for (const Part& p : parts)
    if (p.table == table && p.field == field)
      for (Reading r : p.readings) names << QString::fromLatin1(readingName(r));
  return names.join(u' ');
}

QString FirstPlan::text() const {
  QString out = QStringLiteral("first batch by the %1's road (%2)")
                    .arg(road == Road::Index ? QStringLiteral("index") : QStringLiteral("scan"), why);
  if (raced)
    out += QStringLiteral("; time in turns: index %1 ms, scan %2 ms, the loser's share %3")
               .arg(indexMs, 0, 'f', 2)
               .arg(scanMs, 0, 'f', 2)
               .arg(loserShare(), 0, 'f', 2);
  QStringList each;
  for (const Part& p : parts)
    if (!p.readings.empty())
      each << p.table + (p.field == Field::Title ? QStringLiteral(" titles: ") : QStringLiteral(": ")) +
                  readingsOf(p.table, p.field);
  if (!each.isEmpty()) out += QStringLiteral("; the index's road: ") + each.join(QStringLiteral(", "));
  return out;
}

Executor::Executor(store::Database& db, QString personalDb, QString password)
    : db_(db), personalDb_(std::move(personalDb)), password_(std::move(password)) {
  registerTokenizer(db_);
  store::registerContains(db_);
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

bool Executor::walkSooner(const Part& part, const QString& gram, const QString& match, Terms& terms,
                          const IndexState& state, int limit) {
  const QString& t = part.table;
  const qint64 rows = std::max<qint64>(1, state.rows.value(t));
  // The first candidates, in rowid order: how many of them match, and how
  // far into the table they reach (their count over the whole table
  // follows from that).
  const qint64 probe = std::clamp(rows / kProbeShare, kProbeLeast, kProbeMost);
  const QString first = QStringLiteral("select rowid from %1 where %1 match ?8 limit %2").arg(gram).arg(probe);
  store::Statement st = prepare(
      QStringLiteral("select count(*), max(rowid), (select count(*) from (%1)), (select min(rowid) from %3), "
                     "(select max(rowid) from %3) from (%2)")
          .arg(roadPart(terms.query(), part, t, QStringLiteral("rowid in (%1)").arg(first)), first, t),
      terms);
  st.bind(8, match);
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
  if (candidates <= std::max(kWalkLeast, double(rows) / kWalkFewShare)) return false;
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
    else rows.push_back({Keys::of(st, 1).kept(), {st.text(1), st.text(2)}});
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
  const qint64 share = std::max(kManyTitlesLeast, state.rows.value(table) / kManyTitlesShare);
  store::Statement st = db_.prepareKept(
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
      if (mayWalk && walkSooner(part, gram, match, terms, state, limit)) {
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
    parts << (path == Path::Index ? roadPart(q, part, from, narrowing, test) : partSql(part, from, narrowing, test));
  }
  p.sql = combine(q, parts, limit, offset);
  p.parts = parts;
  return p;
}

Executor::Rows Executor::open(const Plan& p, const Query& q, Terms& terms) {
  const bool merge = p.parts.size() > 1 && q.order() == Order::NameCode &&
                     p.sql.endsWith(QLatin1String(" order by name, xxbh")) && !terms.isLong();
  if (!merge) return Rows(prepare(p.sql, terms));
  std::vector<store::Statement> arms;
  for (const QString& part : p.parts) arms.push_back(prepare(part + QStringLiteral(" order by name, xxbh"), terms));
  return Rows(std::move(arms));
}

store::Statement Executor::prepare(const QString& sql, Terms& terms, store::Database* on) {
  if (!on) checkRace();
  store::Statement st = (on ? *on : db_).prepareKept(sql);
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

std::vector<Executor::HeadPart> Executor::headParts(const Query& q, Terms& terms, int first, const IndexState& state,
                                                     bool titles) {
  std::vector<HeadPart> parts(q.parts.size());
  const qint64 few = titles ? kSortedTitles : kSortedRows;
  std::vector<size_t> served;
  for (size_t i = 0; i < q.parts.size(); ++i) {
    const Part& part = q.parts[i];
    const QString& t = part.table;
    // A prefix part walks the titles from the keyword's place.
    if (q.match == Match::Prefix || part.field != (titles ? Field::Title : Field::Content)) continue;
    if (titles ? !state.servesTitles(t) || terms.titles().isEmpty() : !state.serves(t) || terms.pages().isEmpty())
      continue;
    parts[i].gram = titles ? titleGramTable(t) : gramTable(t);
    served.push_back(i);
  }
  if (served.empty()) return parts;
  // One statement asks the index of every part it narrows (of page text, or
  // of titles) its first candidates in rowid order, one more than it hands
  // over (how many, the few themselves, and how far into the table they
  // reach: their count over the table follows from that, its rowids taken
  // as 1 to its rows at the build), and how many rows changed since the
  // build (candidates of their table's parts as well). ?1 the MATCH text.
  const qint64 asked = titles ? few : kProbeFirst;
  const bool exact = store::answersAlone(terms.keyword());
  QStringList probes = {QStringLiteral("select -1, count(*), 0, '' from %1").arg(QLatin1String(kDirty))};
  for (size_t i : served)
    probes << QStringLiteral("select %1, count(*), max(rowid), group_concat(rowid) from (select rowid from %2 where %2 "
                             "match ?1 limit %3)")
                  .arg(i)
                  .arg(parts[i].gram)
                  .arg(asked + 1);
  store::Statement st = db_.prepareKept(probes.join(QStringLiteral(" union all ")));
  st.bind(1, titles ? terms.titles() : terms.pages());
  std::vector<size_t> middle;
  qint64 dirty = 0;
  while (st.next()) {
    const qint64 probed = st.integer(1);
    if (st.integer(0) < 0) {
      dirty = probed;  // its arm comes first
      continue;
    }
    const size_t i = size_t(st.integer(0));
    HeadPart& h = parts[i];
    // No more than it hands over: the part reads its candidates sorted.
    if (probed <= asked) {
      h.reading = Reading::Sorted;
      h.candidates = double(probed + dirty);
      h.rowids = u'[' + st.text(3) + u']';
      continue;
    }
    // Titles: the order index alone holds what the part tests, and its walk
    // is the scan's own reading.
    if (titles) continue;
    const double rows = double(std::max<qint64>(1, state.rows.value(q.parts[i].table)));
    h.candidates = double(probed) * rows / std::clamp(double(st.integer(2)), 1.0, rows) + double(dirty);
    if (h.candidates * kMostDenominator >= rows * kMostNumerator) continue;  // most of them: the scan's walk
    // A keyword the index holds whole: every candidate is a row.
    if (exact) {
      middle.push_back(i);
      continue;
    }
    // Sorted as well, the index asked again as the part reads them.
    if (h.candidates <= double(few)) h.reading = Reading::Sorted;
    else middle.push_back(i);
  }
  st.close();
  if (titles) return parts;
  // Each part's share of the candidates (a part the index does not narrow:
  // every row of its table).
  double all = 0;
  for (size_t i = 0; i < q.parts.size(); ++i)
    if (q.parts[i].field != Field::Title)
      all += parts[i].gram.isEmpty() ? double(state.rows.value(q.parts[i].table)) : parts[i].candidates;
  for (HeadPart& h : parts) h.share = all > 0 ? h.candidates / all : 1;
  // How a part whose candidates are neither few nor most reads, by how many
  // of `tested` of them were rows.
  auto decide = [&](size_t i, qint64 matched, qint64 tested) {
    HeadPart& h = parts[i];
    h.reading = cheapest(first * h.share, shareLow(matched, tested), shareHigh(matched, tested), h.candidates,
                         double(state.rows.value(q.parts[i].table)));
  };
  if (exact) {
    for (size_t i : middle) decide(i, kSample, kSample);
    return parts;
  }
  if (middle.empty()) return parts;
  // How many of each middle part's first candidates are its rows.
  QStringList samples;
  for (size_t i : middle) {
    const Part& part = q.parts[i];
    samples << QStringLiteral("select %1, count(*) from (%2)")
                   .arg(i)
                   .arg(roadPart(q, part, part.table + QStringLiteral(" not indexed"),
                                QStringLiteral("rowid in (select rowid from %1 where %1 match ?3 limit %2)")
                                    .arg(parts[i].gram)
                                    .arg(kSample)));
  }
  st = prepare(samples.join(QStringLiteral(" union all ")), terms);
  while (st.next()) decide(size_t(st.integer(0)), st.integer(1), kSample);
  return parts;
}

store::Statement Executor::sorted(const Part& part, const HeadPart& h, Terms& terms,
                                  const std::optional<QString>& from) {
  const QString& t = part.table;
  // Not indexed: the candidates' rowids drive the reading, never a walk of
  // the order index.
  QString narrowing = h.rowids.isEmpty()
                          ? gramCandidates(h.gram, t)
                          : QStringLiteral("rowid in (select value from json_each(?4) union all %1)").arg(dirtyRows(t));
  if (from) narrowing = QStringLiteral("name >= ?6 and ") + narrowing;
  store::Statement st = prepare(QStringLiteral("select name, xxbh from (%1) order by name, xxbh")
                                    .arg(roadPart(terms.query(), part, t + QStringLiteral(" not indexed"), narrowing)),
                                terms);
  if (!h.rowids.isEmpty()) st.bind(4, h.rowids);
  if (from) st.bind(6, *from);
  return st;
}

std::optional<store::Statement> Executor::ordered(const Query& q, const Part& part, const HeadPart& h, Terms& terms,
                                                  const std::optional<QString>& upTo,
                                                  const std::optional<QString>& onFrom) {
  const QString from = part.table + QStringLiteral(" indexed by ") + orderIndex(part.table);
  const QString onward = onFrom ? QStringLiteral("name >= ?6 and ") : QString();
  if (h.reading == Reading::Skip) {
    // The part's test through lum_walk, on its candidates alone: the others
    // pass as index entries (their rows are never read).
    const QString sql = roadPart(q, part, from);
    store::Statement st =
        prepare(QStringLiteral("select name, xxbh from %1 where %2case when %3 then lum_walk(?5, %4) else 0 end "
                               "order by name, xxbh")
                    .arg(from, onward, gramCandidates(h.gram, part.table),
                         sql.mid(sql.indexOf(QLatin1String(" where ")) + 7)),
                terms);
    if (onFrom) st.bind(6, *onFrom);
    return st;
  }
  // A prefix part from the keyword's place, each title tested as that range
  // tests it; a part bounded by a title, up to it.
  QString narrowing, test;
  if (q.match == Match::Prefix && part.field == Field::Title) {
    const std::optional<QString> range = prefixTest(part, terms.keyword());
    if (!range) return std::nullopt;
    narrowing = kPrefixRange;
    test = *range;
  }
  if (upTo) narrowing += QStringLiteral("%1name <= ?7").arg(narrowing.isEmpty() ? QString() : QStringLiteral(" and "));
  if (onFrom) narrowing += QStringLiteral("%1name >= ?6").arg(narrowing.isEmpty() ? QString() : QStringLiteral(" and "));
  store::Statement st = prepare(roadPart(q, part, from, narrowing, test) + QStringLiteral(" order by name, xxbh"), terms);
  if (upTo) st.bind(7, *upTo);
  if (onFrom) st.bind(6, *onFrom);
  return st;
}

std::unique_ptr<Executor::HeadWalk> Executor::walkHead(const Query& q, Terms& terms, int first,
                                                       const IndexState& state) {
  if (first <= 0 || q.order() != Order::NameCode || q.source != Source::Content || !state.ready) return nullptr;
  const QStringList titled = titleTables();
  for (const Part& part : q.parts)
    if (!titled.contains(part.table)) return nullptr;  // no order index
  // The parts of page text first. A title part reads its order index alone
  // and needs no more of it than up to the last of the first rows that the
  // others find: where they find them all, the title parts read only so far.
  std::vector<HeadPart> parts = headParts(q, terms, first, state, false);
  auto note = [&](size_t i, Reading r) { firstPlan_.parts[i].readings.push_back(r); };
  std::vector<size_t> early, late;
  for (size_t i = 0; i < q.parts.size(); ++i) (q.parts[i].field == Field::Title ? late : early).push_back(i);
  bool allSorted = true;
  KeyedRows found;
  // How far the parts walked in title order went: the share of their
  // tables' rows they passed.
  double walked = 0;
  if (!early.empty()) {
    // The parts walked as the scan walks them are one statement (SQLite
    // merges them), their rows tested counted together; from a title on
    // when one is given.
    auto scanned = [&](const std::vector<size_t>& which, const std::optional<QString>& from) {
      QStringList arms;
      for (size_t i : which) {
        const QString& t = q.parts[i].table;
        const QString sql = roadPart(q, q.parts[i], t + QStringLiteral(" indexed by ") + orderIndex(t));
        arms << QStringLiteral("select name, xxbh from %1 indexed by %2 where %3lum_walk(?5, %4)")
                    .arg(t, orderIndex(t), from ? QStringLiteral("name >= ?6 and ") : QString(),
                         sql.mid(sql.indexOf(QLatin1String(" where ")) + 7));
      }
      store::Statement st = prepare(arms.join(QStringLiteral(" union all ")) + QStringLiteral(" order by name, xxbh"), terms);
      if (from) st.bind(6, *from);
      return st;
    };
    std::vector<HeadWalk::Walk> walks;
    std::vector<int> partOf;  // each arm's part; -1: the parts walked together
    std::vector<size_t> together;
    qint64 togetherRows = 0;
    for (size_t i : early) {
      const HeadPart& h = parts[i];
      if (h.reading == Reading::Walk) {
        together.push_back(i);
        togetherRows += std::max<qint64>(1, state.rows.value(q.parts[i].table));
        allSorted = false;
        note(i, Reading::Walk);
      } else if (h.reading == Reading::Skip) {
        walks.push_back({*ordered(q, q.parts[i], h, terms), kSkipShare, {}});
        partOf.push_back(int(i));
        allSorted = false;
        note(i, Reading::Skip);
      } else if (h.candidates > 0) {  // a part without candidates has no rows
        walks.push_back({sorted(q.parts[i], h, terms), {}, {}});
        partOf.push_back(int(i));
        note(i, Reading::Sorted);
      } else {
        note(i, Reading::None);
      }
    }
    if (!together.empty()) {
      walks.push_back({scanned(together, {}), {}, kTallyShare + 4 * qint64(first)});
      partOf.push_back(-1);
    }
    auto walk = std::make_unique<HeadWalk>(std::move(walks));
    walk->setCheck([this] { checkRace(); });
    if (!late.empty()) walk->keepKeys();
    bool split = false;
    while (!walk->run(first)) {
      const int arm = walk->stuck();
      const WalkCount& count = walk->count();
      const double need = double(first - walk->held());
      if (walk->tallied()) {
        // The parts walked together have tested their share of rows: each
        // reads on as the rows found among them say (in its candidates, a
        // share as much larger as its candidates are fewer than its rows),
        // from the row they stopped before.
        const std::optional<QString> from = walk->floorTitle();
        std::vector<HeadWalk::Walk> own;
        std::vector<int> ownParts;
        std::vector<size_t> still;
        for (size_t i : together) {
          HeadPart& h = parts[i];
          if (!h.gram.isEmpty()) {
            const double rows = double(std::max<qint64>(1, state.rows.value(q.parts[i].table)));
            const double toCandidates = rows / std::max(h.candidates, 1.0);
            h.reading = cheapest(need * h.share, std::min(1.0, shareLow(count.rows, count.read) * toCandidates),
                                 std::min(1.0, shareHigh(count.rows, count.read) * toCandidates), h.candidates, rows);
          }
          if (h.reading == Reading::Walk) {
            still.push_back(i);
            continue;
          }
          note(i, h.reading);
          own.push_back(h.reading == Reading::Skip ? HeadWalk::Walk{*ordered(q, q.parts[i], h, terms, {}, from), kSkipShare, {}}
                                                   : HeadWalk::Walk{sorted(q.parts[i], h, terms, from), {}, {}});
          ownParts.push_back(int(i));
        }
        if (own.empty()) continue;  // all walk on together, as they were
        if (!still.empty()) {
          own.push_back({scanned(still, from), {}, kNoShare});
          ownParts.push_back(-1);
        }
        walk->split(std::move(own));
        partOf.erase(partOf.begin() + arm);
        partOf.insert(partOf.end(), ownParts.begin(), ownParts.end());
        together = still;
        split = true;
        continue;
      }
      // A walk past the other rows that has tested its share reads on when
      // its rows come often enough among its candidates, else its
      // candidates sorted from the row it stopped at.
      const size_t i = size_t(partOf[size_t(arm)]);
      const double left = parts[i].candidates - double(count.read);
      if (cheapest(need * parts[i].share, 0, shareHigh(count.rows, count.read), left,
                   left / std::max(parts[i].candidates, 1.0) * double(state.rows.value(q.parts[i].table))) ==
          Reading::Skip)
        walk->extend();
      else {
        walk->replace(sorted(q.parts[i], parts[i], terms, walk->floorTitle()));
        note(i, Reading::Sorted);
      }
    }
    if (late.empty()) {
      walk->setSortedOnly(allSorted);
      return walk;
    }
    // Parted, they walked far into the title order.
    const auto tallying = std::find(partOf.begin(), partOf.end(), -1);
    if (split) walked = 1;
    else if (tallying != partOf.end()) walked = double(walk->tested(size_t(tallying - partOf.begin()))) / double(togetherRows);
    found = walk->takeKeyed();
  }
  const bool full = int(found.hits.size()) == first;
  std::optional<QString> upTo;
  if (full) {
    // A title part holds no row without a title; without a bound it reads
    // on to its end.
    const Key& last = found.keys.back().name;
    if (last.rank == 0) late.clear();
    upTo = titleOf(last);
  }
  std::vector<HeadWalk::Walk> walks;
  if (upTo && walked > 0 && walked <= kNearStart && q.match != Match::Prefix) {
    // The others found the first rows near the start of the title order
    // (walking it): the title parts walk as little of theirs, one statement
    // for them all (SQLite merges them).
    QStringList arms;
    for (size_t i : late) {
      const QString& t = q.parts[i].table;
      arms << roadPart(q, q.parts[i], t + QStringLiteral(" indexed by ") + orderIndex(t), QStringLiteral("name <= ?7"));
      note(i, Reading::UpTo);
    }
    store::Statement st = prepare(combine(q, arms), terms);
    st.bind(7, *upTo);
    walks.push_back({std::move(st), {}, {}});
    late.clear();
    allSorted = false;
  } else if (!late.empty()) {
    // Else they are asked of the index as the others were.
    const std::vector<HeadPart> titles = headParts(q, terms, first, state, true);
    for (size_t i : late) parts[i] = titles[i];
  }
  for (size_t i : late) {
    if (parts[i].reading == Reading::Sorted) {
      if (parts[i].candidates > 0) walks.push_back({sorted(q.parts[i], parts[i], terms), {}, {}});
      note(i, parts[i].candidates > 0 ? Reading::Sorted : Reading::None);
      continue;
    }
    std::optional<store::Statement> st = ordered(q, q.parts[i], parts[i], terms, upTo);
    if (!st) return nullptr;
    walks.push_back({std::move(*st), {}, {}});
    allSorted = false;
    note(i, Reading::Walk);
  }
  auto walk = std::make_unique<HeadWalk>(std::move(walks), std::move(found));
  walk->setCheck([this] { checkRace(); });
  walk->run(first);
  // Read on, the first rows' own arms have ended before the rest.
  walk->setSortedOnly(allSorted && !full);
  return walk;
}

Hits Executor::collect(Rows& rows, const std::function<bool()>& stale, qint64 most) {
  Hits out;
  if (most > 0) out.reserve(size_t(std::min(most, kReserved)));
  while (rows.next()) {
    out.push_back(rows.take());
    if (out.size() % kStaleEvery == 0) {
      checkRace();
      if (stale && stale()) return {};
    }
  }
  return out;
}

QString Executor::sql(const Query& q, const QString& keyword, Path path, int limit, int offset) {
  const IndexState state = path == Path::Index ? readIndexState(db_) : IndexState{};
  Terms terms(q, keyword);
  return plan(q, terms, path, state, limit, offset).sql;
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
  // Every statement of the search reads one state of the file, locked once.
  const store::Database::Read read(db_);
  Terms terms(q, keyword);
  // The scan stays the one statement it is: the reference of the plans. A
  // long keyword begins few titles, and the scan's own statement of a prefix
  // search reads them through the title index: nothing reads fewer.
  if (path == Path::Scan || (q.match == Match::Prefix && terms.isLong())) {
    Rows rows(prepare(plan(q, terms, Path::Scan, IndexState{}, limit, offset).sql, terms));
    return collect(rows, {}, limit);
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
  const IndexState state = mayUse ? readIndexState(db_) : IndexState{};
  Rows rows = open(plan(q, terms, path, state, limit, offset), q, terms);
  return collect(rows, {}, limit >= 0 ? limit : rowsAtMost(q, state));
}

// The scan's own statement for a stream's first batch, over the rival
// connection, stepped in turn with the index's road on this one thread:
// the scan's statement runs on a stack of its own (platform::Fiber), and
// each connection's look between virtual-machine steps (kTurnSteps) gives
// the turn to the other road once this one has run as long as the other
// plus a quantum (kTurnLeastMs, or a kTurnShare-th of both roads' time so
// far). The index's road begins, for kFirstTurnMs; the scan's read begins
// on its first turn,
// while the index's connection holds its own (no writer can commit
// between them). The first road to hand over its batch wins: the scan's
// road, winning, stops the index's statement at its next look; stop()
// stops the scan's statement the same way and ends its read. The loser
// has run at most as long as the winner plus a quantum (or the first
// turn), so the batch costs at most about twice the cheaper road's work
// plus kFirstTurnMs, whatever the machine's load: both lose the processor
// alike.
class Executor::ScanRoad {
 public:
  // The statement's text and its parameters: the pattern ?1, the keyword
  // ?2; `here`, the index's connection's change counter under its read.
  ScanRoad(store::Database& rival, store::Database& index, QString sql, QString pattern, QString keyword,
           std::optional<quint32> here, int first)
      : rival_(rival),
        index_(index),
        fiber_([this, sql = std::move(sql), pattern = std::move(pattern), keyword = std::move(keyword), here,
                first] { run(sql, pattern, keyword, here, first); }),
        indexBefore_(index.progressCheck()),
        rivalBefore_(rival.progressCheck()) {
    // Each connection's look asks the one in place before (a newer request
    // stops both roads) and then takes its turn.
    const auto steps = [](const store::Database::ProgressCheck& before) {
      return before.stop && before.steps > 0 ? std::min(kTurnSteps, before.steps) : kTurnSteps;
    };
    index_.setProgressCheck({[this] { return indexLook(); }, steps(indexBefore_)});
    rival_.setProgressCheck({[this] { return scanLook(); }, steps(rivalBefore_)});
    turnStart_ = now();
  }
  ~ScanRoad() { stop(); }
  ScanRoad(const ScanRoad&) = delete;
  ScanRoad& operator=(const ScanRoad&) = delete;

  // The index's road has its batch: whether it came first (then the scan's
  // road hands over nothing).
  bool indexFirst() {
    if (winner_ == kNone) winner_ = kIndex;
    if (winner_ == kIndex) account(indexMs_);
    return winner_ == kIndex;
  }
  bool scanFirst() const { return winner_ == kScan; }
  // The index's road has failed: whether the scan's road, left to run on
  // alone, hands over its batch.
  bool answers() {
    if (winner_ == kNone && !stopped_ && !unstarted_) {
      account(indexMs_);
      alone_ = true;
      turn();
    }
    return scanFirst();
  }
  // Stops the scan's road (its statement at its next look) and ends its
  // read; the connections' looks are the ones before again.
  void stop() {
    if (stopped_) return;
    stopped_ = true;
    if (fiber_.started() && !fiber_.ended()) turn();
    index_.setProgressCheck(indexBefore_);
    rival_.setProgressCheck(rivalBefore_);
    if (!began_) return;
    try {
      rival_.exec(QStringLiteral("rollback"));
    } catch (const store::Error&) {
      // Its read ends with the connection's next statement.
    }
  }
  // Why it handed over nothing ("" when it was stopped, or won), once stopped.
  const QString& failure() const { return failure_; }
  // Its rows, once it has won.
  Hits take() { return std::move(rows_); }
  // The time each road ran in its turns (ms), once the race is decided.
  double indexMs() const { return indexMs_; }
  double scanMs() const { return scanMs_; }

 private:
  enum { kNone, kIndex, kScan };
  static double now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
  // The time of the turn that runs now, added to its road's.
  void account(double& ms) {
    const double t = now();
    ms += t - turnStart_;
    turnStart_ = t;
  }
  // How long the road whose turn it is runs: as long as the other road
  // has run, plus the quantum; the index's first turn, kFirstTurnMs.
  double turnEnds(double mine, double other) const {
    if (!fiber_.started()) return kFirstTurnMs;
    return other - mine + std::max(kTurnLeastMs, (mine + other) / kTurnShare);
  }
  // The scan's turn, from the index's road (or once the race is decided):
  // back when it gives the turn back or ends.
  void turn() {
    turnStart_ = now();
    try {
      fiber_.resume();
    } catch (const std::exception& e) {
      // run() keeps what it has to say: only a fiber that could not start
      // (no stack for it) throws here. The index's road goes on alone.
      if (!fiber_.started()) {
        unstarted_ = true;
        failure_ = QString::fromLocal8Bit(e.what());
      }
    } catch (...) {
    }
    account(scanMs_);
  }
  // The index's connection's look: stop when a newer request came or the
  // scan's road has won; else the scan's turn once this one is over.
  bool indexLook() {
    if (indexBefore_.stop && indexBefore_.stop()) return true;
    if (winner_ == kScan) return true;
    if (stopped_ || unstarted_ || fiber_.ended() || now() - turnStart_ < turnEnds(indexMs_, scanMs_)) return false;
    account(indexMs_);
    turn();
    turnStart_ = now();
    return winner_ == kScan;
  }
  // The rival's look, inside the scan's turn: stop when stopped or a newer
  // request came; else the turn goes back once it is over.
  bool scanLook() {
    if (rivalBefore_.stop && rivalBefore_.stop()) return true;
    if (stopped_ || winner_ == kIndex) return true;
    if (alone_ || now() - turnStart_ < turnEnds(scanMs_, indexMs_)) return false;
    account(scanMs_);
    platform::Fiber::yield();
    turnStart_ = now();
    return stopped_ || winner_ == kIndex;
  }
  void run(const QString& sql, const QString& pattern, const QString& keyword, std::optional<quint32> here,
           int first) {
    try {
      // Its read begins while the index's connection holds its own (no
      // writer can commit meanwhile); the two change counters say that both
      // read one state of the file, else it hands over nothing.
      rival_.exec(QStringLiteral("begin"));
      began_ = true;
      rival_.scalar(QStringLiteral("select count(*) from sqlite_schema"));
      const std::optional<quint32> there = rival_.changeCounter();
      if (!here || !there || *here != *there) {
        failure_ = QStringLiteral("the two connections read different states of the file");
        return;
      }
      store::Statement st = rival_.prepare(sql);
      st.bind(1, pattern);
      if (sql.contains(QLatin1String("?2"))) st.bind(2, keyword);
      while (int(rows_.size()) < first && st.next()) rows_.push_back({st.text(0), st.text(1)});
      st.close();
      if (winner_ == kNone && !stopped_) winner_ = kScan;
    } catch (const store::Error& e) {
      // Stopped, or a failure of its own: the index's road answers.
      if (!stopped_ && winner_ == kNone) failure_ = e.reason;
    }
  }

  store::Database& rival_;
  store::Database& index_;
  platform::Fiber fiber_;
  const store::Database::ProgressCheck indexBefore_, rivalBefore_;
  int winner_ = kNone;
  bool stopped_ = false;
  bool alone_ = false;  // the index's road failed: the scan's runs to its end
  bool began_ = false;
  bool unstarted_ = false;  // its fiber could not start: it never runs
  double turnStart_ = 0, indexMs_ = 0, scanMs_ = 0;
  Hits rows_;
  QString failure_;
};

void Executor::race(store::Database& rival) {
  rival_ = &rival;
  // Its read never waits for a lock: a writer waiting to commit refuses new
  // reads while this connection's read keeps it waiting.
  sqlite3_busy_timeout(rival.handle(), 0);
}

void Executor::checkRace() const {
  if (racing_ && racing_->scanFirst()) throw RaceLost{};
}

bool Executor::hasOwnTerms(const Query& q, Terms& terms) {
  const bool pageText =
      std::any_of(q.parts.begin(), q.parts.end(), [](const Part& p) { return p.field != Field::Title; });
  return !(pageText ? terms.pages() : terms.titles()).isEmpty();
}

std::unique_ptr<Executor::ScanRoad> Executor::startScanRoad(const Query& q, Terms& terms, int first) {
  FirstPlan& p = firstPlan_;
  if (!rival_) {
    p.why = QStringLiteral("no second connection: the index's road alone");
    return nullptr;
  }
  if (first <= 0 || q.source != Source::Content) {
    p.why = QStringLiteral("the personal store: its road is the scan's own plan");
    return nullptr;
  }
  // Its read begins, is checked and its statement compiled in its first
  // turn: the index's road begins at once.
  return std::make_unique<ScanRoad>(*rival_, db_, plan(q, terms, Path::Scan, IndexState{}, first, 0).sql,
                                    terms.pattern(), terms.keyword(), db_.changeCounter(), first);
}

void Executor::stream(const Query& q, const QString& keyword, int first,
                      const std::function<void(Hits, bool)>& sink, const std::function<bool()>& stale) {
  auto isStale = [&] { return stale && stale(); };
  refuse(keyword);
  firstPlan_ = FirstPlan{};
  for (const Part& part : q.parts) firstPlan_.parts.push_back({part.table, part.field, {}});
  store::Database::Transaction tx(db_);
  Terms terms(q, keyword);
  // The race: the scan's own statement on the rival connection, begun in
  // this connection's state, against the index's road here. This
  // connection's read begins first (its first statement takes the lock).
  db_.scalar(QStringLiteral("select count(*) from sqlite_schema"));
  // A keyword that gives the index's road no terms of its own (one
  // character in full text) has that road read as the scan reads, with its
  // cheaper test: a race would only do the same work twice. That road gives
  // the batch alone.
  const bool unraced = first > 0 && q.source == Source::Content && !hasOwnTerms(q, terms);
  std::unique_ptr<ScanRoad> scan = unraced ? nullptr : startScanRoad(q, terms, first);
  if (unraced)
    firstPlan_.why = QStringLiteral("the keyword gives the index's road no terms of its own: it reads as the scan "
                                    "reads, alone, not raced");
  racing_ = scan.get();
  const std::unique_ptr<ScanRoad*, void (*)(ScanRoad**)> unrace(&racing_, [](ScanRoad** r) { *r = nullptr; });
  const double started = threadMs();
  // The index's road: the first rows in the final order, each part read as
  // the index says (see kSortedRows), else by a plan of the index's; and how
  // it reads on.
  std::unique_ptr<HeadWalk> walk;
  std::optional<Rows> whole;  // the plan of every row, read on past its first rows
  Hits rows;
  bool indexFirst = true;
  std::optional<IndexState> state;
  try {
    state = readIndexState(db_);
    walk = walkHead(q, terms, first, *state);
    if (!walk) {
      // A union the walk cannot read in order: the index's plan of every
      // row, read on past its first rows (the scan's own statement, racing,
      // is the walk in title order).
      for (FirstPlan::Part& part : firstPlan_.parts) part.readings = {Reading::Plan};
      whole.emplace(open(plan(q, terms, Path::Index, *state, -1, 0), q, terms));
      while (int(rows.size()) < first && whole->next()) {
        rows.push_back(whole->take());
        if (rows.size() % kStaleEvery == 0) {
          checkRace();
          if (isStale()) return;
        }
      }
    } else {
      rows = walk->take();
    }
    if (scan) indexFirst = scan->indexFirst();
  } catch (const RaceLost&) {
    indexFirst = false;
  } catch (const store::Error&) {
    // Interrupted by the scan's road, which handed over first, or a failure
    // of the index's road (a damaged index): the scan's road answers when
    // it can; unraced, the scan's own statement here. A newer request has
    // interrupted both.
    if (unraced && !isStale()) {
      walk.reset();
      whole.reset();
      rows.clear();
      store::Statement st = prepare(plan(q, terms, Path::Scan, IndexState{}, first, 0).sql, terms);
      while (int(rows.size()) < first && st.next()) rows.push_back({st.text(0), st.text(1)});
      st.close();
      firstPlan_.road = Road::Scan;
      firstPlan_.why += QStringLiteral("; it failed: the scan's own statement");
    } else if (!scan || !scan->answers()) {
      throw;
    }
    indexFirst = false;
  }
  if (!scan) firstPlan_.indexMs = threadMs() - started;
  if (scan && !indexFirst) {
    rows = scan->take();
    firstPlan_.road = Road::Scan;
  }
  if (isStale()) return;
  // How the rest reads, known before the batch goes: the index's own road
  // reads on when it won and every part read its candidates (the same
  // merge), or when it read the plan of every row; else the index's plan of
  // every row past the rows sent.
  const bool done = int(rows.size()) < first;
  const bool mergeOn = indexFirst && walk && !done && walk->sortedOnly();
  const bool wholeOn = indexFirst && whole.has_value();
  QHash<QPair<QString, QString>, int> sent;
  if (!mergeOn && !wholeOn)
    for (const Hit& h : rows) ++sent[{h.name, h.code}];
  // The batch goes as soon as the winner has it; the loser stops after.
  sink(std::move(rows), done);
  rows = {};
  if (scan) {
    scan->stop();
    firstPlan_.raced = true;
    firstPlan_.indexMs = scan->indexMs();
    firstPlan_.scanMs = scan->scanMs();
    firstPlan_.why = !indexFirst ? QStringLiteral("the scan's own statement handed over its batch first")
                     : scan->failure().isEmpty() ? QStringLiteral("the index's road handed over its batch first")
                                                 : QStringLiteral("the scan's road failed: ") + scan->failure();
  }
  racing_ = nullptr;
  qCDebug(lcPlan).noquote() << firstPlan_.text();
  if (!mergeOn) walk.reset();
  if (!wholeOn) whole.reset();
  // The index's road ended (its statements too) before this connection
  // runs another: an interrupt that came between two of them goes with
  // them.
  if (!state) state = readIndexState(db_);
  if (done) return tx.commit();
  if (mergeOn) {
    for (;;) {
      walk->run(kStaleEvery);
      Hits more = walk->take();
      const bool end = int(more.size()) < kStaleEvery;
      rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
      if (isStale()) return;
      if (end) break;
    }
    walk.reset();
    sink(std::move(rows), true);
    return tx.commit();
  }
  rows.reserve(size_t(std::min(rowsAtMost(q, *state), kReserved)));
  if (wholeOn) {
    while (whole->next()) {
      rows.push_back(whole->take());
      if (rows.size() % kStaleEvery == 0 && isStale()) return;
    }
    whole.reset();
    if (isStale()) return;
    sink(std::move(rows), true);
    return tx.commit();
  }
  // The rest by the candidates' plan, after the rows sent, never by an
  // offset: every row of that plan comes except the ones already sent
  // (each as often as it was sent), so a row that one plan finds and the
  // other does not is never lost.
  Rows rest = open(plan(q, terms, Path::Index, *state, -1, 0), q, terms);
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
  tx.commit();
}

}  // namespace search
