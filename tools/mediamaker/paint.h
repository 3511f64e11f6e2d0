#pragma once
// Small drawing helpers shared by the pictures and the video frames: the CJK
// font, text in a box, and writing a picture file atomically. Drawing needs
// a QGuiApplication (the font database).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace mediamaker {

// The family every picture uses; without it Chinese text comes out as boxes.
inline const QString kFontFamily = QStringLiteral("Noto Sans CJK SC");
inline const QString kMonoFamily = QStringLiteral("DejaVu Sans Mono");

// False, with a message naming the package, when the CJK font is missing.
bool fontsAvailable(QString* error = nullptr);

QFont font(qreal pixels, bool bold = false);
QFont monoFont(qreal pixels);  // code text; Chinese falls back to the CJK font

// An opaque white canvas.
QImage canvas(QSize size);
void hints(QPainter& p);

void text(QPainter& p, const QRectF& r, const QString& s, const QFont& f, QColor color,
          int flags = Qt::AlignLeft | Qt::AlignVCenter);
// The text cut with "…" to fit width.
QString elide(const QString& s, const QFont& f, qreal width);

// A colour from "#rrggbb"; fallback when the text is not one.
QColor colour(const QString& hex, QColor fallback);
// Mixes a toward b by t (0..1).
QColor mix(QColor a, QColor b, qreal t);

// Writes the picture in the format of the file's extension (jpg or png; any
// other extension is refused), under a temporary name renamed into place.
bool savePicture(const QImage& image, const QString& path, QString* error = nullptr);

}  // namespace mediamaker
