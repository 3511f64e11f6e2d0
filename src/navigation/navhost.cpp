/*
 * Implements NavHost's helpers over its hooks. Each helper first finds the control through `ctl()`
 * and acts only when a widget comes back, so a missing control turns the call into a no-op. Tags
 * live in the "Tag" dynamic property, and names starting with "Timer" are resolved through the
 * timer hook instead of `control()`. Geometry goes through the `geometry`/`setGeometry` hooks when
 * they are set; otherwise the widget's own rectangle is read or moved, converting between pixels
 * and twips through `platform`.
 */
#include "navigation/navhost.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>

#include "platform/geometry.h"

namespace navigation {

// The control hook is asked first. The `TreeView1` member is the fallback only for the name
// "TreeView1" with index -1, so an indexed lookup of that name still gives nullptr when the hook
// has nothing.
QWidget* NavHost::ctl(const QString& name, int index) const {
  QWidget* w = control ? control(name, index) : nullptr;
  if (!w && index < 0 && name == QLatin1String("TreeView1")) w = TreeView1;
  return w;
}

void NavHost::show(const QString& name, int index) const {
  if (QWidget* w = ctl(name, index)) w->show();
}

void NavHost::hide(const QString& name, int index) const {
  if (QWidget* w = ctl(name, index)) w->hide();
}

void NavHost::enable(const QString& name, bool on, int index) const {
  if (QWidget* w = ctl(name, index)) w->setEnabled(on);
}

void NavHost::setText(const QString& name, const QString& text, int index) const {
  QWidget* w = ctl(name, index);
  // Only buttons and labels take text; any other widget kind, or no widget at all (`qobject_cast`
  // of nullptr is nullptr), leaves things unchanged.
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

void NavHost::stopTimer(const QString& name) const {
  if (QTimer* t = timer ? timer(name) : nullptr) t->stop();
}

namespace {
// A name beginning with "Timer" goes only to the timer hook and never to `control()`, so a missing
// timer gives nullptr even if a widget of that name exists.
QObject* tagged(const NavHost& h, const QString& name) {
  if (name.startsWith(QLatin1String("Timer"))) return h.timer ? h.timer(name) : nullptr;
  return h.ctl(name);
}
}  // namespace

QString NavHost::tag(const QString& name) const {
  const QObject* o = tagged(*this, name);
  return o ? o->property("Tag").toString() : QString();
}

void NavHost::setTag(const QString& name, const QString& value) const {
  if (QObject* o = tagged(*this, name)) o->setProperty("Tag", value);
}

// A set geometry hook answers alone. Otherwise the widget's rectangle relative to its parent is
// converted to twips, and a missing widget reads as 0.
int NavHost::get(const QString& name, Edge edge) const {
  if (geometry) return geometry(name, edge);
  const QWidget* w = ctl(name);
  if (!w) return 0;
  const QRect r = w->geometry();
  switch (edge) {
    case Edge::Left: return platform::twips(r.x());
    case Edge::Top: return platform::twips(r.y());
    case Edge::Width: return platform::twips(r.width());
    case Edge::Height: return platform::twips(r.height());
  }
  return 0;
}

void NavHost::set(const QString& name, Edge edge, int twips) const {
  // The clamp runs before both paths, so the hook and the widget each see a width or height of at
  // least 0 (-30 becomes 0). Left and Top may stay negative.
  if (edge == Edge::Width || edge == Edge::Height) twips = std::max(0, twips);
  if (setGeometry) {
    setGeometry(name, edge, twips);
    return;
  }
  QWidget* w = ctl(name);
  if (!w) return;
  QRect r = w->geometry();
  // Only the chosen edge changes: `moveLeft`/`moveTop` keep the size, `setWidth`/`setHeight` keep
  // the top-left corner.
  const int v = platform::px(twips);
  switch (edge) {
    case Edge::Left: r.moveLeft(v); break;
    case Edge::Top: r.moveTop(v); break;
    case Edge::Width: r.setWidth(v); break;
    case Edge::Height: r.setHeight(v); break;
  }
  w->setGeometry(r);
}

}  // namespace navigation
