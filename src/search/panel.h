#pragma once
// The search panel of the main window: the search row under the title row
// (scope, keyword box with its suggestions, search button, mode buttons, the
// history button) and the lists and query panels inside the navigation
// frame (the result list, the search history, the big buttons). The panel
// holds the controls its parts share and the result list's model; each
// feature is a part (the keyword search, the options, the history, the big
// buttons, the index check, the advanced and smart queries, the batch
// options, the keyword marks). It offers the batch run and the search row's
// views to the other panels.
#include <QObject>
#include <span>

#include "search/resultmodel.h"
#include "search/service.h"
#include "shell/form.h"

namespace display {
struct OpenedRecord;
}

namespace search {

class Advanced;
class Smart;
class BatchOptions;
class Highlight;
class OptionButtons;
class KeywordSearch;
class SearchHistory;
class BigButtons;
class IndexCheck;

class Panel : public Batch, public Views {
 public:
  // After the navigation panel: the query panels lie in its frame.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // What a record opened changes here.
  void recordOpened(const display::OpenedRecord& r);

  // Batch.
  bool offScreen() const override;
  void pageSent(const QString& path) override;
  bool running() const override;
  void stop() override;
  void cancelWork() override;

  // Views.
  void queryPanelsClosed() override;
  void resultListClosed() override;
  void resultListShown() override;
  void resultListScrollReset(int listWidth) override;
  void hitCountClosed() override;
  void chooseKeywordMode(int index) override;
  void clearKeywordBox() override;
  void queryReturnClosed() override;

  const ResultModel& results() const { return results_; }
  // The parts.
  // The keyword search of the search row, its type-ahead and result list.
  KeywordSearch& keywords() { return *keywords_; }
  // The mode buttons and the scope and location options.
  OptionButtons& options() { return *options_; }
  // The search history.
  SearchHistory& history() { return *history_; }
  // The big buttons' hover pictures.
  BigButtons& bigButtons() { return *bigButtons_; }
  // The start-up check of the search index.
  IndexCheck& indexCheck() { return *indexCheck_; }
  // The keyword marks in the page (Timer3).
  Highlight& highlight() { return *highlight_; }
  // The advanced query view, the multi-keyword search and the wait bar.
  Advanced& advanced() { return *advanced_; }
  // The smart query, its report and the batch run.
  Smart& smart() { return *smart_; }
  // The batch retrieval's panel and the filtered technology tree.
  BatchOptions& batchOptions() { return *batchOptions_; }

 private:
  void wire();
  // The section switch's steps, as navigation announces them: the search
  // row and the query panels back to a section's start.
  void sectionSwitched();
  void sectionTreeBegun(int tab);
  void sectionTreePlaced(int tab, int treeHeight);
  // batchRunChanged when the run's timer started or stopped since the last
  // announcement.
  void announceRun();

  shell::Form& s_;
  ResultModel results_;
  bool runAnnounced_ = false;  // the run state batchRunChanged said last
  // The parts, children of this panel, in the order they are made.
  Highlight* highlight_ = nullptr;
  OptionButtons* options_ = nullptr;
  KeywordSearch* keywords_ = nullptr;
  SearchHistory* history_ = nullptr;
  BigButtons* bigButtons_ = nullptr;
  IndexCheck* indexCheck_ = nullptr;
  Advanced* advanced_ = nullptr;
  Smart* smart_ = nullptr;
  BatchOptions* batchOptions_ = nullptr;
};

}  // namespace search
