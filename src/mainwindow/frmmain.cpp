#include "mainwindow/frmmain.h"

#include "platform/geometry.h"
#include "skinrender/skin0.h"

namespace mainwindow {

namespace {
// The built-in pictures are there before the first panel asks for one.
store::Globals& withSkin0(store::Globals& g) {
  skinrender::initSkin0Resources();
  return g;
}
}  // namespace

frmmain::frmmain(store::Globals& g, QWidget* parent) : shell::Window(withSkin0(g), parent), panels_(*this) {
  resize(platform::px(15240), platform::px(11010));
}

frmmain::~frmmain() { detachPanels(); }

}  // namespace mainwindow
