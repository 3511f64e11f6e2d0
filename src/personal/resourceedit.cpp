/*
 * Adds, moves and deletes personal resources, each a percode row together with a stored file in a
 * big category's folder under the personal folder; a converted page also has a companion folder
 * holding its pictures. An add runs planAdd to check the request and choose a code, stageAdd to
 * build the file in a private folder, then commitAdd to rename it into place and insert the row;
 * addResource chains the three. Every edit keeps one order: files move first, each move pushed on
 * an Undo, then the row is written in a transaction, and a StepFailed anywhere unwinds the moves.
 * The optional StepCheck is asked by step name before each move or write, and any non-empty answer
 * stops the edit with that reason.
 */
#include "personal/resourceedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <vector>

#include "platform/privatecopy.h"
#include "store/failure.h"
#include "store/guard.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace personal {

namespace {

// What was done so far, put back in reverse order unless the edit completes.
class Undo {
 public:
  Undo() = default;
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;
  // Runs the pushed steps newest first, so a folder made first is removed only after the files
  // moved into it have gone back. After done() nothing runs.
  ~Undo() {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) (*it)();
  }
  void push(std::function<void()> f) { steps_.push_back(std::move(f)); }
  void done() { steps_.clear(); }

 private:
  std::vector<std::function<void()>> steps_;
};

// A failed step: the message naming the file.
struct StepFailed {
  QString doing, file, reason;
  QString message() const { return store::failureMessage(doing, file, reason); }
};

// A non-empty answer becomes a StepFailed naming the action and the file. An empty check function
// lets every step go ahead.
void ask(const StepCheck& check, const QString& step, const QString& doing, const QString& file) {
  if (!check) return;
  if (const QString why = check(step); !why.isEmpty()) throw StepFailed{doing, file, why};
}

void rename(const QString& from, const QString& to, const QString& doing) {
  QString why;
  // A failed rename is reported against the destination.
  if (!store::renameNoReplace(from, to, &why)) throw StepFailed{doing, to, why};
}

Outcome failedWith(const QString& message) {
  Outcome o;
  o.message = message;
  return o;
}

// A name that can serve as one folder of the personal folder.
bool safeFolderName(const QString& name) {
  // Rejects empty names, separators of either kind, "." and "..", and any leading dot, so the name
  // can only be one visible folder directly under the personal folder.
  return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && name != QLatin1String(".") &&
         name != QLatin1String("..") && !name.startsWith(u'.');
}

// The big category of that name (trimmed) and its folder, made when
// missing only by the commit.
struct Big {
  QString code, name, folder;
};
std::optional<Big> bigCategory(store::Database& db, const store::Roots& roots, const QString& name) {
  const QString n = name.trimmed();
  if (!safeFolderName(n)) return std::nullopt;
  // The first big category whose trimmed type equals the trimmed name wins. If safeJoin cannot
  // place the name under the personal folder, the result is empty.
  for (const Category& c : bigCategories(db))
    if (c.type.trimmed() == n) {
      const auto folder = store::safeJoin(personalFolder(roots), n);
      if (!folder) return std::nullopt;
      return Big{c.numall.trimmed(), n, *folder};
    }
  return std::nullopt;
}

// A file or folder in the folder named the code, or the code and a dot.
bool codeInFolder(const QString& folder, const QString& code) {
  // Matches the code alone or followed by a dot, so code X finds X and X.htm but not X1. Hidden
  // and system entries count, so a code is skipped when any leftover entry already uses it.
  for (const QString& n : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    if (n == code || n.startsWith(code + u'.')) return true;
  return false;
}

using store::companionName;

bool holdsAFile(const QString& folder) {
  // Counts files only, hidden and system ones included; a folder that holds nothing but subfolders
  // counts as holding none.
  return !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

// Private work folders are made in the personal folder under kPrivatePrefix, the prefix
// removeStalePrivateFolders looks for.
std::shared_ptr<QTemporaryDir> privateFolder(const store::Roots& roots) {
  return platform::makePrivateFolder(personalFolder(roots), kPrivatePrefix);
}

QVariant orNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

void bindValue(store::Statement& st, int i, const QVariant& v) {
  // Int and LongLong bind as integers and everything else as text. An invalid or null variant,
  // such as orNull makes for empty text, binds NULL.
  if (!v.isValid() || v.isNull()) st.bindNull(i);
  else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) st.bind(i, v.toLongLong());
  else st.bind(i, v.toString());
}

void runWith(store::Database& db, const QString& sql, const std::vector<QVariant>& values) {
  store::Statement st = db.prepare(sql);
  // SQL parameters are numbered from 1, hence i + 1.
  for (size_t i = 0; i < values.size(); ++i) bindValue(st, int(i) + 1, values[i]);
  st.run();
}

std::vector<Resource> rowsWithCode(store::Database& db, const QString& code) {
  store::Statement st = db.prepare(
      QStringLiteral("select ID, name, pertype, number, jbmc, option, xxbh, mark, bz, jbbh, jblb from percode where xxbh = ?"));
  // The stored code is compared as it is against the trimmed argument.
  st.bind(1, code.trimmed());
  std::vector<Resource> out;
  while (st.next()) {
    Resource r;
    r.id = st.integer(0);
    QString* fields[] = {&r.name, &r.pertype, &r.number, &r.jbmc, &r.option, &r.xxbh, &r.mark, &r.bz, &r.jbbh, &r.jblb};
    // Columns 1 to 10 fill the text fields in the order of the select; column 0 is the ID.
    for (int i = 0; i < 10; ++i) *fields[i] = st.text(i + 1);
    out.push_back(std::move(r));
  }
  return out;
}

QString storeFile(store::Database& db) { return db.path(); }

// Where a path really is: through every symbolic link on the way, the last
// name too; the path as it is written when it leads nowhere.
QString realPlace(const QString& path) {
  // canonicalFilePath is empty for a path that does not exist, so the cleaned absolute path is
  // used for comparison instead.
  const QString real = QFileInfo(path).canonicalFilePath();
  return real.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : real;
}

bool sameOrInside(const QString& folder, const QString& path) {
  // The added slash keeps /a/b from counting as inside /a/bc.
  return path == folder || path.startsWith(folder + u'/');
}

// A resource's own stored file is named by its code (alone, or followed by
// a dot and an extension) and lies directly in a folder of the personal
// folder (its big category's), wherever links on the way lead: never in
// another resource's companion folder, never under another resource's name.
// Why the file is not the row's own; "" when it is.
QString notOwn(const store::Roots& roots, const Resource& row, const QString& file) {
  const QString code = row.xxbh.trimmed();
  if (!store::isRecordCode(code)) return QStringLiteral("本资源的编号“%1”不是有效的编号").arg(code);
  const QString name = QFileInfo(file).fileName();
  if (name != code && !name.startsWith(code + u'.')) return QStringLiteral("文件不是以本资源的编号 %1 命名的").arg(code);
  // The parent of the file's real folder must be the personal folder's real path. So
  // personal/Big/X.htm passes, while personal/Big/sub/X.htm fails, as does a folder reached
  // through a link that leads elsewhere.
  const QString real = QFileInfo(QFileInfo(file).absolutePath()).canonicalFilePath();
  const QString personal = QFileInfo(personalFolder(roots)).canonicalFilePath();
  if (real.isEmpty() || personal.isEmpty() || QFileInfo(real).absolutePath() != personal)
    return QStringLiteral("文件不直接在个人资源文件夹的大类文件夹中");
  return {};
}

// Another resource whose bz names path (or, with inside, a file or folder
// in path), as written or where it really is: the one whose own file it is
// when there is one.
struct Named {
  QString title;
  QString path;  // that resource's stored file
};
std::optional<Named> namedByAnother(store::Database& db, const store::Roots& roots, const Resource& row,
                                    const QString& path, bool inside) {
  // Both the path as written and its resolved place are compared, so a link and its target count
  // as the same file.
  const QString written = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  const QString real = realPlace(path);
  store::Statement st = db.prepare(
      QStringLiteral("select name, bz, xxbh from percode where ID <> ? and bz is not null and trim(bz) <> '' order by ID"));
  st.bind(1, row.id);
  std::optional<Named> first;
  while (st.next()) {
    // Rows whose bz storedFile cannot place are passed over.
    const std::optional<QString> other = storedFile(roots, st.text(1));
    if (!other) continue;
    const QString otherWritten = QDir::cleanPath(QFileInfo(*other).absoluteFilePath());
    const QString otherReal = realPlace(*other);
    // With inside, path is a folder, and a row counts when its file lies within that folder;
    // otherwise only the same file counts.
    const bool names = inside ? sameOrInside(written, otherWritten) || sameOrInside(real, otherReal)
                              : otherWritten == written || otherReal == real;
    if (!names) continue;
    Resource owner;
    owner.xxbh = st.text(2);
    const Named n{st.text(0).trimmed(), *other};
    // A row whose own file this is returns at once. Otherwise the first row in ID order that names
    // the path is kept as the answer.
    if (notOwn(roots, owner, *other).isEmpty()) return n;
    if (!first) first = n;
  }
  return first;
}

}  // namespace

// Hands the personal folder and kPrivatePrefix to the platform call and returns its list.
QStringList removeStalePrivateFolders(const store::Roots& roots) {
  return platform::removeStalePrivateFolders(personalFolder(roots), kPrivatePrefix);
}

bool titleTaken(store::Database& db, const QString& title) {
  // LIKE with the title escaped, so % and _ in a title match only themselves.
  return db.scalar(QStringLiteral("select count(*) from percode where name like ? escape '\\'"), store::likeEscape(title))
             .toLongLong() > 0;
}

QByteArray pageOfText(const QString& title, const QString& text) {
  // Both the title and the text are escaped, and pre-wrap keeps the text's own line breaks while
  // still wrapping long lines.
  return QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                        "<title>%1</title></head><body><pre style=\"white-space:pre-wrap; font-family:inherit\">%2</pre>"
                        "</body></html>")
      .arg(title.toHtmlEscaped(), text.toHtmlEscaped())
      .toUtf8();
}

QByteArray relinkPage(const QByteArray& page, const std::function<std::optional<QString>(const QString&)>& map) {
  // Latin-1 keeps every byte: the links looked for are ASCII, and no byte of
  // a UTF-8 or GB18030 character is a quote, "=" or "(".
  const QString text = QString::fromLatin1(page);
  // Group 1 is the attribute or url( prefix with its optional quote; group 2 is the link, up to a
  // quote, a space, > or ). In src="a.png", group 2 is a.png, and only that part is replaced.
  static const QRegularExpression link(
      QStringLiteral("(\\b(?:src|href|background)\\s*=\\s*[\"']?|url\\(\\s*[\"']?)([^\"'\\s>)]+)"),
      QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype last = 0;
  for (auto it = link.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const std::optional<QString> to = map(m.captured(2));
    // A link the map declines stays as it was: the text up to it is copied later, with the next
    // replaced link or at the end.
    if (!to) continue;
    out += QStringView(text).mid(last, m.capturedStart(2) - last);
    out += *to;
    last = m.capturedEnd(2);
  }
  out += QStringView(text).mid(last);
  return out.toLatin1();
}

Planned planAdd(store::Database& db, const store::Roots& roots, const EditRequest& r) {
  Planned p;
  // Refusals come in this order, and each returns at once with no plan. duplicateTitle lets the
  // caller tell the duplicate-title case apart.
  if (titleTaken(db, r.title)) {
    p.refusal = failedWith(kDuplicateTitle);
    p.refusal.duplicateTitle = true;
    return p;
  }
  const std::optional<Big> big = bigCategory(db, roots, r.big);
  if (!big) {
    p.refusal = failedWith(QStringLiteral("大类“%1”不存在或不能作为文件夹名，请从列表中选择大类!!").arg(r.big.trimmed()));
    return p;
  }
  const QString picked = r.pickedcode.trimmed();
  // The picked category must lie strictly below the big one, so a code equal to the big code, or a
  // code under another big category, is refused.
  if (picked.size() <= big->code.size() || !picked.startsWith(big->code)) {
    p.refusal = failedWith(QStringLiteral("请在大类“%1”的下级分类中选择分类!!").arg(big->name));
    return p;
  }
  AddPlan plan;
  // Modes 01 and 11 import a file, which must exist as a regular file. Any other mode stores the
  // typed content, which must not be empty.
  if (r.filemode == QLatin1String("01") || r.filemode == QLatin1String("11")) {
    if (r.importpath.isEmpty() || !QFileInfo(r.importpath).isFile()) {
      p.refusal = failedWith(store::failureMessage(QStringLiteral("读取文件"), r.importpath, QStringLiteral("文件不存在")));
      return p;
    }
  }
  const QString ext = extensionOf(r.importpath);
  // In mode 01, txt and ini become a text page and anything else goes through the converter; mode
  // 11 keeps the file as it is.
  if (r.filemode == QLatin1String("01")) {
    plan.make = ext == QLatin1String("txt") || ext == QLatin1String("ini") ? AddPlan::Make::TextPage
                                                                            : AddPlan::Make::Conversion;
  } else if (r.filemode == QLatin1String("11")) {
    plan.make = AddPlan::Make::Copy;
  } else {
    if (r.content.isEmpty()) {
      p.refusal = failedWith(kNoContent);
      return p;
    }
    plan.make = AddPlan::Make::Page;
  }
  // The predicate makes nextrescode also pass over any code already in use by an entry in the big
  // folder.
  const NextCode next = nextrescode(db, picked, [&](const QString& code) { return codeInFolder(big->folder, code); });
  if (next.code.isEmpty()) {
    p.refusal = failedWith(store::failureMessage(QStringLiteral("保存资源"), big->folder, next.reason));
    return p;
  }
  plan.code = next.code;
  plan.bigName = big->name;
  plan.bigFolder = big->folder;
  // A copy keeps the import's extension, and every other kind ends as an htm page. A copy of a
  // file without an extension is stored under the code alone: code K gives K, and a pdf copy gives
  // K.pdf.
  plan.jbbh = plan.make == AddPlan::Make::Copy ? ext : QStringLiteral("htm");
  plan.storedName = plan.code + (plan.jbbh.isEmpty() ? QString() : u'.' + plan.jbbh);
  plan.jblb = typeres(plan.jbbh);
  p.plan = plan;
  return p;
}

Staged stageAdd(const store::Roots& roots, const AddPlan& plan, const EditRequest& r,
                const platform::DocumentConverter& converter, const platform::DocumentConverter::Stop& stop,
                const StageProgress& progress, const StepCheck& check) {
  // The imported file copied to `to`, piece by piece: heard, checked and
  // stopped between pieces.
  const auto copyImport = [&](const QString& to, QString* why) {
    QString refused;
    // Before each piece, the callback asks the check with step "copy". A refusal or a stop returns
    // false, which ends the copy, and the check's reason replaces the copier's.
    const bool ok = store::copyFileAtomic(r.importpath, to, why, [&](qint64 done, qint64 all) {
      if (check) refused = check(QStringLiteral("copy"));
      if (!refused.isEmpty()) return false;
      if (progress.copied) progress.copied(done, all);
      return !(stop && stop());
    });
    if (!refused.isEmpty()) *why = refused;
    return ok;
  };
  Staged s;
  // Everything is built in a private folder inside the personal folder; nothing reaches the big
  // folder before commitAdd.
  s.dir = privateFolder(roots);
  if (!s.dir) {
    s.failure = store::failureMessage(QStringLiteral("建立临时文件夹"), personalFolder(roots), QStringLiteral("无法写入"));
    return s;
  }
  const QString file = s.dir->filePath(plan.storedName);
  QString why;
  switch (plan.make) {
    case AddPlan::Make::Page:
    case AddPlan::Make::TextPage: {
      // For a typed page, the typed content is the text stored.
      QString text = r.content;
      if (plan.make == AddPlan::Make::TextPage) {
        // Read again: what is stored is the file's own text.
        const platform::DocumentConverter::Result read = converter.readText(r.importpath, &text, stop, kMaxContentChars);
        if (!read.ok) {
          s.failure = store::failureMessage(QStringLiteral("读取文件"), r.importpath, read.error);
          return s;
        }
      }
      if (!store::writeBytesAtomic(file, pageOfText(r.title, text), &why)) {
        s.failure = store::failureMessage(QStringLiteral("写入文件"), file, why);
        return s;
      }
      break;
    }
    case AddPlan::Make::Copy:
      if (!copyImport(file, &why)) {
        s.failure = store::failureMessage(QStringLiteral("复制文件"), r.importpath, why);
        return s;
      }
      break;
    case AddPlan::Make::Conversion: {
      // A copy under the code's name: the converter names the page and its
      // pictures after it, and the user's file may change meanwhile.
      const QString in = s.dir->filePath(QStringLiteral("in/") + plan.code + u'.' + extensionOf(r.importpath));
      // The in folder keeps the copy apart from the converter's out folder and from the stored
      // file's name in the staging folder.
      if (!store::makeFolder(QFileInfo(in).absolutePath(), &why) || !copyImport(in, &why)) {
        s.failure = store::failureMessage(QStringLiteral("复制文件"), r.importpath, why);
        return s;
      }
      if (progress.converting) progress.converting();
      const platform::DocumentConverter::Result c =
          converter.convert(in, platform::DocumentConverter::Target::Html, s.dir->filePath(QStringLiteral("out")), stop);
      if (!c.ok) {
        s.failure = store::failureMessage(QStringLiteral("转换文档"), r.importpath, c.error);
        return s;
      }
      // The pictures go into the companion folder, the page links them there.
      const QString companion = companionName(plan.storedName);
      QStringList names;
      // A companion folder is made only when the converter produced parts. Otherwise s.companion
      // stays empty and commitAdd moves no folder.
      if (!c.parts.isEmpty()) {
        s.companion = s.dir->filePath(companion);
        if (!store::makeFolder(s.companion, &why)) {
          s.failure = store::failureMessage(QStringLiteral("建立文件夹"), s.companion, why);
          return s;
        }
        for (const QString& part : c.parts) {
          const QString name = QFileInfo(part).fileName();
          // Parts keep their file names, so the page's links can be matched by name below.
          if (!store::renameNoReplace(part, s.companion + u'/' + name, &why)) {
            s.failure = store::failureMessage(QStringLiteral("移动文件"), part, why);
            return s;
          }
          names << name;
        }
      }
      QFile page(c.output);
      if (!page.open(QIODevice::ReadOnly)) {
        s.failure = store::failureMessage(QStringLiteral("读取文件"), c.output, page.errorString());
        return s;
      }
      // Only a link equal to a moved part's file name is rewritten, to the companion folder
      // followed by that name; every other link is kept.
      const QByteArray relinked = relinkPage(page.readAll(), [&](const QString& link) -> std::optional<QString> {
        if (names.contains(link)) return companion + u'/' + link;
        return std::nullopt;
      });
      if (!store::writeBytesAtomic(file, relinked, &why)) {
        s.failure = store::failureMessage(QStringLiteral("写入文件"), file, why);
        return s;
      }
      break;
    }
  }
  // s.file is set only after every case has succeeded. A failure returns earlier, with s.failure
  // set instead.
  s.file = file;
  return s;
}

Outcome commitAdd(store::Database& db, const store::Roots& roots, const AddPlan& plan, const EditRequest& r,
                  Staged& staged, const StepCheck& check) {
  Q_UNUSED(roots);
  // A failed stage is passed on as the outcome, with the big folder and the table left untouched.
  if (!staged.ok()) return failedWith(staged.failure);
  const QString target = plan.bigFolder + u'/' + plan.storedName;
  const QString folderTarget = plan.bigFolder + u'/' + companionName(plan.storedName);
  try {
    Undo undo;
    // A folder made here is undone with rmdir, which removes it only while it is empty, so a
    // folder that gained other entries stays.
    if (!QFileInfo(plan.bigFolder).isDir()) {
      QString why;
      if (!store::makeFolder(plan.bigFolder, &why)) throw StepFailed{QStringLiteral("建立文件夹"), plan.bigFolder, why};
      undo.push([f = plan.bigFolder] { QDir().rmdir(f); });  // only while it is empty
    }
    ask(check, QStringLiteral("file"), QStringLiteral("保存资源文件"), target);
    rename(staged.file, target, QStringLiteral("保存资源文件"));
    // The undo steps capture target and staged by reference; they run inside this try, while both
    // are still alive.
    undo.push([&] { store::renameNoReplace(target, staged.file); });
    if (!staged.companion.isEmpty()) {
      ask(check, QStringLiteral("folder"), QStringLiteral("保存资源文件夹"), folderTarget);
      rename(staged.companion, folderTarget, QStringLiteral("保存资源文件夹"));
      undo.push([&] { store::renameNoReplace(folderTarget, staged.companion); });
    }
    ask(check, QStringLiteral("row"), QStringLiteral("保存资源"), storeFile(db));
    try {
      store::Database::Transaction tx(db);
      // Checked again in the transaction: a title or a code that came meanwhile.
      if (titleTaken(db, r.title)) throw StepFailed{QStringLiteral("保存资源"), storeFile(db), kDuplicateTitle};
      // A code taken since planAdd refuses the save, and the files go back.
      if (db.scalar(QStringLiteral("select count(*) from percode where xxbh = ?"), plan.code).toLongLong())
        throw StepFailed{QStringLiteral("保存资源"), storeFile(db), QStringLiteral("资源编号已被使用：") + plan.code};
      runWith(db,
              QStringLiteral("insert into percode (name, pertype, jbmc, number, option, xxbh, bz, jbbh, jblb, mark) "
                             "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {orNull(r.title), orNull(r.category), plan.bigName.isEmpty() ? QVariant(QStringLiteral("%")) : QVariant(plan.bigName),
               QVariant(qint64(r.attention)), orNull(r.keywords), QVariant(plan.code),
               QVariant(plan.bigName + u'/' + plan.storedName), orNull(plan.jbbh),
               plan.jblb ? QVariant(*plan.jblb) : QVariant(), orNull(r.content)});
      tx.commit();
    } catch (const store::Error& e) {
      // A store error becomes a StepFailed, so it leaves through the same catch, and the Undo puts
      // the files back.
      throw StepFailed{QStringLiteral("保存资源"), e.file, e.reason};
    }
    // Reached only after commit; from here on, the moves stay.
    undo.done();
  } catch (const StepFailed& f) {
    return failedWith(f.message());
  }
  Outcome o;
  o.ok = true;
  o.code = plan.code;
  return o;
}

Outcome addResource(store::Database& db, const store::Roots& roots, const EditRequest& r,
                    const platform::DocumentConverter& converter, const StepCheck& check) {
  const Planned p = planAdd(db, roots, r);
  if (!p.plan) return p.refusal;
  // There is no stop function and no progress: the copy and the conversion run to the end unless
  // the check refuses.
  Staged s = stageAdd(roots, *p.plan, r, converter, {}, {}, check);
  return commitAdd(db, roots, *p.plan, r, s, check);
}

Outcome modifyResource(store::Database& db, const store::Roots& roots, const QString& rowcode, const EditRequest& r,
                       const StepCheck& check) {
  std::vector<Resource> rows;
  try {
    rows = rowsWithCode(db, rowcode);
  } catch (const store::Error& e) {
    return failedWith(store::failureMessage(QStringLiteral("读取个人资源"), e));
  }
  // A blank code or no row ends the edit with success and no code, and nothing is stored.
  if (rows.empty() || rowcode.trimmed().isEmpty()) {
    Outcome none;  // nothing to store: the edit ends
    none.ok = true;
    return none;
  }
  if (rows.size() > 1) return failedWith(kSharedCode);
  const Resource& row = rows.front();
  const QString oldCode = row.xxbh.trimmed();
  // The category is the code without its last four characters, so a 12-character code gives its
  // first 8.
  const QString rowCategory = oldCode.left(oldCode.size() - 4);
  const QString picked = r.pickedcode.trimmed();
  const QVariant number(qint64(r.attention));

  // An empty pick, or the row's own category, updates only the attention and the keywords.
  // coalesce keeps the stored keywords when the new ones are empty, since empty text is bound as
  // NULL.
  if (picked.isEmpty() || picked == rowCategory) {
    // The same category: the attention and the keywords; the title, the big
    // category, the code, the file and the text stay.
    try {
      ask(check, QStringLiteral("row"), QStringLiteral("保存资源"), storeFile(db));
      store::Database::Transaction tx(db);
      runWith(db, QStringLiteral("update percode set number = ?, option = coalesce(?, option) where ID = ?"),
              {number, orNull(r.keywords), QVariant(row.id)});
      tx.commit();
    } catch (const StepFailed& f) {
      return failedWith(f.message());
    } catch (const store::Error& e) {
      return failedWith(store::failureMessage(QStringLiteral("保存资源"), e));
    }
    Outcome o;
    o.ok = true;
    o.code = oldCode;
    return o;
  }

  // Another category: its big category names the folder.
  QString categoryName;
  try {
    store::Statement st = db.prepare(QStringLiteral("select type from pertype where numall = ?"));
    st.bind(1, picked);
    if (st.next()) categoryName = st.text(0).trimmed();
    else return failedWith(QStringLiteral("分类不存在：") + picked);
  } catch (const store::Error& e) {
    return failedWith(store::failureMessage(QStringLiteral("读取个人资源"), e));
  }
  std::optional<Big> big;
  for (const Category& c : bigCategories(db))
    if (c.numall.trimmed() == picked.left(6)) big = bigCategory(db, roots, c.type);
  if (!big || picked.size() <= 6) return failedWith(QStringLiteral("请在大类的下级分类中选择分类!!"));

  // The stored file, inside the personal folder.
  QString oldFile, oldCompanion, newName;
  if (!row.bz.trimmed().isEmpty()) {
    const auto file = storedFile(roots, row.bz);
    if (!file) return failedWith(store::failureMessage(QStringLiteral("移动资源文件"), row.bz, QStringLiteral("路径不在个人资源文件夹内")));
    if (!QFileInfo(*file).isFile()) return failedWith(store::failureMessage(QStringLiteral("移动资源文件"), *file, QStringLiteral("文件不存在")));
    oldFile = *file;
    const QString name = QFileInfo(oldFile).fileName();
    const QString companion = QFileInfo(oldFile).absolutePath() + u'/' + companionName(name);
    // A companion that is missing or is a symbolic link is not moved.
    if (QFileInfo(companion).isDir() && !QFileInfo(companion).isSymLink()) oldCompanion = companion;
    const QString ext = extensionOf(name);
    // The part of the name after the old code is kept, and the new code is put before it: OLD.htm
    // with code OLD gives .htm, then NEW.htm. A name that does not start with the code keeps only
    // its extension.
    newName = name.startsWith(oldCode) ? name.mid(oldCode.size()) : (ext.isEmpty() ? QString() : u'.' + ext);
  }
  const NextCode next = nextrescode(db, picked, [&](const QString& code) { return codeInFolder(big->folder, code); });
  if (next.code.isEmpty()) return failedWith(store::failureMessage(QStringLiteral("保存资源"), big->folder, next.reason));
  newName.prepend(next.code);
  // A row with no stored file moves no file; its bz is written back unchanged below.
  const QString newFile = oldFile.isEmpty() ? QString() : big->folder + u'/' + newName;
  const QString newCompanion = big->folder + u'/' + companionName(newName);

  std::shared_ptr<QTemporaryDir> work;
  try {
    Undo undo;
    if (!QFileInfo(big->folder).isDir()) {
      QString why;
      if (!store::makeFolder(big->folder, &why)) throw StepFailed{QStringLiteral("建立文件夹"), big->folder, why};
      undo.push([f = big->folder] { QDir().rmdir(f); });
    }
    bool relinked = false;
    // The companion moves before the file, so a failed file move also undoes the folder move.
    if (!oldCompanion.isEmpty()) {
      ask(check, QStringLiteral("folder"), QStringLiteral("移动资源文件夹"), newCompanion);
      rename(oldCompanion, newCompanion, QStringLiteral("移动资源文件夹"));
      undo.push([&] { store::renameNoReplace(newCompanion, oldCompanion); });
    }
    if (!oldFile.isEmpty()) {
      ask(check, QStringLiteral("file"), QStringLiteral("移动资源文件"), newFile);
      const QString ext = extensionOf(oldFile);
      // A page with a companion folder is rewritten instead of renamed, because its links name the
      // old folder.
      if (!oldCompanion.isEmpty() && (ext == QLatin1String("htm") || ext == QLatin1String("html"))) {
        // The page under its new name links its folder's new name; the old
        // page goes once the row is stored. It is data: a FIFO is not
        // opened, and none of the program's stores becomes a new page.
        QString unread;
        const std::optional<QByteArray> read = store::readDataBytes(oldFile, &unread);
        if (!read) throw StepFailed{QStringLiteral("读取文件"), oldFile, unread};
        const QString from = companionName(QFileInfo(oldFile).fileName()), to = companionName(newName);
        const QByteArray page = relinkPage(*read, [&](const QString& link) -> std::optional<QString> {
          // Links are matched, ignoring case, on the old folder name followed by a slash, and only
          // that prefix is swapped.
          if (link.startsWith(from + u'/', Qt::CaseInsensitive)) return to + link.mid(from.size());
          return std::nullopt;
        });
        work = privateFolder(roots);
        QString why;
        if (!work) throw StepFailed{QStringLiteral("建立临时文件夹"), personalFolder(roots), QStringLiteral("无法写入")};
        const QString staged = work->filePath(newName);
        if (!store::writeBytesAtomic(staged, page, &why)) throw StepFailed{QStringLiteral("写入文件"), staged, why};
        // The staged copy is renamed into place and the old page stays, so undo only removes the
        // new one.
        rename(staged, newFile, QStringLiteral("移动资源文件"));
        undo.push([&] { store::removeFile(newFile); });
        relinked = true;
      } else {
        rename(oldFile, newFile, QStringLiteral("移动资源文件"));
        undo.push([&] { store::renameNoReplace(newFile, oldFile); });
      }
    }
    ask(check, QStringLiteral("row"), QStringLiteral("保存资源"), storeFile(db));
    try {
      store::Database::Transaction tx(db);
      // The new code is checked again inside the transaction.
      if (db.scalar(QStringLiteral("select count(*) from percode where xxbh = ?"), next.code).toLongLong())
        throw StepFailed{QStringLiteral("保存资源"), storeFile(db), QStringLiteral("资源编号已被使用：") + next.code};
      // The where clause also names the old, untrimmed code, so a row changed since it was read
      // updates nothing. changes() other than 1 then refuses the save.
      runWith(db,
              QStringLiteral("update percode set number = ?, option = coalesce(?, option), pertype = ?, jbmc = ?, xxbh = ?, "
                             "bz = ? where ID = ? and xxbh = ?"),
              {number, orNull(r.keywords), QVariant(categoryName), QVariant(big->name), QVariant(next.code),
               oldFile.isEmpty() ? QVariant(row.bz) : QVariant(big->name + u'/' + newName), QVariant(row.id),
               QVariant(row.xxbh)});
      if (db.changes() != 1) throw StepFailed{QStringLiteral("保存资源"), storeFile(db), QStringLiteral("记录已不存在")};
      tx.commit();
    } catch (const store::Error& e) {
      throw StepFailed{QStringLiteral("保存资源"), e.file, e.reason};
    }
    undo.done();
    // The old page is removed only after commit. A refusal from the check, or a failed removal,
    // still gives success, with a message naming the old file.
    if (relinked) {
      // Stored: a failure here leaves an old copy of the page, said.
      QString why = check ? check(QStringLiteral("remove old")) : QString();
      if (why.isEmpty()) store::removeFile(oldFile, &why);
      if (!why.isEmpty()) {
        Outcome o;
        o.ok = true;
        o.code = next.code;
        o.message = store::failureMessage(QStringLiteral("删除旧文件"), oldFile, why);
        return o;
      }
    }
  } catch (const StepFailed& f) {
    return failedWith(f.message());
  }
  Outcome o;
  o.ok = true;
  o.code = next.code;
  return o;
}

DeleteTarget findForDelete(store::Database& db, const QString& rowcode) {
  DeleteTarget t;
  // A blank code gives an empty target: no row and no refusal.
  if (rowcode.trimmed().isEmpty()) return t;
  std::vector<Resource> rows;
  try {
    rows = rowsWithCode(db, rowcode);
  } catch (const store::Error& e) {
    t.refusal = failedWith(store::failureMessage(QStringLiteral("读取个人资源"), e));
    return t;
  }
  // Two or more rows with the code refuse the delete; one row becomes the target, and none leaves
  // the target empty.
  if (rows.size() > 1) t.refusal = failedWith(kSharedCode);
  else if (rows.size() == 1) t.row = rows.front();
  return t;
}

Outcome deleteResource(store::Database& db, const store::Roots& roots, const Resource& row, const StepCheck& check) {
  // The files are set aside first, so that a row that cannot be deleted
  // gets them back.
  QString file, companion;
  // What the user is told once the row is gone: a file or a folder that the
  // row names but that is not its own, which stays.
  QString kept;
  const auto f = storedFile(roots, row.bz);
  // A non-blank bz that storedFile cannot place is kept and reported, and the row is still
  // deleted.
  if (!f && !row.bz.trimmed().isEmpty()) {
    kept = store::failureMessage(QStringLiteral("删除资源文件"), row.bz.trimmed(),
                                 QStringLiteral("路径不在个人资源文件夹内，不是本资源的文件；记录已删除，文件保留"));
  } else if (f && (QFileInfo(*f).exists() || QFileInfo(*f).isSymLink())) {
    // A bz naming a folder (the files of other resources), a FIFO or a
    // device is refused.
    if (const QString why = store::readRefusal(*f); !why.isEmpty() || !QFileInfo(*f).isFile())
      return failedWith(store::failureMessage(
          QStringLiteral("删除资源文件"), *f,
          why.isEmpty() ? store::damagedMessage + QStringLiteral("（") + QDir::toNativeSeparators(*f) + QStringLiteral(" 不是普通文件）") : why));
    if (const QString why = notOwn(roots, row, *f); !why.isEmpty()) {
      // Only the resource's own file goes: another's stays where it is.
      const std::optional<Named> owner = namedByAnother(db, roots, row, *f, false);
      // The message names the resource the file belongs to when namedByAnother finds one.
      kept = store::failureMessage(
          QStringLiteral("删除资源文件"), *f,
          why + QStringLiteral("，不是本资源的文件%1；记录已删除，文件保留")
                    .arg(owner ? QStringLiteral("（是资源“%1”的文件）").arg(owner->title) : QString()));
    } else {
      file = *f;
      const QString c = QFileInfo(file).absolutePath() + u'/' + companionName(QFileInfo(file).fileName());
      // The companion folder is taken only when it is a real folder, not a link, and holds at
      // least one file.
      if (QFileInfo(c).isDir() && !QFileInfo(c).isSymLink() && holdsAFile(c)) {
        // A companion folder that holds another resource's stored file is
        // not this one's alone: it stays whole.
        if (const std::optional<Named> other = namedByAnother(db, roots, row, c, true))
          kept = store::failureMessage(QStringLiteral("删除资源文件夹"), c,
                                       QStringLiteral("其中的 %1 是资源“%2”的文件；记录和文件已删除，文件夹保留")
                                           .arg(QDir::toNativeSeparators(other->path), other->title));
        else
          companion = c;
      }
    }
  }
  std::shared_ptr<QTemporaryDir> aside;
  try {
    Undo undo;
    if (!file.isEmpty()) {
      // The private folder is in the personal folder. The file is renamed to "file" and the
      // companion to "folder" inside it, each move pushed on the Undo.
      aside = privateFolder(roots);
      if (!aside) throw StepFailed{QStringLiteral("建立临时文件夹"), personalFolder(roots), QStringLiteral("无法写入")};
      ask(check, QStringLiteral("set aside"), QStringLiteral("删除资源文件"), file);
      const QString a = aside->filePath(QStringLiteral("file"));
      rename(file, a, QStringLiteral("删除资源文件"));
      undo.push([=] { store::renameNoReplace(a, file); });
      if (!companion.isEmpty()) {
        const QString b = aside->filePath(QStringLiteral("folder"));
        rename(companion, b, QStringLiteral("删除资源文件夹"));
        undo.push([=] { store::renameNoReplace(b, companion); });
      }
    }
    ask(check, QStringLiteral("row"), QStringLiteral("删除资源"), storeFile(db));
    try {
      store::Database::Transaction tx(db);
      // Matching on both ID and the untrimmed code means a row changed or gone since findForDelete
      // deletes nothing. That case is refused, so the files go back.
      runWith(db, QStringLiteral("delete from percode where ID = ? and xxbh = ?"), {QVariant(row.id), QVariant(row.xxbh)});
      if (db.changes() != 1) throw StepFailed{QStringLiteral("删除资源"), storeFile(db), QStringLiteral("记录已不存在")};
      tx.commit();
    } catch (const store::Error& e) {
      throw StepFailed{QStringLiteral("删除资源"), e.file, e.reason};
    }
    undo.done();
  } catch (const StepFailed& f) {
    return failedWith(f.message());
  }
  Outcome o;
  o.ok = true;
  o.code = row.xxbh;
  o.message = kept;
  // The set-aside files go with the private folder.
  if (QString why; aside && !store::removeFolder(aside->path(), &why))
    o.message += (o.message.isEmpty() ? QString() : QStringLiteral("\n\n")) +
                 store::failureMessage(QStringLiteral("删除资源文件"), file, why);
  return o;
}

}  // namespace personal
