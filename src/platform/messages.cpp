/*
 * Routes every message box, question, text prompt and progress window of the program. present()
 * either hands the message to a handler installed for tests, first computing where the real box
 * would stand, or runs a PlacedBox modally. It maps the result to an Answer, and a closed box or a
 * button the box lacks becomes closedAnswer. The two handlers live in function-local statics, and
 * an empty one means the real dialog is shown.
 */
#include "platform/messages.h"

#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QShowEvent>
#include <algorithm>

#include "platform/plaintext.h"

namespace platform {

namespace {

std::function<Answer(const Message&)>& handler() {
  static std::function<Answer(const Message&)> h;
  return h;
}

std::function<std::optional<QString>(const Message&, const QString&)>& textHandler() {
  static std::function<std::optional<QString>(const Message&, const QString&)> h;
  return h;
}

// The answer when the box is closed without a button.
Answer closedAnswer(Buttons b) {
  // The answer matches the escape button messageBox sets, so closing the box and pressing Escape
  // agree: Yes/No gives No, and Ok/Cancel gives Cancel.
  switch (b) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::YesNoCancel: return Answer::Cancel;
    case Buttons::OkCancel: return Answer::Cancel;
  }
  // Reached only for a value outside the enum's four members.
  return Answer::Cancel;
}

// Whether answer a is one of the buttons of b.
bool offers(Buttons b, Answer a) {
  switch (b) {
    case Buttons::Ok: return a == Answer::Ok;
    case Buttons::YesNo: return a == Answer::Yes || a == Answer::No;
    case Buttons::YesNoCancel: return a == Answer::Yes || a == Answer::No || a == Answer::Cancel;
    case Buttons::OkCancel: return a == Answer::Ok || a == Answer::Cancel;
  }
  return false;
}

}  // namespace

QPoint boxPlace(const QWidget* parent, QSize size) {
  const QWidget* over = parent ? parent->window() : nullptr;
  // A hidden window gives no centre to follow, so the box is centred on the screen instead.
  if (over && !over->isVisible()) over = nullptr;
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // With no screen the area is invalid and the box is not clamped.
  const QRect area = screen ? screen->availableGeometry() : QRect();
  QRect r(QPoint(0, 0), size);
  r.moveCenter(over ? over->frameGeometry().center() : area.center());
  if (area.isValid()) {
    // Clamped inside the free area, for example an area 0..1919 wide and a 400 wide box at left
    // 1700: min(1700, 1920-400) = 1520, then max(0, 1520) = 1520.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() + 1 - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() + 1 - r.height())));
  }
  return r.topLeft();
}

namespace {

// A box that takes its place once it has its size (the box sizes itself as
// it is shown), before the window system puts it on the screen; the place
// asked for is then the program's, which window managers keep.
class PlacedBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* e) override {
    QMessageBox::showEvent(e);
    // Only shows the program asks for are placed; spontaneous ones from the window system keep
    // where they are.
    if (!e->spontaneous()) move(boxPlace(parentWidget(), size()));
  }
};

}  // namespace

std::unique_ptr<QMessageBox> messageBox(QWidget* parent, const Message& m) {
  const QMessageBox::Icon icon = m.kind == MessageKind::Critical  ? QMessageBox::Critical
                                 : m.kind == MessageKind::Warning ? QMessageBox::Warning
                                 : m.kind == MessageKind::Question ? QMessageBox::Question
                                                                   : QMessageBox::Information;
  const QMessageBox::StandardButtons buttons =
      m.buttons == Buttons::Ok      ? QMessageBox::StandardButtons(QMessageBox::Ok)
      : m.buttons == Buttons::YesNo    ? QMessageBox::Yes | QMessageBox::No
      : m.buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                       : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  std::unique_ptr<QMessageBox> box = std::make_unique<PlacedBox>(icon, m.title, m.text, buttons, parent);
  // Texts carry data (titles, names, file names): never read as markup.
  box->setTextFormat(Qt::PlainText);
  // Escape maps to the same button closedAnswer gives for these buttons.
  if (m.buttons == Buttons::YesNo) box->setEscapeButton(QMessageBox::No);
  if (m.buttons == Buttons::YesNoCancel || m.buttons == Buttons::OkCancel) box->setEscapeButton(QMessageBox::Cancel);
  return box;
}

namespace {

// Where the box of m stands once shown: it is made and shown where
// nothing is drawn (no window of the window system, no modality), so that
// it sizes and places itself as it would on the screen.
QRect placeOf(QWidget* parent, const Message& m) {
  const std::unique_ptr<QMessageBox> box = messageBox(parent, m);
  // The box lays out, sizes and places itself (through PlacedBox::showEvent) without reaching the
  // screen; NonModal keeps this show from blocking input.
  box->setAttribute(Qt::WA_DontShowOnScreen);
  box->setWindowModality(Qt::NonModal);
  box->show();
  const QRect place(box->pos(), box->size());
  box->hide();
  return place;
}

Answer present(QWidget* parent, const Message& m) {
  if (handler()) {
    Message seen = m;
    seen.place = placeOf(parent, m);
    const Answer a = handler()(seen);
    // A handler's answer outside the box's buttons counts as closing, so an Ok-only box always
    // answers Ok.
    return offers(m.buttons, a) ? a : closedAnswer(m.buttons);
  }
  switch (messageBox(parent, m)->exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other exec result, such as closing by the title bar, takes the closed answer.
    default: return closedAnswer(m.buttons);
  }
}

}  // namespace

void setMessageHandler(std::function<Answer(const Message&)> h) { handler() = std::move(h); }

void showMessage(QWidget* parent, const QString& text, MessageKind kind) {
  present(parent, Message{kind, programTitle, text, Buttons::Ok});
}

Answer ask(QWidget* parent, const QString& text, Buttons buttons, MessageKind kind) {
  return present(parent, Message{kind, programTitle, text, buttons});
}

Answer ask(QWidget* parent, const QString& text, const QString& title, Buttons buttons, MessageKind kind) {
  return present(parent, Message{kind, title, text, buttons});
}

QString askText(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText) {
  // A handler giving nothing (cancel) yields an empty string, as a cancelled dialog does.
  if (textHandler())
    return textHandler()(Message{MessageKind::Question, title, prompt, Buttons::Ok}, defaultText).value_or(QString());
  QInputDialog box(parent);
  box.setWindowTitle(title);
  box.setLabelText(prompt);
  box.setTextValue(defaultText);
  box.setInputMode(QInputDialog::TextInput);
  QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  // Puts the dialog's top-left corner, not its centre, at the screen's centre.
  if (screen) box.move(screen->geometry().center());
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

void setTextHandler(std::function<std::optional<QString>(const Message&, const QString& defaultText)> h) {
  textHandler() = std::move(h);
}

QProgressDialog* makeProgressWindow(QWidget* parent) {
  auto* p = new QProgressDialog(parent);
  p->setWindowTitle(programTitle);
  p->setWindowModality(Qt::WindowModal);
  p->setCancelButtonText(QStringLiteral("取消"));
  // The dialog appears only if the job is still running after 400 ms.
  p->setMinimumDuration(400);
  // With auto reset and auto close off, reaching the maximum leaves the window up; endProgress
  // takes it down.
  p->setAutoReset(false);
  p->setAutoClose(false);
  return p;
}

void startProgress(QProgressDialog* window, const QString& label) {
  setPlainLabel(window, label);
  // A range of 0..0 shows a busy bar with no measured position.
  window->setRange(0, 0);
  window->setValue(0);
}

void showProgress(QProgressDialog* window, qint64 done, qint64 all) {
  if (!window || all <= 0) return;
  window->setRange(0, 1000);
  // The product is taken in qint64 before the cast; 3 done of 8 gives 3000/8 = 375 of 1000.
  window->setValue(int(done * 1000 / all));
}

void endProgress(QProgressDialog* window) {
  if (!window) return;
  // reset() clears the value and range state before hiding, so the next startProgress begins
  // fresh.
  window->reset();
  window->hide();
}

}  // namespace platform
