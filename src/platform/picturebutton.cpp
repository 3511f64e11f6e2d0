/*
 * setFace stores a pixmap in the "face" property of any widget, or clears it for a null pixmap;
 * paintEvent reads that property and draws the picture and caption, or the usual look when it is
 * unset.
 */
#include "platform/picturebutton.h"

#include <QPainter>
#include <QPixmap>

namespace platform {

void PictureButton::setFace(QWidget* button, const QPixmap& face) {
  // A null pixmap stores an invalid QVariant, which is what sends paintEvent back to the standard
  // drawing.
  button->setProperty("face", face.isNull() ? QVariant() : QVariant::fromValue(face));
  button->update();
}

void PictureButton::paintEvent(QPaintEvent* e) {
  const QVariant face = property("face");
  if (!face.isValid()) {
    QPushButton::paintEvent(e);
    return;
  }
  QPainter p(this);
  p.drawPixmap(rect(), face.value<QPixmap>());
  // A pressed button darkens the picture with translucent black, since nothing else shows it is
  // down.
  if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 40));
  p.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : palette().color(QPalette::Disabled, QPalette::ButtonText));
  p.setFont(font());
  p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace platform
