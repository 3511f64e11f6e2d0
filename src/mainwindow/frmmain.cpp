#include "mainwindow/frmmain.h"

#include "platform/messages.h"

namespace mainwindow {

frmmain::frmmain(store::Globals& g, QWidget* parent) : QWidget(parent), g_(g) {
  setObjectName(QStringLiteral("frmmain"));
  setWindowTitle(platform::programTitle);
  resize(1024, 700);
}

}  // namespace mainwindow
