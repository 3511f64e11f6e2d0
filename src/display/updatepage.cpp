/*
 * Maps an update-section node key or bare code to the file row it names, testing prefixes in a
 * fixed order where the first match wins.
 */
#include "display/updatepage.h"

namespace display {

UpdateTarget updateTarget(const QString& key) {
  const auto starts = [&](const char* p) { return key.startsWith(QLatin1String(p)); };
  const qsizetype n = key.size();
  const QString stem = key.mid(1);
  if (starts("m901110118801")) return {UpdateRow::Program, stem};
  // A 17-character key starting m90111020 gives the program placeholder; at any other length it
  // falls through to Picture below.
  if ((n == 17 && starts("m901110109902")) || (n <= 17 && starts("m901110119901")) || (n == 17 && starts("m90111020")))
    return {UpdateRow::ProgramPlaceholder, {}};
  if (starts("m90111020")) return {UpdateRow::Picture, stem};
  if (starts("m")) return {UpdateRow::Page, stem};
  if (n > 0 && key[0] >= QLatin1Char('0') && key[0] <= QLatin1Char('9')) return {UpdateRow::BarePage, key};
  return {UpdateRow::Placeholder, {}};
}

}  // namespace display
