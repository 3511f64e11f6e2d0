#pragma once
// How the search history list (dataList6) shows its lines: three columns
// that stand at the same places on every line, whatever a keyword holds
// (emoji, letters of another width, a long keyword): the keyword, cut with
// "…" where its column is too narrow (the whole keyword is the line's
// tooltip), the count and the date. Each item keeps its line as text.
#include <QFontMetrics>
#include <QRect>
#include <QString>

class QListWidget;
class QListWidgetItem;

namespace search {

struct HistoryColumns {
  QRect keyword, count, date;
};
// The columns of a line, from the list's font: the count and the date as
// wide as their widest text, the keyword the rest.
HistoryColumns historyColumns(const QRect& line, const QFontMetrics& fm);
// The keyword as its column shows it.
QString historyKeywordShown(const QString& keyword, const QFontMetrics& fm, int width);

// The texts of the three columns, kept in the item.
void setHistoryCells(QListWidgetItem* item, const QString& keyword, const QString& count, const QString& date);
struct HistoryCells {
  QString keyword, count, date;
};
HistoryCells historyCells(const QListWidgetItem* item);

// The list draws its lines in the columns.
void showHistoryColumns(QListWidget* list);

}  // namespace search
