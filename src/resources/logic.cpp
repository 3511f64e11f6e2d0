/*
 * Holds the resources subsystem's windowless rules as free functions plus one stateful class: data
 * paths, the program table and launch choice for a node, tree nodes built from coded rows,
 * picture-library click kinds, thumbnail paging and layout, the picture download, and quiz
 * drawing, grading and scoring. ThumbPager keeps this file's only state: enter starts a group,
 * open switches its stepping buttons from pages to pictures, and restore returns them to the page.
 * copyPicture reads through store helpers and writes through folderRefusal and copyInto, trying
 * the chosen folder before the fallback.
 */
#include "resources/logic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/failure.h"
#include "store/globals.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace resources {

QString dataPath(const store::Globals& g, const QString& rel) {
  // The Globals' own data folder name is used when set, otherwise the store's default name.
  return store::joinPath(g.roots.fileroot, (g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname) + '/' + rel);
}

// ---- callexecode

QString programTable(const QString& code) {
  const QString head = code.left(4);
  if (head == QLatin1String("9791")) return QStringLiteral("fzcd");
  if (head == QLatin1String("8520")) return QStringLiteral("rescode");
  if (head == QLatin1String("9911")) return QStringLiteral("tools");
  return {};
}

ExecAction execAction(const QString& code, const QString& key, const QString& bz, const QString& dataFolder,
                      const QString& resourceFolder) {
  // An empty bz, or any key other than "f" or "y", gives Kind::None with no path.
  if (bz.isEmpty()) return {};
  const bool program = key == QLatin1String("f");
  if (!program && key != QLatin1String("y")) return {};
  const auto path = store::safeJoin(program ? dataFolder : resourceFolder, bz);
  // When safeJoin gives nothing, the action is Refused and carries bz unjoined.
  if (!path) return {ExecAction::Kind::Refused, bz};
  if (program) return {ExecAction::Kind::Program, *path};
  // Only a last digit of 0 to 2 makes a page: code "…2" gives Page, "…5" gives Folder, and a
  // non-digit or empty code, whose QChar() is not a digit, also gives Folder.
  const QChar last = code.isEmpty() ? QChar() : code.back();
  const bool page = last.isDigit() && last.digitValue() < 3;
  return {page ? ExecAction::Kind::Page : ExecAction::Kind::Folder, *path};
}

// ---- The trees

std::vector<navigation::TreeNode> toolTree(const std::vector<TreeRow>& rows) {
  std::vector<navigation::TreeNode> nodes;
  // The last node of levels 1 to 3 (index into nodes, -1 none).
  int last[4] = {-1, -1, -1, -1};
  for (const TreeRow& r : rows) {
    const QString code = r.code.trimmed();
    if (code.isEmpty()) continue;
    const QString key = QStringLiteral("a") + code;
    int level = 0;
    switch (key.size()) {
      case 9: level = 1; break;
      case 13: level = 2; break;
      case 17: level = 3; break;
      case 21: level = 4; break;
      default: continue;
    }
    // A row is attached to the most recent node one level up; if that level has no node yet, the
    // row is skipped.
    const int parent = level == 1 ? -1 : last[level - 1];
    if (level > 1 && parent < 0) continue;
    nodes.push_back(navigation::TreeNode{key, r.name.trimmed(), level == 3 ? 3 : 2, parent});
    // Level 4 nodes are never recorded because no code length makes them a parent.
    if (level < 4) last[level] = int(nodes.size()) - 1;
  }
  return nodes;
}

// ---- The picture library's groups in its tree

GroupClick pictureGroupClick(const QString& key, const std::optional<navigation::NodeInfo>& node) {
  const QString head = key.left(9);
  // Only the first nine characters of the key are compared.
  if (head != QLatin1String("a22013111") && head != QLatin1String("a22013131")) return GroupClick::NotAGroup;
  // A missing node is checked before any of its fields, and an empty group is reported before its
  // first child is looked at.
  if (!node || node->children == 0) return GroupClick::Empty;
  if (node->firstChildHasChildren) return GroupClick::Groups;
  return GroupClick::Thumbnails;
}

// ---- The thumbnail pages

void ThumbPager::enter(int children) {
  children_ = std::max(children, 0);
  // Pages count from 0: 33 children give (33-1)/16 = 2, so pages 0 to 2; 16 children give 0, so
  // next starts disabled; 0 children also give 0.
  last_ = children_ > 0 ? (children_ - 1) / kThumbsPerPage : 0;
  page_ = 0;
  single_ = false;
  prev_ = false;
  next_ = last_ >= 1;
}

int ThumbPager::onPage() const {
  if (children_ == 0) return 0;
  // On the last page only the rest are shown: with 33 children, page 2 holds 33-32 = 1 thumbnail.
  return std::min(kThumbsPerPage, children_ - firstOnPage());
}

void ThumbPager::forward() {
  // On the last page forward changes nothing, the buttons included.
  if (page_ >= last_) return;
  ++page_;
  next_ = page_ < last_;
  prev_ = true;
}

void ThumbPager::back() {
  // From page 1 or 0 the pager goes to page 0 and disables previous; from page 2 or later it steps
  // back one and previous stays enabled.
  if (page_ >= 2) {
    --page_;
    prev_ = true;
  } else {
    page_ = 0;
    prev_ = false;
  }
  next_ = page_ < last_;
}

void ThumbPager::open(int index) {
  // An index outside the current page is ignored, and the pager stays in thumbnail view.
  if (index < 0 || index >= onPage()) return;
  single_ = true;
  index_ = index;
  prev_ = index_ > 0;
  next_ = index_ < onPage() - 1;
}

bool ThumbPager::nextPicture() {
  prev_ = true;
  // index_ is relative to the current page, so stepping stops at that page's last thumbnail, not
  // at the group's last picture.
  if (index_ >= onPage() - 1) return false;
  ++index_;
  next_ = index_ < onPage() - 1;
  return true;
}

bool ThumbPager::previousPicture() {
  next_ = true;
  if (index_ == 0) return false;
  --index_;
  prev_ = index_ > 0;
  return true;
}

void ThumbPager::restore() {
  single_ = false;
  // The buttons are recomputed from the page alone; index_ is kept but is not used until open sets
  // it again.
  prev_ = page_ > 0;
  next_ = page_ < last_;
}

QString ThumbPager::previousCaption() const { return single_ ? QStringLiteral("上一图") : QStringLiteral("上一页"); }
QString ThumbPager::nextCaption() const { return single_ ? QStringLiteral("下一图") : QStringLiteral("下一页"); }

TwipBox thumbnailBox(int k, int paneWidth, int paneHeight) {
  // The layout has four columns and rows a quarter of the pane high. Example: a 10000×8000 pane
  // gives 2400×1500 boxes, and k=5 (column 1, row 1) lies at left 100+2450 = 2550, top 700+1700 =
  // 2400.
  const int width = paneWidth / 4 - 100, height = paneHeight / 4 - 500;
  return {100 + (width + 50) * (k % 4), 700 + (height + 200) * (k / 4), width, height};
}

// ---- The picture download

namespace {

// Why folder cannot take the download ("" when it can).
QString folderRefusal(const QString& folder) {
  // The caller has already appended "/", so an empty picdownfold arrives as "/", of size 1, and
  // counts as not set.
  if (folder.size() <= 1) return QStringLiteral("没有设置图片文件夹");
  const QFileInfo fi(QDir::cleanPath(folder));
  if (!fi.exists()) return QStringLiteral("文件夹不存在");
  if (!fi.isDir()) return QStringLiteral("不是文件夹");
  if (!fi.isWritable()) return QStringLiteral("文件夹不能写入");
  return {};
}

enum class Copy { Written, Declined, Failed };

// Writes the picture to folder/图片0001.jpg through a temporary file, asking
// before a file there is replaced; the reason when it cannot.
Copy copyInto(const QByteArray& bytes, const QString& folder, const QString& reason,
              const std::function<bool(const QString&)>& mayReplace, QString* written, QString* why) {
  const QString target = QDir(folder).filePath(kPictureName);
  const QFileInfo there(target);
  // isSymLink also catches a link whose target is missing, which exists() reports as absent, so
  // such a link is not replaced without asking either.
  if ((there.exists() || there.isSymLink()) && !mayReplace(replaceQuestion(target, reason))) return Copy::Declined;
  // On failure writeBytesAtomic leaves its reason in why for the caller's message.
  if (!store::writeBytesAtomic(target, bytes, why)) return Copy::Failed;
  *written = target;
  return Copy::Written;
}

}  // namespace

QString replaceQuestion(const QString& file, const QString& reason) {
  QString q;
  if (!reason.isEmpty()) q = reason + u'\n';
  return q + QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(QDir::toNativeSeparators(file));
}

Download copyPicture(const QString& source, const QString& picdownfold, const QString& fallback,
                     const std::function<bool(const QString&)>& mayReplace) {
  Download d;
  d.folder = picdownfold;
  // An empty source or a ".htm" file in any letter case yields only the not-picture message;
  // nothing is read or written.
  if (source.isEmpty() || source.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) {
    d.message = kNotPicture;
    return d;
  }
  if (!d.folder.endsWith(QLatin1Char('/'))) d.folder += QLatin1Char('/');
  // Only a regular file inside the program folder is read (a FIFO would
  // block, a link could lead out), and none of the program's stores goes
  // into the picture folder, whatever its name or links.
  QString unread;
  // If the read fails, no folder is tried, and the message gives the read failure.
  const std::optional<QByteArray> read = store::readDataBytes(source, &unread);
  if (!read) {
    d.message = store::failureMessage(QStringLiteral("读取文件"), source, unread);
    return d;
  }
  const QByteArray& bytes = *read;
  // A refusal or a failed write both fall through with why set; only a write or a decline returns
  // here.
  QString why = folderRefusal(d.folder);
  if (why.isEmpty()) {
    switch (copyInto(bytes, d.folder, {}, mayReplace, &d.written, &why)) {
      case Copy::Declined: d.declined = true; return d;
      case Copy::Written:
        d.copied = true;
        d.message = QStringLiteral("图片已下载到 “%1” 目录下,文件名为“图片0001.jpg”!!").arg(QDir::toNativeSeparators(d.folder));
        return d;
      case Copy::Failed: break;
    }
  }
  // Why the chosen folder is not used, said before where the picture went.
  const QString reason = QStringLiteral("图片文件夹“%1”不能使用：%2").arg(QDir::toNativeSeparators(d.folder), why);
  // The fallback folder gets the same trailing "/" so that folderRefusal and filePath treat it
  // alike.
  QString root = fallback;
  if (!root.endsWith(QLatin1Char('/'))) root += QLatin1Char('/');
  QString second = folderRefusal(root);
  if (second.isEmpty()) {
    switch (copyInto(bytes, root, reason, mayReplace, &d.written, &second)) {
      case Copy::Declined: d.declined = true; return d;
      case Copy::Written:
        d.copied = true;
        d.message = reason + u'\n' +
                    QStringLiteral("图片已下载到了“%1”目录下,文件名为“图片0001.jpg”!!").arg(QDir::toNativeSeparators(root));
        return d;
      case Copy::Failed: break;
    }
  }
  // Both folders failed: the message names the fallback's file and the fallback's reason, after
  // the chosen folder's reason.
  d.message = reason + u'\n' + store::failureMessage(QStringLiteral("写入文件"), QDir(root).filePath(kPictureName), second);
  return d;
}

// ---- The quiz

QString quizFolderRel(const QString& nodeKey) {
  const QString head = nodeKey.left(9);
  if (head == QLatin1String("a70310001")) return QStringLiteral("5287903763");
  if (head == QLatin1String("a70310021")) return QStringLiteral("5287903765");
  if (head == QLatin1String("a70310061")) return QStringLiteral("5287903767");
  if (head == QLatin1String("a70310081")) return QStringLiteral("5287903769");
  return {};
}

std::optional<int> ansparkis(int all, const QList<int>& used, const std::function<int(int)>& rnd) {
  QList<int> free;
  for (int i = 0; i < all; ++i)
    if (!used.contains(i)) free << i;
  // With all at 0 or below, or every index used, the list is empty and no draw is made.
  if (free.isEmpty()) return std::nullopt;
  // Drawn over every index as the quiz always drew; a used one is drawn
  // again, and the draw ends because a free one is left.
  for (;;) {
    // Example: with all=3 and used {0,2}, draws of 0 or 2 are repeated until rnd gives 1.
    const int r = rnd(all);
    if (free.contains(r)) return r;
  }
}

Grading grade(const QString& da, const QString& answer, bool givenUp) {
  Grading g;
  QString chosen = da.trimmed();
  const QString right = answer.trimmed();
  const QString gap = QStringLiteral("              ");
  // A choice in this form is graded as a set of letters, with mid(6) dropping the first six
  // characters.
  if (chosen.contains(QStringLiteral("您选择"))) {
    chosen = chosen.mid(6);
    if (chosen.isEmpty()) {
      // An empty choice not given up returns ask with no line, so the caller can ask before
      // grading.
      if (!givenUp) return Grading{true, false, {}};
      chosen = QStringLiteral("放弃");
    }
    g.line = QStringLiteral("上一题正确答案:") + right + gap + QStringLiteral("你选择的是：") + chosen;
    // Right when the lengths match and each chosen character appears in the answer, ignoring case:
    // answer "AC" with "ca" is right, and "AB" is wrong.
    g.right = chosen.size() == right.size();
    const QString upper = right.toUpper();
    for (const QChar c : chosen)
      if (!upper.contains(QString(c).toUpper().trimmed())) g.right = false;
    return g;
  }
  int prefix = 0;
  // The longer prefixes are tested first, because each contains the shorter ones and a short match
  // would leave characters behind.
  if (chosen.contains(QStringLiteral("您的答案是："))) prefix = 6;
  else if (chosen.contains(QStringLiteral("您的答案是"))) prefix = 5;
  else if (chosen.contains(QStringLiteral("您的答案"))) prefix = 4;
  // The prefix goes before the empty check: a bare prefix is no answer.
  chosen = chosen.mid(prefix);
  if (chosen.trimmed().isEmpty()) {
    if (!givenUp) return Grading{true, false, {}};
    chosen = QStringLiteral("放弃");
  }
  // Here any substring of the answer, ignoring case, counts as right.
  g.right = right.toUpper().contains(chosen.toUpper().trimmed());
  g.line = QStringLiteral("上一题正确答案:") + right + gap + chosen;
  return g;
}

QString scoreLine(int right, int asked) {
  // Integer division truncates, so 2 of 3 gives 66; with nothing asked the share is 0.
  const int share = asked > 0 ? right * 100 / asked : 0;
  return QStringLiteral("本次测试正确率：%1%").arg(share);
}

QString recordLine(const QString& line, int question, bool right) {
  const QString entry = QStringLiteral("%1(%2)").arg(question).arg(right ? QStringLiteral("√") : QStringLiteral("×"));
  // The first entry has no separator before it.
  return line.isEmpty() ? entry : line + QStringLiteral("，") + entry;
}

}  // namespace resources
