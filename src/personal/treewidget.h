#pragma once
// The personal windows' trees as widgets: their image list and filling a
// tree widget from built nodes.
#include <QIcon>

#include "store/codetree.h"

class QTreeWidget;

namespace personal {

// The image list of the personal windows: six 16 x 16 pictures (indexes 1
// to 6); a null icon for any other index.
QIcon treeImage(int index);
// Replaces the widget's items by the tree's nodes (key in the node key
// role), expanding those marked expanded.
void fillTreeWidget(QTreeWidget& w, const store::Tree& t);

}  // namespace personal
