#pragma once
// A button that can wear a picture as its face: with the "face" property
// set to a pixmap, the picture is drawn stretched over the button and the
// caption on top of it; without it the button looks as usual.
#include <QPushButton>

namespace platform {

class PictureButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  static void setFace(QWidget* button, const QPixmap& face);

 protected:
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace platform
