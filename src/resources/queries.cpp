/*
 * Runs the reads behind the quiz, the export, the source and video lookups, the tool tree and the
 * program marks. Each one prepares a single statement on the shared connection and binds codes as
 * parameters instead of placing them in the SQL text. It then copies the wanted columns into plain
 * structs, and store errors reach the callers as store::Error.
 */
#include "resources/queries.h"

#include "store/database.h"
#include "store/globals.h"

namespace resources {

std::vector<TreeRow> toolTreeRows(store::Globals& g, bool tests) {
  std::vector<TreeRow> rows;
  // The shared connection is opened here because the statement is then prepared on g.sharedconn
  // directly.
  g.openSharedConn();
  // The stories come in the table's stored order.
  const QString sql = tests ? QStringLiteral("select * from %1 order by xxbh") : QStringLiteral("select * from %1 order by rowid");
  store::Statement q = g.sharedconn->prepare(sql.arg(store::contentTableRef(g, tests ? QStringLiteral("test") : QStringLiteral("lzgs"))));
  while (q.next()) rows.push_back(TreeRow{q.text(QStringLiteral("xxbh")), q.text(QStringLiteral("name"))});
  return rows;
}

QString programMark(store::Globals& g, const QString& table, const QString& code) {
  store::Database& db = store::sharedConnection(g);
  const QString file = g.roots.dbFile(QStringLiteral("7573241925/tvcd.mdb"));
  // The table lives in its own database file and is reached through a reference built with the
  // content password from the config.
  const QString ref = db.tableRef(file, g.config.requirePassword(QStringLiteral("content")), table);
  store::Statement q = db.prepare(QStringLiteral("select bz from ") + ref + QStringLiteral("  where   xxbh=?"));
  q.bind(1, code);
  return q.next() ? q.text(0) : QString();
}

std::vector<QuizQuestion> quizQuestions(store::Globals& g, const QString& testcode) {
  std::vector<QuizQuestion> rows;
  store::Statement q = store::sharedConnection(g).prepare(
      QStringLiteral("select * from ") + store::contentTableRef(g, QStringLiteral("ques")) +
      QStringLiteral("  where topic like ? escape '\\' and ans is not null and ans <> '' order by rowid"));
  q.bind(1, store::likeEscape(testcode));
  while (q.next())
    rows.push_back(QuizQuestion{q.text(QStringLiteral("bh")), q.text(QStringLiteral("ans")), q.text(QStringLiteral("type"))});
  return rows;
}

std::optional<QuizQuestion> quizQuestion(store::Globals& g, const QString& bh, const std::optional<QString>& group) {
  QString sql = QStringLiteral("select * from ") + store::contentTableRef(g, QStringLiteral("ques")) + QStringLiteral(" where bh = ?");
  // With a group, the first nine characters of topic must also match, so a bh used in several
  // groups can still come down to one row.
  if (group) sql += QStringLiteral(" and substr(topic,1,9) like ? escape '\\'");
  store::Statement q = store::sharedConnection(g).prepare(sql);
  q.bind(1, bh);
  if (group) q.bind(2, store::likeEscape(*group));
  std::optional<QuizQuestion> row;
  int rows = 0;
  // At most two rows are read, which is enough to tell one match from several. Example: a bh
  // matching two topics with no group gives two rows, so the result is nullopt.
  while (rows < 2 && q.next()) {
    if (rows == 0) row = QuizQuestion{q.text(QStringLiteral("bh")), q.text(QStringLiteral("ans")), q.text(QStringLiteral("type"))};
    ++rows;
  }
  // "Exactly one row" is what the quiz takes the answer from.
  if (rows != 1) return std::nullopt;
  return row;
}

std::vector<ExportRow> exportRows(store::Globals& g, const QString& table, const QString& code) {
  std::vector<ExportRow> rows;
  g.openSharedConn();
  store::Statement q = g.sharedconn->prepare(
      QStringLiteral("select xxbh, link1, link2 from %1 where xxbh like ? escape '\\' order by rowid").arg(store::contentTableRef(g, table)));
  q.bind(1, store::likePrefix(code));
  while (q.next()) rows.push_back({q.text(0), q.text(1), q.text(2)});
  return rows;
}

std::optional<QString> sourceMark(store::Globals& g, const QString& code) {
  store::Statement q = store::sharedConnection(g).prepare(
      QStringLiteral("select mark from %1 where xxbh like ? escape '\\' order by rowid limit 1").arg(store::contentTableRef(g, QStringLiteral("ymzx"))));
  q.bind(1, store::likePrefix(code));
  if (!q.next()) return std::nullopt;
  // A row with a blank mark gives an empty string, which callers can tell apart from nullopt for
  // no row.
  return q.text(0).trimmed();
}

std::optional<VideoRow> videoRow(store::Globals& g, const QString& code) {
  store::Statement q = store::sharedConnection(g).prepare(
      QStringLiteral("select xxbh, eee, fff, ggg, hhh from %1 where xxbh like ? escape '\\' order by rowid limit 1")
          .arg(store::contentTableRef(g, QStringLiteral("spzx"))));
  q.bind(1, store::likePrefix(code));
  if (!q.next()) return std::nullopt;
  // Columns 1 to 4 fill eee, fff, ggg and hhh in that order.
  return VideoRow{q.text(0), {q.text(1), q.text(2), q.text(3), q.text(4)}};
}

}  // namespace resources
