#include "store/textfile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

#include "store/guard.h"
#include "store/programstores.h"

namespace store {

QString decodeText(const QByteArray& bytes) {
  QStringDecoder dec("GB18030");
  return dec.decode(bytes);
}

QByteArray encodeText(const QString& text) {
  QStringEncoder enc("GB18030");
  return enc.encode(text);
}

namespace {

std::optional<QByteArray> readChecked(const QString& path, QString* why, bool data) {
  if (QString refusal = readRefusal(path); !refusal.isEmpty()) {
    if (why) *why = std::move(refusal);
    return std::nullopt;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (why) *why = f.errorString();
    return std::nullopt;
  }
  // The file open is the file judged: nothing can be swapped in between.
  if (QString refusal = data ? storeRefusal(path, f.handle()) : QString(); !refusal.isEmpty()) {
    if (why) *why = std::move(refusal);
    return std::nullopt;
  }
  QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (why) *why = f.errorString();
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

std::optional<QByteArray> readBytes(const QString& path, QString* why) { return readChecked(path, why, false); }

std::optional<QByteArray> readDataBytes(const QString& path, QString* why) { return readChecked(path, why, true); }

std::optional<QString> readWholeFile(const QString& path) {
  const auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return decodeText(*bytes);
}

static QStringList splitLines(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace('\r', '\n');
  QStringList lines = text.split('\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

std::optional<QStringList> readLines(const QString& path) {
  auto text = readWholeFile(path);
  if (!text) return std::nullopt;
  return splitLines(*text);
}

QString readfileline(const QString& path, int n) {
  auto lines = readLines(path);
  if (!lines || n < 1 || n > lines->size()) return QString();
  return lines->at(n - 1);
}

std::optional<TextLines> TextLines::read(const QString& path) {
  // Through readBytes: a FIFO or a link leading out is never opened.
  std::optional<QByteArray> bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  TextLines t;
  t.bytes_ = std::move(*bytes);
  const char* b = t.bytes_.constData();
  const qsizetype n = t.bytes_.size();
  if (std::any_of(b, b + n, [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
    t.decoded_ = true;
    t.lines_ = splitLines(decodeText(t.bytes_));
    t.bytes_.clear();
    return t;
  }
  // The lines as splitLines cuts them: at CR LF, CR or LF; a final line end
  // starts no further line.
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    if (b[i] != '\r' && b[i] != '\n') continue;
    t.spans_.emplace_back(start, i - start);
    if (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) t.spans_.emplace_back(start, n - start);
  return t;
}

QString TextLines::at(qsizetype i) const {
  if (decoded_) return lines_.at(i);
  const auto [start, length] = spans_.at(std::size_t(i));
  return QString::fromLatin1(bytes_.constData() + start, length);
}

bool writeBytesAtomic(const QString& path, const QByteArray& bytes, QString* error) {
  // QSaveFile would write to a link's target: a link is refused first.
  if (const QString why = writeRefusal(path); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  // A write or flush that fails must stop here: QSaveFile's commit() does
  // not see a failed flush of its buffer (file too large, disk full) and
  // would put the short file in place of the old one.
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    if (error) *error = f.errorString();
    f.cancelWriting();
    return false;
  }
  if (!f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}

bool writeFileAtomic(const QString& path, const QString& text, QString* error) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace('\n', QStringLiteral("\r\n"));
  return writeBytesAtomic(path, encodeText(t), error);
}

bool writeLinesAtomic(const QString& path, const QStringList& lines, QString* error) {
  QString text;
  for (const QString& l : lines) text += l + "\n";
  return writeFileAtomic(path, text, error);
}

QStringList ItemReader::splitText(const QString& text) {
  QStringList items;
  for (const QString& line : splitLines(text)) {
    int i = 0;
    const int n = line.size();
    while (true) {
      while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
      QString item;
      if (i < n && line[i] == '"') {
        int close = line.indexOf('"', i + 1);
        if (close < 0) close = n;
        item = line.mid(i + 1, close - i - 1);
        i = close + 1;
        // Anything between the closing quote and the next comma is dropped.
        while (i < n && line[i] != ',') ++i;
      } else {
        int comma = line.indexOf(',', i);
        if (comma < 0) comma = n;
        item = line.mid(i, comma - i).trimmed();
        i = comma;
      }
      items << item;
      if (i < n && line[i] == ',') {
        ++i;
        continue;
      }
      break;
    }
  }
  return items;
}

ItemReader::ItemReader(const QString& path) {
  auto text = readWholeFile(path);
  if (!text) return;
  open_ = true;
  items_ = splitText(*text);
}

bool ItemReader::atEnd() const { return pos_ >= items_.size(); }

QString ItemReader::next() { return atEnd() ? QString() : items_.at(pos_++); }

QStringList ItemReader::readAll() {
  QStringList rest = items_.mid(pos_);
  pos_ = items_.size();
  return rest;
}

}  // namespace store
