// How the skins look. Every picture is drawn in window coordinates where it
// lines up with others: the tab pictures are cut from the banner drawn with
// that tab lit, and the title pictures from the sub-section bar drawn with
// that title lit, so that a lit picture laid over the plain one matches it
// at its edges.
#include "skinpaint.h"

#include "frame/menus.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdint>

namespace skinrender::detail {

namespace {

// Parses a "#rrggbb" name with QColor and then sets the alpha.
QColor hex(const char* h, int alpha = 255) {
  QColor c(QString::fromLatin1(h));
  c.setAlpha(alpha);
  return c;
}

// Takes the colour by value and answers the copy with its alpha replaced.
QColor withAlpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// The palette of one skin, with one group of colours for each part: menu row, tabs, lit tab,
// sub-section bar, marked title, badges, search row, page toolbar, bottom bar, tool buttons, hover
// buttons, button faces and logo. Fields start as invalid QColors, which makeStyle relies on for
// skin 0's buttons.
struct Style {
  QColor menuTop, menuBottom, menuLine;
  QColor tabTop, tabBottom, tabLine, tabText, tabShadow;
  QColor litTop, litBottom, litBorder, litText;
  QColor barTop, barBottom, barHighlight, barEdge, barText, barShadow, groove;
  QColor markTop, markBottom, markBorder, markText;
  QColor badgeTop, badgeBottom, badgeRing, badgeText;
  QColor markBadgeTop, markBadgeBottom, markBadgeText;
  QColor searchTop, searchBottom, searchLine, searchText, searchBox;
  QColor toolTop, toolMid, toolLine;
  QColor bottomTop, bottomBottom, bottomLine;
  QColor btnTop, btnBottom, btnBorder, btnText;
  QColor hotTop, hotBottom, hotBorder, hotText;
  QColor faceTop, faceBottom, faceBorder, faceBack;
  QColor logo, logoShadow, logoSub, accent, menuText;
};

// Any skin other than 0 to 3 falls to the default case. Skin 0 leaves the btn and hot colours
// unset.
Style makeStyle(int skin) {
  Style s;
  switch (skin) {
    case 0:  // golden desert
      s.menuTop = hex("#6a3f12"); s.menuBottom = hex("#472709"); s.menuLine = hex("#f0c060");
      s.tabTop = hex("#f6cf72"); s.tabBottom = hex("#d3902a"); s.tabLine = hex("#8a5516");
      s.tabText = hex("#fffaf0"); s.tabShadow = hex("#6e400c");
      s.litTop = hex("#fffcf2"); s.litBottom = hex("#fbeccb"); s.litBorder = hex("#9a6418"); s.litText = hex("#7a3c04");
      s.barTop = hex("#fbeccb"); s.barBottom = hex("#e6c486"); s.barHighlight = hex("#fffaf0"); s.barEdge = hex("#9a6a24");
      s.barText = hex("#5a3208"); s.barShadow = hex("#fff6e0"); s.groove = hex("#b88c48");
      s.markTop = hex("#fffef8"); s.markBottom = hex("#ffd27a"); s.markBorder = hex("#c0761a"); s.markText = hex("#9a3600");
      s.badgeTop = hex("#eba447"); s.badgeBottom = hex("#b8651a"); s.badgeRing = hex("#874610"); s.badgeText = hex("#ffffff");
      s.markBadgeTop = hex("#ff8c2e"); s.markBadgeBottom = hex("#cc4c08"); s.markBadgeText = hex("#ffffff");
      s.searchTop = hex("#93601f"); s.searchBottom = hex("#6a3f10"); s.searchLine = hex("#d6a04a");
      s.searchText = hex("#ffffff"); s.searchBox = QColor(255, 128, 0);
      s.toolTop = hex("#8fd2ea"); s.toolMid = QColor(51, 153, 187); s.toolLine = hex("#d2f0fa");
      s.bottomTop = hex("#7e4c16"); s.bottomBottom = hex("#4c2a08"); s.bottomLine = hex("#e8b458");
      s.faceTop = hex("#fffff4"); s.faceBottom = hex("#ffe49a"); s.faceBorder = hex("#b8801e"); s.faceBack = QColor(255, 255, 192);
      s.logo = hex("#fffaf0"); s.logoShadow = hex("#6e400c"); s.logoSub = hex("#5a3208"); s.accent = hex("#d9661a");
      s.menuText = hex("#ffffff");
      break;
    case 1:  // red
      s.menuTop = hex("#8c0c11"); s.menuBottom = hex("#5c0408"); s.menuLine = hex("#e8b040");
      s.tabTop = hex("#dc2329"); s.tabBottom = hex("#a60d13"); s.tabLine = hex("#e8b040");
      s.tabText = hex("#fff4e4"); s.tabShadow = hex("#4e0003");
      s.litTop = hex("#fff6cf"); s.litBottom = hex("#f2bd45"); s.litBorder = hex("#8a5508"); s.litText = hex("#8a080d");
      s.barTop = hex("#c4151c"); s.barBottom = hex("#8a0a10"); s.barHighlight = hex("#ec5a5e"); s.barEdge = hex("#420104");
      s.barText = hex("#fff4e0"); s.barShadow = hex("#520005"); s.groove = hex("#6a050a");
      s.markTop = hex("#fff8d8"); s.markBottom = hex("#f5bf45"); s.markBorder = hex("#ffeaa8"); s.markText = hex("#8a080d");
      s.badgeTop = hex("#ffdc6a"); s.badgeBottom = hex("#dc9c1c"); s.badgeRing = hex("#7a4a04"); s.badgeText = hex("#8a080d");
      s.markBadgeTop = hex("#e8262d"); s.markBadgeBottom = hex("#a00a10"); s.markBadgeText = hex("#ffffff");
      s.searchTop = hex("#fcf3f0"); s.searchBottom = hex("#ecd8d2"); s.searchLine = hex("#c4151c");
      s.searchText = hex("#000000"); s.searchBox = hex("#ffffff");
      s.toolTop = hex("#5a5a5a"); s.toolMid = QColor(39, 39, 39); s.toolLine = hex("#e0262c");
      s.bottomTop = hex("#5e0d12"); s.bottomBottom = hex("#330407"); s.bottomLine = hex("#e8b040");
      s.btnTop = hex("#b8141c"); s.btnBottom = hex("#70070c"); s.btnBorder = hex("#e8b040"); s.btnText = hex("#fff0d4");
      s.hotTop = hex("#ffe690"); s.hotBottom = hex("#eeae2c"); s.hotBorder = hex("#fff6d0"); s.hotText = hex("#7a0006");
      s.faceTop = hex("#ffffff"); s.faceBottom = hex("#fbe0de"); s.faceBorder = hex("#c4151c"); s.faceBack = hex("#ffffff");
      s.logo = hex("#fff4e4"); s.logoShadow = hex("#4e0003"); s.logoSub = hex("#ffe08a"); s.accent = hex("#f2b530");
      s.menuText = hex("#ffffff");
      break;
    case 2:  // black metal
      s.menuTop = hex("#24272b"); s.menuBottom = hex("#0c0d0f"); s.menuLine = hex("#5c636b");
      s.tabTop = hex("#50555c"); s.tabBottom = hex("#222528"); s.tabLine = hex("#08090a");
      s.tabText = hex("#e6eaee"); s.tabShadow = hex("#000000");
      s.litTop = hex("#f7f8fa"); s.litBottom = hex("#a9b0b8"); s.litBorder = hex("#1c1e21"); s.litText = hex("#131517");
      s.barTop = hex("#3a3e44"); s.barBottom = hex("#17191c"); s.barHighlight = hex("#6a727b"); s.barEdge = hex("#040405");
      s.barText = hex("#d8dde2"); s.barShadow = hex("#000000"); s.groove = hex("#0e0f11");
      s.markTop = hex("#747d88"); s.markBottom = hex("#3a4047"); s.markBorder = hex("#aab4be"); s.markText = hex("#ffb24a");
      s.badgeTop = hex("#b2bac3"); s.badgeBottom = hex("#5c646d"); s.badgeRing = hex("#202326"); s.badgeText = hex("#ffffff");
      s.markBadgeTop = hex("#ffa444"); s.markBadgeBottom = hex("#c86208"); s.markBadgeText = hex("#ffffff");
      s.searchTop = hex("#eef0f2"); s.searchBottom = hex("#c6cbd1"); s.searchLine = hex("#7c848c");
      s.searchText = hex("#000000"); s.searchBox = hex("#ffffff");
      s.toolTop = hex("#5e646b"); s.toolMid = QColor(39, 39, 39); s.toolLine = hex("#9aa3ad");
      s.bottomTop = hex("#35393e"); s.bottomBottom = hex("#131416"); s.bottomLine = hex("#7c848c");
      s.btnTop = hex("#5c636b"); s.btnBottom = hex("#2c3035"); s.btnBorder = hex("#8a939e"); s.btnText = hex("#eef1f4");
      s.hotTop = hex("#9aa4ae"); s.hotBottom = hex("#5a626b"); s.hotBorder = hex("#ffa444"); s.hotText = hex("#ffffff");
      s.faceTop = hex("#fbfbfc"); s.faceBottom = hex("#cdd2d8"); s.faceBorder = hex("#4c535a"); s.faceBack = hex("#ffffff");
      s.logo = hex("#eef2f6"); s.logoShadow = hex("#000000"); s.logoSub = hex("#ffa444"); s.accent = hex("#ff9a30");
      s.menuText = hex("#ffffff");
      break;
    case 3:  // green
      s.menuTop = hex("#f0f9e6"); s.menuBottom = hex("#d2ebb9"); s.menuLine = hex("#5a9e34");
      s.tabTop = hex("#72c14b"); s.tabBottom = hex("#3c8a24"); s.tabLine = hex("#2a6414");
      s.tabText = hex("#ffffff"); s.tabShadow = hex("#1c4a0c");
      s.litTop = hex("#fdfff8"); s.litBottom = hex("#eef8e2"); s.litBorder = hex("#3a7820"); s.litText = hex("#276010");
      s.barTop = hex("#eef8e2"); s.barBottom = hex("#c6e4a2"); s.barHighlight = hex("#ffffff"); s.barEdge = hex("#5f9e3a");
      s.barText = hex("#21500b"); s.barShadow = hex("#ffffff"); s.groove = hex("#9cc878");
      s.markTop = hex("#ffffff"); s.markBottom = hex("#b4e086"); s.markBorder = hex("#4c962c"); s.markText = hex("#184404");
      s.badgeTop = hex("#78c64e"); s.badgeBottom = hex("#3c8820"); s.badgeRing = hex("#2a6414"); s.badgeText = hex("#ffffff");
      s.markBadgeTop = hex("#f8c838"); s.markBadgeBottom = hex("#d89410"); s.markBadgeText = hex("#ffffff");
      s.searchTop = hex("#f7fcf1"); s.searchBottom = hex("#dfefcd"); s.searchLine = hex("#7ab850");
      s.searchText = hex("#000000"); s.searchBox = hex("#ffffff");
      s.toolTop = hex("#5a5a5a"); s.toolMid = QColor(39, 39, 39); s.toolLine = hex("#78c64e");
      s.bottomTop = hex("#3a6028"); s.bottomBottom = hex("#1c3810"); s.bottomLine = hex("#94d466");
      s.btnTop = hex("#5eaa38"); s.btnBottom = hex("#2e6c16"); s.btnBorder = hex("#a4dc7a"); s.btnText = hex("#ffffff");
      s.hotTop = hex("#c4ee94"); s.hotBottom = hex("#74c24a"); s.hotBorder = hex("#ffffff"); s.hotText = hex("#143c04");
      s.faceTop = hex("#ffffff"); s.faceBottom = hex("#dcf0c6"); s.faceBorder = hex("#4c962c"); s.faceBack = hex("#ffffff");
      s.logo = hex("#ffffff"); s.logoShadow = hex("#1c4a0c"); s.logoSub = hex("#f4ffe4"); s.accent = hex("#f4bc28");
      s.menuText = hex("#000000");
      break;
    default:  // blue sky
      s.menuTop = hex("#f0f8fe"); s.menuBottom = hex("#cde5f9"); s.menuLine = hex("#4a9ee6");
      s.tabTop = hex("#86c8f4"); s.tabBottom = hex("#2d84d4"); s.tabLine = hex("#1a5a9c");
      s.tabText = hex("#ffffff"); s.tabShadow = hex("#0c4478");
      s.litTop = hex("#ffffff"); s.litBottom = hex("#f3f9ff"); s.litBorder = hex("#2a72ba"); s.litText = hex("#105ca6");
      s.barTop = hex("#f3f9ff"); s.barBottom = hex("#c9e2f8"); s.barHighlight = hex("#ffffff"); s.barEdge = hex("#6fa6d8");
      s.barText = hex("#0e4478"); s.barShadow = hex("#ffffff"); s.groove = hex("#a4c6e8");
      s.markTop = hex("#ffffff"); s.markBottom = hex("#a6d0f6"); s.markBorder = hex("#3886d6"); s.markText = hex("#07366a");
      s.badgeTop = hex("#52aaf0"); s.badgeBottom = hex("#1e6cc0"); s.badgeRing = hex("#16589c"); s.badgeText = hex("#ffffff");
      s.markBadgeTop = hex("#ffb040"); s.markBadgeBottom = hex("#ec760e"); s.markBadgeText = hex("#ffffff");
      s.searchTop = hex("#f8fcff"); s.searchBottom = hex("#dfecf9"); s.searchLine = hex("#7ab0e0");
      s.searchText = hex("#000000"); s.searchBox = hex("#ffffff");
      s.toolTop = hex("#5a5a5a"); s.toolMid = QColor(39, 39, 39); s.toolLine = hex("#52aaf0");
      s.bottomTop = hex("#2e6aa6"); s.bottomBottom = hex("#133a64"); s.bottomLine = hex("#92ccf6");
      s.btnTop = hex("#3c8edc"); s.btnBottom = hex("#1a5aa4"); s.btnBorder = hex("#a2d4fa"); s.btnText = hex("#ffffff");
      s.hotTop = hex("#c8e6fd"); s.hotBottom = hex("#72b6f0"); s.hotBorder = hex("#ffffff"); s.hotText = hex("#08386a");
      s.faceTop = hex("#ffffff"); s.faceBottom = hex("#d8eafb"); s.faceBorder = hex("#3886d6"); s.faceBack = hex("#ffffff");
      s.logo = hex("#ffffff"); s.logoShadow = hex("#0c4478"); s.logoSub = hex("#eef8ff"); s.accent = hex("#ffa63a");
      s.menuText = hex("#000000");
      break;
  }
  // An unset colour is still an invalid QColor: plain buttons borrow the badge colours and hover
  // buttons the marked-title colours.
  if (!s.btnTop.isValid()) {  // skin 0 never draws toolbar buttons of its own
    s.btnTop = s.badgeTop; s.btnBottom = s.badgeBottom; s.btnBorder = s.badgeRing; s.btnText = hex("#ffffff");
    s.hotTop = s.markTop; s.hotBottom = s.markBottom; s.hotBorder = s.markBorder; s.hotText = s.markText;
  }
  return s;
}

// All palettes are built on the first call and kept; the index is clamped, so −1 answers skin 0's
// palette and any number past the end answers the last one.
const Style& style(int skin) {
  static const Style styles[kSkinCount] = {makeStyle(0), makeStyle(1), makeStyle(2), makeStyle(3), makeStyle(4)};
  return styles[std::clamp(skin, 0, kSkinCount - 1)];
}

// ---- small helpers ----

QImage canvas(QSize size, bool alpha = false) {
  // Premultiplied ARGB; a layer starts transparent, every other picture white.
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(alpha ? Qt::transparent : Qt::white);
  return img;
}

void hints(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
}

QFont uiFont(qreal pixels, bool bold = true, bool serif = false) {
  QFont f;
  f.setFamilies(serif ? QStringList{QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")}
                      : QStringList{QStringLiteral("Noto Sans CJK SC")});
  f.setPixelSize(int(std::lround(pixels)));
  f.setWeight(bold ? QFont::Bold : QFont::Normal);
  f.setHintingPreference(QFont::PreferFullHinting);
  return f;
}

// The largest pixel size from maxPx down to minPx at which text fits width.
int fitPixels(const QString& text, qreal width, int maxPx, int minPx, bool bold = true) {
  // Measures with uiFont at each size from maxPx down to minPx + 1; minPx is answered without
  // measuring even when the text is still too wide. With 13 and 10, it tries 13, 12 and 11.
  for (int size = maxPx; size > minPx; --size)
    if (QFontMetricsF(uiFont(size, bold)).horizontalAdvance(text) <= width) return size;
  return minPx;
}

// The shadow, when valid, is drawn first at offset (by default one pixel lower), then the text
// over it; save and restore keep the caller's font and pen.
void drawText(QPainter& p, const QRectF& r, const QString& text, const QFont& font, QColor color,
              int flags = Qt::AlignCenter, QColor shadow = QColor(), QPointF offset = QPointF(0, 1)) {
  p.save();
  p.setFont(font);
  if (shadow.isValid()) {
    p.setPen(shadow);
    p.drawText(r.translated(offset), flags, text);
  }
  p.setPen(color);
  p.drawText(r, flags, text);
  p.restore();
}

// The gradient depends on y alone, so the same bands come out at any x.
QLinearGradient vertical(qreal y0, qreal y1, QColor top, QColor bottom) {
  QLinearGradient g(0, y0, 0, y1);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// A one-row fill of w pixels starting at x.
void hline(QPainter& p, int x, int w, int y, QColor c) { p.fillRect(QRect(x, y, w, 1), c); }

// A path of a rectangle with only its top corners rounded.
QPainterPath topRounded(const QRectF& r, qreal radius) {
  // Runs from the bottom-left corner up, curves into each top corner by a quadratic through the
  // corner point and closes along the straight bottom edge.
  QPainterPath path;
  path.moveTo(r.left(), r.bottom());
  path.lineTo(r.left(), r.top() + radius);
  path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
  path.lineTo(r.right() - radius, r.top());
  path.quadTo(r.right(), r.top(), r.right(), r.top() + radius);
  path.lineTo(r.right(), r.bottom());
  path.closeSubpath();
  return path;
}

// A glossy rounded face: gradient, border, a light line under the top edge.
void face(QPainter& p, const QRectF& r, qreal radius, QColor top, QColor bottom, QColor border, int gloss = 60) {
  // Callers pass rectangles on half-pixel positions so the one-pixel border falls on whole pixels.
  // The gloss covers the upper half, one pixel inside the border, fading from alpha gloss to gloss
  // / 4; a gloss of 0 draws none.
  p.save();
  p.setPen(QPen(border, 1));
  p.setBrush(vertical(r.top(), r.bottom(), top, bottom));
  p.drawRoundedRect(r, radius, radius);
  if (gloss > 0) {
    QRectF upper(r.left() + 1, r.top() + 1, r.width() - 2, r.height() / 2 - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(vertical(upper.top(), upper.bottom(), QColor(255, 255, 255, gloss), QColor(255, 255, 255, gloss / 4)));
    p.drawRoundedRect(upper, std::max<qreal>(radius - 1, 0), std::max<qreal>(radius - 1, 0));
  }
  p.restore();
}

// Small deterministic random numbers for textures.
struct Random {
  // A xorshift generator: the same seed always gives the same sequence, so textures come out alike
  // on every run.
  uint32_t state;
  explicit Random(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // Inclusive on both ends: range(40, 320) is 40 + next() % 281.
  int range(int lo, int hi) { return lo + int(next() % uint32_t(hi - lo + 1)); }
};

// Fades a premultiplied layer to nothing between x0 and x1 (and beyond).
void fadeRight(QImage& layer, int x0, int x1) {
  for (int y = 0; y < layer.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
    for (int x = std::max(0, x0); x < layer.width(); ++x) {
      const double f = x >= x1 ? 0.0 : 1.0 - double(x - x0) / double(x1 - x0);
      const QRgb c = line[x];
      line[x] = qRgba(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f), int(qAlpha(c) * f));
    }
  }
}

// ---- the banner: bands, decoration, logo, tab titles ----

// The horizontal bands of the banner (window rows); the same at every x.
void paintProfile(QPainter& p, const Style& s, int x, int w) {
  // Paints, in window rows, the menu row down to kMenuBottom, the tab row down to kBarTop, the
  // sub-section bar down to kBarBottom and the search band below it, each with its edge lines.
  // Since every band depends only on y, a strip painted at any x lines up with the banner.
  p.fillRect(QRect(x, 0, w, kMenuBottom), vertical(0, kMenuBottom, s.menuTop, s.menuBottom));
  hline(p, x, w, kMenuBottom - 1, withAlpha(s.menuLine, 200));
  p.fillRect(QRect(x, kMenuBottom, w, kBarTop - kMenuBottom), vertical(kMenuBottom, kBarTop, s.tabTop, s.tabBottom));
  hline(p, x, w, kMenuBottom, QColor(255, 255, 255, 70));
  hline(p, x, w, kBarTop - 1, s.tabLine);
  p.fillRect(QRect(x, kBarTop, w, kBarBottom - kBarTop), vertical(kBarTop, kBarBottom, s.barTop, s.barBottom));
  hline(p, x, w, kBarTop, s.barHighlight);
  hline(p, x, w, kBarBottom - 1, s.barEdge);
  // The search band is filled 400 rows deep, with its gradient ending at kBannerH.
  p.fillRect(QRect(x, kBarBottom, w, 400), vertical(kBarBottom, kBannerH, s.searchTop, s.searchBottom));
  hline(p, x, w, kBarBottom, withAlpha(s.searchLine, 160));
}

// A closed shape: up from bottom at x0, along a crest sampled every 4 pixels, then down at x1.
// Subtracting the sines raises the crest, since y grows downward; the second sine adds a smaller
// ripple of 0.4 × amp.
void wave(QPainterPath& path, qreal x0, qreal x1, qreal base, qreal amp, qreal length, qreal phase, qreal bottom) {
  path.moveTo(x0, bottom);
  for (qreal x = x0; x <= x1; x += 4)
    path.lineTo(x, base - amp * std::sin((x / length) * 2 * M_PI + phase) - amp * 0.4 * std::sin((x / length) * 5.1 + phase));
  path.lineTo(x1, bottom);
  path.closeSubpath();
}

// The spiral has 61 points over 3.4π radians, its radius growing from 0.25 r to r and its height
// squashed to 0.8. Each arc spans 0 to 180 × 16 sixteenths of a degree, the upper half of its
// ellipse, and a straight line underlines the scroll.
void cloudScroll(QPainter& p, QPointF c, qreal r, QColor color) {
  p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // a spiral with two smaller curls beside it
  QPainterPath spiral;
  for (int i = 0; i <= 60; ++i) {
    const qreal t = i / 60.0 * 3.4 * M_PI;
    const qreal rr = r * (0.25 + 0.75 * i / 60.0);
    const QPointF pt(c.x() + rr * std::cos(t), c.y() + rr * std::sin(t) * 0.8);
    if (i == 0) spiral.moveTo(pt); else spiral.lineTo(pt);
  }
  p.drawPath(spiral);
  p.drawArc(QRectF(c.x() + r * 0.8, c.y() - r * 0.2, r * 1.3, r * 1.1), 0, 180 * 16);
  p.drawArc(QRectF(c.x() - r * 2.0, c.y() - r * 0.1, r * 1.2, r * 1.0), 0, 180 * 16);
  p.drawLine(QPointF(c.x() - r * 2.2, c.y() + r * 0.45), QPointF(c.x() + r * 2.4, c.y() + r * 0.45));
}

// Five streaks a row, each starting up to 200 pixels left of the area, 40 to 320 long, light or
// dark at alpha between strength / 3 and strength. Streaks can run past the area; the caller's
// clip or the image edge cuts them.
void brushed(QPainter& p, QRect area, uint32_t seed, int strength) {
  Random rnd(seed);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    const int streaks = 5;
    for (int k = 0; k < streaks; ++k) {
      const int x = area.left() + rnd.range(-200, area.width());
      const int len = rnd.range(40, 320);
      const bool light = rnd.next() % 2;
      const int a = rnd.range(strength / 3, strength);
      hline(p, x, len, y, light ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a));
    }
  }
}

// Clipped to the tab row one pixel inside its edges, so the lines paintProfile drew at the row's
// top and bottom stay clean. Painted on a transparent layer, which drawBanner fades before use.
void decorate(QPainter& p, int skin) {
  const QRect band(0, kMenuBottom + 1, kBannerW, kBarTop - kMenuBottom - 2);
  p.setClipRect(band);
  p.setPen(Qt::NoPen);
  switch (skin) {
    case 0: {  // dunes and a low sun
      // The sun is a radial glow, fading to full transparency at radius 60 around a fixed window
      // point.
      QRadialGradient sun(QPointF(730, 62), 60);
      sun.setColorAt(0, QColor(255, 250, 220, 200));
      sun.setColorAt(0.25, QColor(255, 236, 170, 120));
      sun.setColorAt(1, QColor(255, 220, 140, 0));
      p.setBrush(sun);
      p.drawEllipse(QPointF(730, 62), 60, 60);
      // Three layers, each lower and flatter than the one before, drawn back to front down to
      // kBarTop.
      const struct { qreal base, amp, len, phase; QColor c; } dunes[] = {
          {60, 6, 330, 0.4, QColor(250, 214, 130, 150)},
          {66, 5, 230, 2.0, QColor(226, 164, 70, 170)},
          {71, 3.5, 160, 4.1, QColor(190, 124, 40, 170)},
      };
      for (const auto& d : dunes) {
        QPainterPath path;
        wave(path, 0, kBannerW, d.base, d.amp, d.len, d.phase, kBarTop);
        p.setBrush(d.c);
        p.drawPath(path);
      }
      break;
    }
    case 1: {  // auspicious cloud scrolls and a gold rule
      // Five scrolls of radius 9, then a faint gold line three rows above the bar.
      const QPointF centres[] = {{110, 40}, {300, 58}, {520, 38}, {700, 57}, {880, 40}};
      for (const QPointF& c : centres) cloudScroll(p, c, 9, QColor(255, 150, 140, 75));
      hline(p, 0, kBannerW, kBarTop - 3, QColor(240, 180, 64, 110));
      break;
    }
    case 2: {  // brushed steel, a sheen and rivets
      brushed(p, band, 7, 22);
      QLinearGradient sheen(180, band.top(), 420, band.bottom());
      sheen.setColorAt(0, QColor(255, 255, 255, 0));
      sheen.setColorAt(0.5, QColor(255, 255, 255, 34));
      sheen.setColorAt(1, QColor(255, 255, 255, 0));
      p.fillRect(band, sheen);
      // The gradient's centre sits one pixel up and left of each rivet, so it looks lit from
      // above.
      for (QPointF c : {QPointF(6, 33), QPointF(6, 66), QPointF(772, 33), QPointF(772, 66)}) {
        QRadialGradient rivet(c - QPointF(1, 1), 3.5);
        rivet.setColorAt(0, QColor(230, 234, 238));
        rivet.setColorAt(1, QColor(70, 74, 80));
        p.setBrush(rivet);
        p.drawEllipse(c, 2.6, 2.6);
      }
      break;
    }
    case 3: {  // rolling hills
      QPainterPath far, near;
      wave(far, 0, kBannerW, 60, 7, 380, 1.0, kBarTop);
      wave(near, 0, kBannerW, 67, 4, 250, 3.0, kBarTop);
      p.setBrush(QColor(150, 214, 100, 150));
      p.drawPath(far);
      p.setBrush(QColor(40, 120, 24, 120));
      p.drawPath(near);
      // A fixed seed places 40 blossoms between x 4 and 1000 and y 66 and 71; every third one,
      // from the first, is yellow.
      Random rnd(3);
      for (int i = 0; i < 40; ++i) {  // small blossoms in the grass
        const QPointF c(rnd.range(4, 1000), rnd.range(66, 71));
        p.setBrush(i % 3 ? QColor(255, 255, 255, 150) : QColor(255, 220, 80, 170));
        p.drawEllipse(c, 1.2, 1.2);
      }
      break;
    }
    default: {  // clouds drifting between the tab titles
      // Each cloud is a flat rounded base with three ellipses; simplified merges them into one
      // outline, so overlaps are not filled twice and do not darken.
      const struct { qreal x, y, w; } clouds[] = {{150, 46, 64}, {338, 40, 58}, {512, 47, 52}, {690, 41, 70}, {880, 62, 60}};
      for (const auto& c : clouds) {
        QPainterPath cloud;
        cloud.addRoundedRect(QRectF(c.x, c.y, c.w, 10), 5, 5);
        cloud.addEllipse(QPointF(c.x + c.w * 0.32, c.y + 2), c.w * 0.17, c.w * 0.15);
        cloud.addEllipse(QPointF(c.x + c.w * 0.56, c.y), c.w * 0.22, c.w * 0.19);
        cloud.addEllipse(QPointF(c.x + c.w * 0.78, c.y + 3), c.w * 0.13, c.w * 0.11);
        cloud = cloud.simplified();
        p.setBrush(vertical(c.y - c.w * 0.2, c.y + 10, QColor(255, 255, 255, 130), QColor(255, 255, 255, 50)));
        p.drawPath(cloud);
      }
      // A white haze over the last 14 rows above the bar.
      QLinearGradient haze(0, kBarTop - 14, 0, kBarTop);
      haze.setColorAt(0, QColor(255, 255, 255, 0));
      haze.setColorAt(1, QColor(255, 255, 255, 45));
      p.fillRect(QRect(0, kBarTop - 14, kBannerW, 14), haze);
      break;
    }
  }
  // Clipping is switched off again for the caller's later drawing on this painter.
  p.setClipping(false);
}

// Drawn at fixed window positions right of the tabs: a glossy badge in the accent colour, the name
// beside it and a line under both.
void drawLogo(QPainter& p, const Style& s) {
  const QRectF badge(786.5, 34.5, 44, 24);
  face(p, badge, 6, s.accent.lighter(125), s.accent.darker(125), s.logoShadow, 70);
  drawText(p, badge, QStringLiteral("PHP"), uiFont(15, true), QColor(255, 255, 255), Qt::AlignCenter,
           QColor(0, 0, 0, 90));
  drawText(p, QRectF(836, 30, 160, 32), QStringLiteral("Lumtrace"), uiFont(23, true), s.logo,
           Qt::AlignLeft | Qt::AlignVCenter, s.logoShadow, QPointF(1, 1));
  drawText(p, QRectF(787, 57, 200, 14), QStringLiteral("PHP 开发学习与资源宝库"), uiFont(11, false), s.logoSub,
           Qt::AlignLeft | Qt::AlignVCenter);
}

// tabRect gives the tab in window coordinates; visible cuts it at kBarTop, so the title centres in
// the part above the bar.
void drawTabTitle(QPainter& p, const Style& s, int skin, int tab, bool lit) {
  const QRect r = tabRect(skin, tab);
  const QRectF visible(r.left(), r.top(), r.width(), kBarTop - r.top());
  if (lit) {
    // The lit shape stands 13 pixels in from each side on skin 4 and 4 pixels on the others, and
    // runs 12 pixels past kBarTop, so its lower corners lie below the tab row.
    const qreal inset = skin == 4 ? 13 : 4;
    const QRectF shape(r.left() + inset + 0.5, r.top() + 2.5, r.width() - 2 * inset - 1, kBarTop - r.top() + 12);
    QPainterPath path = topRounded(shape, 8);
    p.save();
    p.setPen(QPen(s.litBorder, 1));
    p.setBrush(vertical(shape.top(), kBarTop, s.litTop, s.litBottom));
    p.drawPath(path);
    p.setPen(QPen(QColor(255, 255, 255, 170), 1));
    p.drawLine(QPointF(shape.left() + 6, shape.top() + 1.5), QPointF(shape.right() - 6, shape.top() + 1.5));
    p.restore();
    // The lit title sits one pixel lower and has no shadow; the plain one casts a shadow at (1,
    // 1).
    drawText(p, visible.translated(0, 1), tabTitle(tab), uiFont(16, true), s.litText, Qt::AlignCenter);
  } else {
    drawText(p, visible, tabTitle(tab), uiFont(16, true), s.tabText, Qt::AlignCenter, s.tabShadow, QPointF(1, 1));
  }
}

// ---- the sub-section bar ----

QString badgeGlyph(int tab, int label) {
  // One character for each label of each tab, with 8, 9, 9 and 7 entries; a label outside its list
  // gets an empty string and shows no glyph.
  static const QStringList glyphs[kTabCount] = {
      {"零", "进", "中", "库", "强", "战", "项", "网"},
      {"编", "函", "W", "M", "S", "范", "模", "项", "框"},
      {"技", "例", "模", "项", "函", "巧", "界", "视", "源"},
      {"学", "工", "管", "测", "娱", "游", "面"},
  };
  return label >= 0 && label < glyphs[tab].size() ? glyphs[tab].at(label) : QString();
}

// One caption size for the whole bar: the largest at which every caption
// of the tab fits its title.
int captionPixels(int tab) {
  // The smallest fitting size over the tab's captions, from 13 down to 10, with 6 pixels of
  // margin: if the captions fit at 13, 12 and 11, all of them use 11. It is measured again for
  // every title drawn.
  int size = 13;
  for (int j = 0; j < labelCount(tab); ++j)
    size = std::min(size, fitPixels(sectionTitle(tab, j), titleRect(tab, j).width() - 6, 13, 10));
  return size;
}

void drawTitleItem(QPainter& p, const Style& s, int tab, int label, bool lit) {
  // Coordinates are those of the bar image, with row 0 at kBarTop; titleRect gives the x.
  const QRect r = titleRect(tab, label);
  // Imagebar stands 10 pixels left of the window's edge: the first title's
  // content keeps to the part that shows.
  QRect content = r;
  // Clamps the content's left edge to -kImagebarLeft + 1, the first column of the bar that shows
  // in the window.
  content.setLeft(std::max(r.left(), -kImagebarLeft + 1));
  if (lit) {
    // The lit box stands 2.5 pixels in from the sides, 3.5 below the top and 4.5 above the bottom.
    const QRectF box = QRectF(r).adjusted(2.5, 3.5, -2.5, -4.5);
    p.save();
    p.setPen(QPen(s.markBorder, 1));
    p.setBrush(vertical(box.top(), box.bottom(), s.markTop, s.markBottom));
    p.drawRoundedRect(box, 6, 6);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.drawLine(QPointF(box.left() + 5, box.top() + 1.5), QPointF(box.right() - 5, box.top() + 1.5));
    p.restore();
  }
  // With radius 13 around row 21.5, the badge spans rows 8.5 to 34.5, which leaves rows 37 to 57
  // for the caption.
  const QPointF centre(content.left() + content.width() / 2.0, 21.5);
  const qreal radius = 13;
  p.save();
  QLinearGradient g(0, centre.y() - radius, 0, centre.y() + radius);
  g.setColorAt(0, lit ? s.markBadgeTop : s.badgeTop);
  g.setColorAt(1, lit ? s.markBadgeBottom : s.badgeBottom);
  p.setPen(QPen(lit ? s.markBadgeBottom.darker(140) : s.badgeRing, 1));
  p.setBrush(g);
  p.drawEllipse(centre, radius, radius);
  p.setPen(Qt::NoPen);
  // A white gloss fading over the badge's upper half.
  p.setBrush(vertical(centre.y() - radius, centre.y(), QColor(255, 255, 255, 110), QColor(255, 255, 255, 10)));
  p.drawEllipse(QRectF(centre.x() - radius + 3, centre.y() - radius + 1.5, 2 * radius - 6, radius));
  p.restore();
  const QRectF glyphBox(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  drawText(p, glyphBox, badgeGlyph(tab, label), uiFont(15, true), lit ? s.markBadgeText : s.badgeText,
           Qt::AlignCenter, QColor(0, 0, 0, 70));
  const QString caption = sectionTitle(tab, label);
  // This caption's own fit within the content width, less 4, can only lower the shared size, as
  // for a first title whose content was narrowed.
  const int size = std::min(captionPixels(tab), fitPixels(caption, content.width() - 4, 13, 10));
  // Bold CJK below 12 pixels runs its strokes together: smaller captions are
  // set in the regular weight.
  drawText(p, QRectF(content.left(), 37, content.width(), 20), caption, uiFont(size, size >= 12),
           lit ? s.markText : s.barText,
           Qt::AlignHCenter | Qt::AlignVCenter, lit ? QColor() : s.barShadow);
}

// ---- icons ----

void drawIcon(QPainter& p, Icon icon, const QRectF& r, QColor c) {
  // Icons are designed on a 16 × 16 grid: the painter moves to r's top-left corner and scales by
  // r.width() / 16, so a 14-pixel icon uses 0.875, and the 1.2 pen scales with it. Only the width
  // is used, so r is taken as square.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const qreal u = r.width() / 16.0;
  p.translate(r.topLeft());
  p.scale(u, u);
  const QColor dark = c.darker(150);
  QPen pen(dark, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(pen);
  p.setBrush(c);
  switch (icon) {
    case Icon::Gear: {
      QPainterPath gear;
      // Sixteen points every 22.5°, alternating between radius 7.2 and 5.4, give eight teeth; the
      // odd-even fill cuts the ellipse out as a hole.
      for (int i = 0; i < 16; ++i) {
        const qreal a = i * M_PI / 8;
        const qreal rr = (i % 2 == 0) ? 7.2 : 5.4;
        const QPointF pt(8 + rr * std::cos(a), 8 + rr * std::sin(a));
        if (i == 0) gear.moveTo(pt); else gear.lineTo(pt);
      }
      gear.closeSubpath();
      gear.addEllipse(QPointF(8, 8), 2.2, 2.2);
      gear.setFillRule(Qt::OddEvenFill);
      p.drawPath(gear);
      break;
    }
    case Icon::Download:
    case Icon::Upgrade: {
      const bool up = icon == Icon::Upgrade;
      QPolygonF arrow;
      // Upgrade points up and Download down; both stand over the same bar at y 14.5.
      if (up) arrow << QPointF(8, 1.5) << QPointF(14, 8) << QPointF(10.5, 8) << QPointF(10.5, 12) << QPointF(5.5, 12)
                    << QPointF(5.5, 8) << QPointF(2, 8);
      else arrow << QPointF(5.5, 1.5) << QPointF(10.5, 1.5) << QPointF(10.5, 6.5) << QPointF(14, 6.5) << QPointF(8, 12.5)
                 << QPointF(2, 6.5) << QPointF(5.5, 6.5);
      p.drawPolygon(arrow);
      p.setPen(QPen(dark, 1.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(2.5, 14.5), QPointF(13.5, 14.5));
      break;
    }
    case Icon::Start:
    case Icon::Play: {
      // Start and Play share one drawing: a filled circle with a white triangle.
      p.drawEllipse(QRectF(1, 1, 14, 14));
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      p.drawPolygon(QPolygonF() << QPointF(6.3, 4.5) << QPointF(11.8, 8) << QPointF(6.3, 11.5));
      break;
    }
    case Icon::Palette: {
      QPainterPath pal;
      // The odd-even fill makes the small ellipse a thumb hole in the palette.
      pal.addEllipse(QRectF(1, 2, 14, 12));
      pal.addEllipse(QRectF(9, 9, 3.5, 3.5));
      pal.setFillRule(Qt::OddEvenFill);
      p.drawPath(pal);
      p.setPen(Qt::NoPen);
      const QColor dots[] = {QColor(220, 40, 40), QColor(40, 160, 60), QColor(40, 100, 220), QColor(250, 200, 30)};
      const QPointF at[] = {{4.5, 6.5}, {7.5, 4.5}, {11, 5}, {4.8, 10}};
      for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(at[i], 1.4, 1.4);
      }
      break;
    }
    case Icon::User: {
      p.drawEllipse(QPointF(8, 5), 3.2, 3.2);
      QPainterPath body;
      body.moveTo(2, 15);
      body.cubicTo(2, 9, 14, 9, 14, 15);
      body.closeSubpath();
      p.drawPath(body);
      break;
    }
    case Icon::Globe: {
      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
      p.setBrush(Qt::NoBrush);
      p.setPen(QPen(QColor(255, 255, 255, 200), 1));
      p.drawEllipse(QRectF(5, 1.8, 6, 12.4));
      p.drawLine(QPointF(2, 8), QPointF(14, 8));
      p.drawLine(QPointF(3, 4.8), QPointF(13, 4.8));
      p.drawLine(QPointF(3, 11.2), QPointF(13, 11.2));
      break;
    }
    case Icon::Check: {
      p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
      p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF() << QPointF(4.5, 8.5) << QPointF(7, 11) << QPointF(11.8, 5));
      break;
    }
    case Icon::Plug: {
      p.drawRoundedRect(QRectF(2.5, 5.5, 11, 8), 2, 2);
      p.drawRect(QRectF(5, 1.5, 1.8, 4));
      p.drawRect(QRectF(9.2, 1.5, 1.8, 4));
      break;
    }
    case Icon::Book: {
      p.drawPolygon(QPolygonF() << QPointF(1, 3) << QPointF(7.6, 4.5) << QPointF(7.6, 14.5) << QPointF(1, 13));
      p.drawPolygon(QPolygonF() << QPointF(15, 3) << QPointF(8.4, 4.5) << QPointF(8.4, 14.5) << QPointF(15, 13));
      break;
    }
    case Icon::Bubble: {
      QPainterPath b;
      b.addRoundedRect(QRectF(1, 1.5, 14, 10), 3, 3);
      b.moveTo(4, 11);
      b.lineTo(3.5, 15);
      b.lineTo(8, 11);
      p.drawPath(b.simplified());
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::white);
      for (qreal x : {4.8, 8.0, 11.2}) p.drawEllipse(QPointF(x, 6.5), 1.1, 1.1);
      break;
    }
    case Icon::Star: {
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = i % 2 ? 3.0 : 7.2;
        star << QPointF(8 + rr * std::cos(a), 8.6 + rr * std::sin(a));
      }
      p.drawPolygon(star);
      break;
    }
    case Icon::Question:
    case Icon::Info:
    case Icon::Coin: {
      p.drawEllipse(QRectF(1, 1, 14, 14));
      // The 11-pixel font is in grid units as well, so on a 14-pixel icon the glyph comes out near
      // 9.6 pixels.
      const QString glyph = icon == Icon::Question ? QStringLiteral("?") : icon == Icon::Info ? QStringLiteral("i")
                                                                                             : QStringLiteral("¥");
      QFont f = uiFont(11, true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(QRectF(1, 1, 14, 14), Qt::AlignCenter, glyph);
      break;
    }
    case Icon::Note: {
      QPolygonF page;
      // A white page with its top-right corner cut, and three lines in the icon's colour.
      page << QPointF(2.5, 1.5) << QPointF(10.5, 1.5) << QPointF(13.5, 4.5) << QPointF(13.5, 14.5) << QPointF(2.5, 14.5);
      p.setBrush(QColor(255, 255, 255));
      p.drawPolygon(page);
      p.setPen(QPen(c, 1.2));
      for (qreal y : {6.0, 8.5, 11.0}) p.drawLine(QPointF(4.5, y), QPointF(11.5, y));
      break;
    }
  }
  p.restore();
}

// Six icons; the index is clamped, so 7 gives Download and −1 gives Note.
Icon toolIcon(int index) {
  static const Icon icons[] = {Icon::Note, Icon::Book, Icon::Play, Icon::Check, Icon::Star, Icon::Download};
  return icons[std::clamp(index, 0, 5)];
}

// The last return is reached only for a value outside the listed cases.
QColor iconColor(Icon icon) {
  switch (icon) {
    case Icon::Gear: return QColor(110, 124, 140);
    case Icon::Download: return QColor(40, 150, 70);
    case Icon::Upgrade: return QColor(30, 120, 210);
    case Icon::Start:
    case Icon::Play: return QColor(230, 110, 20);
    case Icon::Palette: return QColor(236, 200, 150);
    case Icon::User: return QColor(60, 120, 200);
    case Icon::Globe: return QColor(30, 140, 200);
    case Icon::Check: return QColor(50, 160, 80);
    case Icon::Plug: return QColor(150, 100, 200);
    case Icon::Book: return QColor(200, 80, 60);
    case Icon::Bubble: return QColor(70, 150, 220);
    case Icon::Star: return QColor(245, 180, 30);
    case Icon::Question: return QColor(50, 110, 210);
    case Icon::Coin: return QColor(220, 160, 20);
    case Icon::Note: return QColor(90, 110, 140);
    case Icon::Info: return QColor(40, 140, 190);
  }
  return QColor(90, 110, 140);
}

// The icon column's colour, shared by the menu panel, the entry bar and the menu icons, so an icon
// blends with the column it lies on.
constexpr QColor kIconColumn(211, 216, 223);

}  // namespace

// ---- menu data ----

namespace {
// The icon beside each menu entry.
Icon menuIcon(int entry) {
  // Indexed by menu entry number 0 to 40; any other number gets Info.
  static const Icon icons[] = {
      Icon::Gear,     Icon::Download, Icon::Upgrade, Icon::Start,    Icon::Palette, Icon::User,     Icon::Bubble,   // 0-6
      Icon::Info,     Icon::Info,     Icon::Info,    Icon::Info,                                                      // 7-10
      Icon::Question, Icon::Play,     Icon::Question, Icon::Bubble,  Icon::Info,                                      // 11-15
      Icon::Globe,    Icon::User,     Icon::Check,   Icon::Gear,     Icon::Plug,    Icon::Book,                       // 16-21
      Icon::Bubble,   Icon::User,     Icon::Gear,    Icon::Star,     Icon::Book,    Icon::Plug,                       // 22-27
      Icon::Question, Icon::Coin,     Icon::Note,    Icon::Bubble,   Icon::Star,    Icon::Coin,     Icon::User,     // 28-34
      Icon::Upgrade,  Icon::Download, Icon::Download, Icon::Star,    Icon::Plug,    Icon::Book,                       // 35-40
  };
  return entry >= 0 && entry < int(std::size(icons)) ? icons[entry] : Icon::Info;
}
}  // namespace

// Built once from frame::menuPanels, with the control name taken as Latin-1, and each entry's
// number and top carried over with its icon. The vector lives until the program ends, so
// references into it stay valid.
const std::vector<MenuPanel>& menuPanels() {
  static const std::vector<MenuPanel> panels = [] {
    std::vector<MenuPanel> out;
    for (const frame::MenuPanelPlace& p : frame::menuPanels()) {
      MenuPanel m{QString::fromLatin1(p.control), p.width, p.height, {}};
      for (const frame::MenuEntryPlace& e : p.entries) m.entries.push_back({e.entry, e.top, menuIcon(e.entry)});
      out.push_back(m);
    }
    return out;
  }();
  return panels;
}

// A linear search over every panel that answers the first matching entry, or null when none has
// that number.
const MenuEntry* menuEntry(int entry) {
  for (const auto& panel : menuPanels())
    for (const auto& e : panel.entries)
      if (e.entry == entry) return &e;
  return nullptr;
}

// ---- pictures ----

QImage drawBanner(int skin, int litTab) {
  // Order matters: the bands first, then the faded decoration layer, then the logo and tab titles
  // on top. A litTab matching no tab, such as −1, lights none.
  const Style& s = style(skin);
  QImage img = canvas({kBannerW, kBannerH});
  QPainter p(&img);
  hints(p);
  paintProfile(p, s, 0, kBannerW);
  // Decoration goes on its own transparent layer so fadeRight fades only the decoration and not
  // the bands under it; the inner scope ends painter d before the layer is faded.
  QImage deco = canvas({kBannerW, kBannerH}, true);
  {
    QPainter d(&deco);
    hints(d);
    decorate(d, skin);
  }
  // Right of x = 1009 the window shows 702 stretched: the decoration is gone
  // by then, so the two meet without a seam.
  fadeRight(deco, 930, 1004);
  p.drawImage(0, 0, deco);
  drawLogo(p, s);
  for (int t = 0; t < kTabCount; ++t) drawTabTitle(p, s, skin, t, t == litTab);
  return img;
}

// Bands only, at any width; fills need no render hints.
QImage drawStrip(int skin, QSize size) {
  QImage img = canvas(size);
  QPainter p(&img);
  paintProfile(p, style(skin), 0, size.width());
  return img;
}

// The whole banner is drawn with this tab lit and the tab cut out, so the piece's edges match the
// plain banner.
QImage drawTab(int skin, int tab) { return drawBanner(skin, tab).copy(tabRect(skin, tab)); }

// Tabs 0 and 3 get a 1080-pixel bar, the others 1040. The image holds the rows kBarTop to
// kBarBottom inclusive, painted through a shift of -kBarTop; a lit index matching no label lights
// none.
QImage drawSubBar(int skin, int tab, int lit) {
  const Style& s = style(skin);
  const int width = tab == 0 || tab == 3 ? 1080 : 1040;
  QImage img = canvas({width, kBarBottom - kBarTop + 1});
  QPainter p(&img);
  hints(p);
  p.save();
  p.translate(0, -kBarTop);
  paintProfile(p, s, 0, width);
  p.restore();
  // Skin 2's bar gets a brushed texture on every row but the first and last, with seed 11 + tab,
  // so each tab's texture differs.
  if (skin == 2) {
    QImage texture = canvas({width, kBarBottom - kBarTop - 2}, true);
    {
      QPainter t(&texture);
      brushed(t, texture.rect(), 11 + tab, 16);
    }
    // The visible bar ends at x = 1023, where 702 carries on plain.
    fadeRight(texture, 960, 1015);
    p.drawImage(0, 1, texture);
  }
  // Left of each title after the first, a dark and a light one-pixel line form a groove over rows
  // 12 to 51.
  for (int j = 1; j < labelCount(tab); ++j) {
    const int x = titleRect(tab, j).left() - 1;
    p.fillRect(QRect(x, 12, 1, 40), withAlpha(s.groove, 150));
    p.fillRect(QRect(x + 1, 12, 1, 40), QColor(255, 255, 255, 55));
  }
  for (int j = 0; j < labelCount(tab); ++j) drawTitleItem(p, s, tab, j, j == lit);
  return img;
}

QImage drawTitle(int skin, int tab, int label) {
  // The marker Image3 stands one pixel below the bar's top.
  const QRect r = titleRect(tab, label);
  // r.left() is in bar coordinates like the bar image, so the same rectangle cuts the piece.
  return drawSubBar(skin, tab, label).copy(r.left(), 1, r.width(), r.height());
}

// Skin-coloured page toolbar: a flat toolMid ground, a 14-row gradient into it, two light lines at
// the top and a dark line at the bottom.
QImage drawPageToolbar(int skin, QSize size) {
  const Style& s = style(skin);
  QImage img = canvas(size);
  QPainter p(&img);
  const int w = size.width();
  const int h = size.height();
  // A glossy top, then the flat colour that the check boxes on the toolbar
  // carry as their background.
  p.fillRect(QRect(0, 0, w, h), s.toolMid);
  p.fillRect(QRect(0, 0, w, 14), vertical(0, 14, s.toolTop, s.toolMid));
  hline(p, 0, w, 0, s.toolLine);
  hline(p, 0, w, 1, QColor(255, 255, 255, 60));
  hline(p, 0, w, h - 1, QColor(0, 0, 0, 140));
  return img;
}

// The bottom bar: a vertical gradient with a coloured top line, a light second row and a dark last
// row.
QImage drawBottomBar(int skin, QSize size) {
  const Style& s = style(skin);
  QImage img = canvas(size);
  QPainter p(&img);
  const int w = size.width();
  p.fillRect(img.rect(), vertical(0, size.height(), s.bottomTop, s.bottomBottom));
  hline(p, 0, w, 0, s.bottomLine);
  hline(p, 0, w, 1, QColor(255, 255, 255, 50));
  hline(p, 0, w, size.height() - 1, QColor(0, 0, 0, 120));
  return img;
}

QImage drawFiller(int skin, int number, QSize size) {
  // 7031 carries on the page toolbar for skins 1 to 4; skin 0 shows it at
  // the end of the bottom bar, as every skin does with 7041.
  const bool pageToolbar = number == 7031 && skin != 0;
  // The bar is drawn 34 rows high at the target width and then stretched to the target size,
  // ignoring aspect, so a 40-row filler shows the same bands taller.
  const QSize full(size.width(), 34);
  const QImage bar = pageToolbar ? drawPageToolbar(skin, full) : drawBottomBar(skin, full);
  return bar.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The light grey ground shows at the rounded corners.
QImage drawPaneButton(int skin, QSize size) {
  const Style& s = style(skin);
  QImage img = canvas(size);
  img.fill(QColor(240, 240, 240));
  QPainter p(&img);
  hints(p);
  face(p, QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, s.faceTop, s.faceBottom, s.faceBorder, 70);
  return img;
}

// The corners show the skin's faceBack colour.
QImage drawSearchButton(int skin, QSize size) {
  const Style& s = style(skin);
  QImage img = canvas(size);
  img.fill(s.faceBack);
  QPainter p(&img);
  hints(p);
  face(p, QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 5, s.faceTop, s.faceBottom, s.faceBorder, 80);
  return img;
}

QImage drawToolButton(int skin, int index, bool hover, QSize size, const QString& text) {
  const Style& s = style(skin);
  // The ground is the bottom bar from row 4 down, so a button placed 4 rows below the bar's top
  // matches it; the preview places its buttons at bottom − 30 over a bar at bottom − 34.
  QImage img = drawBottomBar(skin, {size.width(), 34}).copy(0, 4, size.width(), size.height());
  QPainter p(&img);
  hints(p);
  const QRectF pill(1.5, 1.5, size.width() - 3, size.height() - 3);
  face(p, pill, 5, hover ? s.hotTop : s.btnTop, hover ? s.hotBottom : s.btnBottom, hover ? s.hotBorder : s.btnBorder,
       hover ? 90 : 55);
  const Icon icon = toolIcon(index);
  // The icon is 14 pixels at x 6, centred in height; plain buttons lighten it to 115 %, while
  // hover keeps it as is.
  drawIcon(p, icon, QRectF(6, (size.height() - 14) / 2.0, 14, 14), iconColor(icon).lighter(hover ? 100 : 115));
  const QColor color = hover ? s.hotText : s.btnText;
  // The text fits the width less 28 at 12 down to 10 pixels and centres from x 23, right of the
  // icon.
  const int px = fitPixels(text, size.width() - 28, 12, 10);
  drawText(p, QRectF(23, 0, size.width() - 26, size.height()), text, uiFont(px, true), color, Qt::AlignCenter,
           hover ? QColor() : QColor(0, 0, 0, 90));
  return img;
}

// The same for every skin: warm colours on hover, cool ones otherwise, on a light grey ground.
QImage drawBigButton(bool hover, QSize size) {
  QImage img = canvas(size);
  img.fill(QColor(240, 240, 240));
  QPainter p(&img);
  hints(p);
  const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
  if (hover) face(p, r, 5, QColor(255, 248, 228), QColor(255, 208, 122), QColor(206, 146, 40), 110);
  else face(p, r, 5, QColor(246, 250, 254), QColor(208, 224, 240), QColor(132, 162, 196), 110);
  return img;
}

// A fixed blue glossy face for the highlighted menu entry.
QImage drawMenuHighlight(QSize size) {
  QImage img = canvas(size);
  QPainter p(&img);
  hints(p);
  img.fill(QColor(96, 126, 160));
  face(p, QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, QColor(122, 154, 192), QColor(74, 106, 144),
       QColor(44, 70, 104), 60);
  return img;
}

QImage drawMenuEntryBar(QSize size) {
  // The bar stands 2 pixels inside the panel: its first 21 pixels lie on the
  // icon column and keep its colour, so an icon over the bar sits on the
  // colour it was drawn on.
  QImage img = canvas(size);
  img.fill(QColor(236, 236, 236));
  QPainter p(&img);
  hints(p);
  // The 21-pixel column and its one-pixel line come before a face from x 23.5 to the right edge.
  p.fillRect(QRect(0, 0, 21, size.height()), kIconColumn);
  p.fillRect(QRect(21, 0, 1, size.height()), QColor(190, 196, 204));
  face(p, QRectF(23.5, 0.5, size.width() - 24, size.height() - 1), 3, QColor(232, 242, 253), QColor(186, 214, 245),
       QColor(124, 166, 216), 90);
  return img;
}

// A fixed-colour panel with a 23-pixel icon column, a separator line, a grey border and a 2-row
// dark top.
QImage drawMenuPanel(int panel, QSize size) {
  QImage img = canvas(size);
  QPainter p(&img);
  const int w = size.width();
  const int h = size.height();
  p.fillRect(img.rect(), vertical(0, h, QColor(250, 250, 250), QColor(224, 224, 224)));
  p.fillRect(QRect(0, 0, 23, h), kIconColumn);
  p.fillRect(QRect(23, 0, 1, h), QColor(190, 196, 204));
  p.setPen(QColor(140, 150, 162));
  p.drawRect(QRect(0, 0, w - 1, h - 1));
  p.fillRect(QRect(0, 0, w, 2), QColor(74, 106, 144));
  // A separator between the entry groups, where two captions stand far apart.
  const auto& panels = menuPanels();
  if (panel >= 0 && panel < int(panels.size())) {
    const auto& entries = panels[panel].entries;
    for (size_t i = 1; i < entries.size(); ++i) {
      const int a = entries[i - 1].topTwips;
      const int b = entries[i].topTwips;
      // Only gaps of more than 400 between entry tops count as group breaks, and a negative top is
      // skipped. For tops 300 and 1200, y = (300 + 225 + 1200) / 2 / 15 = 57.5, rounded to 58. An
      // unknown panel number draws no separators.
      if (a < 0 || b < 0 || b - a <= 400) continue;
      const int y = int(std::lround((a + 225 + b) / 2.0 / 15.0));
      p.fillRect(QRect(28, y, w - 34, 1), QColor(176, 182, 190));
      p.fillRect(QRect(28, y + 1, w - 34, 1), QColor(255, 255, 255));
    }
  }
  return img;
}

// An entry missing from every panel gets the Info icon.
QImage drawMenuIcon(int entry, QSize size) {
  QImage img = canvas(size);
  img.fill(kIconColumn);
  QPainter p(&img);
  hints(p);
  const MenuEntry* e = menuEntry(entry);
  const Icon icon = e ? e->icon : Icon::Info;
  drawIcon(p, icon, QRectF(0, 0, size.width(), size.height()), iconColor(icon));
  return img;
}

// Items 0 to 7 have their own drawings; any other number gets the Book icon.
QImage drawToolbarIcon(int item, QSize size) {
  QImage img = canvas(size);
  // On the button face that the hover frame under it is filled with.
  img.fill(QColor(240, 240, 240));
  QPainter p(&img);
  hints(p);
  const QRectF r(0, 0, size.width(), size.height());
  const qreal u = r.width() / 16.0;
  const QColor blue(30, 120, 210);
  const QColor dark = blue.darker(150);
  // Scales to the 16-unit grid without a shift, which is right because r starts at (0, 0).
  auto shapes = [&](const std::function<void()>& draw) {
    p.save();
    p.scale(u, u);
    p.setPen(QPen(dark, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(blue);
    draw();
    p.restore();
  };
  switch (item) {
    case 0:  // back
      shapes([&] { p.drawPolygon(QPolygonF() << QPointF(1.5, 8) << QPointF(8, 2) << QPointF(8, 5.5) << QPointF(14.5, 5.5)
                                             << QPointF(14.5, 10.5) << QPointF(8, 10.5) << QPointF(8, 14)); });
      break;
    case 1:  // forward
      shapes([&] { p.drawPolygon(QPolygonF() << QPointF(14.5, 8) << QPointF(8, 2) << QPointF(8, 5.5) << QPointF(1.5, 5.5)
                                             << QPointF(1.5, 10.5) << QPointF(8, 10.5) << QPointF(8, 14)); });
      break;
    case 2:  // copy: two sheets
      shapes([&] {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 9, 10));
        p.drawRect(QRectF(5.5, 4.5, 9, 10));
      });
      break;
    case 3: drawIcon(p, Icon::Star, r, iconColor(Icon::Star)); break;
    case 4:  // search: a magnifier
      shapes([&] {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        p.setPen(QPen(dark, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
      });
      break;
    case 5: drawIcon(p, Icon::Note, r, iconColor(Icon::Note)); break;
    case 6: drawIcon(p, Icon::Upgrade, r, iconColor(Icon::Upgrade)); break;
    case 7:  // the pane toggle: two panes
      shapes([&] {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setBrush(blue);
        p.drawRect(QRectF(1.5, 2.5, 4.5, 11));
      });
      break;
    default: drawIcon(p, Icon::Book, r, iconColor(Icon::Book)); break;
  }
  return img;
}

// ---- the preview: the main window in miniature ----

QImage drawPreview(int skin, QSize size) {
  // The whole window is composed at full size, kBannerW × 762, and scaled down at the end, so
  // every piece is drawn with the same code as the real pictures.
  const Style& s = style(skin);
  const int W = kBannerW;
  const int H = 762;
  QImage win = canvas({W, H});
  QPainter p(&win);
  hints(p);
  // banner with the third tab lit, as the window starts
  p.drawImage(0, 0, drawBanner(skin, 2));
  // The sub-section bar, with label 1 lit, is placed at kImagebarLeft and cut to W − kImagebarLeft
  // columns, one row short of the full bar.
  p.drawImage(kImagebarLeft, kBarTop, drawSubBar(skin, 2, 1).copy(0, 0, W - kImagebarLeft, kBarBottom - kBarTop - 1));
  // menu titles
  const QStringList menus = {"系统(X)", "升级(S)", "Taverin网(M)", "论坛(L)", "帮助(H)"};
  const int menuX[] = {24, 90, 156, 238, 310};
  for (int i = 0; i < menus.size(); ++i)
    drawText(p, QRectF(menuX[i], 3, 80, 20), menus[i], uiFont(12, false), s.menuText, Qt::AlignLeft | Qt::AlignVCenter);
  // search row
  const int sy = kBarBottom + 6;
  auto label = [&](int x, const QString& t) {
    drawText(p, QRectF(x, sy, 70, 22), t, uiFont(12, false), s.searchText, Qt::AlignLeft | Qt::AlignVCenter);
  };
  auto box = [&](int x, int w, const QString& t) {
    p.setPen(QColor(120, 120, 120));
    p.setBrush(s.searchBox);
    p.drawRect(QRectF(x + 0.5, sy + 0.5, w, 21));
    drawText(p, QRectF(x + 5, sy, w - 20, 22), t, uiFont(12, false), QColor(0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter);
    p.fillRect(QRect(x + w - 16, sy + 2, 15, 19), QColor(225, 225, 225));
  };
  label(10, "查询位置：");
  box(80, 130, "所有内容");
  label(222, "查询文字：");
  box(292, 190, "");
  const QImage button = drawSearchButton(skin, {67, 22});
  for (int i = 0; i < 2; ++i) {
    p.drawImage(494 + i * 74, sy, button);
    drawText(p, QRectF(494 + i * 74, sy, 67, 22), i ? "高级" : "搜索", uiFont(12, true), QColor(0, 0, 0));
  }
  p.fillRect(QRect(646, sy, 270, 22), s.searchBox);
  drawText(p, QRectF(652, sy, 260, 22), "设置查询范围   ○标题查询  ◉全文查询", uiFont(12, false), QColor(0, 0, 0),
           Qt::AlignLeft | Qt::AlignVCenter);
  // navigation pane
  const int top = 166;
  const int bottom = H - 24;
  const int split = 250;
  p.fillRect(QRect(0, top, W, bottom - top), QColor(255, 255, 255));
  p.fillRect(QRect(2, top + 2, split - 4, 26), vertical(top, top + 26, s.badgeTop, s.badgeBottom));
  drawText(p, QRectF(10, top + 2, split - 20, 26), "实例资源库", uiFont(14, true), QColor(255, 255, 255),
           Qt::AlignLeft | Qt::AlignVCenter, QColor(0, 0, 0, 80));
  p.fillRect(QRect(2, top + 30, split - 4, bottom - top - 64), QColor(255, 255, 255));
  p.setPen(QColor(160, 160, 160));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRect(2, top + 30, split - 5, bottom - top - 64));
  // A seed of skin + 40 varies the tree's bar lengths from skin to skin while keeping each skin's
  // preview the same on every run.
  Random rnd(skin + 40);
  for (int i = 0; i < 22; ++i) {
    // Row 0 is the root, every fifth row is indented once and the others twice; rows stop before y
    // passes bottom − 50.
    const int depth = i == 0 ? 0 : (i % 5 == 0 ? 1 : 2);
    const int y = top + 40 + i * 22;
    if (y > bottom - 50) break;
    const int x = 12 + depth * 16;
    p.fillRect(QRect(x, y + 4, 12, 12), depth < 2 ? s.badgeTop : QColor(140, 160, 190));
    // Row 2's bar is drawn in the marked-title border colour.
    p.fillRect(QRect(x + 18, y + 7, rnd.range(60, 150), 6), i == 2 ? s.markBorder : QColor(150, 150, 150));
  }
  const QImage paneButton = drawSearchButton(skin, {split - 10, 26});
  p.drawImage(5, bottom - 31, paneButton);
  drawText(p, QRectF(5, bottom - 31, split - 10, 26), "自动执行", uiFont(12, true), QColor(0, 0, 0));
  // splitter and content pane
  p.fillRect(QRect(split, top, 6, bottom - top), QColor(212, 208, 200));
  const int cx = split + 6;
  const QImage toolbar = drawPageToolbar(skin, {W - cx, 34});
  p.fillRect(QRect(cx, top, W - cx, 38), QColor(0, 0, 0));
  p.drawImage(cx, top, toolbar);
  for (int i = 0; i < 9; ++i) {
    p.fillRect(QRect(cx + 12 + i * 58, top + 10, 14, 14), QColor(255, 255, 255, 200));
    p.fillRect(QRect(cx + 30 + i * 58, top + 14, 24, 6), QColor(255, 255, 255, 170));
  }
  Picture start;
  start.file = QStringLiteral("901.jpg");
  start.size = QSize(760, 480);
  const QImage startPicture = drawStartPicture(start);
  const QRect page(cx, top + 38, W - cx, bottom - top - 38 - 34);
  p.fillRect(page, QColor(255, 255, 255));
  // The start picture keeps its 760 × 480 shape at the page width, less the two-pixel border: a
  // page 760 wide gets 478 rows.
  p.drawImage(QRect(page.left() + 1, page.top() + 1, page.width() - 2, page.width() * 480 / 760 - 2), startPicture);
  const QImage bar = drawBottomBar(skin, {W - cx, 34});
  p.drawImage(cx, bottom - 34, bar);
  for (int i = 3; i < 5; ++i)
    p.drawImage(cx + 8 + (i - 3) * 94, bottom - 30,
                drawToolButton(skin == 0 ? 1 : skin, i, false, {88, 26}, i == 3 ? "能力测试" : "编程人生"));
  // status line
  p.fillRect(QRect(0, bottom, W, H - bottom), QColor(236, 233, 216));
  p.fillRect(QRect(0, bottom, W, 1), QColor(180, 176, 160));
  // The painter is ended before the window is scaled.
  p.end();

  // The skin name is added after scaling, so its ribbon stays sharp: text width plus 24, 8 pixels
  // in from the right and 36 up from the bottom.
  QImage out = win.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter q(&out);
  hints(q);
  const QString name = skinName(skin);
  const QFont font = uiFont(15, true);
  const qreal tw = QFontMetricsF(font).horizontalAdvance(name) + 24;
  const QRectF ribbon(size.width() - tw - 8, size.height() - 36, tw, 26);
  q.setPen(QPen(QColor(255, 255, 255, 200), 1));
  q.setBrush(QColor(0, 0, 0, 150));
  q.drawRoundedRect(ribbon, 6, 6);
  drawText(q, ribbon, name, font, QColor(255, 255, 255));
  return out;
}

// ---- start and placeholder pictures ----

namespace {

// A vertical gradient, then three white glows of radius 35 % of the width, at 15 %, 50 % and 85 %
// across, alternating near the top (10 %) and near the bottom (90 %).
void softBackground(QPainter& p, QSize size, QColor top, QColor bottom) {
  p.fillRect(QRect(QPoint(0, 0), size), vertical(0, size.height(), top, bottom));
  // broad soft rings for depth
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 3; ++i) {
    QRadialGradient g(QPointF(size.width() * (0.15 + 0.35 * i), size.height() * (i % 2 ? 0.9 : 0.1)),
                      size.width() * 0.35);
    g.setColorAt(0, QColor(255, 255, 255, 60));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(g);
    p.drawRect(QRect(QPoint(0, 0), size));
  }
}

// A white rounded card with a 6-pixel accent stripe on its left, a title at the top and one line
// of text below.
void card(QPainter& p, const QRectF& r, QColor accent, const QString& title, const QString& line) {
  p.save();
  p.setPen(QPen(QColor(200, 210, 222), 1));
  p.setBrush(QColor(255, 255, 255, 235));
  p.drawRoundedRect(r, 8, 8);
  p.setPen(Qt::NoPen);
  p.setBrush(accent);
  p.drawRoundedRect(QRectF(r.left(), r.top(), 6, r.height()), 3, 3);
  p.restore();
  drawText(p, QRectF(r.left() + 16, r.top() + 8, r.width() - 24, 26), title, uiFont(17, true), accent.darker(130),
           Qt::AlignLeft | Qt::AlignVCenter);
  drawText(p, QRectF(r.left() + 16, r.top() + 36, r.width() - 24, 22), line, uiFont(13, false), QColor(70, 78, 90),
           Qt::AlignLeft | Qt::AlignVCenter);
}

// Every measure scales with scale: at 1.0 the badge is 64 × 36 and the name 36 pixels high.
void productMark(QPainter& p, QPointF at, qreal scale, QColor text) {
  const QRectF badge(at.x(), at.y(), 64 * scale, 36 * scale);
  face(p, badge, 8 * scale, QColor(255, 170, 70), QColor(224, 100, 20), QColor(170, 70, 10), 80);
  drawText(p, badge, QStringLiteral("PHP"), uiFont(22 * scale, true), QColor(255, 255, 255), Qt::AlignCenter,
           QColor(0, 0, 0, 80));
  drawText(p, QRectF(badge.right() + 10 * scale, at.y() - 6 * scale, 300 * scale, 48 * scale), QStringLiteral("Lumtrace"),
           uiFont(36 * scale, true), text, Qt::AlignLeft | Qt::AlignVCenter);
}

// A placeholder: a large emblem, a headline and a line of help.
QImage placeholder(QSize size, QColor top, QColor bottom, QColor accent, Icon icon, const QString& headline,
                   const QString& help) {
  // The emblem, headline and help sit at fixed rows, 112, 190 and 234, whatever the height; the
  // small mark goes 176 pixels from the right and 34 from the bottom.
  QImage img = canvas(size);
  QPainter p(&img);
  hints(p);
  softBackground(p, size, top, bottom);
  const qreal cx = size.width() / 2.0;
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 170));
  p.drawEllipse(QPointF(cx, 112), 62, 62);
  drawIcon(p, icon, QRectF(cx - 40, 72, 80, 80), accent);
  drawText(p, QRectF(20, 190, size.width() - 40, 40), headline, uiFont(24, true), accent.darker(160));
  drawText(p, QRectF(20, 234, size.width() - 40, 28), help, uiFont(14, false), QColor(70, 78, 90));
  productMark(p, QPointF(size.width() - 176, size.height() - 34), 0.42, QColor(90, 100, 116));
  return img;
}

}  // namespace

// Exact names choose among four placeholders; any other file name gets the start picture.
QImage drawStartPicture(const Picture& picture) {
  const QString& file = picture.file;
  if (file == QLatin1String("555.jpg"))
    return placeholder(picture.size, QColor(246, 250, 255), QColor(214, 230, 246), QColor(52, 120, 196), Icon::Book,
                       QStringLiteral("请在左侧目录中选择要查看的内容"),
                       QStringLiteral("单击目录中的条目，内容即显示在这里"));
  if (file == QLatin1String("001.jpg"))
    return placeholder(picture.size, QColor(250, 252, 246), QColor(224, 238, 214), QColor(60, 146, 70), Icon::Plug,
                       QStringLiteral("请在左侧列表中选择项目"), QStringLiteral("选中的项目将在这里显示"));
  if (file == QLatin1String("701.jpg"))
    return placeholder(picture.size, QColor(255, 251, 242), QColor(250, 228, 196), QColor(214, 110, 20), Icon::Check,
                       QStringLiteral("能力测试"),
                       QStringLiteral("单击“开始测试”按钮开始答题，每次测试 10 道题"));
  if (file == QLatin1String("0000001.jpg"))
    return placeholder(picture.size, QColor(247, 246, 255), QColor(224, 220, 246), QColor(110, 84, 200), Icon::Play,
                       QStringLiteral("影音文件已交给播放器播放"), QStringLiteral("请在播放器中观看或收听"));

  // 901.jpg, the start picture
  const QSize size = picture.size;
  QImage img = canvas(size);
  QPainter p(&img);
  hints(p);
  softBackground(p, size, QColor(250, 252, 255), QColor(212, 226, 242));
  // A 150-row title band with an orange line under it.
  p.fillRect(QRect(0, 0, size.width(), 150), vertical(0, 150, QColor(38, 84, 150), QColor(60, 120, 190)));
  p.setPen(Qt::NoPen);
  for (int i = 0; i < 6; ++i) {  // light arcs over the title band
    p.setBrush(QColor(255, 255, 255, 12 + i * 3));
    p.drawEllipse(QPointF(size.width() - 60 - i * 40, 160 + i * 10), 260 - i * 20, 120);
  }
  p.fillRect(QRect(0, 148, size.width(), 3), QColor(255, 160, 60));
  productMark(p, QPointF(40, 40), 1.0, QColor(255, 255, 255));
  drawText(p, QRectF(42, 90, 600, 36), QStringLiteral("欢迎使用 PHP 开发学习与资源宝库"), uiFont(20, false),
           QColor(228, 240, 255), Qt::AlignLeft | Qt::AlignVCenter);
  // Two columns with 40-pixel margins and a 20-pixel gap: a width of 760 gives (760 − 100) / 2 =
  // 330 each.
  const qreal cw = (size.width() - 40 * 2 - 20) / 2.0;
  card(p, QRectF(40, 176, cw, 66), QColor(214, 110, 20), tabTitle(0), QStringLiteral("从零开始，八个阶段循序渐进"));
  card(p, QRectF(60 + cw, 176, cw, 66), QColor(196, 40, 60), tabTitle(1), QStringLiteral("九门课堂，系统学习 PHP 编程"));
  card(p, QRectF(40, 256, cw, 66), QColor(40, 110, 190), tabTitle(2),
       QStringLiteral("技术、实例、模块、项目、源码……"));
  card(p, QRectF(60 + cw, 256, cw, 66), QColor(50, 140, 70), tabTitle(3), QStringLiteral("学习、工具、测试等七类插件"));
  drawText(p, QRectF(40, 344, size.width() - 80, 30), QStringLiteral("请单击上方的栏目，再从左侧目录中选择要学习的内容"),
           uiFont(15, true), QColor(40, 60, 90));
  drawText(p, QRectF(40, 376, size.width() - 80, 26),
           QStringLiteral("可在“系统”菜单的“个性设置”中更换界面皮肤"), uiFont(13, false), QColor(90, 100, 116));
  return img;
}

}  // namespace skinrender::detail
