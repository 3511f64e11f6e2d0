#pragma once
// What a page's script asks of the user (alert, confirm, prompt, and the
// question before leaving it) and how the program answers: in its own box,
// which never holds the program, or at once.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QEventLoop;
class QWidget;

namespace platform {

// The box of a page's dialog: its parts are named for the tests, which
// click them at their place.
inline const QString pageBoxName = QStringLiteral("PageDialog");
inline const QString pageBoxOk = QStringLiteral("ok");
inline const QString pageBoxCancel = QStringLiteral("cancel");
inline const QString pageBoxAnswer = QStringLiteral("answer");
inline const QString pageBoxStop = QStringLiteral("stop");
// The line above the page's own text, and the check box that stops the
// page's dialogs.
inline const QString pageBoxSays = QStringLiteral("此页面显示：");
inline const QString pageBoxStopText = QStringLiteral("禁止此页面再显示对话框");

// The dialogs of the page of one view.
//
// A dialog of the page shown in a view on the screen stands in the
// program's own box (the page's text as plain text) over the view's
// window, without holding it: the window, its menus, its tree and every
// other window take input while it stands, and the page alone waits for
// the answer. From the page's second dialog on, the box offers to stop
// the page's dialogs (pageBoxStopText). Answered at once (alert: OK;
// confirm: no; prompt: nothing), never shown:
//  - once the user stopped them, until the view shows another page it was
//    asked for (the page's own reloads and navigations stay stopped);
//  - from the moment the view is asked for another page until that page
//    arrives, or another document takes the page's place (a box standing
//    then is answered so);
//  - while the view is hidden (the user sees no page there), and while
//    another page's box stands (one box at a time).
// Leaving a page is never asked about: the question the engine asks
// before a page is left is answered "leave" at once.
class PageDialogs : public QObject {
  Q_OBJECT
 public:
  enum class Kind { Alert, Confirm, Prompt };
  struct Reply {
    bool accepted = false;
    // A prompt's answer (accepted only).
    QString text;
  };

  // over gives the view the page is shown in (nothing while no view of
  // the program's holds the page: every dialog is answered at once);
  // document names the document the page shows now (its entry in the
  // page's history), so that a dialog of the page asked for, come before
  // the view knows it arrived, is that page's.
  PageDialogs(std::function<QWidget*()> over, std::function<QString()> document, QObject* parent = nullptr);
  ~PageDialogs() override;

  // A dialog the page opened: the user's answer, or the one given at once.
  Reply answer(Kind kind, const QString& text, const QString& defaultText = QString());
  // Whether a confirm the engine asks is its question before the page is
  // left (answered "leave").
  static bool isLeaveQuestion(const QString& text);

  // The view was asked for another page.
  void leaving();
  // The page the view was asked for arrived (or its load ended): its
  // dialogs are shown again, counted from its first.
  void replaced();
  // Whether a box of this page stands now.
  bool standing() const;
  // The view that shows the page goes while the page waits for an answer
  // (a window closed while a box stands): the box is answered and w, the
  // widget that holds the page, is kept (hidden, out of its window) until
  // the page has its answer, then deleted. False when no box stands: w
  // goes with its view as usual.
  bool keepUntilAnswered(QWidget* w);

  // Called once each box stands on the screen (tests; nothing restores
  // the default).
  static void setBoxObserver(std::function<void(QDialog*)> observer);

 private:
  static Reply atOnce(Kind kind);
  std::function<QWidget*()> over_;
  std::function<QString()> document_;
  // The document shown when the view was last asked for another page.
  QString left_;
  int count_ = 0;
  bool stopped_ = false;
  bool leaving_ = false;
  QPointer<QDialog> box_;
  QPointer<QEventLoop> loop_;
  QPointer<QWidget> kept_;
};

}  // namespace platform
