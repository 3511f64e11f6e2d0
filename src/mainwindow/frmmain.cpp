#include "mainwindow/frmmain.h"

#include "platform/geometry.h"

namespace mainwindow {

frmmain::frmmain(store::Globals& g, QWidget* parent) : shell::Window(g, parent), panels_(*this) {
  resize(platform::px(15240), platform::px(11010));
}

frmmain::~frmmain() { detachPanels(); }

}  // namespace mainwindow
