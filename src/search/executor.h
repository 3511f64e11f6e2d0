#pragma once
// Runs the queries of the catalogue on one connection: through the search
// index for every part it can serve, as the plain scan for the others. Both
// give the same rows in the same order (see catalogue.h and index.h).
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "search/catalogue.h"
#include "search/index.h"
#include "store/database.h"

namespace search {

struct Hit {
  QString name;  // "" for NULL
  QString code;
  bool operator==(const Hit&) const = default;
};
using Hits = std::vector<Hit>;

// Rows of page text that the walk of a part in title order reads before it
// asks the index how best to read on (titles read in their order index
// alone: more).
inline constexpr qint64 kHeadWalkRows = 256;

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

  // Every row of the query, handed over in two batches inside one read
  // transaction: the first `first` rows as soon as they are known, then the
  // rest (last = true on the final batch, which may be the first). Stops
  // without a final batch when stale() says a newer request came. Throws
  // store::Error (an interrupted statement as well).
  void stream(const Query& q, const QString& keyword, int first, const std::function<void(Hits, bool last)>& sink,
              const std::function<bool()>& stale = {});

  // The multi-keyword search (see catalogue.h); same rows either path.
  // Throws store::Error (an interrupted statement as well).
  Hits runMulti(const MultiQuery& q, Path path = Path::Index, const std::function<bool()>& stale = {});
  QString multiSql(const MultiQuery& q, Path path);

  // The SQL text run() uses.
  QString sql(const Query& q, const QString& keyword, Path path, int limit = -1, int offset = 0);
  // The query as the plain scan runs it (the text kept as searchsql).
  QString scanText(const Query& q);

  store::Database& db() { return db_; }

 private:
  struct Plan {
    QString sql;
    QStringList parts;  // the arms of its union
    // Per arm, where it is narrowed to rowids read before: a JSON array of
    // them, bound as ?4.
    QStringList rowids;
  };
  class Terms;
  Plan plan(const Query& q, Terms& terms, Path path, const IndexState& state, int limit, int offset);
  QString source(const Query& q, const QString& table);
  // Whether walking a served part's table in the final order finds its
  // first `limit` rows sooner than testing its candidates: its candidates
  // are many, and enough of the first ones match (pattern ?1, match ?2).
  bool walkSooner(const Part& part, const QString& gram, const QString& match, const QString& pattern,
                  const IndexState& state, int limit);
  // The first `first` rows of an ordered union as the scan reads them, each
  // part's table walked in order. A part that has read its share of rows
  // without its rows reads on as its headReading says; nothing when it
  // says neither.
  std::optional<Hits> walkHead(const Query& q, Terms& terms, int first, const IndexState& state);
  // The rows a part's walk reads before it asks how to read on.
  static qint64 headShare(const Part& part);
  // How a part of the head walk reads on past its share. A title part read
  // in its order index alone: by its candidates, sorted, when they are very
  // few, else on to its end. A part of page text: by its candidates,
  // sorted, when they are no more than its share; on to its table's end
  // (the scan's own reading, which the first rows stop) when they are most
  // of its rows; on in order past the rows that are no candidates when
  // they are half of them or more; neither (the walk gives up) otherwise,
  // or when the index does not narrow it. `candidates` reads all of the
  // part's rows in order (the walk leaves out those before the row it
  // stopped at); `fromStop`, when there is one, reads them from the row
  // whose rowid is bound as ?6.
  struct HeadReading {
    bool onward = false;
    QString candidates;
    QString fromStop;
  };
  HeadReading headReading(const Query& q, const Part& part, Terms& terms, const IndexState& state);
  // When the index narrows every part and all their candidates (the rows
  // changed since the build included) are fewer than `first`: each part's
  // candidates, a JSON array of rowids; nothing otherwise.
  std::optional<QStringList> fewerCandidates(const Query& q, Terms& terms, int first, const IndexState& state);
  // The every-row plan with each part narrowed to the candidates that
  // fewerCandidates read (the same rows: read in the same transaction).
  Plan candidatesPlan(const Query& q, const QStringList& candidates);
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
  store::Statement prepare(const QString& sql, Terms& terms);
  class Rows;
  // The rows of the plan's SQL; a union of arms in (name, xxbh) order with
  // no limit is read arm by arm and merged (the same rows, the same order),
  // but for a long keyword (few rows) unless its arms have rowids of their own.
  Rows open(const Plan& p, const Query& q, Terms& terms);
  // Throws store::Error with keywordRefusal's reason before any query runs.
  void refuse(const QString& keyword);
  Hits collect(Rows& rows, const std::function<bool()>& stale);
  // multiSql with each keyword's MATCH texts, made once for the search.
  QString multiSql(const MultiQuery& q, Path path, std::vector<store::MatchTexts>& texts);

  store::Database& db_;
  QString personalDb_, password_;
};

}  // namespace search
