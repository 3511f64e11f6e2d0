#pragma once
// The frame of the main window: its background, the menu row with the
// drop-down menus, the two panes with the splitter between them, the
// content pane's button bar, the bottom bars and the window's timers.
#include <span>

#include "shell/shell.h"

namespace mainwindow {

class Frame {
 public:
  // The first panel: every other lies in its panes.
  explicit Frame(shell::Shell& s);
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  void onMenuTitleClick(int index);
  void Picture16_MouseMove(int index);

 private:
  void Timer1_Timer();
  int cursorX() const;

  shell::Shell& s_;
};

}  // namespace mainwindow
