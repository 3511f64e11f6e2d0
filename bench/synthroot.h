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
  explicit SyntheticRoot(int records = 100000);
  QString root() const { return root_; }
  store::Globals& globals() { return g_; }
  // Rows of a content table.
  qint64 count(const QString& table);

 private:
  QTemporaryDir dir_;
  QString root_;
  store::Globals g_;
};

}  // namespace bench
