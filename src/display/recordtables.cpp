/*
 * Maps a record code to its content table and to the road the record opener takes, and reads a
 * record's rows. recordTableOf narrows store::tablePrefixOf by dropping the story table, and
 * treeClickTableOf narrows that further to a fixed prefix list. roadOf tests the update prefix
 * before any table lookup, so update codes never need a table. readRecord and readPersonal pass
 * the table reference into the SQL text but the code only as a bound value.
 */
#include "display/recordtables.h"

#include <algorithm>
#include <iterator>

#include "store/database.h"
#include "store/globals.h"
#include "store/paths.h"

namespace display {

namespace {

// The story table's records are opened by their own road, not by code.
constexpr const char* kStoryTable = "tspzx";

constexpr const char* kTreeClickPrefixes[] = {"102611", "102631", "102645", "102651", "102656"};

constexpr const char* kSourcePrefix = "102681";

}  // namespace

const RecordTable* recordTableOf(const QString& code) {
  const RecordTable* t = store::tablePrefixOf(code);
  // Tables are compared by name, so a story-table code gives nullptr, and roadOf then returns None
  // for it.
  return t && QLatin1String(t->table) != QLatin1String(kStoryTable) ? t : nullptr;
}

const RecordTable* treeClickTableOf(const QString& code) {
  const QString prefix = code.left(6);
  const bool known = std::any_of(std::begin(kTreeClickPrefixes), std::end(kTreeClickPrefixes),
                                 [&](const char* p) { return prefix == QLatin1String(p); });
  return known ? recordTableOf(code) : nullptr;
}

// The checks run in order, so the first match wins: a code beginning "2201" whose characters 5 and
// 6 are "71" takes Picture, not Video.
Road roadOf(const QString& code) {
  if (code.isEmpty()) return Road::None;
  if (code.left(6) == updatePrefix) return Road::Update;
  if (!recordTableOf(code)) return Road::None;
  if (code.left(4) == QLatin1String("2201")) return Road::Picture;
  if (code.mid(4, 2) == QLatin1String("71")) return Road::Video;
  if (code.left(6) == QLatin1String(kSourcePrefix)) return Road::Source;
  return Road::Page;
}

QString codeOfKey(const QString& key) {
  if (key.isEmpty()) return {};
  // Only the first character is tested: "k123" gives "123", while "123" comes back unchanged.
  return key[0].isDigit() ? key : key.mid(1);
}

QString recordPagesFolder(const store::Globals& g) {
  // It names the data folder itself rather than through datafoldname.
  return store::joinPath(g.roots.programFolder, store::datafoldname + '/' + recordPagesRel);
}

QString contentRootOf(const store::Globals& g) {
  // An empty datafoldname in the globals falls back to store::datafoldname.
  return store::joinPath(g.roots.fileroot, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
}

RecordLookup readRecord(store::Database& db, const QString& tableRef, const QString& code, int countUpTo) {
  RecordLookup out;
  store::Statement q = db.prepare(QStringLiteral("select * from ") + tableRef + QStringLiteral("  where   xxbh=?"));
  q.bind(1, code);
  // The row count stops at countUpTo: five matching rows with countUpTo 3 give rows 3. A countUpTo
  // of 0 or less never calls next(), so rows stays 0 and row stays empty.
  while (out.rows < countUpTo && q.next()) {
    if (out.rows == 0) {
      RecordRow r;
      r.name = q.text(QStringLiteral("name"));
      r.link1 = q.text(QStringLiteral("link1"));
      r.link2 = q.text(QStringLiteral("link2"));
      r.jbmc = q.text(QStringLiteral("jbmc"));
      r.jbnr = q.text(QStringLiteral("jbnr"));
      r.bz = q.text(QStringLiteral("bz"));
      r.mark = q.text(QStringLiteral("mark"));
      r.columns = {q.text(QStringLiteral("eee")), q.text(QStringLiteral("fff")), q.text(QStringLiteral("ggg")),
                   q.text(QStringLiteral("hhh"))};
      out.row = r;
    }
    ++out.rows;
  }
  return out;
}

std::optional<PersonalRow> readPersonal(store::Database& db, const QString& personalTableRef, const QString& code) {
  store::Statement q = db.prepare(QStringLiteral("select * from ") + personalTableRef + QStringLiteral(" where  xxbh =?"));
  q.bind(1, code);
  if (!q.next()) return std::nullopt;
  return PersonalRow{q.text(QStringLiteral("jblb")), q.text(QStringLiteral("bz"))};
}

}  // namespace display
