#pragma once
// The 33 sub-sections of the four top tabs, as data: the table each one
// shows, its caption, its section or group code, its queries, its
// placeholder page and how it finishes the tree. Besides, the views that
// take the pane without being a sub-section: what their captions name, and
// the queries their trees and lists are read from.
#include <QString>
#include <vector>

#include "navigation/service.h"
#include "navigation/treebuild.h"

namespace store {
class Database;
}

namespace navigation {

enum class Builder {
  ByRoot,  // tree_changenew: root check on the section code, then the stage below it
  Rows,    // tree_change: the section query's rows
};

struct Section {
  int tab = 0;        // activetab as a number, 0..3
  int index = 0;      // Label1 index
  QString table;      // content table
  QString code;       // section root code (tabs 0, 1) or group code (tab 3); "" on tab 2
  QString caption;    // Label5
  // Queries; "%1" stands for the table reference, "?" for the code.
  QString treesql, listsql, namesql;
  QString page;       // placeholder page under the data folder ("5999282828/555.jpg")
  bool pageAlways = false;  // shown without the Image3.Tag test
  Builder builder = Builder::Rows;
  Finish finish;
  bool startform = false;        // the tail calls startform
  bool disablesAutorun = false;  // the section disables Command91
  bool pictures = false;         // the picture library

  // The queries with the table reference filled in.
  QString treeSql(const QString& tableref) const { return treesql.arg(tableref); }
  QString listSql(const QString& tableref) const { return listsql.arg(tableref); }
  QString nameSql(const QString& tableref) const { return namesql.arg(tableref); }
};

// All sections, tab by tab, in index order.
const std::vector<Section>& sections();
// The section of a tab ("0".."3") and index, or nullptr when there is none.
const Section* findSection(const QString& activetab, int index);
// Number of sections of a tab (8, 9, 9, 7; 0 for any other value).
int sectionCount(const QString& activetab);

// ---- The views that are no sub-section.

// The captions navigation gives the views it opens itself.
inline const QString kTechnologyCentre = QStringLiteral("技术中心");
inline const QString kStudyCentre = QStringLiteral("学习中心");
inline const QString kQueryView = QStringLiteral("高级查询");
// The technology table, which the window opens on and the narrowed trees
// read.
inline const QString kTechnologyTable = QStringLiteral("jszx");
// tableref while the advanced query view has the pane.
inline const QString kQueryViewTable = QStringLiteral("search11");

// The open view that a caption of the pane names: a sub-section's caption
// its sub-section (the picture library by its kind), the trees of the
// content pane's toolbar, the personal code, the search's captions and the
// centres with their tables; any other caption a view of no kind.
Sections::OpenView viewOfCaption(const QString& caption);

// The queries a view's tree, title list and names are read from, with the
// table reference filled in. Only the tree's query is run; of the title
// list's only whether it is empty counts (the result list's double-click).
struct ViewQueries {
  QString tree, list, names;
};
// The technology centre the window opens on: the whole table in code order.
// The title list's query is left unfinished for the first sub-section to
// set; the names are the records with a page, by name.
ViewQueries technologyCentreQueries(const QString& tableref);
// The technology table narrowed to a text bound as ?1 (a LIKE pattern with
// "\" as its escape): the group levels (no page) and the records whose
// title or page text matches, in code order; the title list of the records
// that match, as each centre lists them. The names are left as they are ("").
ViewQueries narrowedQueries(const QString& tableref, Sections::Narrowed as);
// The personal code's titles by name (columns name, xxbh).
QString personalTitlesQuery(const QString& tableref);
// A section table's title list: every row as stored (columns name, xxbh).
QString sectionTitlesQuery(const QString& tableref);
// The rows of a title query (columns name, xxbh), read to the end.
std::vector<TitleRow> titleRows(store::Statement rows);

// tableref is "alias.table" or a plain table name: only such a value goes
// into the text of a query.
bool isTableRef(const QString& ref);
// Automatic browsing's record (the row with the code whose eee holds) of a
// table, and the picture library's (eee to hhh, eee not null); std::nullopt
// for no row, or a tableref that is none. Throw store::Error as the store
// does.
std::optional<BrowsedRecord> browsedRecord(store::Database& db, const QString& tableref, const QString& code);
std::optional<store::locator::Columns> pictureRecord(store::Database& db, const QString& tableref,
                                                     const QString& code);

}  // namespace navigation
