#pragma once
// The advanced query view of the navigation frame: the multi-keyword panel
// (Frame15), the switches between the tree, the query panels and the title
// list, and the wait bar across the window (Frame21) with its window lock
// and cancel. The multi-keyword search runs on a worker of its own; a
// cancel interrupts its statement.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/worker.h"
#include "search/resultmodel.h"
#include "shell/form.h"

class QTimer;

namespace navigation {
class Sections;
}

namespace search {

class Advanced : public QObject {
 public:
  Advanced(shell::Form& s, ResultModel& results, platform::Worker::Opener open);
  ~Advanced();
  Advanced(const Advanced&) = delete;
  Advanced& operator=(const Advanced&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // The multi-keyword search with the panel's boxes and and/or choices.
  void mangysendkeylink();
  void Command21_Click();  // shows the results
  void Command9_Click();   // opens the advanced query view
  void Command25_Click();  // back to the query view
  void Command8_Click();   // the title list of the section
  void searchpanelreset();
  void searchpanelrestore();

  // "ok" locks the window outside the wait bar; any other text unlocks.
  void formenable(const QString& formmm);
  // The cancel check with one growth step: "ok" to go on, "no" to stop.
  QString setsearchisno();
  void showBar();
  // Widens the bar by step twips while it is narrower than 20000.
  void grow(int step);
  void Picture4_Click();     // the cancel
  void Picture4_DblClick();  // the partial stop
  // Ends the work of the other parts that the wait bar's cancel and
  // partial stop end first (the batch run stopped from elsewhere as well).
  void cancelWork();

  bool searching() const { return searching_; }

  // "00" while records open for a batch run or its query (off-screen),
  // "11" otherwise.
  QString batchmode = QStringLiteral("11");
  // Called after the batch run's timer (Timer5) was started or stopped
  // here or in the other query parts: the panel announces the change.
  std::function<void()> runTouched;
  void runStartedOrStopped() {
    if (runTouched) runTouched();
  }

 private:
  void wire();
  void finish(const Hits& rows);
  void fail(const QString& file, const QString& reason);
  void boxChanged(const QString& name);
  // The navigation frame's owner, which the query views change it through.
  navigation::Sections& sections() const;

  shell::Form& s_;
  ResultModel& results_;
  QTimer* pulse_ = nullptr;  // grows the bar while a search runs
  bool searching_ = false;
  bool listResults_ = false;  // the last search filled the result list
  // Last: the worker ends (and its posts are dropped) before the rest.
  std::unique_ptr<platform::Worker> worker_;
};

}  // namespace search
