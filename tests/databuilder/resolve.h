#pragma once
// Resolves every record of a data root by its road, as the record openers
// will: pages through the locator mapping to their part files, pictures and
// videos to their files, source records to their folders. Collects what
// does not resolve, one line per record.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <map>

#include "databuilder/databuilder.h"
#include "databuilder/democontent.h"
#include "display/assembly.h"
#include "store/database.h"
#include "store/locator.h"
#include "store/paths.h"
#include "support/fixture.h"

namespace dbtest {

using namespace store::locator;

// What to check beyond the files: the demo's pages show their titles, are
// long (more than 100 elements) and equal the record pages; the synthetic
// pages share parts and have no record pages.
struct Checks {
  bool titles = true;
  bool longPages = true;
  bool recordPages = true;
};

struct Resolution {
  std::map<QString, int> roads;  // how many records took each road
  QStringList problems;          // "<code>: what is wrong"
  int pagesWithKeyLines = 0;     // pages with a line the code view gathers
  int pagesWithoutKeyLines = 0;
  int multiLineKeyParagraphs = 0;
};

inline bool isKeyLine(const QString& line) {
  for (const char* opening : {"<p class=a1", "<p class=a3", "<p class=af", "<p class=Ms"})
    if (line.startsWith(QLatin1String(opening))) return true;
  return false;
}

// Start tags, as the page's element count sees them.
inline int elementCount(const QString& html) {
  static const QRegularExpression tag(QStringLiteral("<[A-Za-z]"));
  return int(html.count(tag));
}

inline QString decodeGb18030(const QByteArray& bytes, bool* ok) {
  QStringDecoder d("GB18030");
  const QString text = d.decode(bytes);
  *ok = !d.hasError();
  return text;
}

// One page: its part files, its place, its text.
inline void resolvePage(Resolution& r, const QString& content, const TableLocator& t, const QString& code,
                        const QString& name, const Columns& c, bool leaf, Checks checks) {
  auto problem = [&](const QString& why) { r.problems << code + QStringLiteral(": ") + why; };
  const Result<PageNames> names = locatePage(content, t, c);
  if (!names) return problem(QStringLiteral("locator fault %1 %2").arg(int(names.fault)).arg(names.file));
  std::array<QByteArray, 4> parts;
  for (int i = 0; i < 4; ++i) {
    const auto path = contentPath(content, names.value.parts[size_t(i)]);
    if (!path || !QFileInfo(*path).isFile()) return problem(QStringLiteral("part %1 missing").arg(i + 1));
    parts[size_t(i)] = testsupport::readFile(*path);
  }
  const auto page = contentPath(content, names.value.page);
  if (!page || !isPageFolder(names.value.page.folder)) return problem(QStringLiteral("page outside the page folders"));
  if (QFileInfo::exists(*page)) problem(QStringLiteral("page path is a stored file: ") + *page);
  const display::Merged merged = display::mergeParts(parts);
  if (merged.readPastEnd) problem(QStringLiteral("parts of unequal length"));
  bool ok = false;
  const QString html = decodeGb18030(merged.page, &ok);
  if (!ok) problem(QStringLiteral("page is not GB18030"));
  if (!html.contains(QStringLiteral("charset=gb18030"))) problem(QStringLiteral("page without a charset meta"));
  if (checks.titles && !html.contains(QStringLiteral("<h1>%1</h1>").arg(name.toHtmlEscaped())))
    problem(QStringLiteral("page does not show its title"));
  if (checks.longPages && elementCount(html) <= 100) problem(QStringLiteral("page has %1 elements").arg(elementCount(html)));
  const QStringList lines = html.split(QStringLiteral("\r\n"));
  bool keys = false;
  for (const QString& l : lines) {
    if (!isKeyLine(l)) continue;
    keys = true;
    if (!l.endsWith(QLatin1String("/p>"))) ++r.multiLineKeyParagraphs;
  }
  ++(keys ? r.pagesWithKeyLines : r.pagesWithoutKeyLines);
  ++r.roads[QStringLiteral("assembled page")];
  if (checks.recordPages && leaf && databuilder::recordPageTables().contains(t.table)) {
    const QString recordPage = content + QLatin1Char('/') + databuilder::kRecordPageFolder + QLatin1Char('/') + code + ".htm";
    if (testsupport::readFile(recordPage) != merged.page)
      problem(QStringLiteral("record page differs from the assembled page"));
    else
      ++r.roads[QStringLiteral("record page")];
  }
}

inline void resolveMedia(Resolution& r, const QString& content, const QString& table, const QString& code,
                         const Columns& c) {
  auto problem = [&](const QString& why) { r.problems << code + QStringLiteral(": ") + why; };
  const Result<MediaFile> f = mediaFile(c);
  if (!f) return problem(QStringLiteral("media locator fault %1").arg(int(f.fault)));
  const auto path = contentPath(content, f.value);
  if (!path || !QFileInfo(*path).isFile()) return problem(QStringLiteral("file missing: ") + f.value.rel());
  if (table == QLatin1String("jmzx")) {
    const QImage img(*path);
    if (img.isNull() || img.width() < 320) return problem(QStringLiteral("picture does not load"));
    ++r.roads[QStringLiteral("picture")];
    // The pictures that the opener shows as a page of the same name.
    if (code.startsWith(QLatin1String("220131810001")) || code.startsWith(QLatin1String("220131610002"))) {
      const QString htm = path->left(path->size() - 3) + QStringLiteral("htm");
      if (!QFileInfo(htm).isFile()) return problem(QStringLiteral("show page missing"));
      ++r.roads[QStringLiteral("show page")];
    }
  } else {
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly) || file.read(4) != "OggS") return problem(QStringLiteral("not an Ogg video"));
    ++r.roads[QStringLiteral("video")];
  }
}

inline void resolveSource(Resolution& r, const QString& content, const QString& code, const QString& mark) {
  const auto dir = store::safeJoin(content, mark);
  if (mark.isEmpty() || !dir || !QFileInfo(*dir).isDir() || QDir(*dir).isEmpty()) {
    r.problems << code + QStringLiteral(": no source folder at \"") + mark + '"';
    return;
  }
  ++r.roads[QStringLiteral("source folder")];
}

// Every record of every table with records. manth (plug-ins) has no road
// of its own yet and is counted apart.
inline Resolution resolveAll(const QString& root, store::Database& db, Checks checks = {}) {
  Resolution r;
  const QString content = root + QStringLiteral("/cadrum");
  for (const QString& table : databuilder::contentTables()) {
    QSet<QString> codes;
    std::vector<std::array<QString, 8>> rows;
    store::Statement st =
        db.prepare(QStringLiteral("select xxbh, name, eee, fff, ggg, hhh, mark, link1 from %1 order by xxbh").arg(table));
    while (st.next()) {
      std::array<QString, 8> row;
      for (int i = 0; i < 8; ++i) row[size_t(i)] = st.text(i);
      codes.insert(row[0]);
      rows.push_back(row);
    }
    for (const auto& row : rows) {
      const QString& code = row[0];
      bool leaf = true;
      for (const QString& other : codes)
        if (other.size() > code.size() && other.startsWith(code)) leaf = false;
      const Columns c{row[2], row[3], row[4], row[5]};
      if (const TableLocator* t = forTable(table))
        resolvePage(r, content, *t, code, row[1], c, leaf, checks);
      else if (table == QLatin1String("jmzx") || table == QLatin1String("spzx"))
        resolveMedia(r, content, table, code, c);
      else if (table == QLatin1String("ymzx"))
        resolveSource(r, content, code, row[6]);
      else
        r.problems << code + QStringLiteral(": no road for table ") + table;
    }
  }
  r.roads[QStringLiteral("plug-in")] = int(db.scalar(QStringLiteral("select count(*) from manth")).toLongLong());
  return r;
}

}  // namespace dbtest
