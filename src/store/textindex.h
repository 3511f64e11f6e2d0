#pragma once
// The search index of a database (the content database, the personal
// database per.mdb), over the tables its caller names. It only narrows: a query run
// through it is the plain query with "rowid in (candidates)" added to a
// part, so SQLite itself still tests every candidate against the exact
// predicate and combines and orders the rows; the index must never leave a
// matching row out, and may let through rows that do not match.
//
// What it holds, all in the indexed database:
//  - lum_<t>_gram over the page text (mark) of every table whose text a
//    query tests, and lum_<t>_tgram over the title (name) of every table
//    whose titles a query tests: FTS5 tables, contentless, detail=none,
//    tokenizer "lumgram" (ours, registered on every connection that reads
//    or writes them). A text gives each distinct gram of two, three and
//    four characters once, letters A-Z folded to a-z (exactly what LIKE
//    ignores), read the way SQLite's LIKE reads UTF-8 and up to the first
//    NUL, as LIKE reads it; the title tables hold each distinct single
//    character as well (titles are short). A keyword of two to four
//    characters asks for itself, a longer one for its grams of four (AND),
//    at most a few of them, spread over it (see keywordGrams): a phrase of
//    common pieces is rare in its fours (a word pair in a row). One
//    character asks for itself in the title tables; page text is not
//    served for one character, nor anything for none. A blob that LIKE
//    never matches is not indexed, nor a gram that holds a code point past
//    U+10FFFF (no keyword holds one): the index answers what LIKE answers.
//  - lum_<t>_title (name COLLATE NOCASE) and lum_<t>_order (name, xxbh,
//    eee), indexes on every table whose titles a query tests: the
//    type-ahead's titles that begin with the text are a range of the first;
//    the (name, xxbh) order lets a query with a limit walk a table in its
//    final order and stop early, and holds every column a title part with
//    the page condition reads, so that a title part whose candidates are
//    most of the table reads the index alone. SQLite keeps both current.
//  - lum_search_dirty (tab, rid): rows inserted, or whose title, page text
//    or rowid (through id, rowid, _rowid_ or oid) changed, since the build,
//    written by the triggers lum_<t>_ins and lum_<t>_upd (on every update,
//    comparing old and new); they are always candidates, so the index stays
//    exact between builds. Deleted rows need nothing: their rowids find no
//    row.
//  - lum_search_meta: the format version, the state ("building" while a
//    build runs, "ready" after) and, per table, what is indexed and how many
//    rows it had.
// A table is indexed only when it has an INTEGER PRIMARY KEY, so that its
// rowids survive VACUUM; any other table scans.
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "store/database.h"

namespace store {

// 2: the update trigger records a rowid changed under any of its names.
// 3: the title tables hold single characters; the order index holds the
//    page column (eee) as well.
// 4: grams of four characters; a text is read up to its first NUL; blobs
//    are left out where LIKE never matches them, grams holding a code point
//    past U+10FFFF always.
inline constexpr int kIndexVersion = 4;

// Whether this SQLite's LIKE matches blobs (read as text).
bool likeMatchesBlobs();

// Registers lum_contains(text, keyword) on the connection: whether
// `text LIKE '%keyword%'` holds (the keyword's wildcards and escape
// character escaped), exactly as SQLite's LIKE decides it (A-Z folded, the
// text read up to its first NUL, malformed UTF-8 read as LIKE reads it,
// NULL where LIKE gives NULL), in a fraction of LIKE's time on long texts.
// A keyword holding NUL is an error. Throws store::Error when it cannot be
// registered.
void registerContains(store::Database& db);

// Registers the "lumgram" tokenizer on the connection (idempotent). Throws
// store::Error when the database engine has no FTS5.
void registerTokenizer(store::Database& db);

QString gramTable(const QString& table);       // lum_<t>_gram (page text)
QString titleGramTable(const QString& table);  // lum_<t>_tgram (title)
QString titleIndex(const QString& table);   // lum_<t>_title
QString orderIndex(const QString& table);   // lum_<t>_order

// The tables an index covers: those whose page text (mark) and those whose
// titles (name) some query tests.
struct IndexTables {
  QStringList pages;
  QStringList titles;
};

// The index as one search finds it.
struct IndexState {
  bool ready = false;             // built by this version and not being rebuilt
  QSet<QString> gramTables;       // tables whose page text the index serves
  QSet<QString> titleGramTables;  // tables whose titles it serves
  QMap<QString, qint64> rows;     // rows of each indexed table at the build
  bool serves(const QString& table) const { return ready && gramTables.contains(table); }
  bool servesTitles(const QString& table) const { return ready && titleGramTables.contains(table); }
};
IndexState readIndexState(store::Database& db, const IndexTables& tables);

// Whether the index is present and current; why not, when it is not.
struct Health {
  bool current = false;
  QString why;
  // The last build failed (why says how) and no row was written since: it
  // is not tried again.
  bool failed = false;
};
Health checkIndex(store::Database& db, const IndexTables& tables);

// Builds the index anew, committing every few thousand rows so that other
// connections go on reading and writing meanwhile (they scan until the
// build ends). stop() is asked between batches; a stopped build leaves the
// state "building", which the next check finds. The connection must not be
// inside a transaction. Throws store::Error; a failure while the grams are
// written leaves the state "failed" with its reason, the table named.
struct BuildResult {
  qint64 rows = 0;      // page texts indexed
  bool stopped = false;
};
BuildResult buildIndex(store::Database& db, const IndexTables& tables, const std::function<bool()>& stop = {});

// Builds when checkIndex finds the index missing or out of date, not after
// a failed build that nothing has changed since; true when it built.
bool refreshIndex(store::Database& db, const IndexTables& tables, const std::function<bool()>& stop = {});

// The most grams of four a keyword asks the index for. Each of a keyword's
// grams stands in every text that holds the keyword, so any of them narrow
// to a superset of its rows (LIKE then tests each); a MATCH costs a look-up
// per term, and a long keyword has thousands of grams.
inline constexpr int kMostGrams = 12;

// The grams of four a keyword of more than four characters asks for, A-Z
// folded: for a keyword of at most `most` + 3 characters, each distinct
// one, in the order they first stand in it; for a longer one, one from
// each of `most` equal stretches of the keyword (spread over it), in each
// the one whose characters are likeliest to be rare (letters and
// ideographs over digits and punctuation, blanks last; the first of
// equals) of those not chosen yet, among at most 64 places spread over the
// stretch. None for a keyword of four characters or fewer.
QStringList keywordGrams(const QString& keyword, int most = kMostGrams);

// The MATCH text for a keyword over the gram tables: the keyword itself for
// two to four characters, keywordGrams' grams joined by AND for more; ""
// for fewer.
QString gramMatch(const QString& keyword);

// Whether the index holds the keyword itself as one gram (two to four
// characters): its rows in the index are exactly the rows whose text holds
// it, as LIKE finds them.
bool answersAlone(const QString& keyword);

// The MATCH text for a keyword over the title gram tables: gramMatch's,
// and the character itself for a keyword of one.
QString titleGramMatch(const QString& keyword);

// A keyword's two MATCH texts, each made once, when first asked for: the
// statements of one search share them.
class MatchTexts {
 public:
  explicit MatchTexts(QString keyword) : keyword_(std::move(keyword)) {}
  const QString& pages();   // gramMatch
  const QString& titles();  // titleGramMatch

 private:
  QString keyword_;
  std::optional<QString> pages_, titles_;
};

// The tokens of a text as the index stores them, with the single
// characters as the title tables have them (tests).
QList<QByteArray> gramTokens(const QByteArray& utf8, bool singles = false);

}  // namespace store
