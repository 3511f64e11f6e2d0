#pragma once
// The back/forward history: at most 30 pages seen, oldest first, in rows 1
// to historycount of historylist (row 0 is not part of the list), and the
// row historypos that the walk stands on.
#include <QString>
#include <array>

namespace display {

struct HistoryEntry {
  QString entry;  // a node key (tree click) or a bare record code (record opener)
  QString title;
};

class History {
 public:
  static constexpr int kMaxEntries = 30;

  // historypush: adds the entry as the newest row; with 30 entries the
  // oldest drops out. Adds nothing for an empty entry or while a back or
  // forward step runs (historynav "ok"). true when it added.
  bool historypush(const QString& entry, const QString& title);

  // The tree click's push: historypos then stands on the newest row,
  // whether it pushed or not.
  void pushFromTreeClick(const QString& nodekey, const QString& title);
  // The record opener's push: historypos moves to the new row, so a step
  // back returns to the page shown before the record. Nothing moves when
  // nothing was pushed (a step of the walk opening an entry).
  void pushFromOpener(const QString& code, const QString& title);

  int historycount() const { return count_; }
  int historypos() const { return pos_; }
  // Sets the walk position, kept within 0 to historycount.
  void setHistorypos(int pos);
  const QString& historynav() const { return nav_; }
  void setHistorynav(const QString& nav) { nav_ = nav; }
  // Row i of historylist, 1 to historycount; an empty entry otherwise.
  const HistoryEntry& row(int i) const;

 private:
  std::array<HistoryEntry, kMaxEntries + 1> historylist_;
  int count_ = 0;
  int pos_ = 0;
  QString nav_;
};

}  // namespace display
