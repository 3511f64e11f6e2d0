#pragma once
// The main window's geometry rules: every control's rectangle in twips,
// relative to its container, and the rules that place them when the window,
// the content pane or the navigation pane changes size, at start-up, after a
// tree refill and while the splitter is dragged. Plain data and functions;
// the window applies the rectangles to its widgets. Each panel defines the
// design rectangles of its own controls.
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

  // The window's outer size in twips.
  int W = 15240, H = 11010;
  // A maximized or minimized window refuses sizes given to it.
  bool windowSizable = true;
  int leftbarwidth = 0;  // L: room left of the frame, always 0

  // Rectangles by control name ("usekz", "Label2(3)" for array elements);
  // a name without one gets an empty rectangle.
  TwipRect& r(const QString& name);
  void define(const QString& name, const TwipRect& rect);
  bool has(const QString& name) const { return rects_.contains(name); }
  QStringList names() const { return rects_.keys(); }

  // Setting a pane's size runs that pane's rules at once, as a Resize
  // handler would; setting the window's size runs the window rules.
  void setLeft(const QString& name, int v);
  void setTop(const QString& name, int v);
  void setWidth(const QString& name, int v);
  void setHeight(const QString& name, int v);
  void setWindowSize(int w, int h);

  // Visibility the rules read and set (the window keeps the real state).
  std::function<bool(const QString&)> isVisible;
  std::function<void(const QString&, bool)> setVisible;

  void windowRules();   // Resize of the window
  void contentRules();  // Resize of the content pane Picture1
  void navRules();      // Resize of the navigation pane Picture2
  void startform11();   // start-up layout
  void startform();     // refit after a tree refill
  void leftbarset(const QString& send);
  // The pane toggle of the page toolbar: full-width page, or two panes.
  void togglePanes();
  // Restores the two panes (sub-section switch); the width only when the
  // window is wider than 6000.
  void restorePanes();

  // The splitter.
  // The cursor's x is given in pixels from the window's left edge and kept
  // in twips.
  int splitterdrag = 0;
  long dragx = 0, dragprevx = 0;
  void splitterDown(long windowX);
  void splitterUp() { splitterdrag = 0; }
  // One drag tick: moves the splitter by all the movement since the last.
  void splitterTick(long windowX);

  // Names whose rectangle changed since the last call (and clears the set).
  std::set<QString> takeChanged();
  // Set when the rules asked the window itself for another size.
  bool windowResizeRequested = false;

 private:
  void paneTail();
  void changed(const QString& name, int before, int after);
  void splitterStep(long step);
  QMap<QString, TwipRect> rects_;
  std::set<QString> changed_;
  int depthWindow_ = 0;
};

}  // namespace shell
