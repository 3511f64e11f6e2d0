/*
 * Draws mock-up pictures: interface screens described by an InterfaceSpec, contact sheets of other
 * pictures, and numbered step diagrams. drawInterface paints a pale accent background and a
 * browser frame, or a plain box for the palette, buttons and icons screens. It then clips to the
 * page and looks the screen name up in a name-to-painter map. Each painter gets a Screen bundling
 * the QPainter, the spec and the page rectangle. Screens are built from shared pieces (boxes,
 * fields, buttons, 24 × 24 path icons, sidebars, tables, charts) and use built-in lists when
 * spec.items is empty. An unknown name leaves the framed page blank.
 */
#include "mediamaker/pictures.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "mediamaker/paint.h"

namespace mediamaker {

namespace {

// Text, muted text, divider and panel colours that every screen shares, whatever accent the spec
// gives.
const QColor kInk(40, 46, 56);
const QColor kMuted(120, 128, 140);
const QColor kLine(214, 219, 226);
const QColor kPanel(246, 248, 251);

// QColor::darker divides brightness by f/100, so the default 130 leaves about 77 %. pale mixes
// toward white, and 0.88 keeps 12 % of the colour.
QColor darker(QColor c, int f = 130) { return c.darker(f); }
QColor pale(QColor c, qreal t = 0.88) { return mix(c, Qt::white, t); }

// Answers the fallback when the list is too short or that entry is empty, so a spec can override
// only some of the labels.
QString item(const QStringList& items, int i, const QString& fallback) {
  return i < items.size() && !items[i].isEmpty() ? items[i] : fallback;
}

// A rounded box with an optional border.
void box(QPainter& p, const QRectF& r, QColor fill, QColor border = QColor(), qreal radius = 4) {
  // save/restore keep the caller's pen and brush. A default-constructed, invalid border colour
  // means no outline at all.
  p.save();
  p.setPen(border.isValid() ? QPen(border, 1) : Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(r, radius, radius);
  p.restore();
}

// Grey bars standing for running text.
void textBars(QPainter& p, QRectF r, int lines, QColor colour = QColor(222, 226, 232), qreal height = 7) {
  // Rows sit 2.1 bar heights apart and stop once a bar would cross the bottom, allowing half a
  // pixel of slack. Widths come from (i*7)%3: rows 0, 1 and 2 are 90 %, 95 % and 100 % wide, and
  // the last requested row is 60 %. With height 7, rows start at 0, 14.7 and 29.4. When the box
  // cuts the list short, the short row is not drawn.
  const qreal gap = height * 2.1;
  for (int i = 0; i < lines && r.top() + i * gap + height <= r.bottom() + 0.5; ++i) {
    const qreal w = (i == lines - 1) ? r.width() * 0.6 : r.width() * (0.9 + 0.1 * ((i * 7) % 3) / 2.0);
    box(p, QRectF(r.left(), r.top() + i * gap, std::min(w, r.width()), height), colour, QColor(), height / 2);
  }
}

void button(QPainter& p, const QRectF& r, const QString& caption, QColor fill, QColor ink = Qt::white,
            qreal radius = 4, bool outline = false) {
  if (outline)
    box(p, r, Qt::white, fill, radius);
  else
    box(p, r, fill, QColor(), radius);
  // The caption is 45 % of the button height, capped at 15 px, so a 30-px button gets 13.5, which
  // font rounds to 14. An outlined button puts the fill colour into its border and caption, on
  // white.
  text(p, r, caption, font(std::min(15.0, r.height() * 0.45), true), outline ? fill : ink, Qt::AlignCenter);
}

void field(QPainter& p, const QRectF& r, const QString& placeholder, bool dark = false) {
  // The dark variant uses translucent white so the login gradient shows through. The placeholder
  // is inset 10 px and sized at 42 % of the field height.
  box(p, r, dark ? QColor(255, 255, 255, 24) : Qt::white, dark ? QColor(255, 255, 255, 90) : QColor(196, 202, 210), 3);
  text(p, r.adjusted(10, 0, -10, 0), placeholder, font(r.height() * 0.42), dark ? QColor(200, 210, 225) : kMuted);
}

// A browser window around the page; answers the page's rectangle.
QRectF browser(QPainter& p, const QRectF& r, const QString& address) {
  // Draws the chrome (frame, three window dots, rounded address bar), then whitens the area under
  // the 34-px bar and returns it. The returned page is 1 px inside the frame on the left, right
  // and bottom, so the frame's border stays visible around the screen.
  box(p, r, QColor(232, 235, 240), QColor(180, 186, 196), 8);
  const QRectF bar(r.left(), r.top(), r.width(), 34);
  const QColor dots[] = {QColor(236, 106, 94), QColor(244, 191, 79), QColor(97, 197, 84)};
  for (int i = 0; i < 3; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(dots[i]);
    p.drawEllipse(QPointF(bar.left() + 16 + i * 16, bar.center().y()), 5, 5);
  }
  const QRectF url(bar.left() + 70, bar.top() + 7, bar.width() - 90, 20);
  box(p, url, Qt::white, QColor(200, 204, 212), 10);
  text(p, url.adjusted(12, 0, -8, 0), address, font(11), kMuted);
  const QRectF page(r.left() + 1, bar.bottom(), r.width() - 2, r.height() - bar.height() - 1);
  p.fillRect(page, Qt::white);
  return page;
}

// The caption strip under every interface picture.
void caption(QPainter& p, QSize size, const QString& title, QColor accent) {
  // A 36-px strip across the bottom, which drawInterface keeps clear. The title stops 160 px short
  // of the right edge so it cannot run into the right-aligned label.
  const QRectF r(0, size.height() - 36, size.width(), 36);
  p.fillRect(r, darker(accent, 160));
  text(p, r.adjusted(16, 0, -160, 0), title, font(16, true), Qt::white);
  text(p, r.adjusted(0, 0, -16, 0), QStringLiteral("PHP Lumtrace 界面资源"), font(12), pale(accent, 0.6),
       Qt::AlignRight | Qt::AlignVCenter);
}

// ---- icons, drawn as paths in a 24 × 24 box ----

QPainterPath iconPath(const QString& name) {
  // Each name maps to strokes in a 24 × 24 box. Closed outlines are separate subpaths, and icon
  // strokes them without fill. Any unknown name, such as the sidebar's "doc", falls to the
  // document shape at the end.
  QPainterPath a;
  if (name == QLatin1String("home")) {
    a.moveTo(3, 12); a.lineTo(12, 4); a.lineTo(21, 12);
    a.addRect(6, 12, 12, 9);
  } else if (name == QLatin1String("user")) {
    a.addEllipse(QPointF(12, 8), 4.5, 4.5);
    a.moveTo(4, 21); a.cubicTo(4, 14, 20, 14, 20, 21);
  } else if (name == QLatin1String("search")) {
    a.addEllipse(QPointF(10, 10), 6, 6);
    a.moveTo(14.5, 14.5); a.lineTo(21, 21);
  } else if (name == QLatin1String("settings")) {
    a.addEllipse(QPointF(12, 12), 3.5, 3.5);
    for (int i = 0; i < 8; ++i) {
      // Eight spokes at 45° steps, from radius 6 to 9.5, form the gear's teeth between the hub
      // circle and the outer ring.
      const double t = i * M_PI / 4;
      a.moveTo(12 + 6 * std::cos(t), 12 + 6 * std::sin(t));
      a.lineTo(12 + 9.5 * std::cos(t), 12 + 9.5 * std::sin(t));
    }
    a.addEllipse(QPointF(12, 12), 6.5, 6.5);
  } else if (name == QLatin1String("mail")) {
    a.addRect(3, 6, 18, 13);
    a.moveTo(3, 6); a.lineTo(12, 13); a.lineTo(21, 6);
  } else if (name == QLatin1String("cart")) {
    a.moveTo(2, 4); a.lineTo(5, 4); a.lineTo(8, 16); a.lineTo(19, 16); a.lineTo(21, 8); a.lineTo(6.5, 8);
    a.addEllipse(QPointF(9, 20), 1.5, 1.5);
    a.addEllipse(QPointF(18, 20), 1.5, 1.5);
  } else if (name == QLatin1String("menu")) {
    for (int y : {6, 12, 18}) { a.moveTo(4, y); a.lineTo(20, y); }
  } else if (name == QLatin1String("bell")) {
    a.moveTo(6, 17); a.lineTo(6, 11); a.cubicTo(6, 4, 18, 4, 18, 11); a.lineTo(18, 17); a.closeSubpath();
    a.moveTo(4, 17); a.lineTo(20, 17);
    a.addEllipse(QPointF(12, 20), 1.6, 1.6);
  } else if (name == QLatin1String("add")) {
    a.addEllipse(QPointF(12, 12), 9, 9);
    a.moveTo(12, 7); a.lineTo(12, 17); a.moveTo(7, 12); a.lineTo(17, 12);
  } else if (name == QLatin1String("edit")) {
    a.moveTo(4, 20); a.lineTo(5, 15); a.lineTo(16, 4); a.lineTo(20, 8); a.lineTo(9, 19); a.closeSubpath();
    a.moveTo(13.5, 6.5); a.lineTo(17.5, 10.5);
  } else if (name == QLatin1String("delete")) {
    a.moveTo(4, 6); a.lineTo(20, 6); a.moveTo(9, 6); a.lineTo(9, 3); a.lineTo(15, 3); a.lineTo(15, 6);
    a.moveTo(6, 6); a.lineTo(7, 21); a.lineTo(17, 21); a.lineTo(18, 6);
    a.moveTo(10, 10); a.lineTo(10, 17); a.moveTo(14, 10); a.lineTo(14, 17);
  } else if (name == QLatin1String("save")) {
    a.moveTo(4, 4); a.lineTo(17, 4); a.lineTo(20, 7); a.lineTo(20, 20); a.lineTo(4, 20); a.closeSubpath();
    a.addRect(8, 4, 8, 5);
    a.addRect(7, 13, 10, 7);
  } else if (name == QLatin1String("refresh")) {
    // arcMoveTo starts the path at 30° with no line from the origin. The 300° sweep leaves a 60°
    // gap where the arrowhead strokes sit.
    a.arcMoveTo(4, 4, 16, 16, 30);
    a.arcTo(4, 4, 16, 16, 30, 300);
    a.moveTo(19, 4); a.lineTo(19, 9); a.lineTo(14, 9);
  } else if (name == QLatin1String("download")) {
    a.moveTo(12, 3); a.lineTo(12, 15); a.moveTo(7, 10); a.lineTo(12, 15); a.lineTo(17, 10);
    a.moveTo(4, 17); a.lineTo(4, 21); a.lineTo(20, 21); a.lineTo(20, 17);
  } else if (name == QLatin1String("upload")) {
    a.moveTo(12, 15); a.lineTo(12, 3); a.moveTo(7, 8); a.lineTo(12, 3); a.lineTo(17, 8);
    a.moveTo(4, 17); a.lineTo(4, 21); a.lineTo(20, 21); a.lineTo(20, 17);
  } else if (name == QLatin1String("share")) {
    a.addEllipse(QPointF(18, 5), 2.5, 2.5);
    a.addEllipse(QPointF(6, 12), 2.5, 2.5);
    a.addEllipse(QPointF(18, 19), 2.5, 2.5);
    a.moveTo(8, 11); a.lineTo(16, 6); a.moveTo(8, 13); a.lineTo(16, 18);
  } else {  // a document
    a.moveTo(6, 3); a.lineTo(14, 3); a.lineTo(19, 8); a.lineTo(19, 21); a.lineTo(6, 21); a.closeSubpath();
    a.moveTo(14, 3); a.lineTo(14, 8); a.lineTo(19, 8);
  }
  return a;
}

void icon(QPainter& p, const QString& name, const QRectF& r, QColor colour, qreal width = 2) {
  p.save();
  // Scales the 24-unit path into r and divides the pen width by that scale, so width stays in
  // screen pixels. A 16-px icon with width 2 uses a 3-unit pen, which scales back to 2 px.
  p.translate(r.topLeft());
  p.scale(r.width() / 24.0, r.height() / 24.0);
  p.setPen(QPen(colour, width * 24.0 / r.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(iconPath(name));
  p.restore();
}

// ---- the screens; each draws into the page rectangle ----

struct Screen {
  // Holds references, so a Screen must not outlive the painter and spec that drawInterface builds
  // it from. page is the rectangle the screen may fill.
  QPainter& p;
  const InterfaceSpec& s;
  QRectF page;
};

// Entries are laid out from the right edge leftward, so the first entry ends up leftmost. Each
// slot is the text width plus 24 px. The first entry is bold with a 3-px underline marking it as
// the current page, which is why screens list their own page first.
void header(Screen& c, const QRectF& r, const QStringList& nav, bool onAccent) {
  QPainter& p = c.p;
  const QColor bg = onAccent ? c.s.accent : Qt::white;
  const QColor ink = onAccent ? QColor(Qt::white) : kInk;
  p.fillRect(r, bg);
  if (!onAccent) p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), kLine);
  box(p, QRectF(r.left() + 18, r.center().y() - 12, 24, 24), onAccent ? QColor(Qt::white) : c.s.accent, QColor(), 6);
  text(p, QRectF(r.left() + 50, r.top(), 200, r.height()), c.s.site, font(17, true), ink);
  qreal x = r.right() - 20;
  for (int i = int(nav.size()) - 1; i >= 0; --i) {
    const QFont f = font(13, i == 0);
    const qreal w = QFontMetricsF(f).horizontalAdvance(nav[i]) + 24;
    x -= w;
    if (i == 0)
      p.fillRect(QRectF(x + 8, r.bottom() - 4, w - 16, 3), onAccent ? QColor(Qt::white) : c.s.accent);
    text(p, QRectF(x, r.top(), w, r.height()), nav[i], f, ink, Qt::AlignCenter);
  }
}

void drawLogin(Screen& c) {
  QPainter& p = c.p;
  const QRectF r = c.page;
  // Three backgrounds: dark gives an accent gradient with a faint dot grid and white text, card
  // gives an accent-to-purple gradient, and anything else a flat light grey. dark is tested first
  // for the background and card first for the panel, and card also rounds the login button fully.
  const bool card = c.s.variant == QLatin1String("card");
  const QStringList fields = {item(c.s.items, 0, QStringLiteral("用户名")), item(c.s.items, 1, QStringLiteral("密码")),
                              item(c.s.items, 2, QStringLiteral("验证码"))};
  QColor ink = kInk;
  if (c.s.dark) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, darker(c.s.accent, 220));
    g.setColorAt(1, darker(c.s.accent, 150));
    p.fillRect(r, g);
    // 14 × 8 dots on a 54 × 56 pitch. Any that fall outside the page are cut by drawInterface's
    // clip.
    for (int i = 0; i < 14; ++i) {  // a faint grid of points
      for (int j = 0; j < 8; ++j) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 22));
        p.drawEllipse(QPointF(r.left() + 30 + i * 54, r.top() + 28 + j * 56), 2, 2);
      }
    }
    ink = Qt::white;
  } else if (card) {
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, c.s.accent);
    g.setColorAt(1, mix(c.s.accent, QColor(130, 80, 200), 0.5));
    p.fillRect(r, g);
  } else {
    p.fillRect(r, QColor(247, 248, 250));
  }
  // A 340-px panel centred on the page, with 44-px margins top and bottom. The three fields start
  // 100 px into it and step 54 px.
  const QRectF panel(r.center().x() - 170, r.top() + 44, 340, r.height() - 88);
  if (card) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(panel.translated(0, 6), 14, 14);
    box(p, panel, Qt::white, QColor(), 14);
  } else if (!c.s.dark) {
    box(p, panel, Qt::white, kLine, 4);
  } else {
    box(p, panel, QColor(255, 255, 255, 18), QColor(255, 255, 255, 60), 6);
  }
  text(p, QRectF(panel.left(), panel.top() + 24, panel.width(), 34), c.s.site, font(22, true), ink, Qt::AlignCenter);
  text(p, QRectF(panel.left(), panel.top() + 58, panel.width(), 22), QStringLiteral("管理员登录"), font(13),
       c.s.dark ? QColor(200, 210, 230) : kMuted, Qt::AlignCenter);
  qreal y = panel.top() + 100;
  for (int i = 0; i < 3; ++i) {
    QRectF f(panel.left() + 34, y, panel.width() - 68, 40);
    // The third field is the captcha. It gives up 110 px to a 100-px code box that sits 10 px to
    // its right.
    if (i == 2) {
      f.setWidth(f.width() - 110);
      box(p, QRectF(f.right() + 10, y, 100, 40), pale(c.s.accent, 0.75), QColor(), 3);
      text(p, QRectF(f.right() + 10, y, 100, 40), QStringLiteral("7 X 3 K"), font(18, true), darker(c.s.accent),
           Qt::AlignCenter);
    }
    field(p, f, fields[i], c.s.dark);
    y += 54;
  }
  // After the loop y is 262 px into the panel. The remember box and the forgot link share that
  // line, and the button sits 34 px below it.
  box(p, QRectF(panel.left() + 34, y + 2, 14, 14), Qt::white, c.s.dark ? QColor(200, 210, 230) : kMuted, 2);
  text(p, QRectF(panel.left() + 56, y - 2, 120, 22), QStringLiteral("记住我"), font(12), ink);
  text(p, QRectF(panel.right() - 154, y - 2, 120, 22), QStringLiteral("忘记密码？"), font(12),
       c.s.dark ? pale(c.s.accent, 0.5) : c.s.accent, Qt::AlignRight | Qt::AlignVCenter);
  button(p, QRectF(panel.left() + 34, y + 34, panel.width() - 68, 42), QStringLiteral("登 录"),
         c.s.dark ? mix(c.s.accent, Qt::white, 0.25) : c.s.accent, Qt::white, card ? 21 : 4);
  // Pinned 34 px above the panel's bottom, independent of how far the rows above reached.
  text(p, QRectF(panel.left(), panel.bottom() - 34, panel.width(), 20), QStringLiteral("© 2024 ") + c.s.site, font(11),
       c.s.dark ? QColor(170, 180, 200) : kMuted, Qt::AlignCenter);
}

// Rows are 38 px, or 30 px for sub-entries. A sub-entry starts with a space and counts as one only
// when groups is true; it gets no icon and a deeper indent. Text is trimmed before drawing. Row 1
// is always highlighted as the current page. Icons cycle through eight names by row index, so row
// 8 reuses the first. Rows stop once y comes within 30 px of the bottom.
void sidebar(Screen& c, const QRectF& r, const QStringList& entries, bool groups) {
  QPainter& p = c.p;
  p.fillRect(r, QColor(33, 40, 54));
  text(p, QRectF(r.left() + 16, r.top(), r.width() - 20, 52), c.s.site, font(15, true), Qt::white);
  qreal y = r.top() + 60;
  const QStringList icons = {"home", "user", "doc", "cart", "mail", "settings", "bell", "search"};
  for (int i = 0; i < entries.size() && y < r.bottom() - 30; ++i) {
    const bool sub = groups && entries[i].startsWith(QLatin1Char(' '));
    const QRectF row(r.left(), y, r.width(), sub ? 30 : 38);
    if (i == 1) {
      p.fillRect(row, c.s.accent);
    }
    if (!sub) icon(p, icons[i % icons.size()], QRectF(row.left() + 16, row.center().y() - 8, 16, 16), QColor(200, 208, 222), 2);
    text(p, row.adjusted(sub ? 48 : 42, 0, -8, 0), entries[i].trimmed(), font(sub ? 12 : 13),
         i == 1 ? QColor(Qt::white) : QColor(200, 208, 222));
    y += row.height();
  }
}

// White 46-px bar: menu icon and breadcrumb text on the left, then bell, avatar circle and role
// label packed into the last 120 px on the right.
void topbar(Screen& c, const QRectF& r, const QString& where) {
  QPainter& p = c.p;
  p.fillRect(r, Qt::white);
  p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), kLine);
  icon(p, QStringLiteral("menu"), QRectF(r.left() + 14, r.center().y() - 9, 18, 18), kMuted);
  text(p, QRectF(r.left() + 44, r.top(), 300, r.height()), where, font(13), kMuted);
  icon(p, QStringLiteral("bell"), QRectF(r.right() - 120, r.center().y() - 9, 18, 18), kMuted);
  p.setPen(Qt::NoPen);
  p.setBrush(pale(c.s.accent, 0.5));
  p.drawEllipse(QPointF(r.right() - 80, r.center().y()), 13, 13);
  text(p, QRectF(r.right() - 62, r.top(), 60, r.height()), QStringLiteral("管理员"), font(12), kInk);
}

// Twelve fixed values from 0.35 to 0.92 of the plot height; point i sits at i/11 of the width. The
// area path starts at the bottom-left corner, follows the points and closes at the bottom-right,
// and is filled at alpha 40 under the 2.5-px line. Month labels go under every second point: 1月,
// 3月, … 11月.
void lineChart(QPainter& p, const QRectF& r, QColor colour, const QString& title) {
  box(p, r, Qt::white, kLine, 6);
  text(p, QRectF(r.left() + 14, r.top() + 6, r.width() - 28, 26), title, font(13, true), kInk);
  const QRectF plot = r.adjusted(36, 40, -14, -24);
  p.setPen(QPen(QColor(236, 238, 242), 1));
  // Five horizontal guides, at 0, 25, 50, 75 and 100 % of the plot height.
  for (int i = 0; i <= 4; ++i) p.drawLine(QPointF(plot.left(), plot.top() + plot.height() * i / 4), QPointF(plot.right(), plot.top() + plot.height() * i / 4));
  const double values[] = {0.35, 0.42, 0.38, 0.55, 0.5, 0.68, 0.62, 0.75, 0.71, 0.86, 0.8, 0.92};
  QPainterPath line, area;
  for (int i = 0; i < 12; ++i) {
    const QPointF pt(plot.left() + plot.width() * i / 11, plot.bottom() - plot.height() * values[i]);
    if (i == 0) {
      line.moveTo(pt);
      area.moveTo(plot.left(), plot.bottom());
    }
    if (i) line.lineTo(pt);
    area.lineTo(pt);
  }
  area.lineTo(plot.right(), plot.bottom());
  QColor fill = colour;
  fill.setAlpha(40);
  p.fillPath(area, fill);
  p.setPen(QPen(colour, 2.5));
  p.drawPath(line);
  for (int i = 0; i < 12; i += 2)
    text(p, QRectF(plot.left() + plot.width() * i / 11 - 14, plot.bottom() + 4, 28, 16), QStringLiteral("%1月").arg(i + 1),
         font(10), kMuted, Qt::AlignCenter);
}

// The bar count is the label count clamped to 3..6, so the six fixed values always suffice.
// Missing labels show the bar's number. Each bar fills the middle 56 % of its slot, starting 22 %
// in, and odd bars are drawn paler.
void barChart(QPainter& p, const QRectF& r, QColor colour, const QString& title, const QStringList& labels) {
  box(p, r, Qt::white, kLine, 6);
  text(p, QRectF(r.left() + 14, r.top() + 6, r.width() - 28, 26), title, font(13, true), kInk);
  const QRectF plot = r.adjusted(18, 44, -18, -26);
  const double values[] = {0.8, 0.55, 0.66, 0.4, 0.9, 0.5};
  const int n = std::min<int>(6, std::max<int>(3, int(labels.size())));
  const qreal w = plot.width() / n;
  for (int i = 0; i < n; ++i) {
    const QRectF bar(plot.left() + i * w + w * 0.22, plot.bottom() - plot.height() * values[i], w * 0.56, plot.height() * values[i]);
    box(p, bar, i % 2 ? pale(colour, 0.35) : colour, QColor(), 3);
    text(p, QRectF(plot.left() + i * w, plot.bottom() + 4, w, 16), item(labels, i, QString::number(i + 1)), font(10), kMuted,
         Qt::AlignCenter);
  }
}

// Four cards share the width after three 14-px gaps, so 800 px gives (800 − 42) / 4 = 189.5 px
// each. The growth line reads +3, +7, +11 and +15 %.
void statCards(Screen& c, const QRectF& r) {
  const QStringList names = {QStringLiteral("今日访问"), QStringLiteral("新增会员"), QStringLiteral("订单数量"),
                             QStringLiteral("销售金额")};
  const QStringList values = {QStringLiteral("12,486"), QStringLiteral("328"), QStringLiteral("1,052"),
                              QStringLiteral("¥86,420")};
  const QColor colours[] = {c.s.accent, QColor(46, 160, 90), QColor(236, 140, 40), QColor(200, 70, 90)};
  const qreal w = (r.width() - 3 * 14) / 4;
  for (int i = 0; i < 4; ++i) {
    const QRectF card(r.left() + i * (w + 14), r.top(), w, r.height());
    box(c.p, card, Qt::white, kLine, 6);
    c.p.fillRect(QRectF(card.left(), card.top() + 8, 4, card.height() - 16), colours[i]);
    text(c.p, QRectF(card.left() + 16, card.top() + 10, w - 24, 20), names[i], font(12), kMuted);
    text(c.p, QRectF(card.left() + 16, card.top() + 32, w - 24, 34), values[i], font(22, true), kInk);
    text(c.p, QRectF(card.left() + 16, card.bottom() - 26, w - 24, 18), QStringLiteral("较昨日 +%1%").arg(3 + i * 4), font(11),
         QColor(46, 160, 90));
  }
}

// A 34-px header row in the panel colour, then up to rows body rows, stopping before a row would
// cross the bottom. The first 40 px hold the checkboxes. Column 0 shows 1001 plus the row. Other
// cells take their look from the header word: 操作 gives edit and delete links, 状态 a badge, 时间 or 日期
// a date, 金额 or 价格 a price, and anything else a name. Row 2 is shown selected, with its checkbox
// filled.
void dataTable(QPainter& p, const QRectF& r, const QStringList& columns, QColor accent, int rows) {
  box(p, r, Qt::white, kLine, 4);
  const int n = int(columns.size());
  const qreal rowH = 34;
  p.fillRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, rowH), kPanel);
  // Columns split the width left after the 40-px checkbox strip evenly, and each cell is 8 px
  // narrower than its slot for spacing.
  const qreal w = (r.width() - 40) / n;
  box(p, QRectF(r.left() + 12, r.top() + 11, 12, 12), Qt::white, kMuted, 2);
  for (int j = 0; j < n; ++j)
    text(p, QRectF(r.left() + 34 + j * w, r.top(), w - 8, rowH), columns[j], font(12, true), kInk);
  const QStringList names = {"张明", "李华", "王芳", "赵磊", "陈静", "刘洋", "杨帆", "周婷", "吴强", "孙悦"};
  for (int i = 0; i < rows && r.top() + (i + 2) * rowH <= r.bottom(); ++i) {
    const qreal y = r.top() + (i + 1) * rowH;
    p.fillRect(QRectF(r.left() + 1, y, r.width() - 2, 1), QColor(236, 238, 242));
    if (i == 2) p.fillRect(QRectF(r.left() + 1, y + 1, r.width() - 2, rowH - 1), pale(accent, 0.92));
    box(p, QRectF(r.left() + 12, y + 11, 12, 12), i == 2 ? accent : QColor(Qt::white), kMuted, 2);
    for (int j = 0; j < n; ++j) {
      const QRectF cell(r.left() + 34 + j * w, y, w - 8, rowH);
      const QString h = columns[j];
      QString v;
      if (j == 0) v = QString::number(1001 + i);
      else if (h.contains(QStringLiteral("操作"))) {
        text(p, cell, QStringLiteral("编辑"), font(12), accent);
        text(p, cell.adjusted(40, 0, 0, 0), QStringLiteral("删除"), font(12), QColor(210, 70, 70));
        continue;
      } else if (h.contains(QStringLiteral("状态"))) {
        // Rows 1, 4, 7 … (every third, starting at 1) show the disabled badge.
        const bool on = i % 3 != 1;
        box(p, QRectF(cell.left(), cell.center().y() - 10, 48, 20), on ? QColor(222, 244, 228) : QColor(250, 230, 230), QColor(), 10);
        text(p, QRectF(cell.left(), cell.center().y() - 10, 48, 20), on ? QStringLiteral("正常") : QStringLiteral("停用"),
             font(11), on ? QColor(40, 140, 70) : QColor(200, 60, 60), Qt::AlignCenter);
        continue;
      } else if (h.contains(QStringLiteral("时间")) || h.contains(QStringLiteral("日期"))) {
        // Row 0 gives 2024-01-10 and row 3 gives 2024-04-16. The month wraps back to 01 after nine
        // rows, and the day grows by 2 per row.
        v = QStringLiteral("2024-0%1-%2").arg(1 + i % 9).arg(10 + i * 2);
      } else if (h.contains(QStringLiteral("金额")) || h.contains(QStringLiteral("价格"))) {
        v = QStringLiteral("¥%1.00").arg(120 + i * 37);
      } else {
        // Rotating by row plus column keeps neighbouring cells in a row and column from repeating
        // the same name.
        v = names[(i + j) % names.size()];
      }
      text(p, cell, v, font(12), kInk);
    }
  }
}

void pager(QPainter& p, const QRectF& r, QColor accent) {
  // Seven 28-px keys on a 34-px pitch, ending at r's right edge. Key 1, the first page number, is
  // highlighted. The record count on the left is fixed text.
  qreal x = r.right() - 7 * 34;
  const QStringList keys = {"‹", "1", "2", "3", "4", "5", "›"};
  for (int i = 0; i < keys.size(); ++i) {
    const QRectF k(x + i * 34, r.top(), 28, 28);
    box(p, k, i == 1 ? accent : QColor(Qt::white), i == 1 ? accent : kLine, 3);
    text(p, k, keys[i], font(12), i == 1 ? QColor(Qt::white) : kInk, Qt::AlignCenter);
  }
  text(p, QRectF(r.left(), r.top(), 200, 28), QStringLiteral("共 86 条记录"), font(12), kMuted);
}

// A 170-px sidebar. In the main area: the topbar takes 0–46, the stat cards 62–154, and the charts
// run from 170 to 16 px above the bottom, split 60/40 across the width.
void drawDashboard(Screen& c) {
  const QRectF side(c.page.left(), c.page.top(), 170, c.page.height());
  QStringList entries = c.s.items;
  if (entries.isEmpty()) entries = {"控制台", "数据统计", "会员管理", "订单管理", "内容管理", "系统设置"};
  sidebar(c, side, entries, false);
  const QRectF main(side.right(), c.page.top(), c.page.right() - side.right(), c.page.height());
  c.p.fillRect(main, kPanel);
  topbar(c, QRectF(main.left(), main.top(), main.width(), 46), QStringLiteral("首页 / 数据统计"));
  statCards(c, QRectF(main.left() + 16, main.top() + 62, main.width() - 32, 92));
  // Shared by both charts so their tops and bottoms line up.
  const qreal h = main.bottom() - (main.top() + 170) - 16;
  lineChart(c.p, QRectF(main.left() + 16, main.top() + 170, main.width() * 0.6 - 24, h), c.s.accent,
            QStringLiteral("近一年访问量"));
  barChart(c.p, QRectF(main.left() + main.width() * 0.6, main.top() + 170, main.width() * 0.4 - 16, h), QColor(236, 140, 40),
           QStringLiteral("各栏目文章数"), {"新闻", "教程", "下载", "问答", "专题", "公告"});
}

// In the default list, entries with a leading space belong to the entry above them. sidebar is
// called with groups on, so they are indented and drawn without icons.
void drawSidemenu(Screen& c) {
  const QRectF side(c.page.left(), c.page.top(), 190, c.page.height());
  QStringList entries = c.s.items;
  if (entries.isEmpty())
    entries = {"控制台", "内容管理", " 文章列表", " 添加文章", " 分类管理", "会员管理", " 会员列表", " 会员等级", "系统设置"};
  sidebar(c, side, entries, true);
  const QRectF main(side.right(), c.page.top(), c.page.right() - side.right(), c.page.height());
  c.p.fillRect(main, kPanel);
  topbar(c, QRectF(main.left(), main.top(), main.width(), 46), QStringLiteral("内容管理 / 文章列表"));
  const QRectF panel(main.left() + 16, main.top() + 62, main.width() - 32, main.height() - 78);
  box(c.p, panel, Qt::white, kLine, 6);
  text(c.p, QRectF(panel.left() + 16, panel.top() + 10, 300, 26), QStringLiteral("文章列表"), font(15, true), kInk);
  button(c.p, QRectF(panel.right() - 106, panel.top() + 10, 90, 30), QStringLiteral("+ 添加文章"), c.s.accent);
  // Eight rows. The table ends 52 px above the panel bottom so the pager, 42 px up, sits under it
  // without overlap.
  dataTable(c.p, QRectF(panel.left() + 16, panel.top() + 52, panel.width() - 32, panel.height() - 104),
            {"编号", "标题", "作者", "发布时间", "状态", "操作"}, c.s.accent, 8);
  pager(c.p, QRectF(panel.left() + 16, panel.bottom() - 42, panel.width() - 32, 28), c.s.accent);
}

void drawTopnav(Screen& c) {
  QPainter& p = c.p;
  QStringList nav = c.s.items;
  if (nav.isEmpty()) nav = {"控制台", "内容", "会员", "订单", "统计", "设置"};
  const QRectF bar(c.page.left(), c.page.top(), c.page.width(), 54);
  header(c, bar, nav, true);
  const QRectF main(c.page.left(), bar.bottom(), c.page.width(), c.page.bottom() - bar.bottom());
  p.fillRect(main, kPanel);
  // the open drop-down of the first entry
  const QRectF drop(bar.right() - 20 - 6 * 70, bar.bottom(), 130, 112);
  text(p, QRectF(main.left() + 20, main.top() + 10, 400, 30), QStringLiteral("欢迎回来，今天有 5 条待处理事项"), font(14, true), kInk);
  statCards(c, QRectF(main.left() + 20, main.top() + 48, main.width() - 40, 92));
  const qreal w = (main.width() - 40 - 28) / 3;
  const QStringList titles = {QStringLiteral("待审核文章"), QStringLiteral("最新订单"), QStringLiteral("系统公告")};
  for (int i = 0; i < 3; ++i) {
    const QRectF card(main.left() + 20 + i * (w + 14), main.top() + 156, w, main.height() - 172);
    box(p, card, Qt::white, kLine, 6);
    text(p, QRectF(card.left() + 14, card.top() + 8, w - 28, 26), titles[i], font(13, true), kInk);
    for (int j = 0; j < 6; ++j) {
      const qreal y = card.top() + 44 + j * 30;
      if (y + 20 > card.bottom()) break;
      p.setPen(Qt::NoPen);
      p.setBrush(j < 2 ? c.s.accent : kLine);
      p.drawEllipse(QPointF(card.left() + 18, y + 8), 3, 3);
      box(p, QRectF(card.left() + 28, y + 4, w * (0.5 + 0.08 * (j % 4)), 8), QColor(226, 230, 236), QColor(), 4);
    }
  }
  // The drop-down sits 20 + 6 × 70 px left of the bar's right edge, just under the bar. It is
  // drawn after the cards so it lies over them, with its first entry highlighted.
  box(p, drop, Qt::white, kLine, 4);
  const QStringList subs = {QStringLiteral("文章管理"), QStringLiteral("栏目管理"), QStringLiteral("评论管理")};
  for (int i = 0; i < 3; ++i) {
    if (i == 0) p.fillRect(QRectF(drop.left() + 1, drop.top() + 8, drop.width() - 2, 30), pale(c.s.accent, 0.88));
    text(p, QRectF(drop.left() + 16, drop.top() + 8 + i * 32, drop.width() - 20, 30), subs[i], font(13), kInk);
  }
}

void drawTable(Screen& c) {
  QPainter& p = c.p;
  const QRectF r = c.page;
  p.fillRect(r, kPanel);
  topbar(c, QRectF(r.left(), r.top(), r.width(), 46), QStringLiteral("会员管理 / 会员列表"));
  const QRectF panel(r.left() + 16, r.top() + 60, r.width() - 32, r.height() - 76);
  box(p, panel, Qt::white, kLine, 6);
  field(p, QRectF(panel.left() + 16, panel.top() + 14, 200, 32), QStringLiteral("输入姓名或手机号"));
  button(p, QRectF(panel.left() + 224, panel.top() + 14, 70, 32), QStringLiteral("搜索"), c.s.accent);
  button(p, QRectF(panel.right() - 250, panel.top() + 14, 74, 32), QStringLiteral("新增"), QColor(46, 160, 90));
  button(p, QRectF(panel.right() - 168, panel.top() + 14, 74, 32), QStringLiteral("删除"), QColor(210, 70, 70));
  button(p, QRectF(panel.right() - 86, panel.top() + 14, 70, 32), QStringLiteral("导出"), c.s.accent, Qt::white, 4, true);
  // Column headers come from spec.items when given, so the cell styles dataTable picks follow
  // whatever header words the spec uses.
  QStringList columns = c.s.items;
  if (columns.isEmpty()) columns = {"编号", "姓名", "手机号", "注册时间", "状态", "操作"};
  dataTable(p, QRectF(panel.left() + 16, panel.top() + 60, panel.width() - 32, panel.height() - 112), columns, c.s.accent, 10);
  pager(p, QRectF(panel.left() + 16, panel.bottom() - 42, panel.width() - 32, 28), c.s.accent);
}

void drawForm(Screen& c) {
  QPainter& p = c.p;
  const QRectF r = c.page;
  p.fillRect(r, kPanel);
  topbar(c, QRectF(r.left(), r.top(), r.width(), 46), QStringLiteral("内容管理 / 编辑文章"));
  const QRectF panel(r.left() + 16, r.top() + 60, r.width() - 32, r.height() - 76);
  box(p, panel, Qt::white, kLine, 6);
  QStringList labels = c.s.items;
  if (labels.isEmpty()) labels = {"文章标题", "所属分类", "作者", "关键字", "摘要"};
  qreal y = panel.top() + 20;
  // Labels stack every 46 px while more than 150 px remain for the status row, editor and buttons.
  // A label containing 分类 becomes a narrow select with an arrow. Index 0 otherwise shows sample
  // text, and the rest show a 请输入 prompt with the label.
  for (int i = 0; i < labels.size() && y < panel.bottom() - 150; ++i) {
    text(p, QRectF(panel.left() + 16, y, 90, 34), labels[i] + QStringLiteral("："), font(13), kInk,
         Qt::AlignRight | Qt::AlignVCenter);
    const QRectF f(panel.left() + 116, y, panel.width() * 0.6, 34);
    if (labels[i].contains(QStringLiteral("分类"))) {
      field(p, QRectF(f.left(), f.top(), 220, 34), QStringLiteral("PHP 教程"));
      text(p, QRectF(f.left() + 196, f.top(), 20, 34), QStringLiteral("▾"), font(13), kMuted);
    } else {
      field(p, f, i == 0 ? QStringLiteral("PHP 数组函数用法总结") : QStringLiteral("请输入") + labels[i]);
    }
    y += 46;
  }
  text(p, QRectF(panel.left() + 16, y, 90, 26), QStringLiteral("状态："), font(13), kInk, Qt::AlignRight | Qt::AlignVCenter);
  // Two radio buttons 90 px apart; only the first gets the inner accent dot that marks it as
  // chosen.
  for (int i = 0; i < 2; ++i) {
    p.setPen(QPen(i == 0 ? c.s.accent : kMuted, 1.5));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(panel.left() + 126 + i * 90, y + 13), 7, 7);
    if (i == 0) {
      p.setPen(Qt::NoPen);
      p.setBrush(c.s.accent);
      p.drawEllipse(QPointF(panel.left() + 126, y + 13), 3.5, 3.5);
    }
    text(p, QRectF(panel.left() + 140 + i * 90, y, 70, 26), i == 0 ? QStringLiteral("发布") : QStringLiteral("草稿"), font(13), kInk);
  }
  y += 40;
  text(p, QRectF(panel.left() + 16, y, 90, 26), QStringLiteral("正文："), font(13), kInk, Qt::AlignRight | Qt::AlignVCenter);
  // The editor fills the remaining height down to 64 px above the panel bottom, which leaves room
  // for the buttons at 50 px up. Its top 30 px are a toolbar of nine glyphs on a 32-px pitch.
  const QRectF editor(panel.left() + 116, y, panel.width() - 140, panel.bottom() - y - 64);
  box(p, editor, Qt::white, QColor(196, 202, 210), 3);
  p.fillRect(QRectF(editor.left() + 1, editor.top() + 1, editor.width() - 2, 30), kPanel);
  const QStringList tools = {"B", "I", "U", "H1", "H2", "•", "1.", "</>", "🔗"};
  for (int i = 0; i < tools.size(); ++i)
    text(p, QRectF(editor.left() + 8 + i * 32, editor.top() + 1, 30, 30), tools[i], font(12, true), kInk, Qt::AlignCenter);
  textBars(p, editor.adjusted(14, 44, -14, -10), 5);
  button(p, QRectF(panel.left() + 116, panel.bottom() - 50, 90, 34), QStringLiteral("保 存"), c.s.accent);
  button(p, QRectF(panel.left() + 216, panel.bottom() - 50, 90, 34), QStringLiteral("取 消"), kMuted, Qt::white, 4, true);
}

void footer(Screen& c, const QRectF& r) {
  c.p.fillRect(r, QColor(38, 44, 56));
  text(c.p, r, QStringLiteral("© 2024 %1　　地址：示例市科技园 1 号　　电话：400-000-0000").arg(c.s.site), font(11),
       QColor(170, 178, 190), Qt::AlignCenter);
}

// A 56-px header whose first entry is marked current, a 190-px gradient hero with two translucent
// circles, three feature cards, and a 44-px footer. The hero button inverts the usual colours:
// white fill with accent text.
void drawHome(Screen& c) {
  QPainter& p = c.p;
  QStringList nav = c.s.items;
  if (nav.isEmpty()) nav = {"首页", "关于我们", "产品中心", "新闻动态", "联系我们"};
  const QRectF bar(c.page.left(), c.page.top(), c.page.width(), 56);
  header(c, bar, nav, false);
  const QRectF hero(c.page.left(), bar.bottom(), c.page.width(), 190);
  QLinearGradient g(hero.topLeft(), hero.bottomRight());
  g.setColorAt(0, darker(c.s.accent, 140));
  g.setColorAt(1, mix(c.s.accent, QColor(80, 200, 220), 0.4));
  p.fillRect(hero, g);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 30));
  p.drawEllipse(QPointF(hero.right() - 120, hero.top() + 70), 120, 120);
  p.drawEllipse(QPointF(hero.right() - 230, hero.bottom() - 10), 70, 70);
  text(p, QRectF(hero.left() + 40, hero.top() + 40, 460, 44), QStringLiteral("专注企业信息化建设"), font(28, true), Qt::white);
  text(p, QRectF(hero.left() + 40, hero.top() + 88, 460, 26), QStringLiteral("稳定可靠的网站与管理系统，助力企业成长"), font(15),
       QColor(230, 240, 255));
  button(p, QRectF(hero.left() + 40, hero.top() + 130, 120, 36), QStringLiteral("了解更多"), Qt::white, c.s.accent, 18);
  const QStringList features = {QStringLiteral("网站建设"), QStringLiteral("系统开发"), QStringLiteral("运维服务")};
  const QStringList icons = {QStringLiteral("home"), QStringLiteral("settings"), QStringLiteral("refresh")};
  // (page width − 80 px of side margins − 40 px for two 20-px gaps) / 3, so a 900-px page gives
  // 260-px cards.
  const qreal w = (c.page.width() - 80 - 40) / 3;
  const qreal top = hero.bottom() + 24;
  for (int i = 0; i < 3; ++i) {
    const QRectF card(c.page.left() + 40 + i * (w + 20), top, w, c.page.bottom() - top - 64);
    box(p, card, Qt::white, kLine, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(pale(c.s.accent, 0.85));
    p.drawEllipse(QPointF(card.center().x(), card.top() + 40), 24, 24);
    icon(p, icons[i], QRectF(card.center().x() - 13, card.top() + 27, 26, 26), c.s.accent);
    text(p, QRectF(card.left(), card.top() + 72, w, 24), features[i], font(15, true), kInk, Qt::AlignCenter);
    textBars(p, QRectF(card.left() + 20, card.top() + 106, w - 40, card.height() - 110), 3);
  }
  footer(c, QRectF(c.page.left(), c.page.bottom() - 44, c.page.width(), 44));
}

// kind % 4 picks the shape: rounded box, circle, triangle or tall pill. The background pales in 5
// % steps over kind % 3. The shape colour is mixed 0–75 % toward (60·kind mod 255, 120, 200), so
// kind 5 is a circle mixed 25 % toward (45, 120, 200).
void productShape(QPainter& p, const QRectF& r, int kind, QColor colour) {
  p.fillRect(r, pale(colour, 0.9 - 0.05 * (kind % 3)));
  p.setPen(Qt::NoPen);
  p.setBrush(mix(colour, QColor(60 * kind % 255, 120, 200), 0.25 * (kind % 4)));
  const QPointF c = r.center();
  switch (kind % 4) {
    case 0: p.drawRoundedRect(QRectF(c.x() - 30, c.y() - 24, 60, 48), 6, 6); break;
    case 1: p.drawEllipse(c, 28, 28); break;
    case 2: {
      QPolygonF tri;
      tri << QPointF(c.x(), c.y() - 30) << QPointF(c.x() + 32, c.y() + 24) << QPointF(c.x() - 32, c.y() + 24);
      p.drawPolygon(tri);
      break;
    }
    default: p.drawRoundedRect(QRectF(c.x() - 18, c.y() - 32, 36, 64), 10, 10); break;
  }
}

// 产品中心 is listed first so header marks it as the current page. Category pills sit 96 px apart, and
// only the first is filled. Eight cards form two rows of four. Names cycle when items has fewer
// than eight, and prices rise by 160 from 299.
void drawProducts(Screen& c) {
  QPainter& p = c.p;
  header(c, QRectF(c.page.left(), c.page.top(), c.page.width(), 56), {"产品中心", "首页", "关于我们", "新闻动态", "联系我们"},
         false);
  QStringList cats = {"全部产品", "智能硬件", "软件系统", "配件耗材"};
  qreal x = c.page.left() + 30;
  for (int i = 0; i < cats.size(); ++i) {
    const qreal w = 96;
    button(p, QRectF(x, c.page.top() + 72, w - 8, 30), cats[i], c.s.accent, Qt::white, 15, i != 0);
    x += w;
  }
  QStringList names = c.s.items;
  if (names.isEmpty()) names = {"智能门禁终端", "考勤一体机", "企业管理软件", "网站管理系统", "无线路由器", "扫码枪", "会员卡打印机", "数据备份盒"};
  const qreal w = (c.page.width() - 60 - 3 * 16) / 4;
  const qreal h = (c.page.bottom() - (c.page.top() + 118) - 16 - 16) / 2;
  for (int i = 0; i < 8; ++i) {
    const QRectF card(c.page.left() + 30 + (i % 4) * (w + 16), c.page.top() + 118 + (i / 4) * (h + 16), w, h);
    box(p, card, Qt::white, kLine, 6);
    productShape(p, QRectF(card.left() + 1, card.top() + 1, card.width() - 2, card.height() * 0.56), i, c.s.accent);
    text(p, QRectF(card.left() + 12, card.top() + card.height() * 0.58, w - 24, 24), names[i % names.size()], font(13, true), kInk);
    text(p, QRectF(card.left() + 12, card.bottom() - 32, w - 24, 24), QStringLiteral("¥%1").arg(299 + i * 160), font(15, true),
         QColor(220, 80, 40));
  }
}

// 联系我们 comes first so header marks it current. The map is drawn as slanted 7-px white roads and
// one wide blue band, plus a pin made of two cubic curves meeting at a tip 22 px below the marker
// point.
void drawContact(Screen& c) {
  QPainter& p = c.p;
  header(c, QRectF(c.page.left(), c.page.top(), c.page.width(), 56), {"联系我们", "首页", "关于我们", "产品中心", "新闻动态"},
         false);
  const QRectF map(c.page.left() + 30, c.page.top() + 76, c.page.width() * 0.5 - 40, c.page.height() - 150);
  p.fillRect(map, QColor(232, 238, 228));
  p.setPen(QPen(Qt::white, 7));
  for (int i = 1; i < 5; ++i) p.drawLine(QPointF(map.left(), map.top() + map.height() * i / 5), QPointF(map.right(), map.top() + map.height() * i / 5 - 18));
  for (int i = 1; i < 4; ++i) p.drawLine(QPointF(map.left() + map.width() * i / 4, map.top()), QPointF(map.left() + map.width() * i / 4 + 24, map.bottom()));
  p.setPen(QPen(QColor(200, 214, 236), 14));
  p.drawLine(QPointF(map.left(), map.bottom() - 30), QPointF(map.right(), map.top() + 40));
  QPainterPath pin;
  const QPointF at(map.center().x(), map.center().y() - 10);
  pin.moveTo(at.x(), at.y() + 22);
  pin.cubicTo(at.x() - 24, at.y() - 2, at.x() - 14, at.y() - 30, at.x(), at.y() - 30);
  pin.cubicTo(at.x() + 14, at.y() - 30, at.x() + 24, at.y() - 2, at.x(), at.y() + 22);
  p.setPen(Qt::NoPen);
  p.fillPath(pin, QColor(220, 60, 60));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(at.x(), at.y() - 10), 6, 6);
  // The info column takes the rest of the width to the right of the map, with 30-px gaps, and the
  // same height as the map.
  const QRectF info(map.right() + 30, map.top(), c.page.right() - map.right() - 60, map.height());
  text(p, QRectF(info.left(), info.top(), info.width(), 30), QStringLiteral("联系方式"), font(18, true), kInk);
  const QStringList lines = {QStringLiteral("电话：400-000-0000"), QStringLiteral("邮箱：service@example.com"),
                             QStringLiteral("地址：示例市科技园 1 号")};
  const QStringList icons = {QStringLiteral("bell"), QStringLiteral("mail"), QStringLiteral("home")};
  for (int i = 0; i < 3; ++i) {
    icon(p, icons[i], QRectF(info.left(), info.top() + 44 + i * 30, 18, 18), c.s.accent);
    text(p, QRectF(info.left() + 28, info.top() + 40 + i * 30, info.width() - 28, 26), lines[i], font(13), kInk);
  }
  const qreal y = info.top() + 150;
  text(p, QRectF(info.left(), y, info.width(), 26), QStringLiteral("在线留言"), font(15, true), kInk);
  field(p, QRectF(info.left(), y + 34, info.width() / 2 - 6, 32), QStringLiteral("您的姓名"));
  field(p, QRectF(info.left() + info.width() / 2 + 6, y + 34, info.width() / 2 - 6, 32), QStringLiteral("联系电话"));
  // The message box runs from 76 px below the heading to 50 px above the info column's bottom,
  // leaving the submit button's 36-px row clear.
  box(p, QRectF(info.left(), y + 76, info.width(), info.bottom() - y - 126), Qt::white, QColor(196, 202, 210), 3);
  text(p, QRectF(info.left() + 10, y + 80, info.width() - 20, 24), QStringLiteral("留言内容"), font(12), kMuted);
  button(p, QRectF(info.left(), info.bottom() - 40, 110, 36), QStringLiteral("提交留言"), c.s.accent);
  footer(c, QRectF(c.page.left(), c.page.bottom() - 44, c.page.width(), 44));
}

void drawBlogHome(Screen& c) {
  QPainter& p = c.p;
  header(c, QRectF(c.page.left(), c.page.top(), c.page.width(), 56), {"首页", "PHP", "MySQL", "前端", "随笔", "关于"}, false);
  p.fillRect(QRectF(c.page.left(), c.page.top() + 56, c.page.width(), c.page.height() - 56), kPanel);
  QStringList titles = c.s.items;
  if (titles.isEmpty())
    titles = {"用 PDO 写一个安全的登录功能", "PHP 8 新特性一览", "数组函数使用心得", "我的第一个 Composer 包"};
  // The post list takes about two thirds of the width. Four cards share its height after three
  // 12-px gaps, and thumbnails use productShape kinds 1–4 so they differ from one another.
  const QRectF list(c.page.left() + 24, c.page.top() + 76, c.page.width() * 0.66 - 36, c.page.height() - 96);
  const qreal h = (list.height() - 3 * 12) / 4;
  for (int i = 0; i < 4; ++i) {
    const QRectF card(list.left(), list.top() + i * (h + 12), list.width(), h);
    box(p, card, Qt::white, kLine, 6);
    productShape(p, QRectF(card.left() + 12, card.top() + 12, 110, h - 24), i + 1, c.s.accent);
    text(p, QRectF(card.left() + 136, card.top() + 10, card.width() - 150, 24), titles[i % titles.size()], font(15, true), kInk);
    text(p, QRectF(card.left() + 136, card.top() + 34, card.width() - 150, 18),
         QStringLiteral("2024-03-%1　阅读 %2　评论 %3").arg(10 + i * 5).arg(320 + i * 95).arg(4 + i * 3), font(11), kMuted);
    textBars(p, QRectF(card.left() + 136, card.top() + 60, card.width() - 160, h - 66), 2);
  }
  const QRectF side(list.right() + 16, list.top(), c.page.right() - list.right() - 40, list.height());
  box(p, QRectF(side.left(), side.top(), side.width(), 150), Qt::white, kLine, 6);
  p.setPen(Qt::NoPen);
  p.setBrush(pale(c.s.accent, 0.5));
  p.drawEllipse(QPointF(side.center().x(), side.top() + 46), 30, 30);
  text(p, QRectF(side.left(), side.top() + 84, side.width(), 24), c.s.site, font(15, true), kInk, Qt::AlignCenter);
  text(p, QRectF(side.left(), side.top() + 110, side.width(), 20), QStringLiteral("记录 PHP 学习的点点滴滴"), font(11), kMuted,
       Qt::AlignCenter);
  const QRectF tags(side.left(), side.top() + 166, side.width(), side.height() - 166);
  box(p, tags, Qt::white, kLine, 6);
  text(p, QRectF(tags.left() + 14, tags.top() + 8, tags.width(), 24), QStringLiteral("标签"), font(14, true), kInk);
  const QStringList words = {"PHP", "MySQL", "PDO", "Session", "正则", "数组", "Composer", "安全", "缓存"};
  qreal x = tags.left() + 12, y = tags.top() + 42;
  for (const QString& w : words) {
    const qreal tw = QFontMetricsF(font(12)).horizontalAdvance(w) + 20;
    if (x + tw > tags.right() - 10) {
      x = tags.left() + 12;
      y += 32;
    }
    if (y + 24 > tags.bottom()) break;
    box(p, QRectF(x, y, tw, 24), pale(c.s.accent, 0.88), QColor(), 12);
    text(p, QRectF(x, y, tw, 24), w, font(12), darker(c.s.accent), Qt::AlignCenter);
    x += tw + 8;
  }
}

void drawArticle(Screen& c) {
  QPainter& p = c.p;
  header(c, QRectF(c.page.left(), c.page.top(), c.page.width(), 56), {"首页", "PHP", "MySQL", "前端", "随笔", "关于"}, false);
  const QRectF col(c.page.left() + 90, c.page.top() + 74, c.page.width() - 180, c.page.height() - 90);
  text(p, QRectF(col.left(), col.top(), col.width(), 34), item(c.s.items, 0, QStringLiteral("用 PDO 写一个安全的登录功能")),
       font(22, true), kInk);
  text(p, QRectF(col.left(), col.top() + 38, col.width(), 20), QStringLiteral("2024-03-10　分类：PHP　阅读 1,286"), font(12),
       kMuted);
  textBars(p, QRectF(col.left(), col.top() + 76, col.width(), 60), 4);
  const QRectF code(col.left(), col.top() + 150, col.width(), 120);
  box(p, code, QColor(30, 34, 42), QColor(), 6);
  const QStringList lines = {"$stmt = $pdo->prepare('SELECT * FROM users WHERE name = ?');", "$stmt->execute([$name]);",
                             "$user = $stmt->fetch();", "if ($user && password_verify($pass, $user['hash'])) {",
                             "    $_SESSION['uid'] = $user['id'];", "}"};
  for (int i = 0; i < lines.size(); ++i)
    text(p, QRectF(code.left() + 16, code.top() + 10 + i * 17, code.width() - 32, 17), lines[i], monoFont(12),
         i == 3 ? QColor(255, 200, 120) : QColor(220, 224, 230));
  textBars(p, QRectF(col.left(), code.bottom() + 20, col.width(), 50), 3);
  const QRectF comments(col.left(), code.bottom() + 86, col.width(), col.bottom() - code.bottom() - 86);
  text(p, QRectF(comments.left(), comments.top(), comments.width(), 24), QStringLiteral("评论（3）"), font(14, true), kInk);
  for (int i = 0; i < 2; ++i) {
    const qreal y = comments.top() + 34 + i * 52;
    if (y + 40 > comments.bottom()) break;
    p.setPen(Qt::NoPen);
    p.setBrush(pale(c.s.accent, 0.4 + 0.2 * i));
    p.drawEllipse(QPointF(comments.left() + 16, y + 16), 14, 14);
    text(p, QRectF(comments.left() + 40, y, 200, 18), i == 0 ? QStringLiteral("小李") : QStringLiteral("老王"), font(12, true), kInk);
    textBars(p, QRectF(comments.left() + 40, y + 24, comments.width() - 60, 20), 1);
  }
}

void drawPalette(Screen& c) {
  QPainter& p = c.p;
  const QRectF r = c.page;
  p.fillRect(r, Qt::white);
  // items: "#rrggbb 名称"
  std::vector<std::pair<QColor, QString>> swatches;
  // Each item is split at its first space. The part before is parsed as a colour, with the accent
  // used when it is not one, and the rest becomes the name.
  for (const QString& s : c.s.items) {
    const QString hex = s.section(QLatin1Char(' '), 0, 0);
    swatches.emplace_back(colour(hex, c.s.accent), s.section(QLatin1Char(' '), 1));
  }
  // With no items, a single accent swatch keeps n at least 1 for the width division and indexing
  // below.
  if (swatches.empty()) swatches = {{c.s.accent, QStringLiteral("主色")}};
  text(p, QRectF(r.left() + 30, r.top() + 16, r.width() - 60, 30), c.s.title + QStringLiteral(" 配色方案"), font(18, true), kInk);
  const int n = int(swatches.size());
  // Swatches share the width after 12-px gaps. Three on a 900-px page give (900 − 60 − 24) / 3 =
  // 272 px each.
  const qreal w = (r.width() - 60 - (n - 1) * 12) / n;
  for (int i = 0; i < n; ++i) {
    const QRectF sw(r.left() + 30 + i * (w + 12), r.top() + 58, w, 120);
    box(p, sw, swatches[i].first, QColor(0, 0, 0, 30), 6);
    text(p, QRectF(sw.left(), sw.bottom() + 6, w, 20), swatches[i].second, font(13, true), kInk, Qt::AlignCenter);
    text(p, QRectF(sw.left(), sw.bottom() + 26, w, 18), swatches[i].first.name().toUpper(), monoFont(12), kMuted, Qt::AlignCenter);
  }
  // a small page in the scheme
  const QColor main = swatches[0].first;
  // Indices are clamped to the last swatch, so a one-colour palette paints the bar, the button and
  // the banner all in that colour.
  const QColor second = swatches[std::min(1, n - 1)].first;
  const QColor light = swatches[std::min(2, n - 1)].first;
  const QRectF mock(r.left() + 30, r.top() + 236, r.width() - 60, r.bottom() - r.top() - 252);
  box(p, mock, Qt::white, kLine, 6);
  p.fillRect(QRectF(mock.left() + 1, mock.top() + 1, mock.width() - 2, 44), main);
  text(p, QRectF(mock.left() + 20, mock.top() + 1, 240, 44), QStringLiteral("示例网站"), font(16, true), Qt::white);
  const QStringList nav = {"首页", "产品", "服务", "联系"};
  for (int i = 0; i < nav.size(); ++i)
    text(p, QRectF(mock.right() - 300 + i * 70, mock.top() + 1, 70, 44), nav[i], font(13), Qt::white, Qt::AlignCenter);
  const QRectF banner(mock.left() + 1, mock.top() + 45, mock.width() - 2, 90);
  p.fillRect(banner, light);
  text(p, banner.adjusted(24, 0, 0, -20), QStringLiteral("用色彩传递品牌气质"), font(20, true), mix(main, Qt::black, 0.3));
  button(p, QRectF(banner.left() + 24, banner.bottom() - 36, 100, 28), QStringLiteral("立即体验"), second);
  const qreal cw = (mock.width() - 2 - 4 * 16) / 3;
  for (int i = 0; i < 3; ++i) {
    const QRectF card(mock.left() + 17 + i * (cw + 16), banner.bottom() + 16, cw, mock.bottom() - banner.bottom() - 32);
    box(p, card, Qt::white, kLine, 4);
    p.fillRect(QRectF(card.left(), card.top(), card.width(), 4), i == 1 ? second : main);
    textBars(p, card.adjusted(14, 18, -14, -10), 3);
  }
}

void drawButtons(Screen& c) {
  QPainter& p = c.p;
  const QRectF r = c.page;
  p.fillRect(r, QColor(250, 251, 253));
  // Four state rows 70 px apart. Hover lightens by 1.12 and adds a shadow 4 px down, pressed
  // darkens by 1.18 and shifts 1 px down, and disabled mixes 70 % toward grey. The plain style
  // alternates 10-px corners with full pills. The gradient variant uses 6-px corners with a
  // top-to-bottom gradient and a darker border.
  const bool gradient = c.s.variant == QLatin1String("gradient");
  text(p, QRectF(r.left() + 30, r.top() + 14, r.width() - 60, 30), c.s.title, font(18, true), kInk);
  const QColor colours[] = {c.s.accent, QColor(46, 160, 90), QColor(236, 140, 40), QColor(210, 70, 70), QColor(110, 90, 200)};
  const QStringList names = {QStringLiteral("确定"), QStringLiteral("保存"), QStringLiteral("警告"), QStringLiteral("删除"),
                             QStringLiteral("更多")};
  const QStringList rows = {QStringLiteral("常规"), QStringLiteral("悬停"), QStringLiteral("按下"), QStringLiteral("禁用")};
  const qreal w = 110, h = 40;
  for (int row = 0; row < 4; ++row) {
    const qreal y = r.top() + 70 + row * 70;
    text(p, QRectF(r.left() + 30, y, 70, h), rows[row], font(13), kMuted);
    for (int i = 0; i < 5; ++i) {
      QColor col = colours[i];
      if (row == 1) col = col.lighter(112);
      if (row == 2) col = col.darker(118);
      if (row == 3) col = mix(col, QColor(220, 222, 226), 0.7);
      const QRectF b(r.left() + 110 + i * (w + 18), y, w, h);
      const qreal radius = gradient ? 6 : (i % 2 ? h / 2 : 10);
      // save/restore keep the pressed-row translation and the pen and brush from reaching the next
      // button. The caption applies the same 1-px shift on its own, after restore.
      p.save();
      if (row == 2) p.translate(0, 1);
      if (gradient) {
        QLinearGradient g(b.topLeft(), b.bottomLeft());
        g.setColorAt(0, col.lighter(128));
        g.setColorAt(1, col.darker(115));
        p.setPen(QPen(col.darker(130), 1));
        p.setBrush(g);
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(col);
      }
      if (row == 1) {  // a soft shadow under the pointer
        QColor sh = col;
        sh.setAlpha(70);
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(sh);
        p.drawRoundedRect(b.translated(0, 4), radius, radius);
        p.restore();
      }
      p.drawRoundedRect(b, radius, radius);
      p.restore();
      text(p, b.translated(0, row == 2 ? 1 : 0), names[i], font(14, true), row == 3 ? QColor(250, 250, 250) : QColor(Qt::white),
           Qt::AlignCenter);
    }
  }
  // sizes
  const qreal y = r.top() + 70 + 4 * 70 + 10;
  text(p, QRectF(r.left() + 30, y, 70, 40), QStringLiteral("尺寸"), font(13), kMuted);
  qreal x = r.left() + 110;
  const QStringList sizes = {QStringLiteral("大号按钮"), QStringLiteral("中号按钮"), QStringLiteral("小号"), QStringLiteral("迷你")};
  for (int i = 0; i < 4; ++i) {
    // Sizes shrink by 30 × 8 px: 150 × 46, 120 × 38, 90 × 30 and 60 × 22. Each is centred in the
    // 46-px row, and the second and fourth are outlined.
    const qreal bw = 150 - i * 30, bh = 46 - i * 8;
    button(p, QRectF(x, y + (46 - bh) / 2, bw, bh), sizes[i], c.s.accent, Qt::white, gradient ? 6 : bh / 2, i % 2 == 1);
    x += bw + 18;
  }
}

void drawIcons(Screen& c) {
  QPainter& p = c.p;
  const QRectF r = c.page;
  p.fillRect(r, Qt::white);
  text(p, QRectF(r.left() + 30, r.top() + 14, r.width() - 60, 30), c.s.title, font(18, true), kInk);
  // items: "name 名称"
  std::vector<std::pair<QString, QString>> icons;
  // Items are "name label" pairs split at the first space. The name both selects the path and
  // forms the icon- caption under the label.
  for (const QString& s : c.s.items) icons.emplace_back(s.section(QLatin1Char(' '), 0, 0), s.section(QLatin1Char(' '), 1));
  const int cols = 4;
  const qreal w = (r.width() - 60) / cols;
  const int rows = int((icons.size() + cols - 1) / cols);
  // Four columns. Rows are rounded up, so ten items give three rows. The free height is shared
  // among them, capped at 130 px, and max(1, rows) keeps an empty list out of the division.
  const qreal h = std::min<qreal>(130, (r.height() - 70) / std::max(1, rows));
  for (size_t i = 0; i < icons.size(); ++i) {
    const QRectF cell(r.left() + 30 + (i % cols) * w, r.top() + 60 + (i / cols) * h, w, h);
    box(p, cell.adjusted(8, 6, -8, -6), i % 2 ? kPanel : pale(c.s.accent, 0.93), QColor(), 10);
    icon(p, icons[i].first, QRectF(cell.center().x() - 22, cell.top() + 20, 44, 44), c.s.accent, 2.2);
    text(p, QRectF(cell.left(), cell.top() + 72, cell.width(), 24), icons[i].second, font(13), kInk, Qt::AlignCenter);
    text(p, QRectF(cell.left(), cell.top() + 94, cell.width(), 18), QStringLiteral("icon-") + icons[i].first, monoFont(11), kMuted,
         Qt::AlignCenter);
  }
}

using Painter = std::function<void(Screen&)>;

const std::map<QString, Painter>& painters() {
  // Built once on first use. std::map keeps the names sorted, so screens() lists them in key order
  // rather than the order written here.
  static const std::map<QString, Painter> m = {
      {QStringLiteral("login"), drawLogin},       {QStringLiteral("dashboard"), drawDashboard},
      {QStringLiteral("sidemenu"), drawSidemenu}, {QStringLiteral("topnav"), drawTopnav},
      {QStringLiteral("table"), drawTable},       {QStringLiteral("form"), drawForm},
      {QStringLiteral("home"), drawHome},         {QStringLiteral("products"), drawProducts},
      {QStringLiteral("contact"), drawContact},   {QStringLiteral("bloghome"), drawBlogHome},
      {QStringLiteral("article"), drawArticle},   {QStringLiteral("palette"), drawPalette},
      {QStringLiteral("buttons"), drawButtons},   {QStringLiteral("icons"), drawIcons},
  };
  return m;
}

}  // namespace

const QStringList& screens() {
  // Computed once from the painter map, so the list always matches the names isScreen accepts and
  // drawInterface can draw.
  static const QStringList s = [] {
    QStringList l;
    for (const auto& [name, paint] : painters()) l << name;
    return l;
  }();
  return s;
}

bool isScreen(const QString& name) { return painters().count(name) > 0; }

QImage drawInterface(const InterfaceSpec& spec) {
  QImage img = canvas(spec.size);
  QPainter p(&img);
  hints(p);
  // A vertical wash from 90 % to 75 % pale accent behind the frame; it shows in the margins and
  // behind the caption area.
  QLinearGradient bg(0, 0, 0, spec.size.height());
  bg.setColorAt(0, pale(spec.accent, 0.9));
  bg.setColorAt(1, pale(spec.accent, 0.75));
  p.fillRect(img.rect(), bg);
  const bool web = spec.screen != QLatin1String("palette") && spec.screen != QLatin1String("buttons") &&
                   spec.screen != QLatin1String("icons");
  // 16-px side margins, 14 px on top, and 36 + 12 px at the bottom for the caption strip and a gap
  // above it.
  const QRectF area(16, 14, spec.size.width() - 32, spec.size.height() - 14 - 36 - 12);
  QRectF page = area;
  // Web screens get a browser frame whose address is built from the screen name. The palette,
  // buttons and icons screens get a plain white box instead, and their page is that box inset by 1
  // px.
  if (web)
    page = browser(p, area, QStringLiteral("http://www.example.com/") + spec.screen + QStringLiteral(".php"));
  else
    box(p, area, Qt::white, QColor(190, 196, 206), 8);
  p.save();
  // The clip keeps screens that overdraw, such as the login's dot grid, inside the page. restore
  // removes it again before the caption is drawn over the bottom strip.
  p.setClipRect(page);
  Screen s{p, spec, web ? page : area.adjusted(1, 1, -1, -1)};
  const auto it = painters().find(spec.screen);
  if (it != painters().end()) it->second(s);
  p.restore();
  caption(p, spec.size, spec.title, spec.accent);
  return img;
}

QImage drawSheet(const QString& title, const QString& subtitle, const std::vector<std::pair<QString, QImage>>& pictures,
                 QColor accent, QSize size) {
  QImage img = canvas(size);
  QPainter p(&img);
  hints(p);
  p.fillRect(img.rect(), pale(accent, 0.92));
  p.fillRect(QRect(0, 0, size.width(), 70), accent);
  text(p, QRectF(24, 8, size.width() - 48, 34), title, font(22, true), Qt::white);
  text(p, QRectF(24, 40, size.width() - 48, 22), subtitle, font(13), pale(accent, 0.6));
  // At most nine pictures. One column for one picture, two for up to four, three beyond that, with
  // rows rounded up, so five pictures give 3 × 2. An empty list still gets one column and one row,
  // and draws no cells.
  const int n = int(std::min<size_t>(9, pictures.size()));
  const int cols = n <= 1 ? 1 : n <= 4 ? 2 : 3;
  const int rows = std::max(1, (n + cols - 1) / cols);
  const qreal gap = 16;
  const qreal w = (size.width() - 2 * 24 - (cols - 1) * gap) / cols;
  // Below the 70-px title band, cells start at y 90 and leave 24-px margins. Each picture is
  // scaled to fit its cell keeping its aspect ratio, and centred above a 30-px label strip.
  const qreal h = (size.height() - 90 - 24 - (rows - 1) * gap) / rows;
  for (int i = 0; i < n; ++i) {
    const QRectF cell(24 + (i % cols) * (w + gap), 90 + (i / cols) * (h + gap), w, h);
    box(p, cell, Qt::white, QColor(200, 206, 214), 6);
    const QRectF pic = cell.adjusted(8, 8, -8, -30);
    const QImage scaled = pictures[i].second.scaled(pic.size().toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawImage(QPointF(pic.center().x() - scaled.width() / 2.0, pic.center().y() - scaled.height() / 2.0), scaled);
    text(p, QRectF(cell.left() + 8, cell.bottom() - 28, cell.width() - 16, 24), pictures[i].first, font(13, true), kInk,
         Qt::AlignCenter);
  }
  return img;
}

QImage drawSteps(const QString& title, const QStringList& steps, QColor accent, QSize size) {
  QImage img = canvas(size);
  QPainter p(&img);
  hints(p);
  p.fillRect(img.rect(), QColor(252, 252, 254));
  text(p, QRectF(20, 10, size.width() - 40, 34), title, font(18, true), kInk, Qt::AlignCenter);
  const int n = int(steps.size());
  // Up to five steps fit in one column; more are split into two, with the first column taking the
  // larger half, so seven steps give four and three. Boxes are at most 260 × 44, and the first and
  // last are filled with the accent.
  const int cols = n > 5 ? 2 : 1;
  const int perCol = (n + cols - 1) / std::max(1, cols);
  const qreal colW = (size.width() - 40) / cols;
  const qreal boxW = std::min<qreal>(260, colW - 40);
  const qreal rowH = (size.height() - 70) / std::max(1, perCol);
  const qreal boxH = std::min<qreal>(44, rowH - 22);
  QRectF previous;
  for (int i = 0; i < n; ++i) {
    const int col = i / perCol, row = i % perCol;
    const QRectF b(20 + col * colW + (colW - boxW) / 2, 60 + row * rowH, boxW, boxH);
    if (i > 0) {
      const QPointF to(b.center().x(), b.top());
      QPainterPath path;
      // A column change is found by comparing i / perCol with the previous step's. The connector
      // then leaves the previous box's right side, runs up the gap midway between the columns to
      // 12 px above the new box, and turns across and down onto its top centre.
      if (col != (i - 1) / perCol) {
        // Into the next column: out of the side, up the gap, over and down.
        const qreal gap = (previous.right() + b.left()) / 2;
        const qreal above = b.top() - 12;
        path.moveTo(previous.right(), previous.center().y());
        path.lineTo(gap, previous.center().y());
        path.lineTo(gap, above);
        path.lineTo(to.x(), above);
        path.lineTo(to);
      } else {
        path.moveTo(previous.center().x(), previous.bottom());
        path.lineTo(to);
      }
      p.setPen(QPen(kMuted, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawPath(path);
      QPolygonF head;
      // A filled 10 × 8 px triangle whose tip touches the top of the new box, so every connector
      // ends in an arrow pointing down into it.
      head << to << QPointF(to.x() - 5, to.y() - 8) << QPointF(to.x() + 5, to.y() - 8);
      p.setPen(Qt::NoPen);
      p.setBrush(kMuted);
      p.drawPolygon(head);
    }
    box(p, b, i == 0 || i == n - 1 ? accent : pale(accent, 0.85), darker(accent), 8);
    text(p, b.adjusted(8, 0, -8, 0), QStringLiteral("%1. %2").arg(i + 1).arg(steps[i]), font(13, true),
         i == 0 || i == n - 1 ? QColor(Qt::white) : kInk, Qt::AlignCenter);
    // Kept for the next step's connector. The default value is never read, because the first box
    // draws no arrow.
    previous = b;
  }
  return img;
}

}  // namespace mediamaker
