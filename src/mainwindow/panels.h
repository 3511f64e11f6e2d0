#pragma once
// The panels of the main window, composed in the order their controls nest:
// the frame first, then navigation (in the frame's left pane), search (in
// the search row and the navigation frame), display (in the right pane),
// links (over display's page) and preferences. They reach each other
// through the services each provides.
#include <memory>

#include "display/panel.h"
#include "links/panel.h"
#include "mainwindow/frame.h"
#include "navigation/panel.h"
#include "personal/panel.h"
#include "preferences/panel.h"
#include "search/panel.h"

namespace mainwindow {

struct Panels {
  explicit Panels(shell::Form& s);
  std::unique_ptr<Frame> frame;
  std::unique_ptr<navigation::Panel> navigation;
  std::unique_ptr<search::Panel> search;
  std::unique_ptr<display::Panel> display;
  std::unique_ptr<links::Panel> links;
  std::unique_ptr<preferences::Panel> preferences;
  // The personal resource manager (the system menu's entry 7).
  std::unique_ptr<personal::Panel> personal;
};

}  // namespace mainwindow
