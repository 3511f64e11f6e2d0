/*
 * Turns built trees into widgets. treeImage draws each of the six 16 x 16 pictures once (five
 * coloured folders and a page) and keeps them. fillTreeWidget creates one item per node in node
 * order, hangs each on its parent's item, and expands the marked nodes once every item is in the
 * widget.
 */
#include "personal/treewidget.h"

#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

#include "shell/form.h"

namespace personal {

QIcon treeImage(int index) {
  static const QColor colours[] = {QColor(200, 120, 40), QColor(60, 120, 200), QColor(60, 160, 90),
                                   QColor(150, 90, 180), QColor(120, 120, 120), QColor(230, 230, 240)};
  if (index < 1 || index > 6) return {};
  // Icons are drawn on first use and kept for the rest of the run.
  static QIcon icons[6];
  QIcon& icon = icons[index - 1];
  if (icon.isNull()) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colours[index - 1];
    if (index == 6) {  // a page
      p.setPen(QColor(90, 90, 110));
      p.setBrush(c);
      p.drawRect(3, 1, 10, 14);
      p.drawLine(5, 5, 11, 5);
      p.drawLine(5, 8, 11, 8);
      p.drawLine(5, 11, 9, 11);
    } else {  // a folder
      p.setPen(c.darker(140));
      p.setBrush(c.lighter(130));
      p.drawRect(1, 3, 6, 3);
      p.setBrush(c);
      p.drawRect(1, 5, 14, 9);
    }
    p.end();
    icon = QIcon(pm);
  }
  return icon;
}

void fillTreeWidget(QTreeWidget& w, const store::Tree& t) {
  // Painting is held off while the widget is rebuilt.
  w.setUpdatesEnabled(false);
  w.clear();
  // Items are looked up by node position: a parent must come before its children in t.nodes, or
  // the child is made a top-level item.
  std::vector<QTreeWidgetItem*> items(t.nodes.size(), nullptr);
  QList<QTreeWidgetItem*> roots;
  for (size_t i = 0; i < t.nodes.size(); ++i) {
    const store::Node& n = t.nodes[i];
    auto* item = new QTreeWidgetItem(QStringList{n.text});
    item->setData(0, shell::kNodeKeyRole, n.key);
    item->setIcon(0, treeImage(n.image));
    items[i] = item;
    if (n.parent >= 0 && items[size_t(n.parent)]) items[size_t(n.parent)]->addChild(item);
    else roots << item;
  }
  w.addTopLevelItems(roots);
  // Expanding is done only after the items are in the widget, because an item's expansion is kept
  // by the widget it belongs to.
  for (size_t i = 0; i < t.nodes.size(); ++i)
    if (t.nodes[i].expanded) items[i]->setExpanded(true);
  w.setUpdatesEnabled(true);
}

}  // namespace personal
