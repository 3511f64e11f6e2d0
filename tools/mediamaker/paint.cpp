/*
 * Small drawing helpers: fonts in the CJK family, whose presence fontsAvailable checks, a white
 * canvas, render hints, elided text in a box, colour parsing and mixing, and a picture writer.
 * text draws the string already cut by elide to the box width. It saves and restores the painter,
 * so its font and pen do not carry into the caller's later drawing. savePicture chooses the
 * encoder from the lower-cased extension, creates the parent folder and writes through QSaveFile,
 * so a failed encode or commit leaves any earlier file at the path untouched.
 */
#include "mediamaker/paint.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QSaveFile>
#include <cmath>

namespace mediamaker {

bool fontsAvailable(QString* error) {
  if (QFontDatabase::families().contains(kFontFamily)) return true;
  if (error) *error = QStringLiteral("the font \"%1\" is not installed (package fonts-noto-cjk)").arg(kFontFamily);
  return false;
}

QFont font(qreal pixels, bool bold) {
  QFont f;
  f.setFamilies({kFontFamily});
  // Pixel sizes are rounded to the nearest whole pixel, so a request of 13.5 gives 14.
  f.setPixelSize(int(std::lround(pixels)));
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  return f;
}

QFont monoFont(qreal pixels) {
  QFont f;
  // Families are tried in this order, so glyphs the mono faces lack, such as Chinese, come from
  // the CJK sans.
  f.setFamilies({kMonoFamily, QStringLiteral("Noto Sans Mono CJK SC"), kFontFamily});
  f.setStyleHint(QFont::Monospace);
  f.setPixelSize(int(std::lround(pixels)));
  return f;
}

QImage canvas(QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

void hints(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

void text(QPainter& p, const QRectF& r, const QString& s, const QFont& f, QColor color, int flags) {
  p.save();
  p.setFont(f);
  p.setPen(color);
  p.drawText(r, flags, elide(s, f, r.width()));
  p.restore();
}

QString elide(const QString& s, const QFont& f, qreal width) {
  return QFontMetricsF(f).elidedText(s, Qt::ElideRight, width);
}

QColor colour(const QString& hex, QColor fallback) {
  const QColor c = QColor::fromString(hex);
  return c.isValid() ? c : fallback;
}

// Interpolates each RGB channel linearly, and the result is always opaque. Mixing black toward
// white by 0.25 gives 0.25 in every channel.
QColor mix(QColor a, QColor b, qreal t) {
  return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                          float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

bool savePicture(const QImage& image, const QString& path, QString* error) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const char* format = suffix == QLatin1String("jpg") ? "JPG" : suffix == QLatin1String("png") ? "PNG" : nullptr;
  auto fail = [&](const QString& why) {
    if (error) *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
    return false;
  };
  if (!format) return fail(QStringLiteral("no picture format for the extension \"%1\"").arg(suffix));
  // A folder that cannot be made is not reported here. It surfaces as the open failure just below.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
  // Quality 90 matters only for JPG. cancelWriting drops the temporary file, so commit is never
  // reached and the target keeps its old contents.
  if (!image.save(&f, format, 90)) {
    f.cancelWriting();
    return fail(QStringLiteral("the picture could not be encoded"));
  }
  if (!f.commit()) return fail(f.errorString());
  return true;
}

}  // namespace mediamaker
