#pragma once
// The text sources of the demo pages (demo/pages, demo/media, demo/update):
// plain UTF-8 files of entries, one per record, in a small markup.
//
//   # a comment (outside code blocks)
//   @section 技术资源库        a file directive, before the first entry
//   == 1026110700010001        an entry: the record code, optionally a title
//   A line of text is a paragraph.
//   ```php                     a code block (php, html, css, js, sql, ini, sh, text)
//   echo "hi";                 … its lines, kept as written
//   ```
//   ```out                     what the code prints
//   - a point to remember ("-  " with two blanks: one level down)
//   ? an exercise
//   > a tip
//   @video 102671010001        a directive of the entry: key, then the value
//
// Blank lines separate nothing and are dropped.
#include <QMap>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace databuilder {

struct Block {
  enum class Kind { Paragraph, Code, Output, Item, Question, Tip };
  Kind kind = Kind::Paragraph;
  QString lang;       // Code: the block's language
  QStringList lines;  // Code, Output: its lines; every other kind: one line
  QString text() const { return lines.join(QLatin1Char('\n')); }
};

struct PageSource {
  QString code;
  QString title;  // from the "==" line; "" when the record's table names it
  std::vector<Block> blocks;
  QMultiMap<QString, QString> directives;
  QString file;   // where it was written, for messages
  int line = 0;

  QString directive(const QString& key) const { return directives.value(key); }
  bool has(const QString& key) const { return directives.contains(key); }
  // The first sentence of the first paragraph ("" without one).
  QString summary() const;
  bool hasCode() const;
  std::vector<const Block*> blocksOf(Block::Kind kind) const;
};

struct PageFile {
  QMap<QString, QString> directives;  // of the file
  std::vector<PageSource> entries;
};

// Reads one source file. Malformed input (text before the first entry, a
// code block left open, an unknown language, an entry without code) throws
// store::Error naming the file and line.
PageFile readPageFile(const QString& path);

// Every *.txt of a folder, by record code; a code written twice throws.
struct PageFolder {
  std::map<QString, PageSource> entries;
  std::map<QString, QMap<QString, QString>> fileDirectives;  // by file name without ".txt"
};
PageFolder readPageFolder(const QString& folder);

// The languages a code block may have.
const QStringList& codeLanguages();

}  // namespace databuilder
