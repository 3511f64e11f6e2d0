#pragma once
// The thumbnails' pictures, decoded at thumbnail size off the window thread
// (a JPEG is decoded straight at the smaller size), the next page decoded
// ahead into a small cache. A newer request drops the pictures an older one
// would still deliver.
#include <QImage>
#include <QSize>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/worker.h"

namespace resources {

class ThumbDecoder {
 public:
  ThumbDecoder();
  ~ThumbDecoder();
  ThumbDecoder(const ThumbDecoder&) = delete;
  ThumbDecoder& operator=(const ThumbDecoder&) = delete;

  // Decodes each path at `size` and hands it to `each` (its index in paths
  // and the picture; a null picture for a file that cannot be read) on the
  // window's thread, then decodes `ahead` into the cache.
  void request(const QStringList& paths, QSize size, const QStringList& ahead,
               std::function<void(int index, const QImage& image)> each);
  // Drops what an earlier request would still deliver.
  void cancel();

  // One picture at that size (any thread); null when it cannot be read.
  static QImage decode(const QString& path, QSize size);

 private:
  struct Cache;
  std::shared_ptr<Cache> cache_;
  platform::Worker worker_;
};

}  // namespace resources
