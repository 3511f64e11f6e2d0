#pragma once
// Every message box of the program goes through here: it carries the
// program's title, and tests can answer messages instead of showing them.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QWidget;

class QProgressDialog;

namespace platform {

inline const QString programTitle = QStringLiteral("PHP  Lumtrace");

enum class MessageKind { Information, Warning, Critical, Question };

// The buttons of a box, and the one the user chose.
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
  MessageKind kind;
  QString title;
  QString text;
  Buttons buttons = Buttons::Ok;
  // Where the box stands on the screen. A handler gets it as the box would
  // have stood: made, sized and placed, though never shown.
  QRect place = {};
};

// The box a message is shown in: the program's title, the icon of its
// kind, its buttons, and its text as plain text (data in it is never read
// as markup). Shown (exec) by showMessage and ask, it stands over the
// window of parent, centred on it, while that window is on the screen, and
// centred on the screen otherwise; never past the screen's edges.
std::unique_ptr<QMessageBox> messageBox(QWidget* parent, const Message& m);

// Where a box of this size shown for parent stands: centred over parent's
// window while that window is on the screen, else centred on the screen
// (that window's, or the main one); moved back inside the screen's free
// area where it would cross an edge.
QPoint boxPlace(const QWidget* parent, QSize size);

// Shows an OK-only message box (modal) with the program's title.
void showMessage(QWidget* parent, const QString& text, MessageKind kind = MessageKind::Information);

// Asks a question (modal) with the program's title: Yes/No or Yes/No/Cancel.
// Closing the box answers No (Yes/No) or Cancel (Yes/No/Cancel).
Answer ask(QWidget* parent, const QString& text, Buttons buttons = Buttons::YesNo,
           MessageKind kind = MessageKind::Question);

// Asks a question under a title of its own (the box's buttons as given);
// closing the box answers Cancel (No for Yes/No).
Answer ask(QWidget* parent, const QString& text, const QString& title, Buttons buttons,
           MessageKind kind = MessageKind::Question);

// Asks for one line of text (modal) under a title of its own, with a
// prompt and a default answer; the box's top-left corner stands at the
// centre of the screen. Cancel, or closing the box, gives "".
QString askText(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultText);

// Replaces the text box with a handler (tests): given the prompt (in text),
// the title and the default answer, it gives the text, or nothing for cancel.
void setTextHandler(std::function<std::optional<QString>(const Message&, const QString& defaultText)> handler);

// Replaces the message box with a handler (tests) that gives the answer; an
// empty one restores the box. The answer to an OK-only message is ignored;
// an answer that is not one of the box's buttons counts as closing the box.
void setMessageHandler(std::function<Answer(const Message&)> handler);

// The program's progress window for a long job on the worker, over parent:
// window-modal, shown once the job has run 400 ms, with a 取消 button; it
// stays up until its owner closes it.
QProgressDialog* makeProgressWindow(QWidget* parent);
// A job starts in the progress window, or a step of it that tells nothing
// of how far it is (a conversion): its label (plain text), and a busy bar
// until a measured step is known.
void startProgress(QProgressDialog* window, const QString& label);
// The bar at done of all (nothing happens for a window that is gone or an
// all that is no length).
void showProgress(QProgressDialog* window, qint64 done, qint64 all);
// The job is over: the window goes, ready for the next (none: nothing).
void endProgress(QProgressDialog* window);

// Which steps of one job reach its progress window: at most a hundred, the
// first and the last always. One per job, kept where the job runs.
class ProgressSteps {
 public:
  bool due(qint64 done, qint64 all) {
    if (done != all && shownAt_ >= 0 && (done - shownAt_) * 100 < all) return false;
    shownAt_ = done;
    return true;
  }

 private:
  qint64 shownAt_ = -1;
};

}  // namespace platform
