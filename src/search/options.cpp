/*
 * Reads and rewrites the three-line options file in the system folder; a write always rewrites all
 * three lines in one atomic replacement, and reading the scope looks only at the first line.
 */
#include "search/options.h"

#include "store/paths.h"
#include "store/textfile.h"

namespace search {

QString optionsPath(const QString& syspath) { return store::joinPath(syspath, QStringLiteral("rcontrolmt.ini")); }

bool setdatalistviewhow(const QString& path, int line, int value, const std::array<QString, 3>& current,
                        QString* error) {
  std::array<QString, 3> lines = current;
  if (const std::optional<QStringList> read = store::readLines(path)) {
    for (int i = 0; i < 3; ++i) lines[size_t(i)] = read->value(i);
  }
  // A line outside 0..2 changes nothing, yet the three lines are still written back.
  if (line >= 0 && line < 3) lines[size_t(line)] = QString::number(value);
  return store::writeLinesAtomic(path, {lines[0], lines[1], lines[2]}, error);
}

std::optional<QChar> datalistviewhow(const QString& path) {
  const std::optional<QStringList> read = store::readLines(path);
  if (!read || read->isEmpty()) return std::nullopt;
  return read->first() == QLatin1String("1") ? QChar(u'a') : QChar(u's');
}

}  // namespace search
