#pragma once
// A data root with assembled-page material: part files and list lines
// written through the locator mapping, and a snapshot of every file to show
// that nothing else was touched.
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QStringList>

#include "store/locator.h"
#include "store/textfile.h"
#include "support/fixture.h"

namespace displaytest {

using namespace store::locator;

using testsupport::snapshot;

// Names of a page of table t: parts in folders <type code>0000000<i> …
inline PageNames samplePage(const TableLocator& t, const QString& stem = QStringLiteral("1234")) {
  PageNames n;
  for (int i = 0; i < 4; ++i)
    n.parts[i] = {t.typeCode + QStringLiteral("00000001%1").arg(i + 1), stem + QStringLiteral("0000000%1").arg(i + 1)};
  n.page = {t.pageFolder, stem + QStringLiteral("99999999")};
  return n;
}

// Writes list line `line` of a list file, keeping its other lines (filler
// lines carry their own check so that they are valid too).
inline void putListLine(const QString& path, int n, const QString& line) {
  QStringList lines = store::readLines(path).value_or(QStringList());
  while (lines.size() < n) lines << QStringLiteral("%1").arg((lines.size() + 1) % 1000, 3, 10, QChar('0')) + QString(36, '0');
  lines[n - 1] = line;
  store::writeLinesAtomic(path, lines);
}

struct PageFixture {
  Columns columns;
  PageNames names;
};

// The material of one page in the content root: the two list lines and the
// four part files with the given bytes.
inline PageFixture writePage(const QString& contentRoot, const TableLocator& t, const PageNames& names,
                             LineNumbers lines, const std::array<QByteArray, 4>& parts) {
  const auto m = encodePage(t, names, lines);
  if (!m) return {};
  putListLine(contentRoot + "/" + listFolder + "/" + t.listFile1, lines.first, m->line1);
  putListLine(contentRoot + "/" + listFolder + "/" + t.listFile2, lines.second, m->line2);
  for (int i = 0; i < 4; ++i) testsupport::writeFile(contentRoot + "/" + names.parts[i].rel(), parts[i]);
  return {m->columns, names};
}

}  // namespace displaytest
