#pragma once
// Every message box of the program goes through here: it carries the
// program's title, and tests can record messages instead of showing them.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

inline const QString programTitle = QStringLiteral("PHP  Lumtrace");

enum class MessageKind { Information, Warning, Critical };

struct Message {
  MessageKind kind;
  QString title;
  QString text;
};

// Shows an OK-only message box (modal) with the program's title.
void showMessage(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Information);

// Replaces the message box with a handler (tests); an empty one restores it.
void setMessageHandler(std::function<void(const Message&)> handler);

}  // namespace platform
