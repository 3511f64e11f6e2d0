#pragma once
// The main window "PHP  Lumtrace".
#include <QWidget>

#include "store/globals.h"

namespace mainwindow {

class frmmain : public QWidget {
  Q_OBJECT
 public:
  explicit frmmain(store::Globals& g, QWidget* parent = nullptr);

 private:
  store::Globals& g_;
};

}  // namespace mainwindow
