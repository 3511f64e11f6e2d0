#include "resources/thumbs.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "store/guard.h"
#include "store/programstores.h"

namespace resources {

struct ThumbDecoder::Cache {
  std::mutex m;
  QHash<QString, QImage> images;  // by size and path
  static QString key(const QString& path, QSize size) {
    return QStringLiteral("%1x%2:%3").arg(size.width()).arg(size.height()).arg(path);
  }
  std::optional<QImage> find(const QString& key) {
    std::lock_guard lock(m);
    const auto it = images.constFind(key);
    if (it == images.cend()) return std::nullopt;
    return *it;
  }
  void put(const QString& key, const QImage& image) {
    std::lock_guard lock(m);
    // Two pages' worth is all it keeps.
    if (images.size() >= 4 * kThumbsPerCache) images.clear();
    images.insert(key, image);
  }
  static constexpr int kThumbsPerCache = 16;
};

ThumbDecoder::ThumbDecoder() : cache_(std::make_shared<Cache>()) {}

ThumbDecoder::~ThumbDecoder() = default;

QImage ThumbDecoder::decode(const QString& path, QSize size) {
  // A FIFO would block the decoder; a link leading out is not read, nor one
  // of the program's stores, judged once the file is open.
  if (!store::readRefusal(path).isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || !store::storeRefusal(path, file.handle()).isEmpty()) return {};
  QImageReader reader(&file);
  reader.setAutoTransform(true);
  if (size.isValid() && !size.isEmpty()) reader.setScaledSize(size);
  QImage image = reader.read();
  if (!image.isNull() && size.isValid() && image.size() != size)
    image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return image;
}

void ThumbDecoder::request(const QStringList& paths, QSize size, const QStringList& ahead,
                           std::function<void(int, const QImage&)> each) {
  auto cache = cache_;
  worker_.submit(
      [cache, paths, size, ahead, each = std::move(each)](platform::Worker::Ticket& t) {
        // Several pictures at a time; each is handed over as soon as it is there.
        const auto decodeAll = [&](const QStringList& list, bool deliver) {
          std::atomic<int> next{0};
          const auto lane = [&] {
            for (int i = next++; i < list.size() && !t.stale(); i = next++) {
              const QString key = Cache::key(list[i], size);
              QImage image;
              if (const auto hit = cache->find(key)) {
                image = *hit;
              } else {
                image = decode(list[i], size);
                if (!image.isNull()) cache->put(key, image);
              }
              if (deliver) t.post([each, i, image] { each(i, image); });
            }
          };
          // A page asked for is what the user waits for: every core but the
          // window's; the next page's pictures take half of them.
          const int cores = int(std::thread::hardware_concurrency());
          const int lanes = deliver ? std::clamp(cores - 1, 1, 8) : std::clamp(cores / 2, 1, 4);
          std::vector<std::thread> threads;
          for (int k = 1; k < std::min<int>(lanes, list.size()); ++k) threads.emplace_back(lane);
          lane();
          for (std::thread& th : threads) th.join();
        };
        decodeAll(paths, true);
        decodeAll(ahead, false);
      },
      // A picture that cannot be read stays a thumbnail without a picture.
      [](const platform::Worker::Failure&) {});
}

void ThumbDecoder::cancel() { worker_.cancel(); }

}  // namespace resources
