#pragma once
// The personal category trees: the resource browser's four fillers, the
// category editor's filler and the category picker's, built on store's
// code-tree builder. Every node's key is "A" + the trimmed code, category or
// resource alike; pictures are indexes 1 to 6 of the window's image list.
//
// A fill runs two queries: the categories, and the resources of all of
// them at once (grouped here by category), so that its rows and order are
// those of one resource query per category.
#include <QString>
#include <optional>

#include "store/codetree.h"
#include "store/database.h"

namespace personal {

enum class Filler {
  Detailed,        // tree_change: every level, the resources filed directly under each category
  DetailedOne,     // tree_changesel: the same for one chosen category
  TwoLevel,        // tree_changeone: levels 1 and 2, each level-2 node with its whole subtree's resources
  TwoLevelOne,     // tree_changeonesel: level 2 of one chosen category, by its big category's name
  Editor,          // the category editor: every category, no resources
  Picker,          // the category picker: a big category and everything below it
};

// Which resources a category node lists.
enum class Listing { None, Direct, Subtree, SubtreeByBig };

struct LevelRule {
  int picture = 0;
  Listing listing = Listing::None;
};
// What a filler does with a category code of this length (as stored);
// nothing when the length gives no node.
std::optional<LevelRule> levelRule(Filler f, int length);

struct FillResult {
  store::Tree tree;
  int queries = 0;
};
// Fills for the filler. myseltype: the category name that resources' jbmc
// must match ("%" for any non-NULL value, otherwise taken literally);
// myselnum: the chosen category's code (DetailedOne, TwoLevelOne, Picker).
// Every node is expanded, except for the editor and the picker, whose
// callers expand. A key already in the tree is passed over, and a row
// whose parent is missing goes under its nearest ancestor, else the root.
// Throws store::Error.
FillResult fill(store::Database& db, Filler f, const QString& myseltype = QStringLiteral("%"),
                const QString& myselnum = {});

}  // namespace personal
