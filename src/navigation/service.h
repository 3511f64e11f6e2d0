#pragma once
// What the navigation subsystem offers the others: the sub-section switch,
// the title rows, the caption of the open section and the tree.
#include <QString>
#include <functional>
#include <optional>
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

// A node of the tree as the other panels see it.
struct NodeInfo {
  QString key;
  QString text;
  int children = 0;
  bool firstChildHasChildren = false;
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

  // ---- The tree and its buttons for automatic reading and the opener.
  // The tree holds a node; a node is selected.
  virtual bool hasNodes() const = 0;
  virtual bool hasSelection() const = 0;
  // The first node is selected.
  virtual void selectFirstNode() = 0;
  // Selects the next record for automatic reading: the node after the
  // selected one in the order the nodes were added, scrolled into view.
  // Nothing (and no change) when none is selected or it is the last.
  virtual std::optional<NodeInfo> selectNextNode() = 0;
  // The node with this key: the selected node when it has the key, else the
  // first node with it; nothing when none has.
  virtual std::optional<NodeInfo> findNode(const QString& key) const = 0;
  // That node (found as findNode finds it) opens, or closes when open.
  virtual void toggleNode(const QString& key) = 0;
  // The record opener takes the node clicks (the node's key).
  virtual void onNodeClick(std::function<void(const QString& key)> h) = 0;
  // Automatic reading takes the run button under the tree: it shows, and a
  // click on it runs h.
  virtual void onRunButton(std::function<void()> h) = 0;
  // The run button's caption.
  virtual void setRunCaption(const QString& caption) = 0;
  // The catalogue switch under the tree is enabled.
  virtual bool catalogueSwitchEnabled() const = 0;
};

}  // namespace navigation
