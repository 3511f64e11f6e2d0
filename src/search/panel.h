#pragma once
// The search panel of the main window: the search row under the title row
// (scope, keyword box with its suggestions, search button, mode buttons, the
// history button) and the lists and query panels inside the navigation
// frame (the result list, the search history). Queries run on workers with
// connections of their own, so typing never waits for a search.
#include <QElapsedTimer>
#include <QObject>
#include <memory>
#include <span>

#include "platform/worker.h"
#include "search/resultmodel.h"
#include "search/service.h"
#include "shell/form.h"

class QListView;
class QListWidget;

namespace display {
struct OpenedRecord;
}

namespace search {

class Advanced;
class Smart;
class BatchOptions;
class Highlight;

class Panel : public Batch, public Views {
 public:
  // After the navigation panel: the query panels lie in its frame.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // The keyword search with the keyword, scope and mode of the search row;
  // searchbtmarknotype "v" asks for location labels (there are none).
  void searchbtmarkno(const QString& searchbtmarknotype);
  // The keyword box's change: the input check, then the type-ahead.
  void Combo2_Change();
  void List5_DblClick();
  void List5_KeyDown(int key);
  // A click, or a double-click, on line `row` of the result list.
  void datalist2_Click(int row);
  void datalist2_DblClick(int row);
  void HScroll1_Change();
  // What a record opened changes here.
  void recordOpened(const display::OpenedRecord& r);
  void resultListScrollReset(int listWidth) override;
  // The search options file: one line replaced; the start-up reader.
  void setdatalistviewhow(int setdatalistviewhowis, int setdatalistviewhowwhere);
  void datalistviewhow();
  // The search history: opened and closed from the search row, filled by
  // the filter and the order, a double-click searches again.
  void Command99_Click();
  void combo299free();
  void dataList6_DblClick(int row);
  // Writes the keyword box's list to "coolsys.ini" (the window's unload).
  void saveKeywordList();
  // The big buttons of the navigation frame (Command27, 14, 15): the one
  // under the pointer wears the lit picture; the pointer over the frame or
  // the panes (as the frame announces it) puts the lit one back at rest.
  void bigButtonHover(int number);
  void setcommandchange();
  // The number of the big button lit by the pointer, 0 when none is.
  int litBigButton() const { return litBigButton_; }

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
  void hitCountClosed() override;
  void chooseKeywordMode(int index) override;
  void clearKeywordBox() override;
  void queryReturnClosed() override;

  const ResultModel& results() const { return results_; }
  // The keyword marks in the page (Timer3).
  Highlight& highlight() { return *highlight_; }
  // The advanced query view, the multi-keyword search and the wait bar.
  Advanced& advanced() { return *advanced_; }
  // The smart query, its report and the batch run.
  Smart& smart() { return *smart_; }
  // The batch retrieval's panel and the filtered technology tree.
  BatchOptions& batchOptions() { return *batchOptions_; }
  QString searchwhere() const { return searchwhere_; }
  QString searchscope() const { return searchscope_; }
  // A search, a type-ahead or the start-up index check is still running.
  bool searching() const { return searching_; }
  bool suggesting() const { return suggesting_; }
  bool checkingIndex() const { return checkingIndex_; }
  // The start-up check of the search index, run on a worker (rebuilding
  // the index when it is missing or out of date); the window runs it once
  // the event loop runs.
  void checkIndex();

 private:
  enum class Branch { None, Titles, Personal };
  void wire();
  void setKeyword(const QString& text);
  void searchRows(const Hits& rows, bool last);
  void searchFailed(const QString& file, const QString& reason);
  void showResults();
  void typeaheadRows(Branch branch, const Hits& list, bool suggest, const Hits& suggestions);
  void recordKeyword(const QString& keyword);
  // The history table, attached to the shared connection; the store throws
  // store::Error when the content database is not open or the history file
  // cannot be attached.
  QString historyRef();
  void openRow(int row);
  void setBusy(bool on);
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
  QListView* datalist2_ = nullptr;
  QListWidget* list5_ = nullptr;
  Highlight* highlight_ = nullptr;  // the parts are children of this panel
  QString searchwhere_, searchscope_;
  bool searching_ = false, suggesting_ = false, checkingIndex_ = false;
  bool resultsShown_ = false;     // the running search has shown its list
  bool suppressSuggest_ = false;  // the box is being set by the program
  bool historyErrorShown_ = false;
  bool historyWriteShown_ = false;  // a failed write of the history is said once
  bool treeBeforeHistory_ = true;
  bool countBeforeHistory_ = false;  // the hit-count line showed when the history opened
  bool runAnnounced_ = false;  // the run state batchRunChanged said last
  int litBigButton_ = 0;        // the big button the pointer lit, 0 for none
  int lastOpened_ = -1;
  QElapsedTimer openedAt_;
  Advanced* advanced_ = nullptr;
  Smart* smart_ = nullptr;
  BatchOptions* batchOptions_ = nullptr;
  // Last: the workers end (and their posts are dropped) before the rest.
  std::unique_ptr<platform::Worker> searchWorker_, suggestWorker_, indexWorker_;
};

}  // namespace search
