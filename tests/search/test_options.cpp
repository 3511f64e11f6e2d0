// The search-options file: the writer that replaces one line, the start-up
// reader of the first line.
#include <gtest/gtest.h>

#include <QFile>

#include "search/options.h"
#include "support/fixture.h"

namespace {

// Expected files are written with CRLF line ends, so each expectation is spelled with \n and
// converted.
QByteArray crlf(const char* lines) { return QByteArray(lines).replace("\n", "\r\n"); }

}  // namespace

TEST(Options, WriterReplacesOneLine) {
  struct Case {
    const char* why;
    std::optional<QByteArray> before;  // none: no file
    int line, value;
    QByteArray after;
  } cases[] = {
      {"no file: every line from the current choices", std::nullopt, 2, 0, crlf("1\n0\n0\n")},
      {"a mode change keeps lines 1 and 2, empty ones too", crlf("\n\n1\n"), 2, 0, crlf("\n\n0\n")},
      {"a line the file lacks stays empty", crlf("0\n"), 2, 1, crlf("0\n\n1\n")},
      {"lines after the third are dropped", crlf("0\n1\n1\nmore\n"), 0, 1, crlf("1\n1\n1\n")},
      {"LF line ends are read too", QByteArray("1\n0\n1\n"), 1, 1, crlf("1\n1\n1\n")},
  };
  testsupport::DataRoot root(false);
  const QString path = root.path("rcontrolmt.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removing the file first keeps one case's file from leaking into the next.
    QFile::remove(path);
    if (c.before) testsupport::writeFile(path, *c.before);
    QString error;
    ASSERT_TRUE(search::setdatalistviewhow(path, c.line, c.value, {"1", "0", "1"}, &error)) << error.toStdString();
    EXPECT_EQ(testsupport::readFile(path), c.after);
  }
}

// The target's folder is a regular file, so the write must fail, fill the error text and leave
// that file's contents as they were.
TEST(Options, AFailedWriteIsReportedAndLeavesNothing) {
  testsupport::DataRoot root(false);
  testsupport::writeFile(root.path("afile"), "x");
  const QString path = root.path("afile/rcontrolmt.ini");  // its folder is a file
  QString error;
  EXPECT_FALSE(search::setdatalistviewhow(path, 2, 1, {"1", "1", "1"}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(testsupport::readFile(root.path("afile")), "x");
}

TEST(Options, StartupReaderTakesTheFirstLine) {
  struct Case {
    const char* why;
    std::optional<QByteArray> file;
    std::optional<QChar> scope;
  } cases[] = {
      {"no file", std::nullopt, std::nullopt},
      {"an empty file", QByteArray(), std::nullopt},
      {"1: all centres", crlf("1\n0\n0\n"), QChar('a')},
      {"0: the current centre", crlf("0\n1\n1\n"), QChar('s')},
      {"another number", crlf("2\n"), QChar('s')},
      {"an empty first line", crlf("\n1\n"), QChar('s')},
  };
  testsupport::DataRoot root(false);
  const QString path = root.path("rcontrolmt.ini");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    QFile::remove(path);
    if (c.file) testsupport::writeFile(path, *c.file);
    // A first line of 1 gives 'a' and any other first line, even an empty one, gives 's'; only a
    // missing or empty file gives no value.
    EXPECT_EQ(search::datalistviewhow(path), c.scope);
  }
}
