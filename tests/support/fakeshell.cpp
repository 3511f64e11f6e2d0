#include "support/fakeshell.h"

namespace testsupport {

FakeShell::FakeShell(store::Globals& g) : shell::Window(g), panels(*this) { resize(1016, 734); }

FakeShell::~FakeShell() { detachPanels(); }

shell::Layout designLayout() {
  store::Globals g;
  FakeShell s(g);
  shell::Layout l = s.layout();
  l.isVisible = [](const QString&) { return true; };
  l.setVisible = [](const QString&, bool) {};
  l.takeChanged();
  return l;
}

}  // namespace testsupport
