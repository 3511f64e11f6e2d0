#include "mainwindow/panels.h"

namespace mainwindow {

Panels::Panels(shell::Form& s)
    : frame(std::make_unique<Frame>(s)),
      navigation(std::make_unique<navigation::Panel>(s)),
      search(std::make_unique<search::Panel>(s)),
      display(std::make_unique<display::Panel>(s)),
      links(std::make_unique<links::Panel>(s)),
      preferences(std::make_unique<preferences::Panel>(s)),
      personal(std::make_unique<personal::Panel>(s)) {}

}  // namespace mainwindow
