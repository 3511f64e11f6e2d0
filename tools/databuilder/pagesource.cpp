/*
 * Parses the demo page sources line by line into entries made of typed blocks and directives, and
 * gathers the files of a folder into one map keyed by record code. readPageFile keeps two cursors:
 * the current entry and the open code block. While a block is open, each raw line goes into it
 * unchanged; otherwise each trimmed line is classified by its leading marks. Any malformed input
 * ends the read through fail, which throws store::Error naming the file and the line.
 */
#include "databuilder/pagesource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/database.h"

namespace databuilder {

namespace {

[[noreturn]] void fail(const QString& file, int line, const QString& why) {
  throw store::Error(file, QStringLiteral("第 %1 行：%2").arg(line).arg(why));
}

// A record code is 8 to 32 ASCII digits: "1026110700010001" passes, while "1234567" (too short)
// and "1234567a" fail.
bool isCode(const QString& s) {
  if (s.size() < 8 || s.size() > 32) return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// Built once on first use; "out" is not listed because readPageFile handles it as its own block
// kind.
const QStringList& codeLanguages() {
  static const QStringList l = {"php", "html", "css", "js", "sql", "ini", "sh", "text"};
  return l;
}

// Only the first paragraph counts; later paragraphs are never looked at. Its text is cut just
// after the first ideographic full stop, so "甲。乙。" gives "甲。", and a paragraph without one is
// returned whole.
QString PageSource::summary() const {
  for (const Block& b : blocks) {
    if (b.kind != Block::Kind::Paragraph) continue;
    const QString t = b.text();
    const qsizetype end = t.indexOf(QChar(0x3002));  // 。
    return end < 0 ? t : t.left(end + 1);
  }
  return {};
}

// Output blocks count as code here, so a record holding only printed output still answers true.
bool PageSource::hasCode() const {
  for (const Block& b : blocks)
    if (b.kind == Block::Kind::Code || b.kind == Block::Kind::Output) return true;
  return false;
}

// The pointers point into blocks and stay valid only as long as that vector is not changed.
std::vector<const Block*> PageSource::blocksOf(Block::Kind kind) const {
  std::vector<const Block*> out;
  for (const Block& b : blocks)
    if (b.kind == kind) out.push_back(&b);
  return out;
}

PageFile readPageFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw store::Error(path, f.errorString());
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
  PageFile out;
  PageSource* entry = nullptr;
  Block* code = nullptr;  // the open code block
  int codeStart = 0;
  for (int i = 0; i < lines.size(); ++i) {
    // Line ends are stripped one "\r" at a time, so files with CRLF endings read the same as LF
    // files.
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const int n = i + 1;
    if (code) {
      // Only a line that trims to exactly ``` closes the block, so "```php" inside a block is kept
      // as code; lines are kept untrimmed, keeping indentation.
      if (line.trimmed() == QLatin1String("```"))
        code = nullptr;
      else
        code->lines << line;
      continue;
    }
    const QString t = line.trimmed();
    // Blank and "#" lines are dropped only outside code blocks; inside a block they were already
    // kept above.
    if (t.isEmpty() || t.startsWith(QLatin1Char('#'))) continue;
    if (t.startsWith(QLatin1String("=="))) {
      const QString rest = t.mid(2).trimmed();
      const QString c = rest.section(QLatin1Char(' '), 0, 0);
      if (!isCode(c)) fail(path, n, QStringLiteral("“==” 之后应是记录编号：%1").arg(rest));
      out.entries.push_back(PageSource{});
      entry = &out.entries.back();
      entry->code = c;
      entry->title = rest.section(QLatin1Char(' '), 1).trimmed();
      entry->file = path;
      entry->line = n;
      continue;
    }
    // Before the first entry, a directive goes to the file's QMap, where a repeated key replaces
    // the earlier value; after it, the directive goes to the entry's QMultiMap, which keeps every
    // value of a key.
    if (t.startsWith(QLatin1Char('@'))) {
      const QString key = t.mid(1).section(QLatin1Char(' '), 0, 0);
      const QString value = t.mid(1).section(QLatin1Char(' '), 1).trimmed();
      if (key.isEmpty()) fail(path, n, QStringLiteral("“@” 之后缺少名称"));
      if (entry)
        entry->directives.insert(key, value);
      else
        out.directives.insert(key, value);
      continue;
    }
    if (!entry) fail(path, n, QStringLiteral("第一个“==”之前不能有正文"));
    Block b;
    if (t.startsWith(QLatin1String("```"))) {
      const QString lang = t.mid(3).trimmed();
      if (lang == QLatin1String("out")) {
        b.kind = Block::Kind::Output;
      } else if (codeLanguages().contains(lang)) {
        b.kind = Block::Kind::Code;
        b.lang = lang;
      } else {
        fail(path, n, QStringLiteral("未知的代码语言：%1").arg(lang));
      }
      entry->blocks.push_back(b);
      // The block is pushed before lines are added to it; while it is open, every line goes into
      // it and nothing else is pushed, so this pointer stays valid.
      code = &entry->blocks.back();
      codeStart = n;
      continue;
    }
    // Items keep the text after "- " untrimmed, so "-  x" stores " x", and the extra blank marks
    // the deeper level.
    if (t.startsWith(QLatin1String("- "))) {
      b.kind = Block::Kind::Item;
      b.lines << t.mid(2);  // a further blank marks an entry one level down
    } else if (t.startsWith(QLatin1String("? "))) {
      b.kind = Block::Kind::Question;
      b.lines << t.mid(2).trimmed();
    } else if (t.startsWith(QLatin1String("> "))) {
      b.kind = Block::Kind::Tip;
      b.lines << t.mid(2).trimmed();
    } else {
      b.lines << t;
    }
    entry->blocks.push_back(b);
  }
  // A block still open at end of file is reported at the line of its opening fence.
  if (code) fail(path, codeStart, QStringLiteral("代码块没有结束（缺少 ```）"));
  // Empty code and output blocks are checked only after the whole file is read, and are reported
  // at the line of their entry's "==".
  for (const PageSource& e : out.entries)
    for (const Block& b : e.blocks)
      if ((b.kind == Block::Kind::Code || b.kind == Block::Kind::Output) && b.lines.isEmpty())
        fail(path, e.line, QStringLiteral("记录 %1 有空的代码块").arg(e.code));
  return out;
}

PageFolder readPageFolder(const QString& folder) {
  PageFolder out;
  const QDir dir(folder);
  // Files are read in name order, so a duplicate code is reported at the later file, naming where
  // it was first written.
  for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    PageFile file = readPageFile(dir.filePath(name));
    // The key is the name up to the last dot, so "a.b.txt" is stored as "a.b".
    out.fileDirectives[QFileInfo(name).completeBaseName()] = file.directives;
    for (PageSource& e : file.entries) {
      const auto it = out.entries.find(e.code);
      if (it != out.entries.end())
        fail(e.file, e.line, QStringLiteral("记录 %1 已在 %2 第 %3 行写过").arg(e.code, it->second.file).arg(it->second.line));
      // The code is copied before the entry is moved into the map, so the key does not depend on
      // the moved-from object.
      const QString code = e.code;
      out.entries.emplace(code, std::move(e));
    }
  }
  return out;
}

}  // namespace databuilder
