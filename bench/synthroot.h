#pragma once
// A data root of synthetic records in a temporary folder, built once per
// benchmark run with the data-root builder, and the program globals on it
// with the shared connection open.
#include <QTemporaryDir>

#include "store/globals.h"

namespace bench {

// A data root of no records in dir (the folders, the settings files and the
// other databases) and the program globals on it.
store::Globals emptyRoot(const QString& dir);

class SyntheticRoot {
 public:
  // records: how many synthetic records (the examples table gets a fifth).
  // pages: every record of the eight tables with assembled pages gets one,
  // named through the locator mapping: a line of each of its table's two
  // list files, four part files of long page text (shared by groups of
  // records), the blank page 01.htm.
  // withText: every record gets realistic page text of about 5 KB (mark),
  // Chinese prose and PHP code, and the search index is built over it.
  // keep: a folder that keeps the root between runs (a root of 100,000
  // records with text takes minutes to build): a root found there that was
  // built for the same arguments and the same synthetic text is used again,
  // anything else there is replaced by a new one. "" for a temporary folder.
  // A run that changes the root's files must not keep it.
  explicit SyntheticRoot(int records = 100000, bool pages = false, bool withText = false, const QString& keep = {});
  QString root() const { return root_; }
  store::Globals& globals() { return g_; }
  // Rows of a content table.
  qint64 count(const QString& table);
  // The code of the record in the middle of a table's records with pages.
  QString middleRecordWithPage(const QString& table);
  // The search index's build time and size (pages only).
  double indexSeconds() const { return indexSeconds_; }
  qint64 indexBytes();
  qint64 databaseBytes();

 private:
  void build(int records, bool pages, bool withText);
  void writePages();

  QTemporaryDir dir_;
  QString root_;
  store::Globals g_;
  double indexSeconds_ = 0;
};

// The page text of synthetic record n: deterministic, about 5 KB of UTF-8.
// Words follow a steep frequency curve; each page also holds three rare
// identifiers ("mb_" and six letters) and three rare Chinese word pairs,
// and lines of indented code (runs of blanks; a few pages one deeper line).
QString pageText(int n);
// The title of synthetic record n, row i of its table, when the root has
// page text; "" for the builder's own ("示例记录 …"): every other record's
// begins with a term of PHP of either case; a few of the examples' and the
// techniques' tables begin with "mysql_" and "org/lice".
QString recordTitle(const QString& table, int i, int n);
// The smart query's report template the synthetic root carries.
QString reportTemplate();

// A rare identifier and a rare Chinese pair of record n's page.
QString rareIdentifier(int n);
QString rarePair(int n);

}  // namespace bench
