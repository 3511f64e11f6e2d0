#pragma once
// The search history: 查询记录 (Command99) opens it in the navigation frame
// in place of the tree or the result list, and closes it again; its list
// (dataList6) shows the keywords searched, filtered by the box Combo99 and
// ordered by count or date (Option99); a double-click on a line searches
// that keyword again. Each keyword searched is counted in the history's
// table, attached to the shared connection.
#include <QObject>
#include <QString>
#include <QStringList>

#include "shell/form.h"

namespace search {

class KeywordSearch;

class SearchHistory : public QObject {
 public:
  // keywords: the keyword search, which a line's double-click runs again.
  SearchHistory(shell::Form& s, KeywordSearch& keywords);
  SearchHistory(const SearchHistory&) = delete;
  SearchHistory& operator=(const SearchHistory&) = delete;

  void Command99_Click();
  void combo299free();
  void dataList6_DblClick(int row);
  // One more search of the keyword, counted; a history that cannot be
  // written is said once.
  void recordKeyword(const QString& keyword);

 private:
  void wire();
  // The history table, attached to the shared connection; the store throws
  // store::Error when the content database is not open or the history file
  // cannot be attached.
  QString historyRef();

  shell::Form& s_;
  KeywordSearch& keywords_;
  bool historyErrorShown_ = false;
  bool historyWriteShown_ = false;  // a failed write of the history is said once
  bool treeBeforeHistory_ = true;
  bool countBeforeHistory_ = false;  // the hit-count line showed when the history opened
  QStringList madeWay_;  // the frame's panels hidden while the history shows
};

}  // namespace search
