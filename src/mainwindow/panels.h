#pragma once
// The panels of the main window, composed in the order their controls nest:
// the frame first, then navigation (in the frame's left pane), search (in
// the search row and the navigation frame), display (in the right pane),
// links (over display's page), resources (the toolbar under the page, the
// bars and thumbnails over it) and preferences. They reach each other
// through the services each provides.
#include <memory>

#include "display/panel.h"
#include "links/panel.h"
#include "mainwindow/frame.h"
#include "navigation/panel.h"
#include "preferences/panel.h"
#include "resources/panel.h"
#include "search/panel.h"

namespace mainwindow {

struct Panels {
  explicit Panels(shell::Form& s);
  std::unique_ptr<Frame> frame;
  std::unique_ptr<navigation::Panel> navigation;
  std::unique_ptr<search::Panel> search;
  std::unique_ptr<display::Panel> display;
  std::unique_ptr<links::Panel> links;
  std::unique_ptr<resources::Panel> resources;
  std::unique_ptr<preferences::Panel> preferences;
};

}  // namespace mainwindow
