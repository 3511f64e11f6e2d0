#pragma once
// Text files of the data root: GB18030 on read and write, CR LF line ends on
// write, LF or CR LF accepted on read. Every settings and list file goes
// through these helpers.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace store {

QString decodeText(const QByteArray& bytes);
QByteArray encodeText(const QString& text);

// The file's bytes, or nothing when it cannot be read (why says so). A path
// that store::readRefusal refuses (a FIFO, a device, a folder, a link
// leading out of a guarded folder) is never opened; why then begins with
// store::damagedMessage and names it.
std::optional<QByteArray> readBytes(const QString& path, QString* why = nullptr);

// readBytes for a file that data names, before a road hands its bytes on
// (into a page, a copy, the picture folder, a stored resource): one of the
// program's stores (programstores.h) is refused too, judged on the file
// once it is open, whatever its name, place or links; why then begins with
// store::damagedMessage and names the file.
std::optional<QByteArray> readDataBytes(const QString& path, QString* why = nullptr);

// The whole file decoded, or nothing when it cannot be read (as readBytes).
std::optional<QString> readWholeFile(const QString& path);

// The file's lines (line ends removed). A final line end does not start a
// further empty line. Nothing when the file cannot be read.
std::optional<QStringList> readLines(const QString& path);

// Line n (counted from 1) of a text file; "" when the file is shorter or
// cannot be read.
QString readfileline(const QString& path, int n);

// A text file's lines as readLines gives them, read once for many look-ups.
// A file of ASCII bytes alone (the list files' digits) keeps its bytes and
// where each line lies, and a line becomes text only when asked for (ASCII
// decodes to itself); any other file is decoded whole.
class TextLines {
 public:
  // Nothing when the file cannot be read.
  static std::optional<TextLines> read(const QString& path);
  qsizetype size() const { return decoded_ ? lines_.size() : qsizetype(spans_.size()); }
  // Line i, counted from 0 (0 <= i < size()).
  QString at(qsizetype i) const;

 private:
  bool decoded_ = false;
  QStringList lines_;
  QByteArray bytes_;
  std::vector<std::pair<qsizetype, qsizetype>> spans_;  // start, length
};

// Writes bytes atomically (temporary file beside the target, then rename).
// Returns false, leaving any earlier file as it was, on failure or when
// store::writeRefusal refuses the path (guard.h); error says why.
bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Writes text atomically (temporary file, then rename); "\n" in text becomes
// CR LF. Returns false, leaving any earlier file as it was, on failure.
bool writeFileAtomic(const QString& path, const QString& text, QString* error = nullptr);

// Writes the lines, each followed by CR LF.
bool writeLinesAtomic(const QString& path, const QStringList& lines, QString* error = nullptr);

// The sequential item reader: items are separated by commas and line ends;
// a quoted item runs to its closing quote (commas inside it are kept) and
// the quotes are removed; blanks around an unquoted item are dropped. An
// empty line gives one empty item.
class ItemReader {
 public:
  explicit ItemReader(const QString& path);
  bool isOpen() const { return open_; }
  bool atEnd() const;
  // The next item; "" past the end.
  QString next();
  // Every remaining item.
  QStringList readAll();
  // Splits one text into items as the reader would.
  static QStringList splitText(const QString& text);

 private:
  QStringList items_;
  int pos_ = 0;
  bool open_ = false;
};

}  // namespace store
