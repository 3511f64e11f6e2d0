#include "platform/messages.h"

#include <QMessageBox>

namespace platform {

static std::function<void(const Message&)>& handler() {
  static std::function<void(const Message&)> h;
  return h;
}

void setMessageHandler(std::function<void(const Message&)> h) { handler() = std::move(h); }

void showMessage(QWidget* parent, const QString& text, MessageKind kind) {
  const Message m{kind, programTitle, text};
  if (handler()) {
    handler()(m);
    return;
  }
  QMessageBox box(kind == MessageKind::Critical  ? QMessageBox::Critical
                  : kind == MessageKind::Warning ? QMessageBox::Warning
                                                 : QMessageBox::Information,
                  m.title, m.text, QMessageBox::Ok, parent);
  box.exec();
}

}  // namespace platform
