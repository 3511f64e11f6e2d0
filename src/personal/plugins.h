#pragma once
// Plug-in records: the rows of manth in the content database, one group of
// seven per sub-section of the plug-in tab. A record's code is its group's
// eight digits followed by a serial of four; the group's own root row has
// the eight digits alone. Rows the user added carry "1" in bb; the others
// came with the content database and are never deleted.
//
// Plain functions over a connection and a table reference ("alias.manth",
// store::contentTableRef); the plug-in manager and the tab's tree call them.
#include <QString>
#include <optional>
#include <vector>

#include "navigation/service.h"
#include "store/database.h"

namespace personal {

// ---- Groups

// The seven groups: index 0..6, code 80111200..80111206.
int pluginGroupCount();
// The group code of an index ("" outside 0..6).
QString pluginGroupOfIndex(int index);
// The index of a group code, -1 for any other text.
int pluginGroupIndex(const QString& group);
// The group's name ("学习类插件" …), nothing for a code of no group.
std::optional<QString> pluginGroupName(const QString& group);
// Groups whose tree has node 1 selected after a rebuild (0, 1 and 6).
bool pluginGroupSelectsFirst(int index);

// ---- Rows

struct PluginRow {
  QString name, xxbh, mark, bb, link, goback;
};

// The manager's list: the six columns of the group's rows, by code (every
// row of the group, the content database's and the user's).
std::vector<PluginRow> pluginList(store::Database& db, const QString& manth, const QString& group);

// The next code of a group: the highest 12-digit code of the group plus
// one; for a group with none, the group followed by "0002" (the code after
// group + "0001"). Refused past serial 9999 and for a code of no group.
struct PluginCode {
  QString code;    // "" when refused
  QString reason;  // why it was refused
};
PluginCode nextPluginCode(store::Database& db, const QString& manth, const QString& group);

// What a save stores besides the code.
struct PluginRecord {
  QString name;    // the title
  QString goback;  // the text (NULL when empty)
  QString mark;    // the imported file's path (NULL when empty)
  QString link;    // the imported file's extension
};
// Adds the record to the group under the next code, in one transaction.
// Returns the code, or the refusal; throws store::Error when the row
// cannot be written (nothing is stored then).
PluginCode savePlugin(store::Database& db, const QString& manth, const QString& group, const PluginRecord& r);

// The user's row with this code: its rowid when exactly one row with the
// code carries the user mark; nothing otherwise (a row of the content
// database, no row, or two rows sharing the code).
std::optional<qint64> userPluginRow(store::Database& db, const QString& manth, const QString& code);
// Deletes that row in a transaction; false when it was gone already.
bool deletePlugin(store::Database& db, const QString& manth, qint64 rowid);

// The record's stored title and text (goback), nothing when no row has the
// code.
std::optional<PluginRow> pluginRecord(store::Database& db, const QString& manth, const QString& code);

// ---- Importing a file

// Documents whose text an import reads (letter case ignored): doc, docx,
// rtf, txt and ini.
bool pluginTextImport(const QString& path);

// ---- The tab's tree

// Rows of the tree: name and code of the group's rows, by code.
std::vector<PluginRow> pluginTreeRows(store::Database& db, const QString& manth, const QString& group);
// The nodes of the group's tree: key "a" + the trimmed code, text the
// trimmed name; codes of 8, 12, 16, 20 and 24 characters are levels 1 to 5
// with pictures 1, 2, 3, 4, 4, each under the node placed last one level
// up (a root when there is none); a code of any other length, and a row
// with an empty code or title, gives no node.
std::vector<navigation::TreeNode> pluginTreeNodes(const std::vector<PluginRow>& rows);

// The page that shows a record: its title and its text, escaped, as UTF-8.
QByteArray pluginPage(const QString& name, const QString& text);

}  // namespace personal
