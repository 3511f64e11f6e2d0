/*
 * Shows history rows as three columns in a QListWidget: setHistoryCells stores the keyword, count
 * and date under user roles, and ColumnDelegate paints them into the rectangles that
 * historyColumns measures from the row and its font. The date column sits against the right edge,
 * the count column to its left, and the keyword takes the remaining width, elided when it is too
 * long.
 */
#include "search/historyview.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/plaintext.h"

namespace search {

namespace {

constexpr int kKeywordRole = Qt::UserRole;  // the whole keyword, as the double-click takes it
constexpr int kCountRole = Qt::UserRole + 1;
constexpr int kDateRole = Qt::UserRole + 2;
constexpr int kPad = 6;  // pixels around each column's text

class ColumnDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    initStyleOption(&o, index);
    // The text is cleared so the style paints only the background and selection, and the columns
    // are drawn over it.
    o.text.clear();
    const QWidget* w = option.widget;
    (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    const HistoryColumns c = historyColumns(option.rect, option.fontMetrics);
    p->save();
    p->setFont(option.font);
    p->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QString keyword = index.data(kKeywordRole).toString();
    p->drawText(c.keyword, Qt::AlignLeft | Qt::AlignVCenter,
                historyKeywordShown(keyword, option.fontMetrics, c.keyword.width()));
    p->drawText(c.count, Qt::AlignRight | Qt::AlignVCenter, index.data(kCountRole).toString());
    p->drawText(c.date, Qt::AlignLeft | Qt::AlignVCenter, index.data(kDateRole).toString());
    p->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // As wide as the list: the columns never ask for a horizontal scroll.
    return QSize(0, QStyledItemDelegate::sizeHint(option, index).height());
  }
};

}  // namespace

HistoryColumns historyColumns(const QRect& line, const QFontMetrics& fm) {
  // Each column is as wide as the wider of its sample digits and its header word, plus kPad on
  // both sides.
  const int count = std::max(fm.horizontalAdvance(QStringLiteral("00000")), fm.horizontalAdvance(QStringLiteral("次数"))) + 2 * kPad;
  const int date =
      std::max(fm.horizontalAdvance(QStringLiteral("0000-00-00")), fm.horizontalAdvance(QStringLiteral("最后查询时间"))) +
      2 * kPad;
  HistoryColumns c;
  // For example, with a row from x 0 to 299, count 60 and date 100: date starts at 206 and is 88
  // wide, count starts at 146 and is 48 wide, and keyword starts at 6 and is 128 wide.
  c.date = QRect(line.right() + 1 - date + kPad, line.top(), date - 2 * kPad, line.height());
  c.count = QRect(line.right() + 1 - date - count + kPad, line.top(), count - 2 * kPad, line.height());
  // The keyword width never drops below 0 on a narrow row.
  const int keyword = std::max(0, c.count.left() - kPad - line.left() - 2 * kPad);
  c.keyword = QRect(line.left() + kPad, line.top(), keyword, line.height());
  return c;
}

QString historyKeywordShown(const QString& keyword, const QFontMetrics& fm, int width) {
  return fm.elidedText(keyword, Qt::ElideRight, std::max(0, width));
}

void setHistoryCells(QListWidgetItem* item, const QString& keyword, const QString& count, const QString& date) {
  item->setData(kKeywordRole, keyword);
  item->setData(kCountRole, count);
  item->setData(kDateRole, date);
  // The tooltip shows the whole keyword, which the painted cell may elide.
  item->setToolTip(platform::plainToolTip(keyword));
}

HistoryCells historyCells(const QListWidgetItem* item) {
  return {item->data(kKeywordRole).toString(), item->data(kCountRole).toString(), item->data(kDateRole).toString()};
}

void showHistoryColumns(QListWidget* list) {
  // The delegate is parented to the list, so the list owns it.
  list->setItemDelegate(new ColumnDelegate(list));
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace search
