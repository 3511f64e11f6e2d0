#pragma once
// The main window "PHP  Lumtrace": a form with one panel per subsystem,
// its frame's services (menus, hover reset, page toolbar items, skin
// pictures, geometry rules), and the window's start-up.
#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "frame/mainframe.h"
#include "mainwindow/panels.h"
#include "shell/form.h"

namespace mainwindow {

class frmmain : public QWidget, public shell::Form, public frame::MainFrame {
  Q_OBJECT
 public:
  explicit frmmain(shell::Services& services, QWidget* parent = nullptr, PanelKinds kinds = kAllPanels);
  ~frmmain() override;

  // The window's own show() and the controls' show(name) side by side.
  using QWidget::hide;
  using QWidget::isVisible;
  using QWidget::setVisible;
  using QWidget::show;
  using shell::Form::hide;
  using shell::Form::isVisible;
  using shell::Form::setVisible;
  using shell::Form::show;
  using shell::Form::window;
  using shell::Form::layout;

  // Runs the start-up of the window (creation, load, activeform and the
  // rest), as the splash window's last tick does. Returns false after a
  // failure that ends the program (a message has been shown).
  bool startup();

  Panels& panels() { return *panels_; }
  navigation::Panel& navigation() { return *panels_->navigation; }
  preferences::Panel& preferences() { return *panels_->preferences; }
  frame::MainLayout& mainLayout() override { return static_cast<frame::MainLayout&>(shell::Form::layout()); }

  // frame::MainFrame.
  void hideMenuPanels() override;
  void closeMenus() override;
  void hoverReset() override;
  void onHoverReset(std::function<void()> h) override { hoverParts_.push_back(std::move(h)); }
  void onMenuEntry(int n, std::function<void()> h) override { menuEntries_.insert(n, std::move(h)); }
  bool menuEntry(int n) override;
  void onToolbarItem(int n, std::function<void()> h) override { toolbarItems_.insert(n, std::move(h)); }
  bool toolbarItem(int n) override;
  QPixmap skinPicture(int number) override;
  void holdMarking() override;
  bool markingAllowed() const override;
  void onMarkingTick(QObject* context, std::function<void()> h) override;
  void stopMarkingTimer() override;
  bool markingTimerRunning() const override;
  void stopQuizFeedback() override;
  void enableContentToolbar(bool on) override;
  void lockPanes(bool locked) override;
  void allowMarking() override;
  void startMarking() override;
  void showContentPane() override;
  void showPanes() override;
  int navigationPaneHeight() override;
  void onTick(std::function<void()> h) override;

 Q_SIGNALS:
  void startupFinished();

 private:
  void loadHandler();
  void activeform();
  void readTickerTexts();

  QHash<int, std::function<void()>> menuEntries_, toolbarItems_;
  std::vector<std::function<void()>> hoverParts_, ticks_;
  std::unique_ptr<Panels> panels_;
  std::unique_ptr<store::Database> formcnn_;
};

}  // namespace mainwindow
