#pragma once
// The display panel of the main window: the content pane with its page
// toolbar, the page view and the panels over it.
#include <QEvent>
#include <QObject>
#include <functional>
#include <span>
#include <utility>

#include "display/opener.h"
#include "display/overlays.h"
#include "display/reading.h"
#include "display/service.h"
#include "display/toolbar.h"
#include "display/treeclick.h"
#include "platform/pageview.h"
#include "shell/form.h"

class QAbstractButton;

namespace display {

class Panel : public ContentPage, public Pages {
 public:
  // After the frame: the content pane lies in its Picture1.
  explicit Panel(shell::Form& s);
  ~Panel();
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // Pages: WebBrowser1 shows a local path.
  void navigate(const QString& path) override;
  bool clearPageShowing(const QString& path) override;
  // How a picture at path takes the page view.
  platform::PageView::PictureFit pictureFit(const QString& path) const;
  void showPage(bool visible) override;
  void showPageFromTop() override;
  void enablePageToolbar(bool on) override;
  void hideCodeView() override;
  void hideRecordBars() override;
  void showOffScreenPage() override;
  void placeholderOverPage(const QString& path) override;
  void hidePlaceholder() override;
  bool quickMarking() const override;
  bool gradualMarking() const override;
  platform::PageView* contentPage() const override;
  platform::PageView* offScreenPage() const override;
  int pageWidth() const override;
  int pageHeight() const override;
  void stackUnderPage(QWidget* widget) override;
  void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
  void clearSelection() override;

  // The marking modes of the page toolbar: a click on a mode's box or on
  // its caption area; exactly one mode stays on.
  void check1_Click(int index);
  void Label25_Click(int index);
  // A sub-section switch began: the page toolbar is enabled and the page
  // shown, the code view hides; automatic reading stops.
  void sectionSwitched();
  // The page toolbar's pane toggle (item 7) is enabled.
  void enablePaneToggle();

  // The marking boxes and automatic scrolling's box at their style's size,
  // the row within the toolbar's picture.
  void placeMarkingRow();
  // The page toolbar: hover, leaving its captions, click on item n.
  void Label2_MouseMove(int index);
  void Label30_MouseMove();
  void Label2_Click(int index);

  // The record opener with its history; the tree click; the code view and
  // the video viewer over the page.
  Opener& opener() { return *opener_; }
  TreeClick& treeClick() { return *treeClick_; }
  Overlays& overlays() { return *overlays_; }
  // The page toolbar's items, and automatic reading.
  PageToolbar& toolbar() { return *toolbar_; }
  Reading& reading() { return *reading_; }

 private:
  void plainPageToolbar();
  // Mode box `index` (0 or 1) and the other one; nulls for another index.
  std::pair<QAbstractButton*, QAbstractButton*> modeBoxes(int index) const;
  void Timer1_Timer();

  // Runs onEnter when the pointer enters the widget it watches.
  struct EnterWatch : QObject {
    std::function<void()> onEnter;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Enter && onEnter) onEnter();
      return false;
    }
  };

  shell::Form& s_;
  EnterWatch hoverOnPage_;
  // The parts, children of this panel.
  Reading* reading_ = nullptr;
  Overlays* overlays_ = nullptr;
  Opener* opener_ = nullptr;
  TreeClick* treeClick_ = nullptr;
  PageToolbar* toolbar_ = nullptr;
};

}  // namespace display
