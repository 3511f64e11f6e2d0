#pragma once
// The panels of the main window, composed in the order their controls nest:
// the frame first, then navigation (in the frame's left pane), search (in
// the search row and the navigation frame), display (in the right pane),
// links (over display's page), resources (the toolbar under the page, the
// bars and thumbnails over it), preferences and the personal resource
// manager's menu entry. They reach each other
// through the services each provides.
#include <QFlags>
#include <QStringList>
#include <memory>

#include "display/panel.h"
#include "links/panel.h"
#include "mainwindow/frame.h"
#include "navigation/panel.h"
#include "personal/panel.h"
#include "preferences/panel.h"
#include "resources/panel.h"
#include "search/panel.h"

namespace mainwindow {

// The subsystems' panels a window is composed of (the frame is always
// there). A test host composes only those it needs; the window all of them.
enum class PanelKind : unsigned {
  Navigation = 1,
  Search = 2,
  Display = 4,
  Links = 8,
  Preferences = 16,
  Resources = 32,
  Personal = 64,  // the personal resource manager's way in
};
Q_DECLARE_FLAGS(PanelKinds, PanelKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(PanelKinds)
inline constexpr PanelKinds kAllPanels = PanelKinds(PanelKind::Navigation) | PanelKind::Search |
                                         PanelKind::Display | PanelKind::Links | PanelKind::Preferences |
                                         PanelKind::Resources | PanelKind::Personal;

// The kinds with those they lie in: search's panels lie in navigation's
// frame; links' lie over display's page, and their maintenance tools take
// search's folder button.
PanelKinds withContainers(PanelKinds kinds);
// The services of the panels left out of `kinds`.
QStringList servicesLeftOut(PanelKinds kinds);

struct Panels {
  explicit Panels(shell::Form& s, PanelKinds kinds = kAllPanels);
  std::unique_ptr<Frame> frame;
  std::unique_ptr<navigation::Panel> navigation;
  std::unique_ptr<search::Panel> search;
  std::unique_ptr<display::Panel> display;
  std::unique_ptr<links::Panel> links;
  std::unique_ptr<resources::Panel> resources;
  std::unique_ptr<preferences::Panel> preferences;
  // The personal resource manager (the system menu's entry 7).
  std::unique_ptr<personal::Panel> personal;
};

}  // namespace mainwindow
