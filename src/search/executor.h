#pragma once
// Runs the queries of the catalogue on one connection: through the search
// index for every part it can serve, as the plain scan for the others. Both
// give the same rows in the same order (see catalogue.h and index.h).
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "search/catalogue.h"
#include "search/index.h"
#include "search/planner.h"
#include "store/database.h"

namespace search {

struct Hit {
  QString name;  // "" for NULL
  QString code;
  bool operator==(const Hit&) const = default;
};
using Hits = std::vector<Hit>;

// How the first rows of an ordered union of the content database read each
// part on the index's road of a stream (the constants: planner.h):
//  - the parts of page text first. A part reads its candidates sorted when
//    the index narrows it to at most kSortedRows of them (those it gave at
//    once, when they are few, are not asked for again); its table walked in
//    title order as the scan walks it when the index does not narrow it or
//    its candidates are most of its rows; else, by how many of a sample of
//    its candidates are rows, the scan's walk when its rows come often
//    enough, the same walk past the rows that are no candidates (their page
//    text is never read) when it is expected to find its rows among fewer
//    candidates than it has, or its candidates sorted.
//    Such a walk asks again each time it has tested twice as many (from
//    kSkipShare on), and reads on, or its candidates sorted from the row it
//    stopped at: nothing it read is read again. The parts walked as the
//    scan walks them go as one statement; once it has tested a share of
//    rows, each part the index narrows is asked again by the rows found so
//    far, and one that finds them sooner by its candidates reads on that
//    way from the row the walk stopped before.
//  - then the title parts: when the parts of page text found the first rows
//    near the start of the title order, each walks its order index up to
//    the last of them; else each reads its candidates sorted when they are
//    at most kSortedTitles, or walks its order index (up to that last row
//    when the first rows are known).
// That road races the scan's own statement (see stream).
// How one part of a first batch is read on the index's road, in turn.
enum class Reading {
  Walk,    // its table in title order, every row tested (as the scan does)
  Skip,    // the same walk past the rows that are no candidates
  Sorted,  // its candidates, tested and sorted
  UpTo,    // a title part: its order index up to the last of the first rows,
           // the index not asked (they lie near the start of the title order)
  None,    // no candidates: no rows
  Plan,    // the whole union by the index's plan of every row (no walk)
};
const char* readingName(Reading r);

// The two roads a stream's first batch races on.
enum class Road { Index, Scan };

// How a stream's first batch was read: the road that gave it and why, and
// each part's readings on the index's road (as far as it went). Logged
// under the category "lumtrace.search.plan" (off unless QT_LOGGING_RULES
// turns it on).
struct FirstPlan {
  struct Part {
    QString table;
    Field field;
    std::vector<Reading> readings;  // in the order taken
  };
  Road road = Road::Index;
  bool raced = false;
  QString why;
  std::vector<Part> parts;
  // The time each road ran on the batch, up to its hand-over or its stop
  // (ms): in its turns when raced, else the index's processor time.
  double indexMs = 0, scanMs = 0;
  // The loser's time over the winner's (0 when not raced).
  double loserShare() const;
  // The readings of the part that tests a table's field ("" when it has
  // none), e.g. "skip sorted".
  QString readingsOf(const QString& table, Field field = Field::Content) const;
  QString text() const;
};

enum class Path {
  Index,  // the index narrows the parts it can serve
  Scan    // every part scans its table (the reference)
};

class Executor {
 public:
  // db: a connection on the content database, its tables by plain name.
  // personalDb: the personal resource database, attached on its first use.
  explicit Executor(store::Database& db, QString personalDb = {}, QString password = {});

  // Rows of the query from `offset`, at most `limit` (< 0: every row).
  // Throws store::Error (a keyword that keywordRefusal refuses as well,
  // here and below, before any query runs).
  Hits run(const Query& q, const QString& keyword, Path path = Path::Index, int limit = -1, int offset = 0);

  // A second connection on the same file: a stream's first batch then
  // races the scan's own statement there against the index's road here,
  // both stepped in turn on the calling thread (planner.h, kFirstTurnMs);
  // the first to hand over its rows wins and the other is stopped. The
  // batch costs at most about twice the cheaper road's work plus the
  // index's first turn, on any machine. Without it the index's road runs alone, as it does when the
  // rival cannot begin its read at once (it never waits for a lock), and for
  // a keyword that gives that road no terms of its own (hasOwnTerms): it
  // then reads as the scan reads, and a race would do that work twice. The
  // connection must outlive the executor, and the executor sets its
  // progress check (store::Database::setProgressCheck) and that of its own
  // connection for the time of each race, asking the ones in place too.
  void race(store::Database& rival);

  // Every row of the query, handed over in two batches inside one read
  // transaction: the first `first` rows as soon as they are known, then the
  // rest (last = true on the final batch, which may be the first). Both
  // roads of the first batch and the rest read one state of the file: the
  // rival's read begins while this connection holds its own, and their
  // change counters agree, or the index's road runs alone. The rest reads
  // on by the index: the same merge when every part read its candidates,
  // else its plan of every row past the rows sent. Stops without a final
  // batch when stale() says a newer request came. Throws store::Error (an
  // interrupted statement as well).
  void stream(const Query& q, const QString& keyword, int first, const std::function<void(Hits, bool last)>& sink,
              const std::function<bool()>& stale = {});

  // The multi-keyword search (see catalogue.h); same rows either path.
  // Throws store::Error (an interrupted statement as well).
  Hits runMulti(const MultiQuery& q, Path path = Path::Index, const std::function<bool()>& stale = {});
  QString multiSql(const MultiQuery& q, Path path);

  // The SQL text run() uses.
  QString sql(const Query& q, const QString& keyword, Path path, int limit = -1, int offset = 0);

  store::Database& db() { return db_; }
  // How the last stream's first batch was read.
  const FirstPlan& firstPlan() const { return firstPlan_; }

 private:
  struct Plan {
    QString sql;
    QStringList parts;  // the arms of its union
  };
  class Terms;
  Plan plan(const Query& q, Terms& terms, Path path, const IndexState& state, int limit, int offset);
  QString source(const Query& q, const QString& table);
  // Whether walking a served part's table in the final order finds its
  // first `limit` rows sooner than testing its candidates: its candidates
  // are many, and enough of the first ones match (the MATCH text ?8).
  bool walkSooner(const Part& part, const QString& gram, const QString& match, Terms& terms,
                  const IndexState& state, int limit);
  class HeadWalk;
  struct HeadPart;
  // The first `first` rows of an ordered union of the content database as
  // the scan orders them, each part read as kSortedRows above says, the
  // parts merged; the walk holds them (take) and may be read on. Nothing
  // for a union the walk cannot read in that order.
  std::unique_ptr<HeadWalk> walkHead(const Query& q, Terms& terms, int first, const IndexState& state);
  // How each part of page text (or of titles) of the first rows begins to
  // read, asked of the index.
  std::vector<HeadPart> headParts(const Query& q, Terms& terms, int first, const IndexState& state, bool titles);
  // A part's candidates, tested and sorted; from a title on when one is
  // given.
  store::Statement sorted(const Part& part, const HeadPart& h, Terms& terms, const std::optional<QString>& from = {});
  // A part's table in title order, as its reading says; up to a title, and
  // from one on, when they are given. Nothing when its test needs the scan's
  // own statement.
  std::optional<store::Statement> ordered(const Query& q, const Part& part, const HeadPart& h, Terms& terms,
                                          const std::optional<QString>& upTo = {},
                                          const std::optional<QString>& from = {});
  // The test that answers a title part of a prefix search as the scan does
  // when the part is read otherwise (in title order): "" for the part's own
  // LIKE; nothing when only the scan's own statement can tell.
  std::optional<QString> prefixTest(const Part& part, const QString& keyword);
  // The first `limit` rows of a prefix search (an ordered union of title
  // parts) for a keyword holding ASCII letters, when each part finds few
  // titles (fewer than kPrefixFew, or four times `limit`) where the scan
  // reads them, the NOCASE title index: read there, all of them, and put in
  // the scan's order; nothing when a part finds more, or for a keyword
  // without ASCII letters.
  std::optional<Hits> fewPrefixRows(const Query& q, Terms& terms, int limit);
  // Whether a table's title candidates are an eighth of its rows or more.
  bool manyTitles(const QString& table, const QString& match, const IndexState& state);
  // The statement with the keyword's parameters bound: the pattern ?1, and
  // the keyword ?2 and its index terms ?3 where the text uses them.
  store::Statement prepare(const QString& sql, Terms& terms, store::Database* on = nullptr);
  class Rows;
  // The rows of the plan's SQL; a union of arms in (name, xxbh) order with
  // no limit is read arm by arm and merged (the same rows, the same order),
  // but for a long keyword (few rows).
  Rows open(const Plan& p, const Query& q, Terms& terms);
  // Throws store::Error with keywordRefusal's reason before any query runs.
  void refuse(const QString& keyword);
  // The rows read, room made first for `most` of them.
  Hits collect(Rows& rows, const std::function<bool()>& stale, qint64 most = 0);
  // multiSql with each keyword's MATCH texts, made once for the search.
  QString multiSql(const MultiQuery& q, Path path, std::vector<store::MatchTexts>& texts);

  // Whether the keyword gives the index's road terms of its own to narrow
  // the query by: its page text's grams when the query tests page text
  // (one character has none), else its titles'. Without them that road
  // reads as the scan reads (its test of page text cheaper than LIKE), and
  // a stream's first batch is that road's alone, not raced.
  bool hasOwnTerms(const Query& q, Terms& terms);
  class ScanRoad;
  // The scan's own statement for the first batch on the rival connection,
  // its read begun in the same state as this connection's; nothing when
  // there is no rival or the two cannot read one state.
  std::unique_ptr<ScanRoad> startScanRoad(const Query& q, Terms& terms, int first);
  // Throws when the scan's road has handed over its batch first.
  void checkRace() const;

  store::Database& db_;
  QString personalDb_, password_;
  store::Database* rival_ = nullptr;
  ScanRoad* racing_ = nullptr;  // the running race, while a stream runs one
  FirstPlan firstPlan_;
};

}  // namespace search
