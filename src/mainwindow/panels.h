#pragma once
// The panels of the main window, composed in the order their controls nest:
// the frame first, then navigation (in the frame's left pane), search (in
// the search row and the navigation frame), display (in the right pane),
// links (over display's page), resources (the toolbar under the page, the
// bars and thumbnails over it), preferences and the personal resource
// manager's menu entry. They reach each other
// through the services each provides and the signals those announce.
//
// Every panel is a QObject child of the form's widget and has no other
// owner: the window deletes them, the last composed first, before its own
// parts go (Panels only points at them).
#include <QFlags>
#include <QStringList>
#include <QObject>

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
  // Composes the panels as children of the form's widget.
  explicit Panels(shell::Form& s, PanelKinds kinds = kAllPanels);
  Panels(const Panels&) = delete;
  Panels& operator=(const Panels&) = delete;
  // The panels deleted, the last composed first (the window's teardown).
  void deleteAll();

  Frame* frame = nullptr;
  navigation::Panel* navigation = nullptr;
  search::Panel* search = nullptr;
  display::Panel* display = nullptr;
  links::Panel* links = nullptr;
  resources::Panel* resources = nullptr;
  preferences::Panel* preferences = nullptr;
  // The personal resource manager (the system menu's entry 7).
  personal::Panel* personal = nullptr;
};

}  // namespace mainwindow
