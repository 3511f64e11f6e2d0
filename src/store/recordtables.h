#pragma once
// The content tables that hold records, by the first six characters of the
// record codes they hold. Each feature that knows only some of them (the
// record opener, favourites and notes) picks its own from this one table.
#include <QString>
#include <span>

namespace store {

struct TablePrefix {
  const char* prefix;  // the codes' first six characters
  const char* table;   // the content table
};

// Every record table, in the order the data root creates them.
std::span<const TablePrefix> tablePrefixes();
// The entry whose prefix the code begins with; nullptr for none.
const TablePrefix* tablePrefixOf(const QString& code);
// Whether a name is one of the record tables (a name given from outside
// goes into SQL text only when it is).
bool isRecordTable(const QString& table);

}  // namespace store
