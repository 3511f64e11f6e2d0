#include "platform/pagedialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/messages.h"

namespace platform {

namespace {

// A page's text is shown up to this many characters and lines (a page may
// hand over megabytes, or a line break a character), in a pane that scrolls
// beyond a height that leaves the buttons on the screen.
constexpr int kShownChars = 2000;
constexpr int kShownLines = 40;
constexpr int kPaneHeight = 360;

// The text shown of a page's: its first characters and lines, and "…"
// when there is more.
QString shownPart(const QString& text) {
  QString shown = text.left(kShownChars);
  qsizetype at = -1;
  for (int line = 0; line < kShownLines; ++line) {
    at = shown.indexOf(u'\n', at + 1);
    if (at < 0) break;
  }
  if (at >= 0) shown.truncate(at);
  if (shown.size() < text.size()) shown += QStringLiteral("…");
  return shown;
}

std::function<void(QDialog*)>& observer() {
  static std::function<void(QDialog*)> o;
  return o;
}

// The one box of a page's dialog standing now, whichever page it is for.
QPointer<QDialog>& standingBox() {
  static QPointer<QDialog> b;
  return b;
}

// The box: the page's text (plain text), a line for a prompt's answer, the
// check box that stops the page's dialogs, 确定 and (but for an alert) 取消.
// It stands over the view's window, placed as the program's message boxes
// are, and holds nothing: no modality.
class PageBox : public QDialog {
 public:
  PageBox(PageDialogs::Kind kind, const QString& text, const QString& defaultText, bool offerStop, QWidget* over)
      : QDialog(over) {
    setObjectName(pageBoxName);
    setWindowTitle(programTitle);
    setWindowModality(Qt::NonModal);
    auto* l = new QVBoxLayout(this);
    auto* says = new QLabel(pageBoxSays, this);
    says->setTextFormat(Qt::PlainText);
    l->addWidget(says);
    auto* message = new QLabel;
    message->setTextFormat(Qt::PlainText);
    message->setText(shownPart(text));
    message->setWordWrap(true);
    message->setFixedWidth(qMin(message->sizeHint().width(), 520));
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A text taller than the pane scrolls in it; the pane is no taller than
    // the text, nor than a part of the screen.
    auto* pane = new QScrollArea(this);
    pane->setFrameShape(QFrame::NoFrame);
    pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pane->setWidget(message);
    message->adjustSize();
    const int scrollBar = pane->verticalScrollBar()->sizeHint().width();
    int tallest = kPaneHeight;
    if (const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen())
      tallest = qMin(tallest, screen->availableGeometry().height() / 2);
    const bool scrolls = message->height() > tallest;
    pane->setFixedSize(message->width() + (scrolls ? scrollBar : 0), qMin(message->height(), tallest));
    l->addWidget(pane);
    if (kind == PageDialogs::Kind::Prompt) {
      answer_ = new QLineEdit(defaultText, this);
      answer_->setObjectName(pageBoxAnswer);
      l->addWidget(answer_);
    }
    if (offerStop) {
      stop_ = new QCheckBox(pageBoxStopText, this);
      stop_->setObjectName(pageBoxStop);
      l->addWidget(stop_);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(pageBoxOk);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    if (kind != PageDialogs::Kind::Alert) {
      auto* cancel = new QPushButton(QStringLiteral("取消"), this);
      cancel->setObjectName(pageBoxCancel);
      connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
      buttons->addWidget(cancel);
    }
    l->addLayout(buttons);
    if (answer_) answer_->setFocus();
    else ok->setFocus();
  }
  bool stopAsked() const { return stop_ && stop_->isChecked(); }
  QString answerText() const { return answer_ ? answer_->text() : QString(); }

 protected:
  void showEvent(QShowEvent* e) override {
    QDialog::showEvent(e);
    if (!e->spontaneous()) move(boxPlace(parentWidget(), size()));
  }

 private:
  QLineEdit* answer_ = nullptr;
  QCheckBox* stop_ = nullptr;
};

}  // namespace

PageDialogs::PageDialogs(std::function<QWidget*()> over, std::function<QString()> document, QObject* parent)
    : QObject(parent), over_(std::move(over)), document_(std::move(document)) {}

PageDialogs::~PageDialogs() {
  // Gone while its box stands (its page went without waiting for the
  // answer): the loop that waits for the box ends.
  if (loop_) loop_->quit();
  delete box_.data();
}

void PageDialogs::setBoxObserver(std::function<void(QDialog*)> o) { observer() = std::move(o); }

bool PageDialogs::isLeaveQuestion(const QString& text) {
  // The engine asks its question before a page is left as a confirm of its
  // own text, in the language of the translations installed.
  return text == QCoreApplication::translate(
                     "QWebEnginePage", "Are you sure you want to leave this page? Changes that you made may not be saved.");
}

PageDialogs::Reply PageDialogs::atOnce(Kind kind) {
  // alert: OK; confirm: no; prompt: nothing.
  return Reply{kind == Kind::Alert, QString()};
}

PageDialogs::Reply PageDialogs::answer(Kind kind, const QString& text, const QString& defaultText) {
  // A dialog of another document than the one left is the new page's (one
  // that speaks as it loads).
  if (leaving_ && document_ && document_() != left_) replaced();
  ++count_;
  QWidget* over = over_ ? over_() : nullptr;
  if (stopped_ || leaving_ || !over || !over->isVisible() || standingBox()) return atOnce(kind);
  auto* box = new PageBox(kind, text, defaultText, count_ >= 2, over->window());
  box_ = box;
  standingBox() = box;
  // The page waits for its answer in a loop of its own, in which the
  // program goes on: the box answered, the view asked for another page or
  // the program ending, end it.
  QEventLoop loop;
  loop_ = &loop;
  connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
  box->show();
  box->raise();
  box->activateWindow();
  if (observer()) QTimer::singleShot(0, box, [box] { observer()(box); });
  // These dialogs may go while the box stands (their page went without
  // waiting for the answer): their destructor ends the loop and takes the
  // box, and the page is answered at once.
  const QPointer<PageDialogs> self(this);
  loop.exec();
  if (!self) return atOnce(kind);
  Reply reply = atOnce(kind);
  if (box_ && box->result() == QDialog::Accepted) reply = Reply{true, box->answerText()};
  if (box_ && box->stopAsked() && !leaving_) stopped_ = true;
  delete box_.data();
  // The view went while the box stood: what held the page goes once the
  // engine has the answer.
  if (kept_) kept_->deleteLater();
  return reply;
}

bool PageDialogs::standing() const { return !box_.isNull(); }

void PageDialogs::leaving() {
  leaving_ = true;
  if (document_) left_ = document_();
  if (box_) box_->reject();
}

void PageDialogs::replaced() {
  leaving_ = false;
  stopped_ = false;
  count_ = 0;
}

bool PageDialogs::keepUntilAnswered(QWidget* w) {
  if (!box_ || !loop_) return false;
  w->hide();
  w->setParent(nullptr);
  kept_ = w;
  over_ = nullptr;
  leaving();
  return true;
}

}  // namespace platform
