#pragma once
// Code trees from rows of codes: one level per four characters of the code,
// each node keyed by its kind letter and code. The record codes of the
// content tables and the personal categories nest alike; navigation's trees
// and the personal windows' trees are built with it. Plain data, no widgets.
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace store {

// One row of a tree query: the record code and the title, untrimmed as
// read. A NULL column is a null QString.
struct Row {
  QString xxbh;
  QString name;
};

struct Node {
  QString key;       // kind letter + trimmed code
  QString text;      // trimmed title
  int image = 0;     // 1-based index into the tree's picture list
  int parent = -1;   // index of the parent node, -1 for a root
  bool expanded = false;
};

// Nodes in the order they were added ("node n" is nodes[n - 1]).
struct Tree {
  std::vector<Node> nodes;
  int selected = -1;   // index of the selected node, -1 for none
  int rows = 0;        // rows read
  int skipped = 0;     // rows with an empty or NULL code or title
  int duplicates = 0;  // rows whose key was already in the tree
  int nolevel = 0;     // codes of a length that gives no node

  bool hasChildren(int i) const;
  int firstChild(int i) const;  // -1 when none
  int root(int i) const;        // the top-level ancestor (i itself for a root)
  int depth(int i) const;       // 0 for a root
  int indexOf(const QString& key) const;
};

// Key and image of a code, or nothing when the code's length gives no node.
using NodeStyle = std::function<std::optional<std::pair<QString, int>>(const QString& code)>;

// Adds rows one at a time. A row attaches to the node whose code is its own
// less four characters; when that row gave no node, to the nearest node
// whose code is a shorter prefix (four characters at a time, down to the
// floor: the eight-character section code of the content tables, two or
// six characters for the personal categories); when none exists, it
// becomes a root. A row with an empty code is skipped, and so is one with
// an empty title unless the builder keeps those; a row whose code is
// already in the tree is skipped too.
class CodeTreeBuilder {
 public:
  explicit CodeTreeBuilder(NodeStyle style, int floor = 8, bool keepEmptyTitles = false)
      : style_(std::move(style)), floor_(floor), keepEmptyTitles_(keepEmptyTitles) {}
  // Returns the new node's index, or -1 when the row gave no node.
  int add(const QString& xxbh, const QString& name) { return add(xxbh, name, style_); }
  // The same with a style of its own for this row (a tree of two kinds of
  // node keyed alike, as the personal categories and their resources).
  int add(const QString& xxbh, const QString& name, const NodeStyle& style);
  // Adds a node with a key of its own under a given parent (-1 for a root),
  // skipping a key already given by addUnder. Not to be mixed with add().
  int addUnder(int parent, const QString& key, const QString& text, int image);
  Tree& tree() { return tree_; }
  Tree take() { return std::move(tree_); }

 private:
  int parentOf(const QString& code) const;
  NodeStyle style_;
  int floor_;
  bool keepEmptyTitles_;
  Tree tree_;
  int last_ = -1;               // node added last by add()
  bool ordered_ = true;         // every code so far above the one before
  QString lastCode_;
  QHash<QString, int> byCode_;  // trimmed code -> node index, once out of order
  QHash<QString, int> byKey_;
};

}  // namespace store
