#pragma once
// The main window's geometry rules: the rules that place its controls when
// the window, the content pane or the navigation pane changes size, at
// start-up, after a tree refill and while the splitter is dragged.
#include <QString>

#include "shell/layout.h"

namespace frame {

using shell::TwipRect;

class MainLayout : public shell::Layout {
 public:
  // The frame the rules were written for: the status line (300 high) stands
  // at H - 900, and the content pane ends 120 short of W; with these the
  // status line ends on the client area's bottom edge and the content pane
  // on its right edge.
  static constexpr int kFrameWidth = 120, kFrameHeight = 600;
  MainLayout() {
    frameWidth = kFrameWidth;
    frameHeight = kFrameHeight;
  }

  int leftbarwidth = 0;  // L: room left of the frame, always 0

  void windowRules() override;  // Resize of the window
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
  // The two panes' rectangles, for the panels that size to them: the
  // navigation pane (left) and the content pane.
  TwipRect navPane() { return r(QStringLiteral("Picture2")); }
  TwipRect contentPane() { return r(QStringLiteral("Picture1")); }

  // The splitter.
  // The cursor's x is given in pixels from the window's left edge and kept
  // in twips.
  int splitterdrag = 0;
  long dragx = 0, dragprevx = 0;
  void splitterDown(long windowX);
  void splitterUp() { splitterdrag = 0; }
  // One drag tick: moves the splitter by all the movement since the last.
  void splitterTick(long windowX);

 protected:
  void resized(const QString& name) override;

 private:
  void paneTail();
  // The instance list over the page's corner: under the link editor's
  // folded bar while the editor shows, so that the bar never covers it.
  void instancePanelTop();
  void splitterStep(long step);
  int depthWindow_ = 0;
};

}  // namespace frame
