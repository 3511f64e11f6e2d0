#include "frame/skinpictures.h"

#include <QHash>
#include <QImage>
#include <QStringList>

#include "frame/tabs.h"
#include "store/guard.h"

namespace frame {

QString skinFolderName(int index) {
  static const QStringList folders = {"5765653177", "5765653177", "5765653277", "5765653377", "5765653477"};
  return index >= 0 && index < folders.size() ? folders[index] : QString();
}

QString skinfoldFor(int index) {
  const QString f = skinFolderName(index);
  return f.isEmpty() ? QString() : "/" + store::datafoldname + "/" + f + "/";
}

QString builtinPicture(int n) { return QStringLiteral(":/skin0/%1.bmp").arg(n); }

bool hasBuiltinPicture(int n) {
  if ((n >= 701 && n <= 704) || n == 7031 || n == 771 || (n >= 801 && n <= 804) || (n >= 811 && n <= 814)) return true;
  // The lit titles: base + section, for as many sections as the tab has.
  constexpr int sectionsOfTab[4] = {8, 9, 9, 7};
  for (int t = 0; t < 4; ++t)
    if (n >= titleBase(t) && n < titleBase(t) + sectionsOfTab[t]) return true;
  return false;
}

QString skinFolderPicture(const MainState& st, const store::Globals& g, int n) {
  const QString fold = st.skinfold.isEmpty() ? skinfoldFor(st.skinindex == 0 ? 1 : st.skinindex) : st.skinfold;
  return store::joinPath(g.roots.fileroot, fold + QString::number(n) + QStringLiteral(".bmp"));
}

QString skinPictureSource(const MainState& st, const store::Globals& g, int n) {
  return st.skinindex == 0 ? builtinPicture(n) : skinFolderPicture(st, g, n);
}

namespace {

// Picture n of the current skin through a loader; a file that does not load
// falls back to skin 0's built-in picture of the same number.
// A picture of the data root is read only as a regular file, never through
// a link leading out (a FIFO would block the window). Built-in pictures are
// resources.
bool readable(const QString& source) { return source.startsWith(u':') || store::readRefusal(source).isEmpty(); }

template <class Load>
QPixmap skinPixmapBy(const MainState& st, const store::Globals& g, int n, Load load) {
  QPixmap pm = load(skinPictureSource(st, g, n));
  if (pm.isNull() && st.skinindex != 0 && hasBuiltinPicture(n)) pm = load(builtinPicture(n));
  return pm;
}

}  // namespace

QPixmap skinPixmap(const MainState& st, const store::Globals& g, int n) {
  return skinPixmapBy(st, g, n, [](const QString& source) { return readable(source) ? QPixmap(source) : QPixmap(); });
}

QPixmap skinFolderPixmap(const MainState& st, const store::Globals& g, int n) {
  const QString source = skinFolderPicture(st, g, n);
  return readable(source) ? QPixmap(source) : QPixmap();
}

namespace {

// Kept pictures by skin and source ("2|/…/cadrum/5765653277/220.bmp").
QHash<QString, QPixmap>& pictureCache() {
  static QHash<QString, QPixmap> cache;
  return cache;
}

QString cacheKey(int skin, const QString& source) { return QString::number(skin) + QLatin1Char('|') + source; }

template <class Load>
QPixmap kept(const QString& key, Load load) {
  QHash<QString, QPixmap>& cache = pictureCache();
  if (const auto it = cache.constFind(key); it != cache.cend()) return *it;
  QPixmap pm = load();
  if (!pm.isNull()) cache.insert(key, pm);
  return pm;
}

// Read and decoded from the source itself: a kept picture needs no second
// copy in Qt's pixmap cache, and once the cache is cleared a file changed
// on disk is read anew.
QPixmap decoded(const QString& source) { return readable(source) ? QPixmap::fromImage(QImage(source)) : QPixmap(); }

}  // namespace

QPixmap cachedSkinPixmap(const MainState& st, const store::Globals& g, int n) {
  return kept(cacheKey(st.skinindex, skinPictureSource(st, g, n)), [&] { return skinPixmapBy(st, g, n, decoded); });
}

QPixmap cachedFolderPixmap(const MainState& st, const store::Globals& g, int n) {
  const QString source = skinFolderPicture(st, g, n);
  return kept(cacheKey(st.skinindex, source), [&] { return decoded(source); });
}

QPixmap cachedBuiltinPixmap(int n) {
  const QString source = builtinPicture(n);
  return kept(cacheKey(0, source), [&] { return decoded(source); });
}

void clearPictureCache() { pictureCache().clear(); }

int pictureCacheSize() { return int(pictureCache().size()); }

}  // namespace frame
