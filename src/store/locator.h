#pragma once
// The locator mapping: how a record's locator columns (eee, fff, ggg, hhh),
// its table and two lines of the table's list files name the four part
// files of its page, the assembled page, and a picture or video file.
// docs/locators.md describes the format. Every user of locators (the record
// openers, the picture library, the export tool, the data-root builder)
// goes through this one module.
//
// Guarantees: every folder that comes out is exactly 10 digits and every
// file name exactly 12 digits (else the record has no page or file); an
// assembled page is named only into the reserved page folders, and a part
// file never lies in one of them.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace store::locator {

// The folder of the list files, under the content root.
inline const QString listFolder = QStringLiteral("5759844597");

// The locator constants of a table with assembled pages.
struct TableLocator {
  QString table;       // "jszx" …
  QString prefix;      // the table prefix of its record codes, "102641" …
  QString listFile1;   // file names in listFolder, with ".htm"
  QString listFile2;
  QChar typeCode;      // one digit; the first digit of every part folder
  QString pageFolder;  // the reserved folder of the table's assembled pages
};

// The eight tables with assembled pages.
const std::vector<TableLocator>& pageTables();
// By table name, or by a record code's first six characters; nullptr for a
// table without list files.
const TableLocator* forTable(const QString& table);
const TableLocator* forCode(const QString& code);

// The reserved page folders; they hold assembled pages (and the ".files"
// folders beside them) and never a part file.
const QStringList& pageFolders();
bool isPageFolder(const QString& folder);

struct Columns {
  QString eee, fff, ggg, hhh;
};

// A part file or assembled page: <content root>/<folder>/<name>.htm.
struct FileName {
  QString folder;  // 10 digits
  QString name;    // 12 digits, without ".htm"
  QString rel() const { return folder + '/' + name + QStringLiteral(".htm"); }
  bool operator==(const FileName&) const = default;
};

struct PageNames {
  std::array<FileName, 4> parts;
  FileName page;
};

// A picture or video file: <content root>/<folder>/<name>.<extension>.
struct MediaFile {
  QString folder;     // 10 digits
  QString name;       // 12 digits
  QString extension;  // 1 to 3 letters
  QString fileName() const { return name + '.' + extension; }
  QString rel() const { return folder + '/' + fileName(); }
  bool operator==(const MediaFile&) const = default;
};

enum class Fault {
  None,
  NoPage,           // empty eee, or an empty first list line: nothing to show, nothing to say
  Damaged,          // the locator gives no valid names: "数据被破坏!!!"
  MissingListFile,  // a list file cannot be read (Result::file names it)
};

template <class T>
struct Result {
  Fault fault = Fault::None;
  T value{};
  QString file;  // the list file, for MissingListFile
  explicit operator bool() const { return fault == Fault::None; }
};

struct LineNumbers {
  int first = 0;   // line of listFile1, from eee
  int second = 0;  // line of listFile2, from ggg
};

// The list lines to read. NoPage for an empty eee; Damaged when eee or ggg
// lacks the digits. A number may be 0 (no such line).
Result<LineNumbers> lineNumbers(const Columns& c);

// The names of the parts and the page from the columns and the two list
// lines (as read: line lineNumbers().first of listFile1 and .second of
// listFile2). NoPage for an empty eee or an empty first line; Damaged for
// anything that does not give valid names.
Result<PageNames> pageNames(const TableLocator& t, const Columns& c, const QString& line1, const QString& line2);

// Reads line n (from 1) of a list file: nothing when the file cannot be
// read, "" past its end.
using LineReader = std::function<std::optional<QString>(const QString& path, int n)>;
std::optional<QString> readListLine(const QString& path, int n);

// The whole lookup: line numbers, the two list lines under
// <contentRoot>/5759844597/, and the names.
Result<PageNames> locatePage(const QString& contentRoot, const TableLocator& t, const Columns& c,
                             const LineReader& read = readListLine);

// The picture or video file of a record (eee and ggg). NoPage for an empty
// eee; Damaged otherwise when no valid name comes out.
Result<MediaFile> mediaFile(const Columns& c);

// <contentRoot>/<rel>, joined safely.
std::optional<QString> contentPath(const QString& contentRoot, const FileName& f);
std::optional<QString> contentPath(const QString& contentRoot, const MediaFile& f);

// The other direction, for the data-root builder: the locator material that
// names the given files. seed varies the filler digits. Nothing when the
// names break a rule of the format (lengths, digits, the table's type code
// and page folder, a part in a page folder, an extension letter the table
// does not have) or a line number is outside 1 to 99999.
struct PageMaterial {
  Columns columns;  // eee, fff, ggg, hhh
  QString line1;    // goes to line `first` of listFile1
  QString line2;    // goes to line `second` of listFile2
};
std::optional<PageMaterial> encodePage(const TableLocator& t, const PageNames& names, LineNumbers lines,
                                       unsigned seed = 1);
std::optional<Columns> encodeMedia(const MediaFile& f, unsigned seed = 1);  // eee and ggg

}  // namespace store::locator
