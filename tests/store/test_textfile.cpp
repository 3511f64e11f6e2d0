/*
 * Checks the text layer of the store. Files are written with CR LF line ends in the encoding the
 * round trip expects, read whole or by line, and replaced only through atomic writes. TextLines
 * must give exactly the lines readLines gives, and ItemReader splits comma-separated, optionally
 * quoted items across lines.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "store/textfile.h"
#include "support/filesizelimit.h"
#include "support/fixture.h"

using testsupport::readFile;
using testsupport::writeFile;

TEST(TextFile, Gb18030RoundTripWithCrLf) {
  QTemporaryDir d;
  const QString path = d.path() + "/a.htm";
  const QString text = QStringLiteral("正在导入数据\n第二行 €𠀀");
  ASSERT_TRUE(store::writeFileAtomic(path, text));
  const QByteArray bytes = readFile(path);
  EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("d5fdd4dab5bcc8ebcafdbedd0d0a")));
  // Reading back keeps the CR LF that was written, and the euro sign and the character beyond the
  // Basic Multilingual Plane survive the round trip.
  EXPECT_EQ(*store::readWholeFile(path), QStringLiteral("正在导入数据\r\n第二行 €𠀀"));
  EXPECT_EQ(store::readfileline(path, 2), QStringLiteral("第二行 €𠀀"));
}

TEST(TextFile, ReadfilelineCountsFromOne) {
  QTemporaryDir d;
  const QString path = d.path() + "/l.txt";
  writeFile(path, "one\r\ntwo\nthree");  // mixed line ends, no final line end
  EXPECT_EQ(store::readfileline(path, 1), "one");
  EXPECT_EQ(store::readfileline(path, 2), "two");
  EXPECT_EQ(store::readfileline(path, 3), "three");
  EXPECT_EQ(store::readfileline(path, 4), "");
  // Line numbers start at 1; 0, a line past the end and a missing file all give an empty string.
  EXPECT_EQ(store::readfileline(path, 0), "");
  EXPECT_EQ(store::readfileline(d.path() + "/missing", 1), "");
}

// The lines kept for many look-ups are the lines readLines gives, whether
// the file is ASCII (kept as bytes) or not (decoded whole).
TEST(TextFile, TextLinesEqualReadLines) {
  struct Case {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"empty file", ""},
      {"no final line end", "123\r\n456"},
      {"final CR LF starts no line", "123\r\n456\r\n"},
      {"empty lines kept", "1\r\n\r\n\n2\n\n"},
      {"lone CR ends a line", "a\rb\r\rc"},
      {"CR then CR LF", "\r\r\n"},
      {"NUL inside a line", QByteArray("a\0b\nc", 5)},
      {"GB18030 text", QByteArray::fromHex("d5fdd4da0d0a31320a")},
      {"a byte that is no character", QByteArray::fromHex("41ff0d0a42")},
  };
  QTemporaryDir d;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = d.path() + "/lines.htm";
    writeFile(path, c.bytes);
    const auto want = store::readLines(path);
    const auto got = store::TextLines::read(path);
    // Both must succeed, even on the empty file.
    ASSERT_TRUE(want && got);
    ASSERT_EQ(got->size(), want->size());
    for (qsizetype i = 0; i < want->size(); ++i) EXPECT_EQ(got->at(i), want->at(i)) << i;
  }
  // A missing file gives no value at all, not an empty list of lines.
  EXPECT_FALSE(store::TextLines::read(d.path() + "/missing"));
}

TEST(TextFile, AtomicWriteKeepsOldFileOnFailure) {
  QTemporaryDir d;
  EXPECT_FALSE(store::writeFileAtomic(d.path() + "/no/such/folder/x", "a"));
  const QString path = d.path() + "/keep.txt";
  ASSERT_TRUE(store::writeLinesAtomic(path, {"a", "b"}));
  // Each line, the last one too, ends with CR LF.
  EXPECT_EQ(readFile(path), QByteArray("a\r\nb\r\n"));

  // A write that fails half-way (file too large, disk full) is a failure,
  // and the old file stays whole.
  QString error;
  {
    testsupport::FileSizeLimit tiny(2);
    // Under the size cap the new bytes fail part way, yet the call still reports a failure and
    // path keeps its old content.
    EXPECT_FALSE(store::writeLinesAtomic(path, {"new", "lines"}, &error));
  }
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(readFile(path), QByteArray("a\r\nb\r\n"));
}

TEST(TextFile, ItemReader) {
  struct Case {
    const char* text;
    QStringList items;
  } cases[] = {
      {"a,b,c\r\n", {"a", "b", "c"}},
      {"\"x, y\",z\r\n", {"x, y", "z"}},
      {"  padded  , next", {"padded", "next"}},
      {"a,,b", {"a", "", "b"}},
      {"a,\r\nb", {"a", "", "b"}},
      {"first\r\n\r\nthird", {"first", "", "third"}},
      {"\"q\" junk,after", {"q", "after"}},
      {"last line without break", {"last line without break"}},
      {"", {}},
  };
  // Padding outside quotes is trimmed, text after a closing quote up to the comma is dropped, and
  // empty items are kept. A line end ends an item like a comma does, so "a,\r\nb" gives an empty
  // middle item.
  for (const auto& c : cases) EXPECT_EQ(store::ItemReader::splitText(QString::fromUtf8(c.text)), c.items) << c.text;

  QTemporaryDir d;
  writeFile(d.path() + "/items.htm", store::encodeText(QStringLiteral("\"消息一\",\"消息二\"\r\n三")));
  store::ItemReader r(d.path() + "/items.htm");
  ASSERT_TRUE(r.isOpen());
  EXPECT_EQ(r.next(), QStringLiteral("消息一"));
  EXPECT_EQ(r.readAll(), (QStringList{QStringLiteral("消息二"), QStringLiteral("三")}));
  EXPECT_TRUE(r.atEnd());
  // Past the end, next gives an empty string and atEnd holds.
  EXPECT_EQ(r.next(), "");
  EXPECT_FALSE(store::ItemReader(d.path() + "/missing").isOpen());
}
