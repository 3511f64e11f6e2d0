#include "display/reading.h"
#include "display/service.h"

#include <QCheckBox>
#include <QTimer>

#include "navigation/service.h"
#include "platform/pageview.h"

namespace display {

namespace {
const QString kTimer2 = QStringLiteral("Timer2");
const QString kCheck6 = QStringLiteral("Check6");
const QString kPage = QStringLiteral("WebBrowser1");
}  // namespace

Reading::Reading(shell::Form& s, QString recordPages, std::function<void(const QString&)> openRecord,
                 std::function<void(const QString&)> showRecordPage)
    : s_(s),
      timer_(s.addTimer(kTimer2, 1500)),
      reader_(s.state(), *this, std::move(recordPages)),
      openRecord_(std::move(openRecord)),
      showRecordPage_(std::move(showRecordPage)) {
  using shell::Event;
  setParent(s.window());
  QObject::connect(timer_, &QTimer::timeout, this, [this] { reader_.Timer2_Timer(); });
  // The run button, beside Command4 under the tree, shows with automatic reading.
  if (auto* n = sections()) {
    n->offerRunButton();
    QObject::connect(n, &navigation::Sections::runButtonClicked, this, [this] { reader_.Command91_Click(); });
  }
  // Every change of the box runs its handling, made by the user or by code.
  if (auto* box = s.ctl<QCheckBox>(kCheck6))
    QObject::connect(box, &QCheckBox::toggled, this, [this] { reader_.Check6_Click(); });
  s.on(Event::Click, QStringLiteral("check6label"), [this](const shell::Input&) { reader_.check6label_Click(); });
  if (auto* page = s.ctl<platform::PageView>(kPage))
    QObject::connect(page, &platform::PageView::loadFinished, this, [this] { reader_.pageLoaded(); });
}

// The run button's handler goes with the form's handlers, before the panels.
Reading::~Reading() = default;

bool Reading::running() const { return timer_->isActive(); }

bool Reading::advancing() const { return mode_ == Mode::Advancing; }

void Reading::stop() { reader_.stopRun(); }

void Reading::nodeClicked() {
  setTimerOn(false);
  setCaption(kRunIdle);
}

void Reading::recordShown() {
  if (s_.state().scrolloff == 0) setTimerOn(true);
}

bool Reading::timerOn() const { return timer_->isActive(); }

void Reading::setTimerOn(bool on) {
  const bool was = timer_->isActive();
  if (!on) timer_->stop();
  else if (!was) timer_->start();
  if (timer_->isActive() != was) Q_EMIT readingChanged(!was);
}

void Reading::setInterval(int ms) {
  if (ms > 0) timer_->setInterval(ms);
}

bool Reading::check6() const {
  const auto* box = s_.ctl<QCheckBox>(kCheck6);
  return box && box->isChecked();
}

void Reading::setCheck6(bool ticked) {
  if (auto* box = s_.ctl<QCheckBox>(kCheck6)) box->setChecked(ticked);
}

void Reading::setCaption(const QString& caption) {
  mode_ = caption == kRunStop ? Mode::Advancing : caption == kRunScrolling ? Mode::Scrolling : Mode::Idle;
  if (auto* n = sections()) n->setRunCaption(caption);
}

navigation::Sections* Reading::sections() const { return s_.service<navigation::Sections>(); }

bool Reading::hasNodes() const {
  const auto* n = sections();
  return n && n->treeNodeCount() > 0;
}

bool Reading::hasSelection() const {
  const auto* n = sections();
  return n && n->currentTreeNode() > 0;
}

void Reading::selectFirst() {
  if (auto* n = sections()) n->selectTreeNode(1, false);
}

std::optional<ReadingWindow::Node> Reading::selectNext() {
  // The node after the selected one in the order the nodes were added (a
  // parent, then its children), scrolled into view.
  auto* n = sections();
  const int at = n ? n->currentTreeNode() : 0;
  if (at == 0 || at >= n->treeNodeCount()) return std::nullopt;
  n->selectTreeNode(at + 1, true);
  const std::optional<navigation::NodeInfo> next = n->findNode(n->treeNode(at + 1).key);
  if (!next) return std::nullopt;
  return Node{next->key, next->children > 0};
}

bool Reading::pageLoading() const {
  const auto* page = s_.ctl<platform::PageView>(kPage);
  return page && page->loading();
}

int Reading::elementCount() const {
  const auto* page = s_.ctl<platform::PageView>(kPage);
  return page ? page->elementCount() : -1;
}

void Reading::scrollBy(int dy) {
  if (auto* page = s_.ctl<platform::PageView>(kPage)) page->scrollBy(0, dy);
}

void Reading::showPage(const QString& code, const QString& path) {
  // The opener's step for a record page shows the same file (path) as the
  // record on screen and announces it: the link buttons, the code view,
  // the notes and the link editor follow the leaf the advance lit.
  Q_UNUSED(path);
  if (showRecordPage_) showRecordPage_(code);
}

void Reading::openRecord(const QString& code) {
  if (openRecord_) openRecord_(code);
}

}  // namespace display
