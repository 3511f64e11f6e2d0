/*
 * Holds the link editor's logic that needs no window. Each LinkMode maps to a caption, a link
 * column, a picker table and a code prefix. pickerRows reads the matching codes, and pickerTree
 * nests them by code length. saveAction turns the dialog's state into a SaveAction, and the write
 * functions carry it out, each in its own transaction, returning the rows its link or name update
 * changed.
 */
#include "resources/linkeditor.h"

#include <cstring>

#include "store/database.h"

namespace resources {

namespace {

constexpr LinkModeInfo kSource{"设置源码连接", "link1", "ymzx", "10268120"};
constexpr LinkModeInfo kVideo{"设置视频连接", "link2", "spzx", "1026"};
constexpr int kLevelImages[7] = {2, 2, 3, 2, 3, 3, 5};

// True when exactly one row of table has the code.
bool oneRow(store::Database& db, const QString& table, const QString& code) {
  return db.scalar(QStringLiteral("select count(*) from %1 where xxbh = ?").arg(table), code).toInt() == 1;
}

}  // namespace

const LinkModeInfo& linkMode(LinkMode mode) { return mode == LinkMode::Source ? kSource : kVideo; }

std::vector<navigation::TreeNode> pickerTree(const std::vector<PickerRow>& rows, LinkMode mode) {
  const qsizetype prefix = qsizetype(std::strlen(linkMode(mode).prefix));
  std::vector<navigation::TreeNode> nodes;
  // Slot n holds the index of the node added last at level n; slot 0 is never used.
  int last[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // the node added last at each level
  int read = 0;
  for (const PickerRow& r : rows) {
    // Rows are counted before filtering, so rows that are skipped also use up the kPickerRows
    // limit.
    if (++read > kPickerRows) break;
    const QString code = r.code.trimmed();
    const qsizetype extra = code.size() - prefix;
    // With a prefix of p characters, a code of p+8 characters has extra 8 and sits at level 2
    // under last[1]; lengths that are not a positive multiple of four past the prefix, or that go
    // beyond level 7, are skipped.
    if (code.isEmpty() || extra < 4 || extra % 4 != 0 || extra / 4 > 7) continue;
    const int level = int(extra / 4);
    const int parent = level == 1 ? -1 : last[level - 1];
    if (level > 1 && parent < 0) continue;
    nodes.push_back(navigation::TreeNode{QStringLiteral("a") + code, r.name.trimmed(), kLevelImages[level - 1], parent});
    last[level] = int(nodes.size()) - 1;
  }
  return nodes;
}

std::vector<PickerRow> pickerRows(store::Database& db, const QString& table, LinkMode mode) {
  std::vector<PickerRow> rows;
  store::Statement q = db.prepare(
      QStringLiteral("select xxbh, name from %1 where xxbh like ? escape '\\' order by rowid limit %2").arg(table).arg(kPickerRows));
  q.bind(1, store::likePrefix(QString::fromLatin1(linkMode(mode).prefix)));
  while (q.next()) rows.push_back(PickerRow{q.text(0), q.text(1)});
  return rows;
}

// In source mode, agreeing names give Branch with or without downward, and otherwise name sync
// gives SingleAndRename; in video mode, downward gives Branch even when the names differ, and
// otherwise agreeing names give Single.
SaveAction saveAction(LinkMode mode, bool namesAgree, bool downward, bool nameSync) {
  if (mode == LinkMode::Source) {
    if (namesAgree && downward) return SaveAction::Branch;
    if (nameSync) return SaveAction::SingleAndRename;
    return namesAgree ? SaveAction::Branch : SaveAction::NamesDiffer;
  }
  if (downward) return SaveAction::Branch;
  return namesAgree ? SaveAction::Single : SaveAction::NamesDiffer;
}

int linkBranch(store::Database& db, const QString& table, const QString& code, LinkMode mode, const QString& pick) {
  store::Database::Transaction t(db);
  // LIKE on the code as a prefix matches the record itself and every record whose code starts with
  // it.
  db.run(QStringLiteral("update %1 set %2 = ? where xxbh like ? escape '\\'").arg(table, QString::fromLatin1(linkMode(mode).column)),
         pick, store::likePrefix(code));
  const int n = db.changes();
  t.commit();
  return n;
}

int linkSingle(store::Database& db, const QString& table, const QString& code, LinkMode mode, const QString& pick,
               const QString* renameTo, const QString& sourceTable) {
  // The link and the rename are one write: no rename without its link.
  store::Database::Transaction t(db);
  if (!oneRow(db, table, code)) return 0;
  db.run(QStringLiteral("update %1 set %2 = ? where xxbh = ?").arg(table, QString::fromLatin1(linkMode(mode).column)), pick, code);
  const int n = db.changes();
  // changes() was read before this update, so the rename never adds to the returned count; it runs
  // only when exactly one source row has the picked code.
  if (renameTo && oneRow(db, sourceTable, pick))
    db.run(QStringLiteral("update %1 set name = ? where xxbh = ?").arg(sourceTable), *renameTo, pick);
  t.commit();
  return n;
}

int clearLink(store::Database& db, const QString& table, const QString& code, LinkMode mode) {
  // The check and the write are one transaction: no other writer comes between.
  store::Database::Transaction t(db);
  if (!oneRow(db, table, code)) return 0;
  db.run(QStringLiteral("update %1 set %2 = 'no' where xxbh = ?").arg(table, QString::fromLatin1(linkMode(mode).column)), code);
  const int n = db.changes();
  t.commit();
  return n;
}

int correctTitle(store::Database& db, const QString& table, const QString& code, const QString& name) {
  store::Database::Transaction t(db);
  if (!oneRow(db, table, code)) return 0;
  db.run(QStringLiteral("update %1 set name = ? where xxbh = ?").arg(table), name, code);
  const int n = db.changes();
  t.commit();
  return n;
}

}  // namespace resources
