#pragma once
// Automatic reading in the main window: Timer2, the run button Command91
// under the tree, the scrolling box Check6 with its caption check6label,
// all driving an AutoReader over the navigation tree and the page view.
#include <QObject>
#include <functional>

#include "display/autoread.h"
#include "shell/form.h"

class QTreeWidget;

namespace display {

class Reading : public ReadingWindow {
 public:
  Reading(shell::Form& s, QString recordPages);
  ~Reading() override;
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  AutoReader& reader() { return reader_; }

  // ReadingWindow over the window's controls.
  bool timerOn() const override;
  void setTimerOn(bool on) override;
  void setInterval(int ms) override;
  bool check6() const override;
  void setCheck6(bool ticked) override;
  void setCaption(const QString& caption) override;
  bool hasNodes() const override;
  bool hasSelection() const override;
  void selectFirst() override;
  std::optional<Node> selectNext() override;
  bool pageLoading() const override;
  int elementCount() const override;
  void scrollBy(int dy) override;
  void showPage(const QString& path) override;

 private:
  QTreeWidget* tree() const;

  shell::Form& s_;
  AutoReader reader_;
  // The connections to the timer, the box and the page end with this object.
  QObject context_;
};

// nextselection: moves the tree's selection past an ancestor of the
// selected node (autoParenttreeview with strsel, then with strsel + 1, …,
// up to the deepest level a tree has) and opens the node it reaches with
// gototree (the key without its kind letter). strsel is left at the depth
// that moved the selection; false when none did.
bool nextselection(QTreeWidget& tree, double& strsel, const std::function<void(const QString& code)>& gototree);

}  // namespace display
