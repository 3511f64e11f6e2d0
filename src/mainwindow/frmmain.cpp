#include "mainwindow/frmmain.h"

#include <QTimer>

#include "frame/menus.h"
#include "frame/skinpictures.h"
#include "platform/geometry.h"
#include "display/service.h"
#include "navigation/service.h"
#include "resources/service.h"

#include <QTimer>

namespace mainwindow {

namespace {

// The timer of the keyword marks in the page.
const QString kMarkingTimer = QStringLiteral("Timer3");

}  // namespace

frmmain::frmmain(shell::Services& services, QWidget* parent, PanelKinds kinds)
    : QWidget(parent), shell::Form(*this, services, {}, std::make_unique<frame::MainLayout>()) {
  setObjectName(QStringLiteral("frmmain"));
  setWindowTitle(platform::programTitle);
  services.provide<frame::MainFrame>(this);
  panels_ = std::make_unique<Panels>(*this, kinds);
  // A sub-section opens: the keywords may be marked in its pages again.
  if (services.has<navigation::Sections>())
    connect(services.get<navigation::Sections>(), &navigation::Sections::sectionSwitched, this, [this] { allowMarking(); });
  // The frame's timers follow the content pane's page.
  if (services.has<display::ContentPage>()) {
    auto* page = services.get<display::ContentPage>();
    connect(page, &display::ContentPage::pageLoaded, panels_->frame, &Frame::pageLoaded);
    connect(page, &display::ContentPage::pageFocused, panels_->frame, &Frame::pageFocused);
  }
  onResize([this] {
    if (state().formstarted == QLatin1String("ok")) relayout();
  });
  resize(platform::px(15240), platform::px(11010));
}

frmmain::~frmmain() {
  detachHandlers();
  ticks_.clear();
  panels_->deleteAll();
  panels_.reset();
  services().withdraw<frame::MainFrame>(this);
}

bool frmmain::menuEntry(int n) {
  const auto h = menuEntries_.value(n);
  if (!h) return false;
  h();
  return true;
}

bool frmmain::toolbarItem(int n) {
  const auto h = toolbarItems_.value(n);
  if (!h) return false;
  h();
  return true;
}

void frmmain::hoverReset() {
  for (const auto& part : hoverParts_) part();
}

void frmmain::hideMenuPanels() {
  hide(QStringLiteral("Image24"));
  for (const frame::MenuPanelPlace& p : frame::menuPanels()) hide(QString::fromLatin1(p.control));
}

void frmmain::closeMenus() {
  state().menuopen = QStringLiteral("0");
  hideMenuPanels();
}


// ---- The frame's controls changed for the panels.

void frmmain::allowMarking() { setTag(kMarkingTimer, QStringLiteral("yes")); }

void frmmain::startMarking() {
  if (QTimer* t = timer(kMarkingTimer)) t->start();
}

void frmmain::showContentPane() { show(QStringLiteral("Picture1")); }

void frmmain::showPanes() {
  show(QStringLiteral("image1"));
  showContentPane();
}

int frmmain::navigationPaneHeight() { return get(QStringLiteral("Picture2"), shell::Edge::Height); }

void frmmain::onTick(std::function<void()> h) {
  if (ticks_.empty())
    if (QTimer* t = timer(QStringLiteral("Timer1")))
      QObject::connect(t, &QTimer::timeout, this, [this] {
        // A part may add another.
        for (size_t i = 0; i < ticks_.size(); ++i) ticks_[i]();
      });
  ticks_.push_back(std::move(h));
}

QPixmap frmmain::skinPicture(int number) { return frame::cachedSkinPixmap(state(), globals(), number); }

void frmmain::holdMarking() { setTag(kMarkingTimer, QStringLiteral("no")); }

bool frmmain::markingAllowed() const { return tag(kMarkingTimer) == QLatin1String("yes"); }

void frmmain::onMarkingTick(QObject* context, std::function<void()> h) {
  if (QTimer* t = timer(kMarkingTimer)) QObject::connect(t, &QTimer::timeout, context, std::move(h));
}

void frmmain::stopMarkingTimer() { stopTimer(kMarkingTimer); }

bool frmmain::markingTimerRunning() const {
  const QTimer* t = timer(kMarkingTimer);
  return t && t->isActive();
}

void frmmain::stopQuizFeedback() {
  if (auto* r = service<resources::Resources>()) r->stopQuizFeedback();
}

void frmmain::enableContentToolbar(bool on) {
  if (auto* r = service<resources::Resources>()) r->enableToolbar(on);
}

void frmmain::lockPanes(bool locked) {
  enable(QStringLiteral("usekz"), !locked);
  enable(QStringLiteral("Picture3"), !locked);
}

}  // namespace mainwindow
