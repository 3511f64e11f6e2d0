#pragma once
// The search panel of the main window: the search row under the title row
// and the query panels inside the navigation frame.
#include <span>

#include "shell/shell.h"

namespace search {

class Panel {
 public:
  // After the navigation panel: the query panels lie in its frame.
  explicit Panel(shell::Shell& s);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

 private:
  shell::Shell& s_;
};

}  // namespace search
