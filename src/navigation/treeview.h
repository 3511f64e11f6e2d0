#pragma once
// The navigation tree widget: its pictures (ImageList1), filling it from
// built nodes, and the two procedures that move its selection on their own.
#include <QIcon>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

#include "navigation/service.h"
#include "navigation/treebuild.h"
#include "shell/form.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace navigation {

// The item data role that holds a node's key (kind letter + code).
inline constexpr int kKeyRole = shell::kNodeKeyRole;

// ImageList1: 16 x 16 pictures with indexes 1 to 14 (books, folders and
// pages in distinct colours). A null icon for any other index.
QIcon treeImage(int index);
inline constexpr int kTreeImageCount = 14;

// Replaces the tree's items by the nodes in one pass, with updates off:
// key in kKeyRole, title as text, picture as icon; then the nodes' expanded
// states and the selected node. Selecting marks the node current; it
// raises no click.
void fillTree(QTreeWidget& tree, const Tree& nodes);

QString nodeKey(const QTreeWidgetItem* item);

// autoParenttreeview: for selecttime 0 to 7 (whole numbers), selects the
// next sibling of the selected node's ancestor selecttime + 1 levels up and
// answers "no"; answers "yes" and changes nothing for any other value, or
// when there is no selected node, no such ancestor or no next sibling.
QString autoParenttreeview(QTreeWidget& tree, double selecttime);

// autoparttreeview: selects the first child of the selected node and
// descends along first children. At a node whose first child is a page
// ("m" or "n") it selects that child and hands the child's own first child
// to nodeClick; at a group ("a") it stops; it stops where a node has no
// child.
void autoparttreeview(QTreeWidget& tree, const std::function<void(QTreeWidgetItem*)>& nodeClick);

// A prepared tree: the nodes made into items a slice at a time off the view
// (a node whose parent is not a node given before it is left out), then put
// into the tree in one insertion, the groups collapsed and the first root
// current.
class SlicedTree : public PreparedTree {
 public:
  explicit SlicedTree(std::vector<TreeNode> nodes);
  ~SlicedTree() override;
  SlicedTree(const SlicedTree&) = delete;
  SlicedTree& operator=(const SlicedTree&) = delete;
  bool make(int count) override;
  int nodes() const override { return int(nodes_.size()); }
  // Puts the items made into the tree in place of what it held.
  void attach(QTreeWidget& tree);

 private:
  std::vector<TreeNode> nodes_;
  std::vector<QTreeWidgetItem*> items_;  // by node; null for a node left out
  QList<QTreeWidgetItem*> roots_;        // owned until attached
};

// The tree's items in order (parents before their children).
std::vector<QTreeWidgetItem*> nodesInOrder(QTreeWidget& tree);

// nextselection: moves the tree's selection past an ancestor of the
// selected node (autoParenttreeview with strsel, then with strsel + 1, …,
// up to the deepest level a tree has) and opens the node it reaches with
// gototree (the key without its kind letter). strsel is left at the depth
// that moved the selection; false when none did.
bool nextselection(QTreeWidget& tree, double& strsel, const std::function<void(const QString& code)>& gototree);

// The node with this key: the selected node when it has the key, else the
// first node with it in the order the nodes were added; nullptr when none.
QTreeWidgetItem* findNode(QTreeWidget& tree, const QString& key);

}  // namespace navigation
