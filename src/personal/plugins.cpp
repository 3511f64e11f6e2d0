/*
 * Reads and writes the plug-in rows of the manth table and turns them into the tab's tree and its
 * page. Group codes are built from one base plus an index, so lookups by index, code and name all
 * go through pluginGroupOfIndex. Every query binds the group or code as a parameter, while the
 * table reference is pasted into the SQL text. Saving draws its code from nextPluginCode inside
 * the same transaction as the insert, so the code chosen and the row written belong together.
 */
#include "personal/plugins.h"

#include <array>

#include "personal/store.h"

namespace personal {

namespace {

// Names by index: entry i names the group whose code is kGroupBase followed by the digit i.
const std::array<const char*, 7> kGroupNames = {"学习类插件", "工具类插件", "管理类插件", "测试类插件",
                                                "娱乐类插件", "游戏类插件", "面试类插件"};
const QString kGroupBase = QStringLiteral("8011120");
// The user-row mark.
const QString kUserRow = QStringLiteral("1");
// The highest serial four digits can hold; nextPluginCode refuses once a group's highest serial
// reaches it.
constexpr int kSerialMax = 9999;

// Empty text is stored as NULL, not as an empty string, so a record with no text or no path leaves
// those columns NULL.
void bindOrNull(store::Statement& st, int index, const QString& value) {
  if (value.isEmpty()) st.bindNull(index);
  else st.bind(index, value);
}

}  // namespace

int pluginGroupCount() { return int(kGroupNames.size()); }

QString pluginGroupOfIndex(int index) {
  // Appends the index as one digit, so index 3 gives kGroupBase + "3". Anything outside 0..6 gives
  // an empty string, which pluginGroupIndex never matches.
  return index >= 0 && index < pluginGroupCount() ? kGroupBase + QString::number(index) : QString();
}

// A linear search over the seven built codes with an exact, untrimmed comparison, so a code with
// spaces or a longer record code gives -1.
int pluginGroupIndex(const QString& group) {
  for (int i = 0; i < pluginGroupCount(); ++i)
    if (group == pluginGroupOfIndex(i)) return i;
  return -1;
}

std::optional<QString> pluginGroupName(const QString& group) {
  const int i = pluginGroupIndex(group);
  if (i < 0) return std::nullopt;
  return QString::fromUtf8(kGroupNames[size_t(i)]);
}

bool pluginGroupSelectsFirst(int index) { return index == 0 || index == 1 || index == 6; }

// Matches the first eight characters of each code against the group with an escaped LIKE, so the
// group is taken literally. The result holds the group's root row and rows of every depth.
std::vector<PluginRow> pluginList(store::Database& db, const QString& manth, const QString& group) {
  store::Statement st = db.prepare(QStringLiteral("select  name  ,xxbh,mark,bb,link,goback  from ") + manth +
                                   QStringLiteral("  where substr(xxbh,1,8) like ? escape '\\' order by xxbh"));
  st.bind(1, store::likeEscape(group));
  std::vector<PluginRow> rows;
  while (st.next()) rows.push_back({st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)});
  return rows;
}

PluginCode nextPluginCode(store::Database& db, const QString& manth, const QString& group) {
  if (pluginGroupIndex(group) < 0) return {{}, QStringLiteral("没有这个插件分类：") + group};
  // The serials of the group's 12-digit codes; the group's root and the
  // codes of deeper levels have none.
  const QVariant highest = db.scalar(QStringLiteral("select max(trim(xxbh)) from ") + manth +
                                         QStringLiteral(" where substr(trim(xxbh),1,8) = ? and length(trim(xxbh)) = 12"
                                                        " and trim(xxbh) not glob '*[^0-9]*'"),
                                     group);
  // With no 12-digit code in the group, last starts at 1, so the first code handed out ends in
  // 0002. Otherwise the digits after the group's eight are the serial: a highest code ending in
  // 0041 gives 41, and the next code ends in 0042.
  const int last = highest.isNull() ? 1 : highest.toString().mid(8).toInt();
  if (last >= kSerialMax)
    return {{}, QStringLiteral("“%1”的插件编号已用完（最多 %2 个），不能再添加!!")
                    .arg(*pluginGroupName(group))
                    .arg(kSerialMax)};
  // The serial is padded with zeros to four digits, so 42 becomes "0042".
  return {group + QStringLiteral("%1").arg(last + 1, 4, 10, QLatin1Char('0')), {}};
}

PluginCode savePlugin(store::Database& db, const QString& manth, const QString& group, const PluginRecord& r) {
  // The code is read and the row inserted in one transaction. A refusal returns before commit, and
  // the row is kept only once commit is reached.
  store::Database::Transaction tx(db);
  const PluginCode next = nextPluginCode(db, manth, group);
  if (next.code.isEmpty()) return next;
  store::Statement st = db.prepare(QStringLiteral("insert into ") + manth +
                                   QStringLiteral(" (name, goback, xxbh, mark, bb, link) values (?, ?, ?, ?, ?, ?)"));
  // Parameters are bound by position: 1 is the name, 3 the code, 5 the user mark in bb and 6 the
  // link; 2 and 4 follow as NULL or text.
  st.bind(1, r.name).bind(3, next.code).bind(5, kUserRow).bind(6, r.link);
  // The text and the path only when there are any.
  bindOrNull(st, 2, r.goback);
  bindOrNull(st, 4, r.mark);
  st.run();
  tx.commit();
  return next;
}

std::optional<qint64> userPluginRow(store::Database& db, const QString& manth, const QString& code) {
  store::Statement st = db.prepare(QStringLiteral("select rowid from ") + manth +
                                   QStringLiteral(" where xxbh like ? escape '\\' and bb = ?"));
  // An escaped LIKE on the full code together with the user mark. If a second row matches, the
  // answer is empty, so a code shared by two user rows is never deleted by rowid.
  st.bind(1, store::likeEscape(code)).bind(2, kUserRow);
  if (!st.next()) return std::nullopt;
  const qint64 rowid = st.integer(0);
  if (st.next()) return std::nullopt;
  return rowid;
}

bool deletePlugin(store::Database& db, const QString& manth, qint64 rowid) {
  store::Database::Transaction tx(db);
  // The bb condition keeps content-database rows out of reach even when the rowid names one.
  // changes() then tells whether exactly one row went.
  db.run(QStringLiteral("delete from ") + manth + QStringLiteral(" where rowid = ? and bb = ?"), rowid, kUserRow);
  const bool deleted = db.changes() == 1;
  tx.commit();
  return deleted;
}

std::optional<PluginRow> pluginRecord(store::Database& db, const QString& manth, const QString& code) {
  store::Statement st = db.prepare(QStringLiteral("select name, xxbh, mark, bb, link, goback from ") + manth +
                                   QStringLiteral(" where trim(xxbh) = ? order by rowid"));
  st.bind(1, code.trimmed());
  if (!st.next()) return std::nullopt;
  return PluginRow{st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)};
}

bool pluginTextImport(const QString& path) {
  const QString ext = extensionOf(path);
  // Accepts whatever ressavehow marks with "1", and docx as well.
  return ressavehow(ext) == QLatin1String("1") || ext == QLatin1String("docx");
}

std::vector<PluginRow> pluginTreeRows(store::Database& db, const QString& manth, const QString& group) {
  store::Statement st = db.prepare(QStringLiteral("select name, xxbh from ") + manth +
                                   QStringLiteral(" where substr(xxbh,1,8) like ? escape '\\' order by xxbh"));
  st.bind(1, store::likeEscape(group));
  std::vector<PluginRow> rows;
  while (st.next()) {
    PluginRow r;
    r.name = st.text(0);
    r.xxbh = st.text(1);
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<navigation::TreeNode> pluginTreeNodes(const std::vector<PluginRow>& rows) {
  constexpr int kLevels = 5;
  static const int kImages[kLevels] = {1, 2, 3, 4, 4};
  std::array<int, kLevels> latest;
  latest.fill(-1);
  std::vector<navigation::TreeNode> nodes;
  nodes.reserve(rows.size());
  for (const PluginRow& r : rows) {
    const QString code = r.xxbh.trimmed(), name = r.name.trimmed();
    // A row without a code or a title gives no node.
    if (code.isEmpty() || name.isEmpty()) continue;
    // Only lengths 8, 12, 16, 20 and 24 pass, which keeps level within the five slots of latest
    // and kImages.
    if (code.size() % 4 != 0 || code.size() < 8 || code.size() > 24) continue;
    // Each four characters beyond the group's eight add a level: 8 gives 0, 12 gives 1, and so on
    // up to 24, which gives 4.
    const int level = (int(code.size()) - 8) / 4;  // 0 for the group's root
    // latest holds, per level, the index of the last node placed there; a node's parent is that
    // entry one level up, or -1 when none has come yet. Rows arrive sorted by code, so 80111203
    // becomes node 0, and 801112030001 then finds latest[0] = 0 as its parent.
    const int parent = level > 0 ? latest[size_t(level - 1)] : -1;
    latest[size_t(level)] = int(nodes.size());
    nodes.push_back(navigation::TreeNode{QStringLiteral("a") + code, name, kImages[level], parent});
  }
  return nodes;
}

QByteArray pluginPage(const QString& name, const QString& text) {
  // %1 appears twice, so the escaped title fills both the window title and the heading. Escaping
  // keeps stored text from being read as markup.
  return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                        "<body style=\"margin:16px;background:#fff;font-size:14px\">"
                        "<h3>%1</h3><div style=\"white-space:pre-wrap\">%2</div></body></html>")
      .arg(name.toHtmlEscaped(), text.toHtmlEscaped())
      .toUtf8();
}

}  // namespace personal
