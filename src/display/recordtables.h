#pragma once
// Which content table a record code belongs to, and which road the record
// opener takes with it: characters 1 to 6 of the code name the table.
#include <QString>

#include "store/recordtables.h"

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

}  // namespace display
