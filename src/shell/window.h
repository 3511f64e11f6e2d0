#pragma once
// The window that panels plug into: the registry of controls, timers and
// handlers, the one place where input is dispatched, and the layout applied
// to the widgets. The main window is one; tests use one with recording
// services.
#include <QHash>
#include <QWidget>
#include <memory>
#include <vector>

#include "shell/shell.h"

namespace shell {

class Window : public QWidget, public Shell {
  Q_OBJECT
 public:
  explicit Window(store::Globals& g, QWidget* parent = nullptr);
  ~Window() override;

  // The window's own show() and the controls' show(name) side by side.
  using QWidget::hide;
  using QWidget::isVisible;
  using QWidget::setVisible;
  using QWidget::show;
  using Shell::hide;
  using Shell::isVisible;
  using Shell::setVisible;
  using Shell::show;

  MainState& state() override { return st_; }
  store::Globals& globals() override { return g_; }
  QWidget* window() override { return this; }

  QWidget* control(const QString& name, int index = -1) const override;
  QList<int> indexes(const QString& name) const override;
  void addControls(std::span<const ControlSpec> table) override;
  QWidget* addControl(QWidget* w, const QString& name, int index, QWidget* parent) override;
  void removeControl(const QString& name, int index) override;
  void addRects(std::span<const RectSpec> table) override;
  QTimer* addTimer(const QString& name, int intervalMs, bool singleShot = false) override;
  QTimer* timer(const QString& name) const override;

  void on(Event e, const QString& name, Handler h) override;
  void onMenuEntry(int n, std::function<void()> h) override;
  void onToolbarItem(int n, std::function<void()> h) override;
  bool menuEntry(int n) override;
  bool toolbarItem(int n) override;
  void onHoverReset(std::function<void()> h) override;
  void onShortcut(const QKeySequence& keys, std::function<void()> h) override;

  Layout& layout() override { return layout_; }
  void applyLayout() override;
  bool inLayout(const QString& key) override;
  void navigate(const QString& path) override;
  void enableWindow(bool on) override;
  void hoverReset() override;
  void message(const QString& text, platform::MessageKind kind) override;

  Sections* sections() const override { return sections_; }
  void offer(Sections* s) override { sections_ = s; }
  Records* records() const override { return records_; }
  void offer(Records* r) override { records_ = r; }
  Links* links() const override { return links_; }
  void offer(Links* l) override { links_ = l; }

  // Forgets every handler and offered procedure: the panels go before the
  // window's widgets do.
  void detachPanels();
  // Every registered control key ("Name", "Name(3)").
  QStringList controlKeys() const { return controls_.keys(); }
  // A registered control by key, unchecked (nullptr when none).
  QWidget* controlByKey(const QString& key) const { return controls_.value(key); }
  // Runs the window rules for the current size.
  void relayout();
  // Takes the window's outer size into the layout.
  void measure() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool dispatch(Event e, const QString& name, const Input& in);
  void watch(QWidget* w, QWidget* target);

  store::Globals& g_;
  MainState st_;
  Layout layout_;
  QHash<QString, QWidget*> controls_;
  QHash<QString, QTimer*> timers_;
  QHash<QString, Handler> handlers_;
  QHash<int, std::function<void()>> menuEntries_, toolbarItems_;
  std::vector<std::function<void()>> hoverParts_;
  QHash<QString, std::function<void()>> shortcuts_;  // by QKeySequence::toString()
  Sections* sections_ = nullptr;
  Records* records_ = nullptr;
  Links* links_ = nullptr;
  bool applying_ = false;
};

}  // namespace shell
