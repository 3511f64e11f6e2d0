#pragma once
// Sizes and positions are given in twips; 15 twips are one logical pixel.
#include <QFont>
#include <QRect>
#include <QStringList>
#include <cmath>

namespace platform {

constexpr int twipsPerPixel = 15;

inline int px(double twips) { return int(std::lround(twips / twipsPerPixel)); }
inline int twips(int pixels) { return pixels * twipsPerPixel; }
// The old platform's CInt: to the nearest integer, a half to the even one
// (2.5 gives 2, 3.5 gives 4), unlike std::lround.
inline int cint(double v) { return int(std::nearbyint(v)); }
inline QRect twipsRect(double left, double top, double width, double height) {
  return QRect(px(left), px(top), px(width), px(height));
}

// The Song face the windows were designed with, or the CJK serif that takes
// its place on this system.
inline QFont songFont(double pointSize, bool bold = false) {
  QFont f;
  f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")});
  f.setPointSizeF(pointSize);
  f.setBold(bold);
  return f;
}

}  // namespace platform
