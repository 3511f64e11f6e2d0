/*
 * Turns the digit columns of a content record into the names of the files holding its page and
 * media, and builds such columns back from names. Fixed character positions pick digits out of
 * each column. For a page, two five-digit line numbers select lines in two list files, each line
 * led by a three-digit check. The lines' nine-digit groups, with tails from another column, give
 * four part files, and a further column names the page file. pageTables ties each table to its
 * prefix, list files, type code and page folder. The encoders fill unused positions with seeded
 * filler digits, so decoding their output yields the given names.
 */
#include "store/locator.h"

#include <initializer_list>

#include "store/paths.h"
#include "store/textfile.h"

namespace store::locator {

namespace {

// Character positions, counted from 1 (docs/locators.md).
using Positions = std::initializer_list<int>;
constexpr Positions kEeeLine = {6, 17, 27, 38, 49};
constexpr Positions kEeeFolder = {2, 5, 9, 14, 20, 23, 30, 36, 41, 46};
constexpr Positions kEeeExtension = {11, 33, 53};
constexpr Positions kGggLine = {4, 15, 26, 37, 48};
constexpr Positions kGggName = {1, 7, 10, 19, 22, 29, 33, 40, 43, 45, 50, 52};
// The last three name digits of each part come from fff at these positions, one set per part.
const std::array<Positions, 4> kFffTails = {Positions{3, 9, 16}, Positions{5, 12, 20}, Positions{1, 14, 22},
                                            Positions{7, 18, 25}};
constexpr Positions kHhhPage = {2, 4, 6, 9, 11, 14, 17, 19, 22, 24, 26, 28};

// How far each text is read.
constexpr int kEeeLength = 53, kGggLength = 52, kFffLength = 25, kHhhLength = 28, kLineLength = 39;
// A list line: the check (line number mod 1000) at 1-3, then four groups of nine.
constexpr int kCheckLength = 3, kGroupLength = 9;
// The largest number the five line positions can carry.
constexpr int kMaxLine = 99999;

// Extension digits to letters.
constexpr char kLetters[] = "pjgnifovmk";

// An empty string is not all digits, so a null pick gives -1 from number.
bool allDigits(const QString& s) {
  if (s.isEmpty()) return false;
  for (QChar c : s)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  return true;
}

// The characters at the positions; a null string when the text is shorter.
QString pick(const QString& s, Positions positions) {
  QString out;
  for (int p : positions) {
    // Positions {2, 4} of "abcd" give "bd". A position past the end gives a null string rather
    // than a partial one.
    if (p > s.size()) return QString();
    out += s[p - 1];
  }
  return out;
}

// A number of all digits, or -1.
int number(const QString& digits) { return allDigits(digits) ? digits.toInt() : -1; }

// Group i starts after the check: i = 2 spans characters 22 to 30, counted from 1.
QString group(const QString& line, int i) { return line.mid(kCheckLength + i * kGroupLength, kGroupLength); }

// The line number modulo 1000, zero-padded to three digits: 12345 gives "345" and 7 gives "007".
QString checkOf(int line) { return QStringLiteral("%1").arg(line % 1000, kCheckLength, 10, QLatin1Char('0')); }

bool validFolder(const QString& f) { return f.size() == 10 && allDigits(f); }
bool validName(const QString& n) { return n.size() == 12 && allDigits(n); }

// Filler digits for the builder: a small deterministic generator.
class Filler {
 public:
  explicit Filler(unsigned seed) : s_(seed * 2654435761u + 0x9e3779b9u) {}
  QString digits(int n) {
    QString out;
    for (int i = 0; i < n; ++i) {
      // One xorshift step per digit, so the same seed always yields the same digits.
      s_ ^= s_ << 13;
      s_ ^= s_ >> 17;
      s_ ^= s_ << 5;
      out += QChar('0' + int(s_ % 10));
    }
    return out;
  }

 private:
  unsigned s_;
};

void place(QString& s, Positions positions, const QString& digits) {
  int i = 0;
  // digits needs at least as many characters as there are positions; each character goes in at its
  // position, counted from 1.
  for (int p : positions) s[p - 1] = digits[i++];
}

template <class T>
Result<T> fault(Fault f) {
  Result<T> r;
  r.fault = f;
  return r;
}

}  // namespace

// Built once on first call; forTable and forCode return pointers into it that stay valid for the
// program's life.
const std::vector<TableLocator>& pageTables() {
  static const std::vector<TableLocator> t = {
      {"study", "102611", "102611575901.htm", "102611575902.htm", '1', "6412908731"},
      {"cjxt", "102631", "102631575901.htm", "102631575902.htm", '2', "6412908732"},
      {"jszx", "102641", "102641575901.htm", "102641575902.htm", '3', "6412908733"},
      {"slzx", "102645", "102645575901.htm", "102645575902.htm", '3', "6412908733"},
      {"xmzx", "102656", "102656575901.htm", "102656575902.htm", '3', "6412908733"},
      {"fazx", "102665", "102665575901.htm", "102665575902.htm", '3', "6412908733"},
      {"mkzx", "102651", "102651575901.htm", "102651575902.htm", '5', "6412908735"},
      {"jqzx", "102661", "102661575901.htm", "102661575902.htm", '6', "6412908736"},
  };
  return t;
}

const TableLocator* forTable(const QString& table) {
  for (const TableLocator& t : pageTables())
    if (t.table == table) return &t;
  return nullptr;
}

// Matches on the first six characters, and the first row with that prefix wins. A code shorter
// than six characters matches no row.
const TableLocator* forCode(const QString& code) {
  const QString prefix = code.left(6);
  for (const TableLocator& t : pageTables())
    if (t.prefix == prefix) return &t;
  return nullptr;
}

const QStringList& pageFolders() {
  // Keeps the first occurrence in table order, so rows sharing a page folder, as four do, give one
  // entry.
  static const QStringList f = [] {
    QStringList l;
    for (const TableLocator& t : pageTables())
      if (!l.contains(t.pageFolder)) l << t.pageFolder;
    return l;
  }();
  return f;
}

bool isPageFolder(const QString& folder) { return pageFolders().contains(folder); }

Result<LineNumbers> lineNumbers(const Columns& c) {
  if (c.eee.isEmpty()) return fault<LineNumbers>(Fault::NoPage);
  // Five characters at fixed positions of eee and of ggg form each line number. A short column or
  // a non-digit gives -1, and so Damaged.
  const int first = number(pick(c.eee, kEeeLine));
  const int second = number(pick(c.ggg, kGggLine));
  if (first < 0 || second < 0) return fault<LineNumbers>(Fault::Damaged);
  Result<LineNumbers> r;
  r.value = {first, second};
  return r;
}

Result<PageNames> pageNames(const TableLocator& t, const Columns& c, const QString& line1, const QString& line2) {
  const Result<LineNumbers> lines = lineNumbers(c);
  if (!lines) return fault<PageNames>(lines.fault);
  // An empty first line means the record has no page.
  if (line1.isEmpty()) return fault<PageNames>(Fault::NoPage);
  const QString l1 = line1.left(kLineLength), l2 = line2.left(kLineLength);
  // Lines are cut to 39 characters (a 3-digit check plus four 9-digit groups). A shorter line,
  // including an empty second line, is Damaged.
  if (l1.size() < kLineLength || l2.size() < kLineLength) return fault<PageNames>(Fault::Damaged);
  // The check guards against a list file whose lines have shifted.
  if (l1.left(kCheckLength) != checkOf(lines.value.first) || l2.left(kCheckLength) != checkOf(lines.value.second))
    return fault<PageNames>(Fault::Damaged);

  Result<PageNames> r;
  for (int i = 0; i < 4; ++i) {
    FileName& part = r.value.parts[i];
    // A part folder is the type code plus a 9-digit group, 10 digits in all, and must not be a
    // page folder. Its name is 9 digits from the second line plus 3 from fff.
    part.folder = t.typeCode + group(l1, i);
    part.name = group(l2, i) + pick(c.fff, kFffTails[i]);
    if (!validFolder(part.folder) || isPageFolder(part.folder) || !validName(part.name))
      return fault<PageNames>(Fault::Damaged);
  }
  // The page file sits in the table's page folder, named by 12 digits picked from hhh.
  r.value.page = {t.pageFolder, pick(c.hhh, kHhhPage)};
  if (!validFolder(r.value.page.folder) || !isPageFolder(r.value.page.folder) || !validName(r.value.page.name))
    return fault<PageNames>(Fault::Damaged);
  return r;
}

std::optional<QString> readListLine(const QString& path, int n) {
  const auto lines = store::readLines(path);
  if (!lines) return std::nullopt;
  // A line past the end, or n below 1, gives an empty string rather than a failure; only an
  // unreadable file gives nothing.
  return (n >= 1 && n <= lines->size()) ? lines->at(n - 1) : QString();
}

Result<PageNames> locatePage(const QString& contentRoot, const TableLocator& t, const Columns& c,
                             const LineReader& read) {
  const Result<LineNumbers> lines = lineNumbers(c);
  if (!lines) return fault<PageNames>(lines.fault);
  QString text[2];
  const QString files[2] = {t.listFile1, t.listFile2};
  const int numbers[2] = {lines.value.first, lines.value.second};
  for (int i = 0; i < 2; ++i) {
    const auto path = store::safeJoin(contentRoot, listFolder + '/' + files[i]);
    // With no joined path the reader is not called, and the fault names the plainly joined path
    // instead.
    const auto line = path ? read(*path, numbers[i]) : std::nullopt;
    if (!line) {
      Result<PageNames> r = fault<PageNames>(Fault::MissingListFile);
      r.file = path.value_or(contentRoot + '/' + listFolder + '/' + files[i]);
      return r;
    }
    text[i] = *line;
    // An empty first line means no page; the second file is not read then.
    if (i == 0 && text[0].isEmpty()) return fault<PageNames>(Fault::NoPage);
  }
  return pageNames(t, c, text[0], text[1]);
}

Result<MediaFile> mediaFile(const Columns& c) {
  if (c.eee.isEmpty()) return fault<MediaFile>(Fault::NoPage);
  Result<MediaFile> r;
  // The folder (10 digits) and the name (12) come from fixed positions; three eee digits map
  // through kLetters to extension letters.
  r.value.folder = pick(c.eee, kEeeFolder);
  r.value.name = pick(c.ggg, kGggName);
  const QString digits = pick(c.eee, kEeeExtension);
  // A character that the table does not hold adds nothing.
  for (QChar d : digits)
    if (d >= QLatin1Char('0') && d <= QLatin1Char('9')) r.value.extension += QLatin1Char(kLetters[d.unicode() - '0']);
  // digits is null when eee is shorter than 53 characters.
  if (!validFolder(r.value.folder) || !validName(r.value.name) || digits.isNull() || r.value.extension.isEmpty())
    return fault<MediaFile>(Fault::Damaged);
  return r;
}

std::optional<QString> contentPath(const QString& contentRoot, const FileName& f) {
  // Names are checked before joining, so only digit names reach safeJoin.
  if (!validFolder(f.folder) || !validName(f.name)) return std::nullopt;
  return store::safeJoin(contentRoot, f.rel());
}

std::optional<QString> contentPath(const QString& contentRoot, const MediaFile& f) {
  if (!validFolder(f.folder) || !validName(f.name) || f.extension.isEmpty()) return std::nullopt;
  return store::safeJoin(contentRoot, f.rel());
}

std::optional<PageMaterial> encodePage(const TableLocator& t, const PageNames& names, LineNumbers lines,
                                       unsigned seed) {
  // Line numbers must fit in five digits: 1 to 99999.
  if (lines.first < 1 || lines.first > kMaxLine || lines.second < 1 || lines.second > kMaxLine) return std::nullopt;
  if (names.page.folder != t.pageFolder || !validName(names.page.name)) return std::nullopt;
  // Each part folder must begin with the type code, which decoding puts back in front of the
  // group, and must not be a page folder.
  for (const FileName& p : names.parts)
    if (!validFolder(p.folder) || p.folder[0] != t.typeCode || isPageFolder(p.folder) || !validName(p.name))
      return std::nullopt;

  Filler fill(seed);
  PageMaterial m;
  m.columns.eee = fill.digits(kEeeLength);
  m.columns.ggg = fill.digits(kGggLength);
  m.columns.fff = fill.digits(kFffLength);
  m.columns.hhh = fill.digits(kHhhLength);
  // Line numbers are zero-padded to five, so 42 becomes "00042", and written at the positions
  // lineNumbers reads.
  place(m.columns.eee, kEeeLine, QStringLiteral("%1").arg(lines.first, 5, 10, QLatin1Char('0')));
  place(m.columns.ggg, kGggLine, QStringLiteral("%1").arg(lines.second, 5, 10, QLatin1Char('0')));
  place(m.columns.hhh, kHhhPage, names.page.name);
  m.line1 = checkOf(lines.first);
  m.line2 = checkOf(lines.second);
  for (int i = 0; i < 4; ++i) {
    // Dropping the type code leaves the 9-digit group pageNames reads. The first 9 name digits go
    // to line2 and the last 3 go to fff.
    m.line1 += names.parts[i].folder.mid(1);
    m.line2 += names.parts[i].name.left(kGroupLength);
    place(m.columns.fff, kFffTails[i], names.parts[i].name.mid(kGroupLength));
  }
  return m;
}

std::optional<Columns> encodeMedia(const MediaFile& f, unsigned seed) {
  // The extension needs exactly three letters, each found in kLetters; its index becomes the digit
  // that mediaFile maps back.
  if (!validFolder(f.folder) || !validName(f.name) || f.extension.size() != 3) return std::nullopt;
  QString digits;
  for (QChar l : f.extension) {
    // A non-ASCII character cannot be in the table and is rejected before the narrowing cast.
    const char* at = l.unicode() < 128 ? std::char_traits<char>::find(kLetters, 10, char(l.unicode())) : nullptr;
    if (!at) return std::nullopt;
    digits += QChar('0' + int(at - kLetters));
  }
  Filler fill(seed);
  Columns c;
  c.eee = fill.digits(kEeeLength);
  c.ggg = fill.digits(kGggLength);
  place(c.eee, kEeeFolder, f.folder);
  place(c.eee, kEeeExtension, digits);
  place(c.ggg, kGggName, f.name);
  return c;
}

}  // namespace store::locator
