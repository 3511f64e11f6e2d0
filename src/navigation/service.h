#pragma once
// What the navigation subsystem offers the others: the sub-section switch,
// the title rows, the caption of the open section and the tree.
#include <QString>
#include <vector>

namespace store {
class Statement;
}

namespace navigation {

// A node for the navigation tree: key (kind letter + code), text, picture
// (1 to 14 of the tree's pictures), and the index of its parent among the
// nodes given before it (-1 for a root).
struct TreeNode {
  QString key;
  QString text;
  int image = 0;
  int parent = -1;
};

class Sections {
 public:
  static constexpr const char* kService = "navigation.sections";
  virtual ~Sections() = default;
  // The sub-section switch of the current tab (the click on its title).
  virtual void switchSection(int index) = 0;
  // The title row of a tab, rebuilt.
  virtual void showLabelRow(int tab) = 0;
  // The caption of the open section: label5 and the Label5 control.
  virtual void setLabel5(const QString& caption) = 0;
  // tree_change: TreeView1 from an open query with the columns xxbh and
  // name in code order, read to its end and closed; nodes 1 to 3 expanded
  // when asked. Returns the rows read (a failing read stops quietly).
  virtual int treeFromQuery(store::Statement& rows, bool expandFirstThree) = 0;
  // TreeView1 replaced by the nodes: a node whose key an earlier node has,
  // or whose parent was left out, is left out; every node with children
  // expanded when asked; the node at index `selected` made current (no
  // click). Returns the nodes in the tree.
  virtual int treeFromNodes(const std::vector<TreeNode>& nodes, bool expandAll, int selected) = 0;
};

}  // namespace navigation
