#pragma once
// The category editor's work on the store, without widgets: reading a
// category into the six boxes, proposing the code of a new category (a
// child or a sibling), saving (a new category, or a new name) and deleting.
//
// Category and resource codes share one key space ("A" + code in every
// tree): a level-3 code 0100010001 and the first resource of the big
// category 010001 (0100011001) have the same shape, so a proposal passes
// over codes held by either.
#include <QString>
#include <optional>

#include "store/database.h"
#include "store/paths.h"

namespace personal {

// The editor's six boxes, top to bottom.
struct CategoryBoxes {
  QString level;   // "3级"
  QString number;  // this level's number: the code's last four digits (two at level 1)
  QString code;
  QString name;
  QString order;
  QString remark;
};

// The level text of a code: (length − 2) / 4 + 1 followed by "级".
QString levelText(const QString& code);

// A category as the boxes show it: level from the code, the other five
// boxes from the row's columns, an empty column giving an empty box.
// (Reading the code trims it.)
std::optional<CategoryBoxes> readCategory(store::Database& db, const QString& code);
// The category with the greatest numtype (what the editor shows at its start).
std::optional<CategoryBoxes> firstByNumtype(store::Database& db);
// The first category of the table (what the editor shows after a deletion).
std::optional<CategoryBoxes> firstCategory(store::Database& db);

// The order box after a change of any box: a text that is not empty
// becomes the value of the number at its start (blanks ignored; reading
// stops at the first character that cannot go on with the number; none
// counts as 0) in its shortest decimal text, and a value of 0 empties it:
// "12a" gives "12", "007" "7", "abc" and "0" "", "-5" stays.
QString normaliseOrder(const QString& text);

// ---- Proposals

// What an add puts into the level, number and code boxes; a refusal (its
// message) when it proposes nothing.
struct Proposal {
  QString level, number, code;
  QString refusal;
};
// True when a category or a resource holds the code.
bool codeInUse(store::Database& db, const QString& code);
// A child of the stored category parent: "0001" for the first; after the
// greatest child, its number + 1, except that a level-1 parent whose
// greatest child ends in 00 to 29 jumps to 0830. Codes in use are passed
// over; past 9999 is refused, as is a parent at level 7 or one not stored.
Proposal childProposal(store::Database& db, const QString& parent);
// A sibling of the stored category shown: after the greatest code of its
// hundred block (the codes that differ from it only in the last two
// digits), its number + 1, except that a level-2 block whose greatest code
// ends in 00 to 29 jumps to 0330; a block without a row (the category gone
// meanwhile) continues from the shown code itself. Codes in use are passed
// over; past 9999 is refused, as is a level-1 category.
Proposal siblingProposal(store::Database& db, const QString& shown);

// ---- Saves

// The first check a save fails, as its message; "" when the boxes pass.
// A box of blanks counts as empty.
QString saveRefusal(const CategoryBoxes& b);

// What a save or a delete did: a refusal or a failure is a message for the
// user (a failure names the file); the store and the files are then as they
// were before.
struct CategoryOutcome {
  bool done = false;
  QString message;
};

// A big category's name names its folder: not empty, no separators, not
// "." or "..", no control characters.
bool isFolderName(const QString& name);

// Adds the category of the boxes (trimmed texts; an empty box stores NULL,
// except that blanksAsEmpty stores "" for a box of blanks, as the sibling
// tab does). Refused when the code is in use, and for a big category
// whose name is not a folder name or is another big category's.
CategoryOutcome insertCategory(store::Database& db, const CategoryBoxes& b, bool blanksAsEmpty);

// Gives the stored category code the new name (trimmed). The resources
// filed directly under it take the name too. A big category's folder is
// renamed with it and its resources' jbmc and bz follow: the folder first
// (never over an existing one), then the rows in one transaction; a
// failure puts the folder back. Refused for a big category as insertCategory.
CategoryOutcome renameCategory(store::Database& db, const store::Roots& roots, const QString& code, const QString& name);

// ---- Deletes

enum class DeleteCheck {
  Gone,          // no category of that code
  HasChildren,   // categories below it
  HasResources,  // resources filed under it
  Deletable,
};
DeleteCheck deleteCheck(store::Database& db, const QString& code);
// Deletes the category of that code, checked again inside the transaction.
CategoryOutcome deleteCategory(store::Database& db, const QString& code);

// The messages the checks show.
inline const QString kChildrenMessage = QStringLiteral("请先删除其子类,再删除该父类");
inline const QString kResourcesMessage = QStringLiteral("该类别下还有资源,请先删除其资源,再删除该类别");

}  // namespace personal
