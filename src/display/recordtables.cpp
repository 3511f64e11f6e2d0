#include "display/recordtables.h"

#include <algorithm>
#include <iterator>

namespace display {

namespace {

// The story table's records are opened by their own road, not by code.
constexpr const char* kStoryTable = "tspzx";

constexpr const char* kTreeClickPrefixes[] = {"102611", "102631", "102645", "102651", "102656"};

constexpr const char* kSourcePrefix = "102681";

}  // namespace

const RecordTable* recordTableOf(const QString& code) {
  const RecordTable* t = store::tablePrefixOf(code);
  return t && QLatin1String(t->table) != QLatin1String(kStoryTable) ? t : nullptr;
}

const RecordTable* treeClickTableOf(const QString& code) {
  const QString prefix = code.left(6);
  const bool known = std::any_of(std::begin(kTreeClickPrefixes), std::end(kTreeClickPrefixes),
                                 [&](const char* p) { return prefix == QLatin1String(p); });
  return known ? recordTableOf(code) : nullptr;
}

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
  return key[0].isDigit() ? key : key.mid(1);
}

}  // namespace display
