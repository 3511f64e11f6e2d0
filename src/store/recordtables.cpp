/*
 * Holds the fixed list that maps prefixes to record tables and finds entries by a linear scan,
 * either by a code's prefix or by table name.
 */
#include "store/recordtables.h"

namespace store {

namespace {
constexpr TablePrefix kTables[] = {
    {"102611", "study"}, {"102631", "cjxt"}, {"102641", "jszx"}, {"102645", "slzx"},
    {"102651", "mkzx"},  {"102656", "xmzx"}, {"102661", "jqzx"}, {"102665", "fazx"},
    {"102671", "spzx"},  {"102681", "ymzx"}, {"220131", "jmzx"}, {"101116", "tspzx"},
};
}  // namespace

std::span<const TablePrefix> tablePrefixes() { return kTables; }

const TablePrefix* tablePrefixOf(const QString& code) {
  // A code shorter than six characters keeps its whole length, so it matches no six-character
  // prefix.
  const QString prefix = code.left(6);
  for (const TablePrefix& t : kTables)
    if (prefix == QLatin1String(t.prefix)) return &t;
  return nullptr;
}

bool isRecordTable(const QString& table) {
  for (const TablePrefix& t : kTables)
    if (table == QLatin1String(t.table)) return true;
  return false;
}

}  // namespace store
