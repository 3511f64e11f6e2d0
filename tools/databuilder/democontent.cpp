/*
 * Turns a demo source folder (content TSVs, page and media texts, source folders, the update
 * section, links and settings) into a data root through a DataRootBuilder. writeDemo runs a Demo.
 * It reads every row, groups them per table into code trees, reads the page and media texts and
 * checks them against the records. It then writes record pages, pictures, videos, source folders,
 * the update section, fixed pages and link databases, each step adding columns to the in-memory
 * Rows. Only after all of these are the rows inserted, so every column set along the way reaches
 * the content database. Any problem throws store::Error naming the file, and the line where one is
 * known.
 */
#include "databuilder/democontent.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>

#include "databuilder/databuilder.h"
#include "databuilder/demoprefs.h"
#include "databuilder/pagehtml.h"
#include "databuilder/pagesource.h"
#include "databuilder/pagestore.h"
#include "links/linkdb.h"
#include "links/notes.h"
#include "links/recordtables.h"
#include "mediamaker/paint.h"
#include "mediamaker/pictures.h"
#include "mediamaker/video.h"
#include "store/locator.h"
#include "store/note.h"
#include "store/paths.h"

namespace databuilder {

using store::locator::TableLocator;

namespace {

[[noreturn]] void fail(const QString& file, const QString& why) { throw store::Error(file, why); }

[[noreturn]] void failAt(const PageSource& s, const QString& why) {
  // Adds a "line N" prefix, using the line number stored in the PageSource.
  throw store::Error(s.file, QStringLiteral("第 %1 行：%2").arg(s.line).arg(why));
}

// The records of one table as a tree by code: a record's parent is the
// longest shorter code of the table that it begins with, four characters
// at a time.
class Tree {
 public:
  // rows_ is keyed by code, so a second row with the same code replaces the first. Children lists
  // come out in code order because rows_ is sorted. The Tree stores raw Row pointers, so the rows
  // it was built from must not move while it is used.
  explicit Tree(const std::vector<Row*>& rows = {}) {
    for (Row* r : rows) rows_[r->code] = r;
    for (const auto& [code, row] : rows_) {
      const QString p = parentOf(code);
      if (!p.isEmpty()) children_[p].push_back({code, row->name});
    }
  }
  const std::map<QString, Row*>& rows() const { return rows_; }
  QString parentOf(const QString& code) const {
    // Drops four characters at a time but never goes below eight. For "AAAA000100020003", it
    // returns "AAAA00010002" if that record exists, otherwise "AAAA0001". Codes of eight
    // characters or fewer have no parent, and so does a 10-character code, because the first
    // candidate would have only 6 characters.
    for (qsizetype n = code.size() - 4; n >= 8; n -= 4)
      if (rows_.count(code.left(n))) return code.left(n);
    return {};
  }
  const std::vector<Entry>& children(const QString& code) const {
    // A code that has no children, or is not in the tree, gets a shared empty list.
    static const std::vector<Entry> none;
    const auto it = children_.find(code);
    return it == children_.end() ? none : it->second;
  }
  bool isLeaf(const QString& code) const { return children(code).empty(); }
  QString name(const QString& code) const {
    const auto it = rows_.find(code);
    return it == rows_.end() ? QString() : it->second->name;
  }
  // The leaves below a record, in code order.
  std::vector<QString> leavesBelow(const QString& code) const {
    // Depth-first, in code order. A code that is itself a leaf yields an empty list, not itself.
    std::vector<QString> out;
    for (const Entry& e : children(code)) {
      if (isLeaf(e.code))
        out.push_back(e.code);
      else
        for (const QString& l : leavesBelow(e.code)) out.push_back(l);
    }
    return out;
  }

 private:
  std::map<QString, Row*> rows_;
  std::map<QString, std::vector<Entry>> children_;
};

// Where a record belongs: the caption of its section, the titles above it
// and the section's records for the page's table of contents.
struct Placement {
  // A course section is named after its 8-character root, while a library section is named by its
  // caption.
  QString section;
  QStringList trail;
  // The records that share this record's parent, including the record itself.
  std::vector<Entry> siblings;
  // Every record of the section, listed for the table of contents.
  std::vector<Entry> contents;
};

// A course table (its sections are its 8-character roots) or a library table
// (the whole table is one section, captioned by its page file).
Placement place(const Tree& tree, const QString& code, bool course, const QString& libraryCaption) {
  Placement p;
  // For a course the 8-character root is the section, so the trail starts at 12 characters. A
  // library's trail starts at 8, so its roots appear in the trail. Prefixes that are not records
  // are skipped.
  const QString root = code.left(8);
  p.section = course ? tree.name(root) : libraryCaption;
  for (qsizetype n = course ? 12 : 8; n < code.size(); n += 4)
    if (tree.rows().count(code.left(n))) p.trail << tree.name(code.left(n));
  const QString parent = tree.parentOf(code);
  if (!parent.isEmpty()) {
    p.siblings = tree.children(parent);
  } else if (!course) {
    for (const auto& [c, row] : tree.rows())
      if (c.size() == code.size() && tree.parentOf(c).isEmpty()) p.siblings.push_back({c, row->name});
  }
  // A course lists only the records under the same root; a library lists the whole table.
  for (const auto& [c, row] : tree.rows())
    if (!course || c.startsWith(root)) p.contents.push_back({c, row->name});
  return p;
}

QString kindOf(const Tree& tree, const std::map<QString, PageSource>& sources, const Entry& e) {
  const std::vector<Entry>& kids = tree.children(e.code);
  // A group is labelled with its child count. A leaf without a page text counts as a plain
  // reading, and a leaf with one gets a code label and, if it has questions, the number of
  // exercises.
  if (!kids.empty()) return QStringLiteral("章节（%1 项）").arg(kids.size());
  const auto it = sources.find(e.code);
  if (it == sources.end()) return QStringLiteral("阅读");
  QStringList parts;
  parts << (it->second.hasCode() ? QStringLiteral("讲解与示例") : QStringLiteral("阅读"));
  if (const auto n = it->second.blocksOf(Block::Kind::Question).size()) parts << QStringLiteral("练习 %1 题").arg(n);
  return parts.join(QStringLiteral("，"));
}

QString summaryOf(const Tree& tree, const std::map<QString, PageSource>& sources, const Entry& e) {
  const auto it = sources.find(e.code);
  // The page's own summary comes first. Failing that, a group lists the names of its children; a
  // leaf with no summary gets an empty string.
  if (it != sources.end() && !it->second.summary().isEmpty()) return it->second.summary();
  const std::vector<Entry>& kids = tree.children(e.code);
  if (kids.empty()) return {};
  QStringList names;
  for (const Entry& k : kids) names << k.name;
  return QStringLiteral("包括 %1 项：%2。").arg(kids.size()).arg(names.join(QStringLiteral("、")));
}


QMap<QString, QString> mediaColumns(const store::locator::MediaFile& f, const QString& code) {
  // The hash of the code is passed to encodeMedia as a number. A file name that encodeMedia
  // rejects stops the build with an error naming the file and the record.
  const auto c = store::locator::encodeMedia(f, uint(qHash(code)));
  if (!c) fail(f.rel(), QStringLiteral("记录 %1 的文件名不合定位规则").arg(code));
  return {{QStringLiteral("eee"), c->eee}, {QStringLiteral("ggg"), c->ggg}};
}

void savePicture(const QImage& img, const QString& path) {
  QString error;
  if (!mediamaker::savePicture(img, path, &error)) fail(path, error);
}

QStringList readUtf8Lines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) fail(path, f.errorString());
  // A final newline leaves an empty last line, which callers skip together with the other blank
  // lines.
  QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  for (QString& l : lines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  return lines;
}

void copyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
    QDir().mkpath(QFileInfo(target).absolutePath());
    // The old file is removed first because QFile::copy fails when the target already exists.
    QFile::remove(target);
    if (!QFile::copy(source, target)) fail(target, QStringLiteral("无法复制 %1").arg(source));
  }
}

void writeUtf8(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // Opening WriteOnly truncates any existing file. The text is written as UTF-8 without a byte
  // order mark.
  if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) fail(path, f.errorString());
}

// A file name made from a title: characters a file name cannot hold go.
QString fileNameOf(const QString& title) {
  QString out;
  // "A / B:C" becomes "A _ B_C", and simplified() followed by replacing spaces then gives
  // "A___B_C".
  for (QChar c : title) out += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) ? QChar('_') : c;
  return out.simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
}

class Demo {
 public:
  Demo(DataRootBuilder& b, QString dir) : b_(b), dir_(std::move(dir)) {}

  DemoSummary run() {
    QString why;
    // Stops before anything is written when the picture fonts are missing.
    if (!mediamaker::fontsAvailable(&why)) fail(dir_, why);
    // The generated folders are emptied first, so a file left over from an earlier run cannot
    // survive into this one.
    for (const QString& f : {kRecordPageFolder, kPictureFolder, kVideoFolder, kSourceFolder, kUpdateFolder})
      QDir(b_.dataPath(f)).removeRecursively();
    rows_ = readTsvFolder(dir_ + QStringLiteral("/content"));
    // byTable_ and the trees point into rows_, and rows_ is never resized after this point, so
    // those pointers stay valid until run() returns.
    for (Row& r : rows_) byTable_[r.table].push_back(&r);
    for (const auto& [table, rows] : byTable_) trees_.emplace(table, Tree(rows));
    pages_ = readPageFolder(dir_ + QStringLiteral("/pages"));
    media_ = readPageFolder(dir_ + QStringLiteral("/media"));
    checkSources();

    for (const TableLocator& t : store::locator::pageTables()) writePages(t);
    writePictures();
    writeVideos();
    writeSourceFolders();
    writeUpdateSection();
    writeFixedPages();
    writeLinks();
    // Rows are inserted only after every write step has filled in their columns: mark, page and
    // media columns, links, keywords and notes.
    for (const Row& r : rows_) b_.addRow(r);
    sum_.records = int(rows_.size());
    sum_.settingsFiles = b_.loadSettingsFolder(dir_ + QStringLiteral("/settings"));
    // The daily tip's pictures, the usage guide's program and the start-up
    // action that shows the tip (after the settings folder, whose files they
    // replace).
    sum_.settingsFiles += writePreferencesDemo(b_);
    return sum_;
  }

 private:
  const Tree& tree(const QString& table) const {
    // An unknown table gets a shared empty tree, so callers simply iterate over nothing.
    static const Tree empty;
    const auto it = trees_.find(table);
    return it == trees_.end() ? empty : it->second;
  }
  Row* row(const QString& table, const QString& code) const {
    const auto& r = tree(table).rows();
    const auto it = r.find(code);
    return it == r.end() ? nullptr : it->second;
  }

  // Every text belongs to a record, every leaf that needs text has it.
  void checkSources() {
    for (const auto& [code, src] : pages_.entries) {
      // A page text's code must point, through forCode, to a table that holds that record.
      const TableLocator* t = store::locator::forCode(code);
      if (!t || !row(t->table, code)) failAt(src, QStringLiteral("没有编号为 %1 的页面记录").arg(code));
    }
    for (const auto& [code, src] : media_.entries) {
      // Media codes that begin with "220131" belong to jmzx, and all others to spzx.
      const QString table = code.startsWith(QLatin1String("220131")) ? QStringLiteral("jmzx") : QStringLiteral("spzx");
      if (!row(table, code)) failAt(src, QStringLiteral("没有编号为 %1 的图片或视频记录").arg(code));
    }
    // Every leaf of every page table must have a page text. Groups may go without one.
    for (const TableLocator& t : store::locator::pageTables())
      for (const auto& [code, r] : tree(t.table).rows())
        if (tree(t.table).isLeaf(code) && !pages_.entries.count(code))
          fail(dir_ + QStringLiteral("/pages/%1.txt").arg(t.table), QStringLiteral("记录 %1（%2）还没有页面内容").arg(code, r->name));
  }

  // A link column from a directive: a record of the linked table, or "no".
  void link(Row& r, const PageSource& src, const QString& key, const QString& column, const QString& table, int& count) {
    if (!src.has(key)) return;
    const QString v = src.directive(key);
    // "no" is counted as cleared but is still written into the column. Any other value must be a
    // record of the linked table.
    if (v == QLatin1String("no")) {
      ++sum_.clearedLinks;
    } else if (!row(table, v)) {
      failAt(src, QStringLiteral("@%1 %2：%3 表中没有这条记录").arg(key, v, table));
    } else {
      ++count;
    }
    r.extra.insert(column, v);
  }

  void writePages(const TableLocator& t) {
    const Tree& tr = tree(t.table);
    // study and cjxt are courses. Every other page table is a library, which needs an @section
    // caption unless it has no rows.
    const bool course = t.table == QLatin1String("study") || t.table == QLatin1String("cjxt");
    const QString caption = pages_.fileDirectives[t.table].value(QStringLiteral("section"));
    if (!course && caption.isEmpty() && !tr.rows().empty())
      fail(dir_ + QStringLiteral("/pages/%1.txt").arg(t.table), QStringLiteral("缺少 @section（栏目名称）"));
    const bool recordPages = recordPageTables().contains(t.table);
    for (const auto& [code, rowPtr] : tr.rows()) {
      Row& r = *rowPtr;
      const auto srcIt = pages_.entries.find(code);
      const PageSource* src = srcIt == pages_.entries.end() ? nullptr : &srcIt->second;
      const Placement p = place(tr, code, course, caption);
      PageContext c;
      c.code = code;
      c.title = r.name;
      c.section = p.section;
      c.trail = p.trail;
      c.children = tr.children(code);
      c.siblings = p.siblings;
      c.contents = p.contents;
      c.source = src;
      // Both lambdas capture tr and pages_ by reference, so they are valid only while this loop
      // iteration renders the page.
      c.summaryOf = [&](const Entry& e) { return summaryOf(tr, pages_.entries, e); };
      c.kindOf = [&](const Entry& e) { return kindOf(tr, pages_.entries, e); };
      if (src && src->has(QStringLiteral("figure"))) {
        // Figures are refused on leaves of record-page tables. Their figure folder is reserved
        // under the stored page's name plus ".files".
        if (recordPages && tr.isLeaf(code)) failAt(*src, QStringLiteral("有记录页面的记录不能带图示（@figure）"));
        c.figureFolder = b_.pages().reservePageName(t, code) + QStringLiteral(".files");
        const QStringList figures = src->directives.values(QStringLiteral("figure"));
        for (int i = int(figures.size()) - 1, n = 1; i >= 0; --i, ++n) {  // QMultiMap gives the last one first
          // "Title|step one|step two" gives a picture titled "Title" with two steps. Pictures are
          // numbered image001.png upward in the order the directives appear in the file.
          const QStringList parts = figures[i].split(QLatin1Char('|'));
          if (parts.size() < 3) failAt(*src, QStringLiteral("@figure 要有标题和至少两个步骤，用 | 分开"));
          const QString file = QStringLiteral("image%1.png").arg(n, 3, 10, QLatin1Char('0'));
          c.figures.emplace_back(file, parts.first());
          savePicture(mediamaker::drawSteps(parts.first(), parts.mid(1), QColor(47, 93, 149)),
                      b_.dataPath(t.pageFolder + QLatin1Char('/') + c.figureFolder + QLatin1Char('/') + file));
        }
      }
      const QStringList lines = renderPage(c);
      // The full-text search reads mark: it holds the text the reader sees
      // (the source records' mark, their folder, is set with the folders).
      r.extra.insert(QStringLiteral("mark"), pageText(lines));
      // Only leaves of record-page tables also get a page file of their own, named by code, in the
      // record page folder.
      if (recordPages && tr.isLeaf(code)) {
        b_.writeDataFile(kRecordPageFolder + QLatin1Char('/') + code + QStringLiteral(".htm"), lines);
        ++sum_.recordPages;
      }
      const QMap<QString, QString> columns = b_.pages().storePage(t, code, lines);
      // Columns from storePage replace any extra values of the same name.
      for (auto it = columns.begin(); it != columns.end(); ++it) r.extra.insert(it.key(), it.value());
      ++sum_.storedPages;
      if (src && src->hasCode()) ++sum_.pagesWithCode;
      if (src) {
        link(r, *src, QStringLiteral("source"), QStringLiteral("link1"), QStringLiteral("ymzx"), sum_.sourceLinks);
        link(r, *src, QStringLiteral("video"), QStringLiteral("link2"), QStringLiteral("spzx"), sum_.videoLinks);
      }
    }
  }

  mediamaker::InterfaceSpec interfaceSpec(const PageSource& src, const QString& title) const {
    mediamaker::InterfaceSpec s;
    s.screen = src.directive(QStringLiteral("screen"));
    // An unknown @screen value stops the build, with a message listing the valid names.
    if (!mediamaker::isScreen(s.screen))
      failAt(src, QStringLiteral("@screen 应是 %1 之一").arg(mediamaker::screens().join(QStringLiteral("、"))));
    s.title = title;
    s.site = src.has(QStringLiteral("site")) ? src.directive(QStringLiteral("site")) : QStringLiteral("示例网站");
    // A missing or unreadable accent keeps the spec's default colour. @dark counts only by being
    // present; its value is ignored.
    s.accent = mediamaker::colour(src.directive(QStringLiteral("accent")), s.accent);
    s.dark = src.has(QStringLiteral("dark"));
    s.variant = src.directive(QStringLiteral("variant"));
    for (const Block* b : src.blocksOf(Block::Kind::Item)) s.items << b->text();
    return s;
  }

  // The show part of a picture record: its HTML and CSS blocks.
  ShowPart showPart(const PageSource& src, const QString& title) const {
    ShowPart part;
    part.title = title;
    // Only html and css blocks are collected, and several blocks of the same kind are appended in
    // order.
    for (const Block* b : src.blocksOf(Block::Kind::Code)) {
      if (b->lang == QLatin1String("html")) part.html << b->lines;
      if (b->lang == QLatin1String("css")) part.css << b->lines;
    }
    return part;
  }

  void writePictures() {
    const Tree& tr = tree(QStringLiteral("jmzx"));
    QSet<QString> used;
    std::map<QString, QImage> drawn;
    std::map<QString, ShowPart> shows;
    std::map<QString, QColor> accents;
    auto write = [&](const QString& code, const QImage& img, const QString& extension, const QStringList& show) {
      // used is shared by every picture of this table and is handed to twelveDigits on each call.
      // row() cannot return null here, because every code comes from the jmzx tree.
      const store::locator::MediaFile f{kPictureFolder, twelveDigits(code + QStringLiteral("/picture"), used), extension};
      savePicture(img, b_.dataPath(f.rel()));
      Row& r = *row(QStringLiteral("jmzx"), code);
      const QMap<QString, QString> columns = mediaColumns(f, code);
      for (auto it = columns.begin(); it != columns.end(); ++it) r.extra.insert(it.key(), it.value());
      ++sum_.pictures;
      if (!show.isEmpty()) {
        // The page of the same name beside the picture.
        b_.writeDataFile(f.folder + QLatin1Char('/') + f.name + QStringLiteral(".htm"), show);
        ++sum_.showPages;
      }
    };
    // Leaves first: groups show their leaves.
    for (const auto& [code, r] : tr.rows()) {
      if (!tr.isLeaf(code)) continue;
      const auto it = media_.entries.find(code);
      if (it == media_.entries.end()) fail(dir_ + QStringLiteral("/media/jmzx.txt"), QStringLiteral("图片 %1（%2）还没有说明").arg(code, r->name));
      const PageSource& src = it->second;
      const mediamaker::InterfaceSpec spec = interfaceSpec(src, r->name);
      drawn[code] = mediamaker::drawInterface(spec);
      accents[code] = spec.accent;
      QStringList show;
      const ShowPart part = showPart(src, r->name);
      // A show page is written only when the text has an html block; its paragraphs come from the
      // text's paragraph blocks.
      if (!part.html.isEmpty()) {
        shows[code] = part;
        QStringList paragraphs;
        for (const Block* b : src.blocksOf(Block::Kind::Paragraph)) paragraphs << b->text();
        show = renderShowPage(r->name, paragraphs, {part});
      }
      // Leaf pictures are saved as jpg and group sheets as png.
      write(code, drawn[code], QStringLiteral("jpg"), show);
    }
    for (const auto& [code, r] : tr.rows()) {
      if (tr.isLeaf(code)) continue;
      std::vector<std::pair<QString, QImage>> pictures;
      std::vector<ShowPart> parts;
      const std::vector<QString> leaves = tr.leavesBelow(code);
      for (const QString& l : leaves) {
        // A sheet shows at most nine leaf pictures, taken in leavesBelow order. The show page
        // still includes every leaf that has html.
        if (pictures.size() < 9) pictures.emplace_back(tr.name(l), drawn[l]);
        if (shows.count(l)) parts.push_back(shows[l]);
      }
      // The accent of the first leaf, or the default blue when the group has no leaves.
      const QColor accent = leaves.empty() ? QColor(52, 120, 196) : accents[leaves.front()];
      const QImage sheet = mediamaker::drawSheet(r->name, QStringLiteral("共 %1 幅界面图片").arg(leaves.size()), pictures, accent);
      QStringList show;
      if (!parts.empty())
        show = renderShowPage(r->name, {QStringLiteral("本组共有 %1 种样式，下面逐一列出，可直接复制其中的 HTML 与 CSS 代码。").arg(parts.size())},
                              parts);
      write(code, sheet, QStringLiteral("png"), show);
    }
  }

  void writeVideos() {
    const Tree& tr = tree(QStringLiteral("spzx"));
    QSet<QString> used;
    std::vector<mediamaker::VideoJob> jobs;
    // Every spzx record gets a video. A leaf must have a media text; a group may have one.
    for (const auto& [code, r] : tr.rows()) {
      mediamaker::VideoScript s;
      s.title = r->name;
      const auto it = media_.entries.find(code);
      if (it != media_.entries.end()) {
        const PageSource& src = it->second;
        s.subtitle = src.summary();
        s.accent = mediamaker::colour(src.directive(QStringLiteral("accent")), s.accent);
        for (const Block* b : src.blocksOf(Block::Kind::Code)) s.lines << b->lines;
      } else if (tr.isLeaf(code)) {
        fail(dir_ + QStringLiteral("/media/spzx.txt"), QStringLiteral("视频 %1（%2）还没有说明").arg(code, r->name));
      }
      // Applies whenever no code lines were found, so a leaf whose text has no code blocks also
      // lands here, with no children to list.
      if (s.lines.isEmpty()) {  // a group: its parts, one a line
        int n = 0;
        for (const Entry& e : tr.children(code)) s.lines << QStringLiteral("%1. %2").arg(++n).arg(e.name);
      }
      if (s.subtitle.isEmpty()) s.subtitle = QStringLiteral("PHP Lumtrace 视频教程");
      const store::locator::MediaFile f{kVideoFolder, twelveDigits(code + QStringLiteral("/video"), used), QStringLiteral("ogv")};
      // Videos are encoded all at once after the loop. Their columns are already set on the rows
      // before encoding starts.
      jobs.push_back({b_.dataPath(f.rel()), s});
      const QMap<QString, QString> columns = mediaColumns(f, code);
      for (auto c = columns.begin(); c != columns.end(); ++c) r->extra.insert(c.key(), c.value());
    }
    const QStringList errors = mediamaker::encodeVideos(jobs);
    // The errors of all failed videos are reported together in one message.
    if (!errors.isEmpty()) fail(b_.dataPath(kVideoFolder), errors.join(QLatin1Char('\n')));
    sum_.videos = int(jobs.size());
  }

  // The course code of a companion folder: one file per page with PHP code.
  void writeCompanion(const QString& target, const QString& courseRoot) {
    const Tree& tr = tree(QStringLiteral("study"));
    // The course root must be a study record. Leaves without a page text or without php blocks are
    // skipped and take no number.
    if (!tr.rows().count(courseRoot)) fail(dir_ + QStringLiteral("/source/companions.tsv"), QStringLiteral("没有课程 %1").arg(courseRoot));
    QStringList index = {QStringLiteral("《%1》配套代码").arg(tr.name(courseRoot)), QString(),
                         QStringLiteral("每个文件对应课程中的一节，文件名前的序号与课程目录一致。"),
                         QStringLiteral("在命令行中执行 php 文件名.php 即可运行。"), QString()};
    int n = 0;
    for (const auto& [code, r] : tr.rows()) {
      if (!code.startsWith(courseRoot) || !tr.isLeaf(code)) continue;
      const auto it = pages_.entries.find(code);
      if (it == pages_.entries.end()) continue;
      QStringList php;
      for (const Block* b : it->second.blocksOf(Block::Kind::Code))
        if (b->lang == QLatin1String("php")) php << b->lines << QString();
      if (php.isEmpty()) continue;
      // Numbers only the files actually written. The second one might be "02_<name>.php".
      const QString name = QStringLiteral("%1_%2.php").arg(++n, 2, 10, QLatin1Char('0')).arg(fileNameOf(r->name));
      if (!php.first().startsWith(QLatin1String("<?php"))) php.prepend(QStringLiteral("<?php"));
      // Inserted after the "<?php" line, which is added when the first line of the code lacks it.
      php.insert(1, QStringLiteral("// %1（%2）").arg(r->name, code));
      writeUtf8(target + QLatin1Char('/') + name, php.join(QLatin1Char('\n')));
      index << QStringLiteral("%1　%2").arg(name, r->name);
    }
    writeUtf8(target + QStringLiteral("/说明.txt"), index.join(QLatin1Char('\n')) + QLatin1Char('\n'));
  }

  void writeSourceFolders() {
    const Tree& tr = tree(QStringLiteral("ymzx"));
    std::map<QString, QString> companions;
    const QString companionFile = dir_ + QStringLiteral("/source/companions.tsv");
    if (QFileInfo::exists(companionFile))
      for (const QString& l : readUtf8Lines(companionFile)) {
        if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
        // Each line is a ymzx code, a tab and a study course root. A later line with the same code
        // replaces an earlier one.
        companions[l.section(QLatin1Char('\t'), 0, 0)] = l.section(QLatin1Char('\t'), 1, 1).trimmed();
      }
    // Leaves from their folders, groups from their children (deepest first).
    std::vector<QString> codes;
    for (const auto& [code, r] : tr.rows()) codes.push_back(code);
    // Longest codes first, with map order kept within each length. A group's children are
    // therefore written before the group copies them.
    std::stable_sort(codes.begin(), codes.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& code : codes) {
      const QString target = b_.dataPath(kSourceFolder + QLatin1Char('/') + code);
      const QString own = dir_ + QStringLiteral("/source/") + code;
      if (tr.isLeaf(code)) {
        if (companions.count(code))
          writeCompanion(target, companions[code]);
        else if (QFileInfo(own).isDir())
          copyTree(own, target);
        else
          fail(own, QStringLiteral("源码记录 %1（%2）没有源码文件夹").arg(code, tr.name(code)));
      } else {
        QStringList index = {QStringLiteral("《%1》目录").arg(tr.name(code)), QString()};
        for (const Entry& e : tr.children(code)) {
          // A group holds copies of its children's finished folders, each under the child's name
          // as a file name.
          copyTree(b_.dataPath(kSourceFolder + QLatin1Char('/') + e.code), target + QLatin1Char('/') + fileNameOf(e.name));
          index << QStringLiteral("%1/").arg(fileNameOf(e.name));
        }
        writeUtf8(target + QStringLiteral("/目录说明.txt"), index.join(QLatin1Char('\n')) + QLatin1Char('\n'));
      }
      Row& r = *row(QStringLiteral("ymzx"), code);
      // The mark of a source record is its folder, relative to the data folder. It replaces the
      // page text that writePages stored earlier.
      r.extra.insert(QStringLiteral("mark"), kSourceFolder + QLatin1Char('/') + code);
      ++sum_.sourceFolders;
    }
  }

  void writeUpdateSection() {
    const PageFolder update = readPageFolder(dir_ + QStringLiteral("/update"));
    std::vector<Row> rows;
    for (const auto& [code, src] : update.entries) {
      if (!code.startsWith(QLatin1String("901110"))) failAt(src, QStringLiteral("升级专区的编号以 901110 开头"));
      if (src.title.isEmpty()) failAt(src, QStringLiteral("升级专区的页面要在编号后写标题"));
      // These rows have no table and are only used to build the update tree; they are never added
      // to the database. rows is complete before its addresses are taken below.
      rows.push_back({QString(), code, src.title, {}});
    }
    std::vector<Row*> pointers;
    for (Row& r : rows) pointers.push_back(&r);
    const Tree tr(pointers);
    const QString caption = QStringLiteral("升级专区");
    for (const auto& [code, src] : update.entries) {
      const Placement p = place(tr, code, false, caption);
      PageContext c;
      c.code = code;
      c.title = src.title;
      c.section = caption;
      c.trail = p.trail;
      c.children = tr.children(code);
      c.siblings = p.siblings;
      c.contents = p.contents;
      c.source = &src;
      c.summaryOf = [&](const Entry& e) { return summaryOf(tr, update.entries, e); };
      c.kindOf = [&](const Entry& e) { return kindOf(tr, update.entries, e); };
      b_.writeDataFile(kUpdateFolder + QLatin1Char('/') + code + QStringLiteral(".htm"), renderPage(c));
      ++sum_.updateFiles;
      // @screen adds a picture named after the code, next to the page.
      if (src.has(QStringLiteral("screen"))) {
        savePicture(mediamaker::drawInterface(interfaceSpec(src, src.title)),
                    b_.dataPath(kUpdateFolder + QLatin1Char('/') + code + QStringLiteral(".jpg")));
        ++sum_.updateFiles;
      }
      if (src.has(QStringLiteral("program"))) {
        QStringList script;
        for (const Block* b : src.blocksOf(Block::Kind::Code))
          if (b->lang == QLatin1String("sh")) script = b->lines;
        if (script.isEmpty() || !script.first().startsWith(QLatin1String("#!")))
          failAt(src, QStringLiteral("@program 的页面要有一段以 #! 开头的 sh 代码"));
        const QString path = b_.dataPath(kUpdateFolder + QLatin1Char('/') + code + QStringLiteral(".exe"));
        writeUtf8(path, script.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Adds execute permission for owner, group and others on top of the existing permissions.
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        ++sum_.updateFiles;
      }
    }
  }

  // The rows of a demo/links/*.tsv file after its header (which must be
  // header), each with its line number; none when the file is missing.
  struct TsvLine {
    int line;
    QStringList cells;
  };
  std::vector<TsvLine> readLinksFile(const QString& name, const QStringList& header) const {
    const QString path = dir_ + QStringLiteral("/links/") + name;
    std::vector<TsvLine> out;
    if (!QFileInfo::exists(path)) return out;
    bool headerSeen = false;
    int n = 0;
    for (const QString& l : readUtf8Lines(path)) {
      // n counts every line, skipped ones included, so error messages give the line number in the
      // file itself.
      ++n;
      if (l.trimmed().isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
      const QStringList cells = l.split(QLatin1Char('\t'));
      if (!headerSeen) {
        // The first line that is neither blank nor a comment must match the header exactly, cell
        // for cell.
        if (cells != header) fail(path, QStringLiteral("第 %1 行：表头应是 %2").arg(n).arg(header.join(QLatin1Char(' '))));
        headerSeen = true;
        continue;
      }
      // Each later line needs exactly the header's number of cells, and none of them may be empty.
      if (cells.size() != header.size() || cells.contains(QString()))
        fail(path, QStringLiteral("第 %1 行：应有 %2 栏，且都不为空").arg(n).arg(header.size()));
      out.push_back({n, cells});
    }
    return out;
  }

  Row* recordOf(const QString& file, const TsvLine& l, const QString& code) {
    // A linear search across every table's rows that returns the first match. fail() never
    // returns, so control cannot reach the end of the function.
    for (Row& r : rows_)
      if (r.code == code) return &r;
    fail(dir_ + QStringLiteral("/links/") + file, QStringLiteral("第 %1 行：没有编号为 %2 的记录").arg(l.line).arg(code));
  }

  // The keyword-link databases made anew from demo/links, the records'
  // keywords, the stored favourites (into a new favourites file only) and
  // the notes.
  void writeLinks() {
    // Without a links folder nothing happens here, and writeOtherDatabases is not called either.
    if (!QFileInfo(dir_ + QStringLiteral("/links")).isDir()) return;
    b_.writeLinkDatabases();
    const std::pair<const char*, const char*> dbs[] = {
        {"technology.tsv", "jbmc"},
        {"instance.tsv", "jbnr"},
    };
    for (const auto& [file, column] : dbs) {
      const bool technology = QLatin1String(column) == QLatin1String("jbmc");
      // Both link databases have already been rebuilt empty, so these inserts start from nothing.
      auto db = b_.openData(links::linkDbRel(technology ? links::LinkDb::Technology : links::LinkDb::Instance));
      store::Database::Transaction t(*db);
      for (const TsvLine& l : readLinksFile(QLatin1String(file), {QStringLiteral("link"), QStringLiteral("xxbh")})) {
        const QString keyword = l.cells[0].trimmed();
        Row& r = *recordOf(QLatin1String(file), l, l.cells[1]);
        // The keyword chooses the table through links::linkTable. The record's name goes into both
        // name and setx.
        db->run(QStringLiteral("insert into %1 (link, name, xxbh, setx) values (?, ?, ?, ?)").arg(links::linkTable(keyword)),
                keyword, r.name, r.code, r.name);
        // Only a record's first keyword fills jbmc or jbnr, and it fills it only if a value is not
        // already there.
        if (!r.extra.contains(QLatin1String(column))) {
          r.extra.insert(QLatin1String(column), keyword);
          ++sum_.keywordRecords;
        }
        ++(technology ? sum_.technologyLinks : sum_.instanceLinks);
      }
      t.commit();
    }

    const QString favouritesRel = QStringLiteral("5678909090/109089090991.htm");
    b_.writeOtherDatabases();
    // The favourites file is read, and its header checked, even when its rows end up unused.
    const auto favourites = readLinksFile(QStringLiteral("favourites.tsv"), {QStringLiteral("cellname"), QStringLiteral("xxbh")});
    // Favourites go only into a file that writeOtherDatabases has just created, so an existing
    // favourites file with the user's rows is left untouched.
    if (b_.madeNow(favouritesRel)) {
      auto db = b_.openData(favouritesRel);
      store::Database::Transaction t(*db);
      for (const TsvLine& l : favourites) {
        const Row& r = *recordOf(QStringLiteral("favourites.tsv"), l, l.cells[1]);
        // Only records whose code maps to a record table can be favourited.
        if (links::recordTable(r.code).isEmpty())
          fail(dir_ + QStringLiteral("/links/favourites.tsv"), QStringLiteral("第 %1 行：这条记录不能收藏").arg(l.line));
        db->run(QStringLiteral("insert into cellection (name, xxbh, cellname) values (?, ?, ?)"), r.name, r.code, l.cells[0]);
        ++sum_.favourites;
      }
      t.commit();
    }

    for (const TsvLine& l : readLinksFile(QStringLiteral("notes.tsv"), {QStringLiteral("xxbh"), QStringLiteral("note")})) {
      Row& r = *recordOf(QStringLiteral("notes.tsv"), l, l.cells[0]);
      // A literal backslash-n in the TSV becomes a line break before noteText runs. The length
      // limits are checked on the result.
      const QString text = links::noteText(QString(l.cells[1]).replace(QStringLiteral("\\n"), QStringLiteral("\n")));
      if (links::recordTable(r.code).isEmpty() || text.size() < links::kNoteMinLength || text.size() > links::kNoteMaxLength)
        fail(dir_ + QStringLiteral("/links/notes.tsv"),
             QStringLiteral("第 %1 行：心得要写在可加心得的记录上，长 %2 到 %3 个字符")
                 .arg(l.line)
                 .arg(links::kNoteMinLength)
                 .arg(links::kNoteMaxLength));
      // The note is stored encoded in bz.
      r.extra.insert(QStringLiteral("bz"), store::encodeNote(text, r.code));
      ++sum_.notes;
    }
  }

  void writeFixedPages() {
    // Three notice pages written to fixed paths, each with a title and one or two lines.
    b_.writeDataFile(kBlankPage, renderNotice(QStringLiteral("PHP Lumtrace"), {QStringLiteral("正在打开页面，请稍候……")}));
    b_.writeDataFile(kTemplatePage,
                     renderNotice(QStringLiteral("PHP Lumtrace 自动浏览"), {QStringLiteral("正在读取下一条记录，请稍候……")}));
    b_.writeDataFile(kReportTemplate, renderNotice(QStringLiteral("PHP Lumtrace 数据智能查询报表"),
                                                   {QStringLiteral("下面是关键字在各资源中心文档里的解释和应用，关键字以红色标出。"),
                                                    QStringLiteral("Taverin科技")}));
  }

  DataRootBuilder& b_;
  QString dir_;
  // The rows of every table, which get their extra columns filled in while run() works through its
  // steps. Tree and byTable_ hold pointers into this vector.
  std::vector<Row> rows_;
  std::map<QString, std::vector<Row*>> byTable_;
  std::map<QString, Tree> trees_;
  PageFolder pages_;
  PageFolder media_;
  DemoSummary sum_;
};

}  // namespace

const QStringList& recordPageTables() {
  // Each leaf of these tables gets its own record page file, and @figure is refused on those
  // leaves.
  static const QStringList t = {"study", "cjxt", "slzx", "mkzx", "xmzx"};
  return t;
}

QStringList DemoSummary::lines() const {
  // One line for each group of counts, in the order the work is done.
  return {
      QStringLiteral("records: %1").arg(records),
      QStringLiteral("record pages: %1, stored pages: %2 (%3 with code)").arg(recordPages).arg(storedPages).arg(pagesWithCode),
      QStringLiteral("pictures: %1 (%2 with a page of live HTML), videos: %3, source folders: %4")
          .arg(pictures)
          .arg(showPages)
          .arg(videos)
          .arg(sourceFolders),
      QStringLiteral("links: %1 to source folders, %2 to videos, %3 cleared (\"no\")").arg(sourceLinks).arg(videoLinks).arg(clearedLinks),
      QStringLiteral("update section files: %1, settings files: %2").arg(updateFiles).arg(settingsFiles),
      QStringLiteral("keyword links: %1 technology, %2 instance (%3 records with a keyword); favourites: %4, notes: %5")
          .arg(technologyLinks)
          .arg(instanceLinks)
          .arg(keywordRecords)
          .arg(favourites)
          .arg(notes),
  };
}

// The demo folder is made absolute first, so the file paths in error messages are absolute too.
DemoSummary writeDemo(DataRootBuilder& b, const QString& demoDir) { return Demo(b, QDir(demoDir).absolutePath()).run(); }

}  // namespace databuilder
