#pragma once
// A form's geometry: every control's rectangle in twips, relative to its
// container, and the rules that place them when the window or a pane
// changes size. Plain data and functions; the form applies the rectangles
// to its widgets. Each panel defines the design rectangles of its own
// controls; a window with rules of its own derives from Layout.
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <set>

namespace shell {

struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipRect&) const = default;
};

class Layout {
 public:
  Layout();
  virtual ~Layout() = default;
  Layout(const Layout&) = default;
  Layout& operator=(const Layout&) = default;

  // The window's outer size in twips.
  int W = 15240, H = 11010;
  // The window frame the rules leave room for, in twips: the form gives the
  // rules the client area's size plus this, whatever frame the desktop
  // draws (none at all under some), so the rules fill the client area.
  int frameWidth = 0, frameHeight = 0;
  // A maximized or minimized window refuses sizes given to it.
  bool windowSizable = true;

  // Rectangles by control name ("usekz", "Label2(3)" for array elements);
  // a name without one gets an empty rectangle.
  TwipRect& r(const QString& name);
  void define(const QString& name, const TwipRect& rect);
  bool has(const QString& name) const { return rects_.contains(name); }
  QStringList names() const { return rects_.keys(); }

  // Setting a width or height that changes runs resized(name) at once, as
  // the control's Resize handler would.
  void setLeft(const QString& name, int v);
  void setTop(const QString& name, int v);
  void setWidth(const QString& name, int v);
  void setHeight(const QString& name, int v);
  void setWindowSize(int w, int h);

  // Visibility the rules read and set (the window keeps the real state).
  std::function<bool(const QString&)> isVisible;
  std::function<void(const QString&, bool)> setVisible;

  // Resize of the window: none for a window without rules.
  virtual void windowRules() {}

  // Names whose rectangle changed since the last call (and clears the set).
  std::set<QString> takeChanged();
  // Set when the rules asked the window itself for another size.
  bool windowResizeRequested = false;

 protected:
  // A control's size changed: the rules for its contents.
  virtual void resized(const QString& name) {}
  void changed(const QString& name, int before, int after);

 private:
  QMap<QString, TwipRect> rects_;
  std::set<QString> changed_;
};

}  // namespace shell
