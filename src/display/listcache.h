#pragma once
// The locator list files, read once and kept: a list file holds a line per
// record of its table, and every opening reads one line of two of them. A
// file that changed on disk (time or size) is read again.
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <optional>

#include "store/locator.h"
#include "store/textfile.h"

namespace display {

class ListCache {
 public:
  // Line n (from 1) of the file: "" past its end, nothing when it cannot be read.
  std::optional<QString> line(const QString& path, int n);
  // The reader for store::locator::locatePage.
  store::locator::LineReader reader();
  // How many times a file was read from disk (for tests and benchmarks).
  int reads() const { return reads_; }

 private:
  struct Entry {
    QDateTime modified;
    qint64 size = -1;
    store::TextLines lines;
  };
  QHash<QString, Entry> files_;
  int reads_ = 0;
};

}  // namespace display
