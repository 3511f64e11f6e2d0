#pragma once
// The main window with its panels composed, as the window has them, whose
// page view and window lock record what they are asked instead of acting
// (messages go through platform's, which tests record). Tests and
// benchmarks drive panels through it.
#include <QStringList>
#include <memory>
#include <vector>

#include "display/service.h"
#include "mainwindow/frmmain.h"
#include "frame/mainlayout.h"
#include "shell/services.h"

namespace testsupport {

// The program-wide services, made before the window that uses them.
struct ServicesHolder {
  ServicesHolder(store::Globals& g, const QStringList& leftOut) : ownServices(g) { ownServices.leaveOut(leftOut); }
  shell::Services ownServices;
};

class FakeShell : public ServicesHolder, public mainwindow::frmmain, public display::Pages {
 public:
  // The window composed of the frame and `kinds` (with the panels they lie
  // in); the services of the others are absent, quietly.
  explicit FakeShell(store::Globals& g, mainwindow::PanelKinds kinds = mainwindow::kAllPanels);
  ~FakeShell() override;

  // Pages: WebBrowser1 is asked to show a path (nothing loads, unless
  // showPages is set: then the display panel shows it).
  void navigate(const QString& path) override {
    navigated << path;
    if (showPages && panel_) panel_->navigate(path);
  }
  // The page shown is the path asked for last: emptied ("about:blank"
  // asked for) when it is path; with showPages, the display panel's.
  bool clearPageShowing(const QString& path) override {
    if (showPages && panel_) return panel_->clearPageShowing(path);
    if (navigated.isEmpty() || navigated.last() != path) return false;
    navigated << QStringLiteral("about:blank");
    return true;
  }
  // The rest of Pages is the display panel's.
  void showPage(bool visible) override { pages().showPage(visible); }
  void showPageFromTop() override { pages().showPageFromTop(); }
  void enablePageToolbar(bool on) override { pages().enablePageToolbar(on); }
  void hideCodeView() override { pages().hideCodeView(); }
  void hideRecordBars() override { pages().hideRecordBars(); }
  void showOffScreenPage() override { pages().showOffScreenPage(); }
  void placeholderOverPage(const QString& path) override { pages().placeholderOverPage(path); }
  void hidePlaceholder() override { pages().hidePlaceholder(); }
  bool quickMarking() const override { return pages().quickMarking(); }
  bool gradualMarking() const override { return pages().gradualMarking(); }
  platform::PageView* contentPage() const override { return pages().contentPage(); }
  platform::PageView* offScreenPage() const override { return pages().offScreenPage(); }
  int pageWidth() const override { return pages().pageWidth(); }
  int pageHeight() const override { return pages().pageHeight(); }
  void stackUnderPage(QWidget* widget) override { pages().stackUnderPage(widget); }
  void runScript(const QString& script, std::function<void(const QVariant&)> done) override {
    pages().runScript(script, std::move(done));
  }
  void clearSelection() override { pages().clearSelection(); }
  // The rest of Pages: the display panel's own.
  void enableWindow(bool on) override {
    enables.push_back(on);
    frmmain::enableWindow(on);
    if (onEnableWindow) onEnableWindow(on);
  }

  QStringList navigated;
  bool showPages = false;
  std::vector<bool> enables;
  std::function<void(bool)> onEnableWindow;  // runs after each enableWindow

 private:
  display::Pages& pages() const;
  display::Pages* panel_;  // the display panel's Pages, replaced by this one
};

// The layout with every panel's design rectangles, before the window starts.
frame::MainLayout designLayout();

}  // namespace testsupport
