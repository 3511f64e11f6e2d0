#pragma once
// Navigation-tree nodes from content rows: the sections' node styles on
// store's code tree, and how a section finishes its tree. Plain data and
// functions; treeview.h puts the nodes into a QTreeWidget.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "store/codetree.h"

namespace navigation {

// The code tree itself (rows, nodes, the builder) is store's; the section
// styles and finishes below are navigation's.
using store::CodeTreeBuilder;
using store::Node;
using store::NodeStyle;
using store::Row;
using store::Tree;

// The image base of tree_change: 10 on the resource-library tab, else 1.
int imageBase(const QString& activetab);

// tree_change: key "a" + code; codes of 8, 12 … 32 characters are levels
// 1 to 7 with images base, base+1, base+2, base+3, base+3, base+3, base+4.
std::optional<std::pair<QString, int>> sectionStyle(const QString& code, int base);
Tree buildSectionTree(const std::vector<Row>& rows, int base);

// tree_changenew: codes of 8 to 24 characters, images 6 to 10, kind "l" for
// the first two levels, "l" or "m" for the third, "m" below.
std::optional<std::pair<QString, int>> courseStyle(const QString& code);
Tree buildCourseTree(const std::vector<Row>& rows);
// The course builder's own expansion: a node whose first child has children
// is expanded when it is a root or its parent's title equals its root's
// title; a node whose first child has none is collapsed.
void expandCourseTree(Tree& t);

// tree_changeone: categories of pertype by numall (2 characters a root,
// image 10; 6 characters a child of its 2-character category, image 11)
// and, under each 6-character category, its resources of percode (key
// "k" + code, image 12). Every node is expanded.
struct Category {
  QString numall;
  QString type;
};
Tree buildPersonalTree(const std::vector<Category>& categories,
                       const std::function<std::vector<Row>(const QString& numall)>& resourcesOf);

// How a section finishes its tree after the builder.
enum class Expand {
  Keep,    // leave the builder's expansion
  All,     // every node that has children
  First3,  // nodes 1 to 3
  Node1,   // node 1
};
struct Finish {
  Expand expand = Expand::Keep;
  bool selectFirst = false;
  bool operator==(const Finish&) const = default;
};
// Applies a finish. Only nodes with children are ever marked expanded.
void applyFinish(Tree& t, const Finish& f);

}  // namespace navigation
