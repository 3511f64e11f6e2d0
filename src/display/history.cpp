/*
 * Keeps the rows in a fixed array of 31 slots, shifting them down once all 30 are used, and clamps
 * the walk position to the rows filled so far.
 */
#include "display/history.h"

#include <algorithm>

namespace display {

bool History::historypush(const QString& entry, const QString& title) {
  if (entry.isEmpty() || nav_ == QLatin1String("ok")) return false;
  if (count_ == kMaxEntries) {
    // Full case: rows 2 to 30 move into rows 1 to 29, which drops row 1 and frees row 30 for the
    // new entry.
    std::move(historylist_.begin() + 2, historylist_.end(), historylist_.begin() + 1);
  } else {
    ++count_;
  }
  historylist_[count_] = {entry, title};
  return true;
}

void History::pushFromTreeClick(const QString& nodekey, const QString& title) {
  historypush(nodekey, title);
  pos_ = count_;
}

void History::pushFromOpener(const QString& code, const QString& title) {
  if (historypush(code, title)) pos_ = count_;
}

void History::setHistorypos(int pos) { pos_ = std::clamp(pos, 0, count_); }

const HistoryEntry& History::row(int i) const {
  static const HistoryEntry none;
  return (i >= 1 && i <= count_) ? historylist_[i] : none;
}

}  // namespace display
