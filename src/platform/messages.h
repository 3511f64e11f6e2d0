#pragma once
// Every message box of the program goes through here: it carries the
// program's title, and tests can answer messages instead of showing them.
#include <QString>
#include <functional>

class QWidget;

namespace platform {

inline const QString programTitle = QStringLiteral("PHP  Lumtrace");

enum class MessageKind { Information, Warning, Critical, Question };

// The buttons of a box, and the one the user chose.
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
  MessageKind kind;
  QString title;
  QString text;
  Buttons buttons = Buttons::Ok;
};

// Shows an OK-only message box (modal) with the program's title.
void showMessage(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Information);

// Asks a question (modal) with the program's title: Yes/No or Yes/No/Cancel.
// Closing the box answers No (Yes/No) or Cancel (Yes/No/Cancel).
Answer ask(QWidget* parent, const QString& text, Buttons buttons = Buttons::YesNo,
           MessageKind kind = MessageKind::Question);

// Replaces the message box with a handler (tests) that gives the answer; an
// empty one restores the box. The answer to an OK-only message is ignored;
// an answer that is not one of the box's buttons counts as closing the box.
void setMessageHandler(std::function<Answer(const Message&)> handler);

// An input box (modal) with a title of its own: the line typed, or "" when
// the user cancels (as the old input box answered both).
QString inputBox(QWidget* parent, const QString& prompt, const QString& title);
// Replaces the input box with a handler (tests) that gives the line typed;
// an empty one restores the box.
void setInputHandler(std::function<QString(const QString& prompt, const QString& title)> handler);

}  // namespace platform
