#include "navigation/treeview.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <memory>
#include <vector>


namespace navigation {

namespace {

enum class Glyph { Book, Folder, OpenFolder, Page };

QPixmap drawGlyph(Glyph g, const QColor& c) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor edge = c.darker(170);
  p.setPen(QPen(edge, 1));
  switch (g) {
    case Glyph::Book: {
      p.setBrush(c);
      p.drawRoundedRect(QRectF(3.5, 1.5, 10, 13), 1, 1);
      p.setBrush(edge);
      p.drawRect(QRectF(3.5, 1.5, 2, 13));  // spine
      p.setPen(QPen(Qt::white, 1));
      p.drawLine(QPointF(7.5, 5), QPointF(11.5, 5));
      p.drawLine(QPointF(7.5, 7.5), QPointF(11.5, 7.5));
      break;
    }
    case Glyph::Folder: {
      p.setBrush(c.darker(115));
      p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);  // tab
      p.setBrush(c);
      p.drawRoundedRect(QRectF(1.5, 5.5, 13, 8), 1, 1);
      break;
    }
    case Glyph::OpenFolder: {
      p.setBrush(c.darker(125));
      p.drawRoundedRect(QRectF(1.5, 3.5, 12, 10), 1, 1);
      QPainterPath front;
      front.moveTo(1.5, 13.5);
      front.lineTo(4.0, 7.5);
      front.lineTo(15.0, 7.5);
      front.lineTo(12.5, 13.5);
      front.closeSubpath();
      p.setBrush(c);
      p.drawPath(front);
      break;
    }
    case Glyph::Page: {
      QPainterPath sheet;
      sheet.moveTo(3.5, 1.5);
      sheet.lineTo(10.0, 1.5);
      sheet.lineTo(12.5, 4.0);
      sheet.lineTo(12.5, 14.5);
      sheet.lineTo(3.5, 14.5);
      sheet.closeSubpath();
      p.setBrush(Qt::white);
      p.drawPath(sheet);
      p.setPen(QPen(c, 1));
      for (double y : {5.5, 8.0, 10.5, 13.0}) p.drawLine(QPointF(5.0, y), QPointF(11.0, y));
      break;
    }
  }
  return pm;
}

const std::vector<QIcon>& images() {
  static const std::vector<QIcon> list = [] {
    struct Picture {
      Glyph glyph;
      QColor colour;
    };
    const Picture pictures[kTreeImageCount] = {
        {Glyph::Book, QColor(40, 90, 190)},        // 1
        {Glyph::Folder, QColor(235, 190, 60)},     // 2
        {Glyph::OpenFolder, QColor(230, 160, 50)}, // 3
        {Glyph::Page, QColor(40, 90, 190)},        // 4
        {Glyph::Page, QColor(60, 150, 70)},        // 5
        {Glyph::Book, QColor(190, 50, 50)},        // 6
        {Glyph::Folder, QColor(230, 130, 40)},     // 7
        {Glyph::Page, QColor(190, 50, 50)},        // 8
        {Glyph::Page, QColor(120, 80, 170)},       // 9
        {Glyph::Book, QColor(30, 130, 90)},        // 10
        {Glyph::Folder, QColor(40, 160, 170)},     // 11
        {Glyph::OpenFolder, QColor(150, 90, 190)}, // 12
        {Glyph::Page, QColor(150, 100, 50)},       // 13
        {Glyph::Page, QColor(110, 110, 110)},      // 14
    };
    std::vector<QIcon> v;
    v.reserve(kTreeImageCount);
    for (const Picture& s : pictures) v.emplace_back(drawGlyph(s.glyph, s.colour));
    return v;
  }();
  return list;
}

QTreeWidgetItem* nextSibling(QTreeWidget& tree, QTreeWidgetItem* n) {
  if (QTreeWidgetItem* p = n->parent()) return p->child(p->indexOfChild(n) + 1);
  return tree.topLevelItem(tree.indexOfTopLevelItem(n) + 1);
}

}  // namespace

QIcon treeImage(int index) {
  if (index < 1 || index > kTreeImageCount) return {};
  return images()[index - 1];
}

namespace {

// A node's item keeps its key, title and picture number in its own fields
// and answers them as data of column 0, as if set there: a section's tree
// of tens of thousands of nodes is made and deleted at every switch, and
// the stored values cost three allocations per item. A value set later
// through setData is stored and answered as usual.
class NodeItem : public QTreeWidgetItem {
 public:
  NodeItem(const QString& key, const QString& text, int image) : key_(key), text_(text), image_(image) {}
  QVariant data(int column, int role) const override {
    if (column == 0) {
      if (role == kKeyRole && ownKey_) return key_;
      if ((role == Qt::DisplayRole || role == Qt::EditRole) && ownText_) return text_;
      if (role == Qt::DecorationRole && ownIcon_) return treeImage(image_);
    }
    return QTreeWidgetItem::data(column, role);
  }
  void setData(int column, int role, const QVariant& value) override {
    if (column == 0 && role == kKeyRole) ownKey_ = false;
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
      // The base keeps one text for both roles: it takes over the other one too.
      if (ownText_) QTreeWidgetItem::setData(0, Qt::DisplayRole, text_);
      ownText_ = false;
    }
    if (column == 0 && role == Qt::DecorationRole) ownIcon_ = false;
    QTreeWidgetItem::setData(column, role, value);
  }
  QTreeWidgetItem* clone() const override {
    auto* copy = new NodeItem(*this);
    // The children, as QTreeWidgetItem::clone copies them.
    for (int i = 0; i < childCount(); ++i) copy->addChild(child(i)->clone());
    return copy;
  }
  void read(QDataStream& in) override {
    // What is read is all the item holds.
    ownKey_ = ownText_ = ownIcon_ = false;
    QTreeWidgetItem::read(in);
  }

 private:
  QString key_;
  QString text_;
  int image_;
  bool ownKey_ = true;
  bool ownText_ = true;
  bool ownIcon_ = true;
};

QTreeWidgetItem* makeItem(const QString& key, const QString& text, int image) { return new NodeItem(key, text, image); }

// Takes the items out of the tree in one step, as QTreeWidget::clear has it
// (the selection cleared first), and deletes them here. On a thread of their
// own they took longer: freeing what the window's thread allocates contends
// with the new tree's allocations for the allocator's lock.
void clearItems(QTreeWidget& tree) {
  if (tree.topLevelItemCount() == 0) return;
  tree.selectionModel()->clear();
  qDeleteAll(tree.invisibleRootItem()->takeChildren());
}

}  // namespace

void fillTree(QTreeWidget& tree, const Tree& t) {
  const bool updates = tree.updatesEnabled();
  tree.setUpdatesEnabled(false);
  const int n = int(t.nodes.size());
  std::vector<QTreeWidgetItem*> items(n);
  clearItems(tree);
  QList<QTreeWidgetItem*> top;
  for (int i = 0; i < n; ++i) {
    const Node& node = t.nodes[i];
    QTreeWidgetItem* item = makeItem(node.key, node.text, node.image);
    items[i] = item;
    // Items are joined before they enter the view, so the view sees one insertion.
    if (node.parent >= 0 && node.parent < i) items[node.parent]->addChild(item);
    else top.append(item);
  }
  tree.addTopLevelItems(top);
  for (int i = 0; i < n; ++i)
    if (t.nodes[i].expanded && items[i]->childCount() > 0) items[i]->setExpanded(true);
  if (t.selected >= 0 && t.selected < n) tree.setCurrentItem(items[t.selected]);
  tree.setUpdatesEnabled(updates);
}

QString nodeKey(const QTreeWidgetItem* item) { return item ? item->data(0, kKeyRole).toString() : QString(); }

QString autoParenttreeview(QTreeWidget& tree, double selecttime) {
  const QString yes = QStringLiteral("yes");
  if (!(selecttime >= 0 && selecttime <= 7) || std::floor(selecttime) != selecttime) return yes;
  QTreeWidgetItem* n = tree.currentItem();
  for (int up = 0; n && up <= int(selecttime); ++up) n = n->parent();
  if (!n) return yes;
  QTreeWidgetItem* next = nextSibling(tree, n);
  if (!next) return yes;
  tree.setCurrentItem(next);
  return QStringLiteral("no");
}

void autoparttreeview(QTreeWidget& tree, const std::function<void(QTreeWidgetItem*)>& nodeClick) {
  QTreeWidgetItem* cur = tree.currentItem();
  if (!cur || !cur->child(0)) return;
  cur = cur->child(0);
  tree.setCurrentItem(cur);
  while (QTreeWidgetItem* next = cur->child(0)) {
    const QString kind = nodeKey(next).left(1);
    if (kind == QLatin1String("a")) return;
    tree.setCurrentItem(next);
    if (kind == QLatin1String("m") || kind == QLatin1String("n")) {
      if (QTreeWidgetItem* page = next->child(0); page && nodeClick) nodeClick(page);
      return;
    }
    cur = next;
  }
}

// ---- The prepared tree ----

SlicedTree::SlicedTree(std::vector<TreeNode> nodes) : nodes_(std::move(nodes)) { items_.reserve(nodes_.size()); }

SlicedTree::~SlicedTree() { qDeleteAll(roots_); }

bool SlicedTree::make(int count) {
  for (; items_.size() < nodes_.size() && count > 0; --count) {
    const std::size_t i = items_.size();
    const TreeNode& n = nodes_[i];
    const bool root = n.parent < 0;
    QTreeWidgetItem* parent = !root && std::size_t(n.parent) < i ? items_[std::size_t(n.parent)] : nullptr;
    if (!root && !parent) {
      items_.push_back(nullptr);
      continue;
    }
    QTreeWidgetItem* item = makeItem(n.key, n.text, n.image);
    items_.push_back(item);
    if (root) roots_.append(item);
    else parent->addChild(item);
  }
  return items_.size() == nodes_.size();
}

void SlicedTree::attach(QTreeWidget& tree) {
  const bool updates = tree.updatesEnabled();
  tree.setUpdatesEnabled(false);
  clearItems(tree);
  tree.addTopLevelItems(roots_);
  if (!roots_.isEmpty()) tree.setCurrentItem(roots_.front());
  roots_.clear();
  tree.setUpdatesEnabled(updates);
}

std::vector<QTreeWidgetItem*> nodesInOrder(QTreeWidget& tree) {
  std::vector<QTreeWidgetItem*> out;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) out.push_back(*it);
  return out;
}

bool nextselection(QTreeWidget& tree, double& strsel, const std::function<void(const QString& code)>& gototree) {
  // autoParenttreeview moves the selection for depths 0 to 7.
  constexpr double kDeepest = 7;
  if (!(strsel <= kDeepest)) return false;
  // Below 0 nothing moves: the steps start at the first depth that may.
  if (strsel < 0) strsel -= std::floor(strsel);
  for (; strsel <= kDeepest; strsel += 1) {
    if (autoParenttreeview(tree, strsel) != QLatin1String("no")) continue;
    if (gototree) gototree(nodeKey(tree.currentItem()).mid(1));
    return true;
  }
  return false;
}

QTreeWidgetItem* findNode(QTreeWidget& tree, const QString& key) {
  QTreeWidgetItem* current = tree.currentItem();
  if (current && nodeKey(current) == key) return current;
  for (QTreeWidgetItemIterator it(&tree); *it; ++it)
    if (nodeKey(*it) == key) return *it;
  return nullptr;
}

}  // namespace navigation
