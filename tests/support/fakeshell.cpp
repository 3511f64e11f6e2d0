#include "support/fakeshell.h"

#include "skinrender/skin0.h"

namespace testsupport {

namespace {
store::Globals& withSkin0(store::Globals& g) {
  skinrender::initSkin0Resources();
  return g;
}
}  // namespace

FakeShell::FakeShell(store::Globals& g) : shell::Window(withSkin0(g)), panels(*this) { resize(1016, 734); }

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
