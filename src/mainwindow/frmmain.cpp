/*
 * Builds the main window. The constructor makes the panels and, where those services exist,
 * connects the section and page signals to the frame. It also re-lays out the window on each
 * resize once start-up has set formstarted to "ok". Closing accepts the event and emits unloaded
 * after the personal store's windows have closed, or at once when there is no personal panel. The
 * destructor detaches the handlers before it deletes the panels.
 */
#include "mainwindow/frmmain.h"

#include <QCloseEvent>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "platform/geometry.h"

namespace mainwindow {

frmmain::frmmain(shell::Services& services, QWidget* parent, PanelKinds kinds)
    : QWidget(parent), shell::Form(*this, services, {}, std::make_unique<frame::MainLayout>()) {
  setObjectName(QStringLiteral("frmmain"));
  setWindowTitle(platform::programTitle);
  panels_ = std::make_unique<Panels>(*this, kinds);
  // A sub-section opens: the keywords may be marked in its pages again.
  if (services.has<navigation::Sections>())
    connect(services.get<navigation::Sections>(), &navigation::Sections::sectionSwitched, panels_->frame,
            &Frame::allowMarking);
  // The frame's timers follow the content pane's page.
  if (services.has<display::ContentPage>()) {
    auto* page = services.get<display::ContentPage>();
    connect(page, &display::ContentPage::pageLoaded, panels_->frame, &Frame::pageLoaded);
    connect(page, &display::ContentPage::pageFocused, panels_->frame, &Frame::pageFocused);
  }
  // Resizes are ignored until formstarted reads "ok", so the initial resize just below does no
  // relayout on a window that has not yet started.
  onResize([this] {
    if (state().formstarted == QLatin1String("ok")) relayout();
  });
  resize(platform::px(15240), platform::px(11010));
}

void frmmain::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  e->accept();
  // A second close returns here, so this path emits unloaded at most once per window.
  if (unloading_) return;
  unloading_ = true;
  const auto ended = [this] { Q_EMIT unloaded(); };
  if (panels_->personal)
    panels_->personal->closeWindows(ended);
  else
    ended();
}

frmmain::~frmmain() {
  detachHandlers();
  panels_->deleteAll();
  panels_.reset();
}

}  // namespace mainwindow
