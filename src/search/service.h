#pragma once
// What the search subsystem offers the others: the batch run of the smart
// query. While it runs, the record opener sends pages off-screen and tells
// the run which page it sent. A section switch and the wait bar's cancel end
// it inside search; the main window's start-up ends it through stop().
// Nothing outside search/ touches the run's timer or mode.
#include <QObject>
#include <QString>

namespace search {

class Batch : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "search.batch";
  explicit Batch(QObject* parent = nullptr) : QObject(parent) {}
  ~Batch() override = default;
  // True while records open for a batch run (or its query): their pages go
  // off-screen, with no history, marking, link panels or page buttons.
  virtual bool offScreen() const = 0;
  // The opener sent this page off-screen for the run.
  virtual void pageSent(const QString& path) = 0;
  // True while the run's timer ticks.
  virtual bool running() const = 0;
  // Ends the run: its timer stopped, records open on screen again.
  virtual void stop() = 0;
  // The wait bar's cancel: every piece of search work that is running ends
  // (queries, the run, the batch retrieval).
  virtual void cancelWork() = 0;

 Q_SIGNALS:
  // The run's timer started (true) or stopped (false), whoever ended it.
  void batchRunChanged(bool running);
};

// The search panel's controls as the other panels need them changed: each
// procedure does what the search row and the query panels do for the user
// when a section opens, a record opens or the tree is back.
class Views {
 public:
  static constexpr const char* kService = "search.views";
  virtual ~Views() = default;
  // Every query panel closes (the hit count, the smart query's panels, the
  // scope and the multi-keyword panel).
  virtual void queryPanelsClosed() = 0;
  // The tree is back in the pane: the result list and its scroll bar hide.
  virtual void resultListClosed() = 0;
  // The result list shown (where the tree was).
  virtual void resultListShown() = 0;
  // The result list's horizontal scroll bar (HScroll1) back at its start,
  // its range and steps set for a list `listWidth` twips wide.
  virtual void resultListScrollReset(int listWidth) = 0;
  // The hit-count line closes (a tree click, a record fetched).
  virtual void hitCountClosed() = 0;
  // The keyword search's mode as the start-up settings give it: option
  // `index` of the search row (0 the titles, 1 the full text) chosen.
  virtual void chooseKeywordMode(int index) = 0;
  // The keyword box emptied, its entries too (the window's first
  // activation).
  virtual void clearKeywordBox() = 0;

  // ---- For the resources subsystem's toolbar: every click closes the
  // query views' return button "返回查询界面" and the batch retrieval frame.
  virtual void queryReturnClosed() = 0;
};

}  // namespace search
