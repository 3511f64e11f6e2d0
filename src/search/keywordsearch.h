#pragma once
// The keyword search of the search row: the keyword box (Combo2) with its
// type-ahead and the suggestions under it (List5), the scope (Combo3), the
// search button, and the result list (datalist2, slid sideways by HScroll1)
// that a search fills and whose lines open their records. Searches and
// look-ups run on workers of their own, so typing never waits for a search.
#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/worker.h"
#include "search/resultmodel.h"
#include "shell/form.h"

class QListView;
class QListWidget;

namespace search {

class OptionButtons;

// The tip of the keyword boxes (the search row's and the history's filter).
inline const QString kKeywordBoxTip = QStringLiteral("在输入框输入查询内容，回车或单击“搜索”按纽，即可进行查询。");

class KeywordSearch : public QObject {
 public:
  // Makes the result list and the suggestion list; results: the panel's
  // result list model, which the advanced query fills too.
  KeywordSearch(shell::Form& s, ResultModel& results, const OptionButtons& options);
  ~KeywordSearch();
  KeywordSearch(const KeywordSearch&) = delete;
  KeywordSearch& operator=(const KeywordSearch&) = delete;

  // The keyword search with the keyword, scope and mode of the search row;
  // searchbtmarknotype "v" asks for location labels (there are none).
  void searchbtmarkno(const QString& searchbtmarknotype);
  // The keyword put into the box (no suggestions for it), then searched.
  void searchAgain(const QString& keyword);
  // The keyword box's change: the input check, then the type-ahead.
  void Combo2_Change();
  void List5_DblClick();
  void List5_KeyDown(int key);
  // A click, or a double-click, on line `row` of the result list.
  void datalist2_Click(int row);
  void datalist2_DblClick(int row);
  void HScroll1_Change();
  // Writes the keyword box's list to "coolsys.ini" (the window's unload).
  void saveKeywordList();

  // A search or a type-ahead is still running.
  bool searching() const { return searching_; }
  bool suggesting() const { return suggesting_; }

  // Called with each keyword searched, before its search runs (the
  // history counts it).
  std::function<void(const QString& keyword)> searched;

 private:
  enum class Branch { None, Titles, Personal };
  void wire();
  void setKeyword(const QString& text);
  void searchRows(const Hits& rows, bool last);
  void searchFailed(const QString& file, const QString& reason);
  void showResults();
  void typeaheadRows(Branch branch, const Hits& list, bool suggest, const Hits& suggestions);
  void openRow(int row);
  void setBusy(bool on);

  shell::Form& s_;
  ResultModel& results_;
  const OptionButtons& options_;
  QListView* datalist2_ = nullptr;
  QListWidget* list5_ = nullptr;
  bool searching_ = false, suggesting_ = false;
  bool resultsShown_ = false;     // the running search has shown its list
  bool suppressSuggest_ = false;  // the box is being set by the program
  int lastOpened_ = -1;
  QElapsedTimer openedAt_;
  // Last: the workers end (and their posts are dropped) before the rest.
  std::unique_ptr<platform::Worker> searchWorker_, suggestWorker_;
};

}  // namespace search
