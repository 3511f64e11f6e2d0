#pragma once
// A data root of synthetic records in a temporary folder, built once per
// benchmark run with the data-root builder, and the program globals on it
// with the shared connection open.
#include <QTemporaryDir>

#include "store/globals.h"

namespace bench {

class SyntheticRoot {
 public:
  // records: how many synthetic records (the examples table gets a fifth).
  // pages: every record of the eight tables with assembled pages gets one,
  // named through the locator mapping: a line of each of its table's two
  // list files, four part files of long page text (shared by groups of
  // records), the blank page 01.htm.
  explicit SyntheticRoot(int records = 100000, bool pages = false);
  QString root() const { return root_; }
  store::Globals& globals() { return g_; }
  // Rows of a content table.
  qint64 count(const QString& table);
  // The code of the record in the middle of a table's records with pages.
  QString middleRecordWithPage(const QString& table);

 private:
  void writePages();

  QTemporaryDir dir_;
  QString root_;
  store::Globals g_;
};

}  // namespace bench
