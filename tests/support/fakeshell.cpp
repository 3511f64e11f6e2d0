#include "support/fakeshell.h"

#include "display/panel.h"

namespace testsupport {

FakeShell::FakeShell(store::Globals& g) : ServicesHolder(g), frmmain(ownServices) {
  panel_ = services().get<display::Pages>();
  services().provide<display::Pages>(this);
  resize(1016, 734);
}

FakeShell::~FakeShell() {
  detachHandlers();
  services().withdraw<display::Pages>(this);
}

display::Pages& FakeShell::pages() const { return *const_cast<FakeShell*>(this)->panels().display; }

mainwindow::MainLayout designLayout() {
  store::Globals g;
  FakeShell s(g);
  mainwindow::MainLayout l = s.mainLayout();
  l.isVisible = [](const QString&) { return true; };
  l.setVisible = [](const QString&, bool) {};
  l.takeChanged();
  return l;
}

}  // namespace testsupport
