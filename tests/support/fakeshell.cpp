/*
 * Makes the test window: the services come first (ServicesHolder), then the main window on them;
 * this object then takes the display panel's place as the Pages service and forwards to the panel
 * it replaced, and designLayout reads the layout of such a window.
 */
#include "support/fakeshell.h"

#include "display/panel.h"

namespace testsupport {

FakeShell::FakeShell(store::Globals& g, mainwindow::PanelKinds kinds)
    : ServicesHolder(g, mainwindow::servicesLeftOut(kinds)), frmmain(ownServices, nullptr, kinds) {
  // The page recorder stands in for the display panel's Pages, if composed.
  panel_ = services().has<display::Pages>() ? services().get<display::Pages>() : nullptr;
  if (panel_) services().provide<display::Pages>(this);
  resize(1016, 734);
}

FakeShell::~FakeShell() {
  detachHandlers();
  services().withdraw<display::Pages>(this);
}

display::Pages& FakeShell::pages() const { return *panel_; }

frame::MainLayout designLayout() {
  store::Globals g;
  FakeShell s(g);
  frame::MainLayout l = s.mainLayout();
  // Every panel counts as shown and showing or hiding does nothing, so the layout keeps its design
  // rectangles after the window is gone.
  l.isVisible = [](const QString&) { return true; };
  l.setVisible = [](const QString&, bool) {};
  l.takeChanged();
  return l;
}

}  // namespace testsupport
