/*
 * Gives each of the three big buttons its rest picture and routes its mouse-move to
 * bigButtonHover, which lights that button and records its number in litBigButton_.
 * setcommandchange is reached from a hover or from the main frame's panesHovered signal, and puts
 * the recorded button back at rest. A hover always clears the old one first, so at most one button
 * is lit.
 */
#include "search/bigbuttons.h"

#include <QPixmap>

#include "frame/mainframe.h"
#include "frame/skinpictures.h"
#include "platform/picturebutton.h"

namespace search {

namespace {

// The big buttons, by number.
constexpr int kBigButtons[] = {27, 14, 15};
QString bigButton(int number) { return QStringLiteral("Command%1").arg(number); }

}  // namespace

BigButtons::BigButtons(shell::Form& s) : s_(s) {
  for (int number : kBigButtons) {
    platform::PictureButton::setFace(s.control(bigButton(number)), frame::cachedBuiltinPixmap(frame::kBigButtonNormal));
    s.on(shell::Event::MouseMove, bigButton(number), [this, number](const shell::Input&) { bigButtonHover(number); });
  }
  connect(&frame::mainFrame(s), &frame::MainFrame::panesHovered, this, [this] { setcommandchange(); });
}

void BigButtons::setcommandchange() {
  if (litBigButton_ == 0) return;
  const QPixmap normal = frame::cachedBuiltinPixmap(frame::kBigButtonNormal);
  // A missing control or an unloaded picture leaves the face as it is, but the record is still
  // cleared.
  if (QWidget* b = s_.control(bigButton(litBigButton_)); b && !normal.isNull()) platform::PictureButton::setFace(b, normal);
  litBigButton_ = 0;
}

void BigButtons::bigButtonHover(int number) {
  setcommandchange();
  const QPixmap hover = frame::cachedBuiltinPixmap(frame::kBigButtonHover);
  if (QWidget* b = s_.control(bigButton(number)); b && !hover.isNull()) platform::PictureButton::setFace(b, hover);
  litBigButton_ = number;
}

}  // namespace search
