#pragma once
// The result list datalist2 as a model: its lines, the code array
// resultcodes (slot k holds the record code of line k) and resultcount, the
// rows of the last fill, with the rules every filler follows.
#include <QAbstractListModel>
#include <QStringList>
#include <vector>

#include "search/executor.h"

namespace search {

class ResultModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(lines_.size()); }
  QVariant data(const QModelIndex& index, int role) const override;

  // One fill: resultcount becomes the rows returned (grows by them when
  // appending), resultcodes grows to slots 0..resultcount keeping what it
  // held, the lines are emptied unless appending, and each row that gets a
  // line stores its code in that line's slot. skipEmpty: rows whose title is
  // empty or missing get no line (and no slot).
  void fill(const Hits& rows, bool append, bool skipEmpty);
  void clear();

  qint64 resultcount() const { return resultcount_; }
  const std::vector<QString>& resultcodes() const { return resultcodes_; }
  QString line(int row) const { return lines_.value(row); }
  QString code(int row) const;

 private:
  QStringList lines_;
  std::vector<QString> resultcodes_;
  qint64 resultcount_ = 0;
};

}  // namespace search
