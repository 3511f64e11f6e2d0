// STAND-IN for store::safeJoin; see safejoin.h.
#include "display/safejoin.h"

#include <QDir>

#include "store/paths.h"

namespace display {

std::optional<QString> safeJoin(const QString& base, const QString& rel) {
  QString r = rel;
  r.replace('\\', '/');
  if (r.trimmed().isEmpty() || r.startsWith('/')) return std::nullopt;
  if (r.size() >= 2 && r[1] == ':') return std::nullopt;  // a drive ("C:")
  for (const QString& part : r.split('/', Qt::SkipEmptyParts))
    if (part == "..") return std::nullopt;
  const QString joined = store::joinPath(base, r);
  QString b = QDir::cleanPath(base);
  // The trailing slash stops a sibling from passing the prefix test: with base "/data", the path
  // "/data2/x" does not start with "/data/".
  if (!b.endsWith('/')) b += '/';
  if (!QDir::cleanPath(joined).startsWith(b)) return std::nullopt;
  return joined;
}

}  // namespace display
