/*
 * Reads, proposes, saves and deletes rows of the pertype category table, and keeps percode
 * resource rows in step with it. The three read functions all go through firstRow and boxesOf.
 * Each proposal picks a starting number and hands it to nextFree, which skips any code that
 * codeInUse reports as taken. Insert, rename and delete each run in a store transaction and turn a
 * store::Error into a CategoryOutcome message. A rename of a big category moves its folder before
 * the transaction starts and moves it back if the transaction fails.
 */
#include "personal/categories.h"

#include <QFileInfo>

#include "personal/store.h"
#include "store/failure.h"
#include "store/guard.h"

namespace personal {

namespace {

// Goes after a column name; the bound pattern uses a backslash as its escape character.
const QString kLike = QStringLiteral(" like ? escape '\\'");

// Pads to four digits, so 7 gives "0007"; nextFree never passes a number above 9999.
QString fourDigits(int k) { return QStringLiteral("%1").arg(k, 4, 10, QChar(u'0')); }

// Boxes 1 to 5 from columns 1 to 5 of a "select * from pertype" row (the
// columns by position: level, numtype, numall, type, perorder, remark).
CategoryBoxes boxesOf(const store::Statement& st) {
  // Column 0 (level) is not read; the level is worked out again from the code instead.
  CategoryBoxes b;
  QString* boxes[] = {&b.number, &b.code, &b.name, &b.order, &b.remark};
  // A column index past columnCount leaves that box as a null string.
  for (int i = 0; i < 5; ++i) *boxes[i] = i + 1 < st.columnCount() ? st.text(i + 1) : QString();
  b.level = levelText(b.code.trimmed());
  return b;
}

// A null code binds nothing, so queries without a placeholder can share this path; no row gives
// nullopt.
std::optional<CategoryBoxes> firstRow(store::Database& db, const QString& sql, const QString& code = {}) {
  store::Statement st = db.prepare(sql);
  if (!code.isNull()) st.bind(1, code);
  if (!st.next()) return std::nullopt;
  return boxesOf(st);
}

// From k upwards, the first number whose code (prefix + four digits) no
// category or resource holds; refused past 9999.
Proposal nextFree(store::Database& db, const QString& prefix, int k) {
  Proposal p;
  // With prefix "010001" and k = 1, this tries "0100010001", then "0100010002", and so on while
  // each one is in use.
  for (; k <= 9999; ++k) {
    if (codeInUse(db, prefix + fourDigits(k))) continue;
    p.number = fourDigits(k);
    p.code = prefix + p.number;
    p.level = levelText(p.code);
    return p;
  }
  p.refusal = QStringLiteral("本级类别编号已用完（最多到9999）！");
  return p;
}

const QString kChooseFirst = QStringLiteral("请先在左边的类别树中选择一个类别！");

bool stored(store::Database& db, const QString& code) {
  // The count is over exact matches on numall.
  return db.scalar(QStringLiteral("select count(*) from pertype where numall = ?"), code).toLongLong() > 0;
}

// A refusal for a big category's name (its folder's name), "" when it may
// be used; self: the big category's own code (a rename), "" for a new one.
QString bigNameRefusal(store::Database& db, const QString& name, const QString& self) {
  // The folder-name test runs before the uniqueness test, so a name that fails both gets the
  // folder message.
  if (!isFolderName(name)) return QStringLiteral("大类名称不能用作文件夹名：") + name;
  // Names are compared trimmed, among six-character codes only; the row with code self is left
  // out, so a rename does not clash with itself.
  if (db.scalar(QStringLiteral("select count(*) from pertype where length(numall) = 6 and trim(type) = ? and numall <> ?"),
                name, self)
          .toLongLong() > 0)
    return QStringLiteral("已有同名的大类：") + name;
  return {};
}

// The resources filed directly under the category: its code and a serial
// of four or five digits.
const QString kDirect = QStringLiteral(" xxbh") + kLike + QStringLiteral(" and length(xxbh) in (?, ?)");

// For code "010001" the bound lengths are 10 and 11: resources such as "0100011001" or a
// five-digit serial, but not deeper categories' resources.
void carryName(store::Database& db, const QString& code, const QString& name) {
  store::Statement st = db.prepare(QStringLiteral("update percode set pertype = ? where") + kDirect);
  st.bind(1, name).bind(2, store::likePrefix(code)).bind(3, int(code.size()) + 4).bind(4, int(code.size()) + 5);
  st.run();
}

}  // namespace

// Uses integer division: "01" gives 1级, "010001" gives 2级, "0100010001" gives 3级.
QString levelText(const QString& code) { return QString::number((int(code.size()) - 2) / 4 + 1) + u'级'; }

std::optional<CategoryBoxes> readCategory(store::Database& db, const QString& code) {
  return firstRow(db, QStringLiteral("select * from pertype where numall = ? order by numall"), code.trimmed());
}

std::optional<CategoryBoxes> firstByNumtype(store::Database& db) {
  return firstRow(db, QStringLiteral("select * from pertype order by numtype desc"));
}

std::optional<CategoryBoxes> firstCategory(store::Database& db) {
  return firstRow(db, QStringLiteral("select * from pertype order by rowid"));
}

QString normaliseOrder(const QString& text) {
  if (text.isEmpty()) return text;
  QString t = text;
  // Blanks are removed anywhere in the text, so "1 2" reads as 12.
  t.remove(u' ').remove(u'\t');
  // Sign, digits, a point and digits, an exponent: as far as they go.
  qsizetype i = 0;
  const auto digits = [&] {
    const qsizetype from = i;
    while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) ++i;
    return i > from;
  };
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  // "-.5" still counts as a number, because the digits after the point set any.
  bool any = digits();
  if (i < t.size() && t[i] == u'.') {
    ++i;
    any = digits() || any;
  }
  qsizetype end = i;
  if (any && i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    // An exponent counts only when digits follow it: "3e" ends before the e and gives "3".
    if (digits()) end = i;
  }
  const double v = any ? t.left(end).toDouble() : 0.0;
  // The 'g' format with 15 digits drops trailing zeros, so "1.50" gives "1.5"; a value of 0 gives
  // a null string.
  return v == 0.0 ? QString() : QString::number(v, 'g', 15);
}

bool codeInUse(store::Database& db, const QString& code) {
  // ?1 is used in both subqueries, so one bound code checks both tables.
  return db.scalar(QStringLiteral("select (select count(*) from pertype where numall = ?1) + "
                                  "(select count(*) from percode where xxbh = ?1)"),
                   code)
             .toLongLong() > 0;
}

Proposal childProposal(store::Database& db, const QString& parent) {
  const QString p = parent.trimmed();
  if (p.isEmpty() || !stored(db, p)) return {{}, {}, {}, kChooseFirst};
  // A parent of 26 characters is at level (24 / 4) + 1 = 7, so it cannot take a child.
  if ((p.size() - 2) / 4 + 1 >= 7) return {{}, {}, {}, QStringLiteral("类别职能设置到7级！！！")};
  store::Statement st = db.prepare(QStringLiteral("select numall from pertype where length(numall) = ? and numall") +
                                   kLike + QStringLiteral(" order by numall desc limit 1"));
  // Looks for codes exactly four characters longer than the parent that start with it: its
  // children.
  st.bind(1, int(p.size()) + 4).bind(2, store::likePrefix(p));
  int k = 1;
  if (st.next()) {
    const QString last = st.text(0);
    // For parent "01" with greatest child "010025", k = 830 and the proposal is "010830". For
    // parent "010001" with greatest child "0100010003", k = 4.
    k = last.size() == 6 && last.right(2).toInt() <= 29 ? 830 : last.right(4).toInt() + 1;
  }
  return nextFree(db, p, k);
}

Proposal siblingProposal(store::Database& db, const QString& shown) {
  const QString s = shown.trimmed();
  if (s.isEmpty()) return {{}, {}, {}, kChooseFirst};
  if (s.size() < 6) return {{}, {}, {}, QStringLiteral("不能添加1级类别！")};
  // The shown code's hundred block: "_" stands for one character.
  store::Statement st = db.prepare(QStringLiteral("select numall from pertype where length(numall) = ? and numall") +
                                   kLike + QStringLiteral(" order by numall desc limit 1"));
  // For shown "0100010012", the pattern "01000100__" matches codes 0100010000 to 0100010099 of the
  // same length.
  st.bind(1, int(s.size())).bind(2, store::likeEscape(s.left(s.size() - 2)) + QStringLiteral("__"));
  const QString last = st.next() ? st.text(0) : s;
  // For a level-2 shown code "010025", k = 330 and the proposal is "010330" (prefix "01").
  const int k = last.size() == 6 && last.right(2).toInt() <= 29 ? 330 : last.right(4).toInt() + 1;
  // The prefix is the shown code without its last four digits: the parent's code.
  return nextFree(db, s.left(s.size() - 4), k);
}

QString saveRefusal(const CategoryBoxes& b) {
  if (b.level.trimmed().isEmpty()) return QStringLiteral("系统不允许【资源级别】为空！");
  if (b.number.trimmed().isEmpty()) return QStringLiteral("系统不允许【本级编号】为空！");
  if (b.code.trimmed().isEmpty()) return QStringLiteral("系统不允许【分类编号】为空！");
  if (b.name.trimmed().isEmpty()) return QStringLiteral("系统不允许【分类名称】为空！");
  return {};
}

bool isFolderName(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty() || n == QLatin1String(".") || n == QLatin1String("..")) return false;
  for (const QChar c : n)
    if (c == u'/' || c == u'\\' || c.unicode() < 0x20) return false;
  return true;
}

CategoryOutcome insertCategory(store::Database& db, const CategoryBoxes& b, bool blanksAsEmpty) {
  const QString code = b.code.trimmed();
  try {
    // The in-use and name checks run inside the same transaction as the insert; a refusal returns
    // before any commit.
    store::Database::Transaction tx(db);
    if (codeInUse(db, code)) return {false, QStringLiteral("分类编号已被使用：") + code};
    // A six-character code is a level-2, or big, category, whose name is also a folder name.
    if (code.size() == 6)
      if (const QString why = bigNameRefusal(db, b.name.trimmed(), {}); !why.isEmpty()) return {false, why};
    store::Statement st = db.prepare(
        QStringLiteral("insert into pertype (level, numtype, numall, type, perorder, remark) values (?, ?, ?, ?, ?, ?)"));
    st.bind(1, b.level);
    const QString* boxes[] = {&b.number, &b.code, &b.name, &b.order, &b.remark};
    for (int i = 0; i < 5; ++i) {
      const QString t = boxes[i]->trimmed();
      // With blanksAsEmpty, a box of "  " stores ""; without it, that box stores NULL. A box that
      // is truly empty always stores NULL.
      if (!t.isEmpty() || (blanksAsEmpty && !boxes[i]->isEmpty())) st.bind(i + 2, t);
      else st.bindNull(i + 2);
    }
    st.run();
    tx.commit();
    return {true, {}};
  } catch (const store::Error& e) {
    return {false, store::failureMessage(QStringLiteral("保存类别"), e)};
  }
}

CategoryOutcome renameCategory(store::Database& db, const store::Roots& roots, const QString& code, const QString& name) {
  const QString c = code.trimmed(), n = name.trimmed();
  QString oldFolder, newFolder;
  bool moved = false;
  try {
    store::Statement old = db.prepare(QStringLiteral("select type from pertype where numall = ?"));
    old.bind(1, c);
    if (!old.next()) return {false, QStringLiteral("没有要修改的数据！")};
    const QString was = old.text(0).trimmed();
    // The select is closed before the transaction and the updates begin.
    old.close();
    const bool big = c.size() == 6;
    if (big && n != was) {
      if (const QString why = bigNameRefusal(db, n, c); !why.isEmpty()) return {false, why};
      // If another big category has the old name, the two share the old folder; moving it would
      // take the other's folder too.
      if (db.scalar(QStringLiteral("select count(*) from pertype where length(numall) = 6 and trim(type) = ? and numall <> ?"),
                    was, c)
              .toLongLong() > 0)
        return {false, QStringLiteral("另有大类与它同名，共用文件夹，无法改名：") + was};
      // The folder first: renamed, never over an existing one.
      const QString personal = personalFolder(roots);
      // An old name that cannot be a folder name means no folder is moved, but the rows are still
      // renamed.
      if (isFolderName(was)) {
        oldFolder = store::joinPath(personal, was);
        newFolder = personal + u'/' + n;
        // A missing folder is not an error; moved stays false, so a failure later restores
        // nothing.
        if (QFileInfo(oldFolder).isDir()) {
          QString why;
          if (!store::renameNoReplace(oldFolder, newFolder, &why))
            return {false, store::failureMessage(QStringLiteral("重命名文件夹"), oldFolder, why)};
          moved = true;
        }
      }
    }
    // Then the rows, in one transaction.
    store::Database::Transaction tx(db);
    db.run(QStringLiteral("update pertype set type = ? where numall = ?"), n, c);
    carryName(db, c, n);
    if (big && n != was) {
      // Its resources' big category and the folder in their stored paths.
      store::Statement rows = db.prepare(QStringLiteral("select ID, jbmc, bz from percode where xxbh") + kLike);
      rows.bind(1, store::likePrefix(c));
      // All changes are collected and the select is closed before any update runs on percode.
      std::vector<std::tuple<qint64, QString, QString>> changes;
      while (rows.next()) {
        QString jbmc = rows.text(1), bz = rows.text(2);
        if (jbmc.trimmed() == was) jbmc = n;
        // For was = "Books", "Books/a.pdf" becomes n + "/a.pdf", but "Books2/a.pdf" is left alone,
        // because the next character must be a separator.
        if (bz.size() > was.size() && bz.startsWith(was) && (bz[was.size()] == u'/' || bz[was.size()] == u'\\'))
          bz = n + bz.mid(was.size());
        changes.emplace_back(rows.integer(0), jbmc, bz);
      }
      rows.close();
      store::Statement update = db.prepare(QStringLiteral("update percode set jbmc = ?, bz = ? where ID = ?"));
      for (const auto& [id, jbmc, bz] : changes) {
        // The statement is reset before it is bound again for each row.
        update.reset();
        update.bind(1, jbmc).bind(2, bz).bind(3, id);
        update.run();
      }
    }
    tx.commit();
    return {true, {}};
  } catch (const store::Error& e) {
    QString message = store::failureMessage(QStringLiteral("保存类别"), e);
    // The folder is moved back before the message is returned; a failed move-back adds its own
    // line to the message.
    if (moved) {
      QString why;
      if (!store::renameNoReplace(newFolder, oldFolder, &why))
        message += u'\n' + store::failureMessage(QStringLiteral("恢复文件夹"), newFolder, why);
    }
    return {false, message};
  }
}

DeleteCheck deleteCheck(store::Database& db, const QString& code) {
  const QString c = code.trimmed();
  if (c.isEmpty() || !stored(db, c)) return DeleteCheck::Gone;
  // The prefix match also counts the category itself, so more than one row means it has children.
  if (db.scalar(QStringLiteral("select count(*) from pertype where numall") + kLike, store::likePrefix(c)).toLongLong() > 1)
    return DeleteCheck::HasChildren;
  // The length test leaves out a resource whose code equals the category's code and counts only
  // longer codes.
  if (db.scalar(QStringLiteral("select count(*) from percode where length(xxbh) > ? and xxbh") + kLike, int(c.size()),
                store::likePrefix(c))
          .toLongLong() > 0)
    return DeleteCheck::HasResources;
  return DeleteCheck::Deletable;
}

CategoryOutcome deleteCategory(store::Database& db, const QString& code) {
  try {
    store::Database::Transaction tx(db);
    // The check runs again inside the transaction, so the delete follows the same state the check
    // saw.
    switch (deleteCheck(db, code)) {
      case DeleteCheck::Gone: return {false, QStringLiteral("没有要删除的数据！")};
      case DeleteCheck::HasChildren: return {false, kChildrenMessage};
      case DeleteCheck::HasResources: return {false, kResourcesMessage};
      case DeleteCheck::Deletable: break;
    }
    db.run(QStringLiteral("delete from pertype where numall = ?"), code.trimmed());
    tx.commit();
    return {true, {}};
  } catch (const store::Error& e) {
    return {false, store::failureMessage(QStringLiteral("删除类别"), e)};
  }
}

}  // namespace personal
