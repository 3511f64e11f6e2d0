/*
 * Keeps each control's twip rectangle by name and records which names a setter actually changed,
 * for takeChanged to hand over. Width and height changes also run resized(name), and a new window
 * size runs windowRules().
 */
#include "shell/layout.h"

#include <algorithm>


namespace shell {

Layout::Layout() {
  isVisible = [](const QString&) { return true; };
  setVisible = [](const QString&, bool) {};
}

void Layout::define(const QString& name, const TwipRect& rect) { rects_.insert(name, rect); }

// An unknown name gets an all-zero rectangle, so setLeft("x", 0) on a new name records no change.
TwipRect& Layout::r(const QString& name) {
  auto it = rects_.find(name);
  if (it == rects_.end()) it = rects_.insert(name, TwipRect{});
  return it.value();
}

void Layout::changed(const QString& name, int before, int after) {
  if (before != after) changed_.insert(name);
}

std::set<QString> Layout::takeChanged() {
  std::set<QString> c;
  // The swap returns the collected names and leaves the set empty for the next round.
  c.swap(changed_);
  return c;
}

void Layout::setLeft(const QString& name, int v) {
  TwipRect& x = r(name);
  changed(name, x.left, v);
  x.left = v;
}

void Layout::setTop(const QString& name, int v) {
  TwipRect& x = r(name);
  changed(name, x.top, v);
  x.top = v;
}

void Layout::setWidth(const QString& name, int v) {
  if (v < 0) return;  // refused: the property keeps its value
  TwipRect& x = r(name);
  const int before = x.width;
  changed(name, before, v);
  x.width = v;
  // An unchanged size skips resized, so rules never rerun for nothing.
  if (before == v) return;
  resized(name);
}

void Layout::setHeight(const QString& name, int v) {
  if (v < 0) return;
  TwipRect& x = r(name);
  const int before = x.height;
  changed(name, before, v);
  x.height = v;
  if (before == v) return;
  resized(name);
}

void Layout::setWindowSize(int w, int h) {
  // Only a different size runs the window rules.
  if (w == W && h == H) return;
  W = w;
  H = h;
  windowRules();
}

}  // namespace shell
