#include "display/reading.h"
#include "display/service.h"

#include <QCheckBox>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>

#include "navigation/treeview.h"
#include "platform/pageview.h"

namespace display {

namespace {
const QString kTimer2 = QStringLiteral("Timer2");
const QString kCommand91 = QStringLiteral("Command91");
const QString kCheck6 = QStringLiteral("Check6");
const QString kPage = QStringLiteral("WebBrowser1");
}  // namespace

Reading::Reading(shell::Form& s, QString recordPages) : s_(s), reader_(s.state(), *this, std::move(recordPages)) {
  using shell::Event;
  if (QTimer* t = s.timer(kTimer2)) QObject::connect(t, &QTimer::timeout, &context_, [this] { reader_.Timer2_Timer(); });
  s.on(Event::Click, kCommand91, [this](const shell::Input&) { reader_.Command91_Click(); });
  // Every change of the box runs its handling, made by the user or by code.
  if (auto* box = s.ctl<QCheckBox>(kCheck6))
    QObject::connect(box, &QCheckBox::toggled, &context_, [this] { reader_.Check6_Click(); });
  s.on(Event::Click, QStringLiteral("check6label"), [this](const shell::Input&) { reader_.check6label_Click(); });
  if (auto* page = s.ctl<platform::PageView>(kPage))
    QObject::connect(page, &platform::PageView::loadFinished, &context_, [this] { reader_.pageLoaded(); });
  // The run button sits beside Command4 under the tree.
  s.show(kCommand91);
}

Reading::~Reading() = default;

bool Reading::timerOn() const {
  const QTimer* t = s_.timer(kTimer2);
  return t && t->isActive();
}

void Reading::setTimerOn(bool on) {
  QTimer* t = s_.timer(kTimer2);
  if (!t) return;
  if (!on) t->stop();
  else if (!t->isActive()) t->start();
}

void Reading::setInterval(int ms) {
  if (QTimer* t = s_.timer(kTimer2); t && ms > 0) t->setInterval(ms);
}

bool Reading::check6() const {
  const auto* box = s_.ctl<QCheckBox>(kCheck6);
  return box && box->isChecked();
}

void Reading::setCheck6(bool ticked) {
  if (auto* box = s_.ctl<QCheckBox>(kCheck6)) box->setChecked(ticked);
}

void Reading::setCaption(const QString& caption) { s_.setText(kCommand91, caption); }

QTreeWidget* Reading::tree() const { return s_.ctl<QTreeWidget>(QStringLiteral("TreeView1")); }

bool Reading::hasNodes() const {
  const QTreeWidget* t = tree();
  return t && t->topLevelItemCount() > 0;
}

bool Reading::hasSelection() const {
  const QTreeWidget* t = tree();
  return t && t->currentItem();
}

void Reading::selectFirst() {
  if (QTreeWidget* t = tree(); t && t->topLevelItemCount() > 0) t->setCurrentItem(t->topLevelItem(0));
}

std::optional<ReadingWindow::Node> Reading::selectNext() {
  QTreeWidget* t = tree();
  QTreeWidgetItem* current = t ? t->currentItem() : nullptr;
  if (!current) return std::nullopt;
  // The order the nodes were added in: a parent, then its children.
  QTreeWidgetItemIterator it(current);
  ++it;
  QTreeWidgetItem* next = *it;
  if (!next) return std::nullopt;
  t->setCurrentItem(next);
  t->scrollToItem(next);
  return Node{navigation::nodeKey(next), next->childCount() > 0};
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

void Reading::showPage(const QString& path) {
  s_.service<display::Pages>()->navigate(path);
  s_.show(kPage);
}

bool nextselection(QTreeWidget& tree, double& strsel, const std::function<void(const QString& code)>& gototree) {
  // autoParenttreeview moves the selection for depths 0 to 7.
  constexpr double kDeepest = 7;
  if (!(strsel <= kDeepest)) return false;
  // Below 0 nothing moves: the steps start at the first depth that may.
  if (strsel < 0) strsel -= std::floor(strsel);
  for (; strsel <= kDeepest; strsel += 1) {
    if (navigation::autoParenttreeview(tree, strsel) != QLatin1String("no")) continue;
    if (gototree) gototree(navigation::nodeKey(tree.currentItem()).mid(1));
    return true;
  }
  return false;
}

}  // namespace display
