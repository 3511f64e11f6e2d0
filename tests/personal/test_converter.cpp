#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "platform/converter.h"
#include "personalfixture.h"
#include "support/fixture.h"

using platform::DocumentConverter;
using testsupport::readFile;
using testsupport::writeFile;
using personaltest::fakeConverter;

namespace {

const QByteArray kOle = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');

}  // namespace

TEST(Converter, FailuresWriteNothingAndSayWhy) {
  QTemporaryDir dir;
  const QString doc = dir.filePath(QStringLiteral("a.doc"));
  writeFile(doc, kOle);
  const QString out = dir.filePath(QStringLiteral("out"));
  struct Case {
    const char* why;
    QString program;
    QString input;
    int timeoutMs;
    const char* error;  // part of the reason
  } cases[] = {
      {"exits 0 having written nothing", fakeConverter(dir, QStringLiteral("exit 0")), doc, 20000, "没有写出文件"},
      {"random bytes named .doc are not converted", fakeConverter(dir, QStringLiteral("echo x > \"$OUT/$BASE.txt\"")),
       [&] {
         const QString bad = dir.filePath(QStringLiteral("random.doc"));
         writeFile(bad, "just some text, not a document");
         return bad;
       }(),
       20000, "不是 Word 文档"},
      {"a converter that hangs is ended at the timeout", fakeConverter(dir, QStringLiteral("exec sleep 30")), doc, 700,
       "超时"},
      {"a missing input", fakeConverter(dir, QStringLiteral("exit 0")), dir.filePath(QStringLiteral("none.doc")), 20000,
       "不存在"},
      {"a converter that cannot start", dir.filePath(QStringLiteral("no-such-program")), doc, 20000, "无法启动"},
  };
  for (const Case& c : cases) {
    QElapsedTimer t;
    t.start();
    const DocumentConverter::Result r = DocumentConverter(c.program, c.timeoutMs).convert(c.input, DocumentConverter::Target::Text, out);
    EXPECT_FALSE(r.ok) << c.why;
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << c.why << ": " << r.error.toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty()) << c.why;
    EXPECT_LT(t.elapsed(), 15000) << c.why;
  }
  // A stop asked for (the window closed) ends the converter at once.
  QElapsedTimer t;
  t.start();
  const DocumentConverter::Result stopped = DocumentConverter(fakeConverter(dir, QStringLiteral("exec sleep 30")))
                                                .convert(doc, DocumentConverter::Target::Text, out, [] { return true; });
  EXPECT_FALSE(stopped.ok);
  EXPECT_TRUE(stopped.error.contains(QStringLiteral("取消")));
  EXPECT_LT(t.elapsed(), 5000);
  // Without any converter: said, nothing run.
  const DocumentConverter none{QStringLiteral("/nonexistent/soffice")};
  QString text;
  EXPECT_FALSE(none.readText(doc, &text).ok);
}

TEST(Converter, RunsItsOwnProfileAndReadsTextFilesItself) {
  QTemporaryDir dir;
  const QString doc = dir.filePath(QStringLiteral("笔记.doc"));
  writeFile(doc, kOle);
  // The text it gives is the arguments it was given.
  const DocumentConverter fake(fakeConverter(dir, QStringLiteral("printf '%s' \"$ARGS\" > \"$OUT/$BASE.txt\"")));
  for (int run = 0; run < 2; ++run) {  // twice in a row
    QString args;
    const DocumentConverter::Result r = fake.readText(doc, &args);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(args.contains(QStringLiteral("--headless"))) << args.toStdString();
    EXPECT_TRUE(args.contains(QStringLiteral("-env:UserInstallation=file://"))) << "a profile of its own";
    EXPECT_TRUE(args.endsWith(QStringLiteral("/笔记.doc"))) << args.toStdString();
  }
  // Text and ini files are read by our own code: UTF-8 when valid, else GB18030.
  const QString utf8 = dir.filePath(QStringLiteral("a.txt")), gb = dir.filePath(QStringLiteral("b.ini"));
  writeFile(utf8, QStringLiteral("变量").toUtf8());
  writeFile(gb, QStringEncoder("GB18030").encode(QStringLiteral("变量")));
  for (const QString& f : {utf8, gb}) {
    QString text;
    EXPECT_TRUE(DocumentConverter(QStringLiteral("/nonexistent/soffice")).readText(f, &text).ok);
    EXPECT_EQ(text, QStringLiteral("变量")) << f.toStdString();
  }
}

TEST(Converter, ARealPageBecomesAWordDocumentAndItsTextComesBack) {
  if (DocumentConverter::findProgram().isEmpty())
    GTEST_SKIP() << "the office suite's converter (soffice, package libreoffice-writer-nogui) is not installed";
  QTemporaryDir dir;
  QImage pic(40, 20, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  pic.save(dir.filePath(QStringLiteral("pic.png")));
  const QString page = dir.filePath(QStringLiteral("页面.htm"));
  writeFile(page, "<html><head><meta charset=\"utf-8\"></head><body><p>\xe5\x8f\x98\xe9\x87\x8f PHP</p>"
                  "<img src=\"pic.png\"></body></html>");
  const DocumentConverter c;
  const DocumentConverter::Result doc = c.convert(page, DocumentConverter::Target::Doc, dir.filePath(QStringLiteral("out")));
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  EXPECT_TRUE(readFile(doc.output).startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
  QString text;
  ASSERT_TRUE(c.readText(doc.output, &text).ok);
  EXPECT_TRUE(text.contains(QStringLiteral("变量 PHP"))) << text.toStdString();
}

// A page is handed to the converter without a reference that leaves its
// folder: web addresses, file: and absolute paths, a ".." out, a base
// address, a refresh, style sheet imports and urls; its own picture goes
// inside it and a link's text stays. The fake converter keeps the page it is
// given as its output. Every target, each twice.
TEST(Converter, APageIsGivenWithoutAReferenceThatLeavesItsFolder) {
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("页"));
  QImage pic(4, 4, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  QDir().mkpath(folder + QStringLiteral("/a.files"));
  pic.save(folder + QStringLiteral("/a.files/own.png"));
  writeFile(dir.filePath(QStringLiteral("outside.png")), "outside");
  const QString page = folder + QStringLiteral("/a.htm");
  writeFile(page,
            "<html><head><meta charset=\"utf-8\"><base href=\"http://127.0.0.1:1/\">"
            "<meta http-equiv=\"refresh\" content=\"0;url=http://127.0.0.1:1/r\">"
            "<link rel=\"stylesheet\" href=\"http://127.0.0.1:1/s.css\">"
            "<style>@import 'http://127.0.0.1:1/i.css'; p { background: url(\"https://127.0.0.1:1/b.png\") }</style>"
            "</head><body background=\"file:///usr/share/pixmaps/bg.png\"><p>\xe6\x96\x87\xe5\xad\x97</p>"
            "<img src=\"a.files/own.png\"><img src=\"http://127.0.0.1:1/p.png\"><img src=file:///etc/passwd>"
            "<img src=\"../outside.png\"><img src=\"/etc/hostname\"><img srcset=\"a.files/own.png 1x, http://127.0.0.1:1/x.png 2x\">"
            "<iframe src=\"//127.0.0.1:1/f\"></iframe><a href=\"https://example.com/\">\xe7\xbd\x91\xe5\x9d\x80</a>"
            "<a href=\"#top\">top</a><span style=\"background:url(a.files/own.png)\"></span></body></html>");
  // The fake converter: the page it was given, as its output.
  const DocumentConverter fake(fakeConverter(dir, QStringLiteral("for e in doc txt html; do cp \"$IN\" \"$OUT/$BASE.$e\"; done")));
  for (const auto target : {DocumentConverter::Target::Doc, DocumentConverter::Target::Text, DocumentConverter::Target::Html}) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(int(target) * 10 + round);
      const DocumentConverter::Result r = fake.convert(page, target, dir.filePath(QStringLiteral("out")));
      ASSERT_TRUE(r.ok) << r.error.toStdString();
      const QString given = QString::fromUtf8(readFile(r.output));
      for (const char* gone : {"127.0.0.1", "file:", "../outside", "/etc/", "example.com", "@import", "<base", "refresh"})
        EXPECT_FALSE(given.contains(QString::fromLatin1(gone))) << gone << "\n" << given.toStdString();
      EXPECT_TRUE(given.contains(QStringLiteral("文字")));
      EXPECT_TRUE(given.contains(QStringLiteral("网址"))) << "a link's text stays";
      EXPECT_TRUE(given.contains(QStringLiteral("data:image/png;base64,"))) << "its own picture goes inside";
      EXPECT_TRUE(given.contains(QStringLiteral("url(a.files/own.png)")));
      EXPECT_TRUE(given.contains(QStringLiteral("href=\"#top\"")));
    }
  }
}
