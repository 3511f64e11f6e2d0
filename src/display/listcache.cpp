/*
 * Caches each file's parsed lines by path and counts every read from disk in reads_.
 */
#include "display/listcache.h"

#include <QFileInfo>

#include "store/textfile.h"

namespace display {

std::optional<QString> ListCache::line(const QString& path, int n) {
  const QFileInfo fi(path);
  if (!fi.isFile()) {
    // A path that vanished or is not a file also loses its cached entry.
    files_.remove(path);
    return std::nullopt;
  }
  auto it = files_.find(path);
  if (it == files_.end() || it->modified != fi.lastModified() || it->size != fi.size()) {
    auto lines = store::TextLines::read(path);
    if (!lines) {
      files_.remove(path);
      return std::nullopt;
    }
    ++reads_;
    it = files_.insert(path, Entry{fi.lastModified(), fi.size(), std::move(*lines)});
  }
  // Lines count from 1, so n=1 reads index 0; an n of 0 or below also gives an empty string.
  return (n >= 1 && n <= it->lines.size()) ? it->lines.at(n - 1) : QString();
}

store::locator::LineReader ListCache::reader() {
  return [this](const QString& path, int n) { return line(path, n); };
}

}  // namespace display
