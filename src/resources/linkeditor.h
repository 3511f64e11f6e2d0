#pragma once
// The source and video link editor's rules that need no window: the modes,
// the picker tree, what a save does, and the writes of the save, the clear
// and the title correction on the content database.
#include <QString>
#include <vector>

#include "navigation/service.h"

namespace store {
class Database;
}

namespace resources {

// The editor's mode, shown as the panel's caption.
enum class LinkMode { Source, Video };
struct LinkModeInfo {
  const char* caption;  // "设置源码连接" / "设置视频连接"
  const char* column;   // link1 / link2
  const char* table;    // the picker table: ymzx / spzx
  const char* prefix;   // the picker codes' prefix
};
const LinkModeInfo& linkMode(LinkMode mode);

inline const QString kLinkSaved = QStringLiteral("保存成功");
inline const QString kNamesDiffer = QStringLiteral("文件名不一致,请确认!!");
inline const QString kLinkCleared = QStringLiteral("对应关系已经清除!!!");
inline const QString kClearFailed = QStringLiteral("对应关系清除出错,请确认是否选择文档树位置!!");
inline const QString kCorrectQuestion = QStringLiteral("确实要修正数据吗?");
// The save, the clear and the correction act on the record of the node
// selected in the navigation tree: a group whatever the page shows, a leaf
// only while its page is the one on screen.
inline const QString kNoRecordChosen = QStringLiteral("请先在文档树中选择记录!!");
inline const QString kNoRecordShown = QStringLiteral("没有显示记录,请先在文档树中选择记录!!");
inline const QString kOtherRecordShown = QStringLiteral("显示的记录不是文档树中选中的记录,请在文档树中重新选择记录!!");
// A plug-in's records have no link columns: a node of the plug-in tabs,
// group or leaf, is refused.
inline const QString kPluginNotLinked = QStringLiteral("插件记录不能建立关联!!");
// The correction's title came with another record's opening.
inline const QString kTitleOfOtherRecord = QStringLiteral("修正的名称属于另一条记录,请重新输入!!");
// A code or a blank text is never a title: the correction asks for one.
inline const QString kTitleToType = QStringLiteral("请在修正数据左边的文本框中输入新的名称!!");
// A blank 文档位置 is never a source's name: the rename asks for one.
inline const QString kNameToType = QStringLiteral("名称同步需要名称,请在文档位置中输入名称!!");
inline const QString kNoPick = QStringLiteral("请在连接列表中选择要连接的记录!!");
// What the correction could not do when its gate database does not open.
inline const QString kGateOpen = QStringLiteral("打开修正数据所需的数据库");
// The picker fill stops here.
inline constexpr int kPickerRows = 10000;

struct PickerRow {
  QString code, name;
};
// setsource: rows (in the order read) as picker nodes: key "a" + the trimmed
// code, text the trimmed name; level n (1..7) holds codes of prefix length
// + 4n characters, a child of the node added last one level up; pictures
// 2, 2, 3, 2, 3, 3, 5 by level. A code of another length, an empty one, a
// row with no node one level up, and rows past kPickerRows add no node.
std::vector<navigation::TreeNode> pickerTree(const std::vector<PickerRow>& rows, LinkMode mode);
// The picker's rows: the codes of the mode's table that begin with its
// prefix, in stored order. table is the table's reference on db.
std::vector<PickerRow> pickerRows(store::Database& db, const QString& table, LinkMode mode);

// What a save does, by mode, whether Text5 equals Text13, and the two boxes.
enum class SaveAction {
  Branch,            // the record and every record below it
  SingleAndRename,   // the record, then the picked source record takes Text5
  Single,            // the record alone
  NamesDiffer,       // nothing: kNamesDiffer
};
SaveAction saveAction(LinkMode mode, bool namesAgree, bool downward /*Check3*/, bool nameSync /*Check2*/);

// The writes. table: the record's table reference on db; code: the record's
// code, checked by the caller; pick: the picked record's code. Each runs in
// one transaction and returns the record rows written.
// Branch: the record and every record whose code begins with its code.
int linkBranch(store::Database& db, const QString& table, const QString& code, LinkMode mode, const QString& pick);
// Single: the record when exactly one row has its code; then, with rename,
// the source record `pick` of sourceTable takes `renameTo` (when exactly
// one). Without the record's row nothing is written, the rename neither;
// the rename is not counted.
int linkSingle(store::Database& db, const QString& table, const QString& code, LinkMode mode, const QString& pick,
               const QString* renameTo = nullptr, const QString& sourceTable = {});
// Clear: the record's link column becomes "no" (exactly one row).
int clearLink(store::Database& db, const QString& table, const QString& code, LinkMode mode);
// Title correction: the record's name (exactly one row).
int correctTitle(store::Database& db, const QString& table, const QString& code, const QString& name);

}  // namespace resources
