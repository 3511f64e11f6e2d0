#pragma once
// Which content table a record code belongs to, and which road the record
// opener takes with it: characters 1 to 6 of the code name the table.
#include <QString>
#include <optional>

#include "store/locator.h"
#include "store/recordtables.h"

namespace store {
class Database;
struct Globals;
}  // namespace store

namespace display {

// The update section's codes begin with this; it has no table.
inline const QString updatePrefix = QStringLiteral("901110");

using RecordTable = store::TablePrefix;

// The table of a code, nullptr for the update section, the story table and
// any other prefix.
const RecordTable* recordTableOf(const QString& code);
// The five tables whose page leaves the tree click looks up itself (the
// lessons, the programming school, the examples, the modules and the
// projects); nullptr for any other code.
const RecordTable* treeClickTableOf(const QString& code);

enum class Road {
  None,     // empty code, or a prefix of no table: nothing is opened
  Update,   // the update section's page
  Picture,  // codes beginning 2201
  Video,    // codes whose characters 5 and 6 are 71
  Source,   // the source-code table: its folder is opened, then the page road
  Page,     // an assembled page
};
Road roadOf(const QString& code);

// The code in a node key (kind letter + code) or a bare code.
QString codeOfKey(const QString& key);

// <program folder>/cadrum/7078991652: the record pages of the tree's nodes.
inline const QString recordPagesRel = QStringLiteral("7078991652");
QString recordPagesFolder(const store::Globals& g);
// <fileroot>/<data folder>: part files, assembled pages, pictures and videos.
QString contentRootOf(const store::Globals& g);

// The columns of a record that the roads read; a column that the table
// lacks reads as empty.
struct RecordRow {
  QString name, link1, link2, jbmc, jbnr, bz, mark;
  store::locator::Columns columns;
};

// The rows of `code` in the table named `tableRef` ("alias.table", made by
// the store), read on db with the code as a bound value: the first row,
// and how many there are, counted up to `countUpTo`. Throws store::Error
// when the query cannot run.
struct RecordLookup {
  std::optional<RecordRow> row;
  int rows = 0;
};
RecordLookup readRecord(store::Database& db, const QString& tableRef, const QString& code, int countUpTo = 1);

// A personal resource's row in percode (`personalTableRef`): its kind
// (jblb) and its file under the personal resource folder (bz); nothing
// when there is no row. Throws store::Error when the query cannot run.
struct PersonalRow {
  QString kind, file;
};
std::optional<PersonalRow> readPersonal(store::Database& db, const QString& personalTableRef, const QString& code);

}  // namespace display
