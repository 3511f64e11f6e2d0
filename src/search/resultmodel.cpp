/*
 * Backs the result list: fill writes each kept row's title as a line and its code into the slot of
 * the same index, then resets the model or inserts rows so attached views update; code looks up a
 * line's code, and clear empties only the lines.
 */
#include "search/resultmodel.h"

#include "platform/plaintext.h"

namespace search {

QVariant ResultModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= lines_.size()) return {};
  if (role == Qt::DisplayRole) return lines_[index.row()];
  // The titles are data: the tooltip shows them as they are.
  if (role == Qt::ToolTipRole) return platform::plainToolTip(lines_[index.row()]);
  return {};
}

void ResultModel::fill(const Hits& rows, bool append, bool skipEmpty) {
  // resultcount counts every row handed in, the skipped ones included.
  resultcount_ = append ? resultcount_ + qint64(rows.size()) : qint64(rows.size());
  if (qint64(resultcodes_.size()) < resultcount_ + 1) resultcodes_.resize(size_t(resultcount_ + 1));
  QStringList added;
  // Appended codes start at the current line count: with 5 lines and 3 new rows, they go into
  // slots 5, 6 and 7.
  const int first = append ? int(lines_.size()) : 0;
  for (const Hit& h : rows) {
    if (skipEmpty && h.name.isEmpty()) continue;
    resultcodes_[size_t(first + added.size())] = h.code;
    added << h.name;
  }
  if (!append) {
    beginResetModel();
    lines_ = std::move(added);
    endResetModel();
  } else if (!added.isEmpty()) {
    // Reached only when at least one row was kept, so an empty append emits no signal.
    beginInsertRows({}, first, first + int(added.size()) - 1);
    lines_ += added;
    endInsertRows();
  }
}

void ResultModel::clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

QString ResultModel::code(int row) const {
  // Both bounds are checked: after clear, slots still hold codes but no line exists, so every row
  // gives an empty string.
  return row >= 0 && size_t(row) < resultcodes_.size() && row < lines_.size() ? resultcodes_[size_t(row)] : QString();
}

}  // namespace search
