/*
 * Exercises the document converter and the page filter from outside. fakeConverter makes a
 * converter from a shell snippet that sees $IN, $OUT, $BASE and $ARGS, so each test reads the
 * written output to learn what the snippet could reach. Listeners counts TCP connections on the
 * machine's own addresses, processRuns searches /proc for a tagged command line, and zipOf with
 * docxLinking builds a Word document byte by byte. Most cases run twice in a row, so a second run
 * must behave like the first. The two tests that need the real office converter skip themselves
 * when findProgram finds none.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QNetworkInterface>
#include <QProcess>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/converter.h"
#include "platform/pagefilter.h"
#include "personalfixture.h"
#include "support/fixture.h"
#include "support/wait.h"

using platform::DocumentConverter;
using testsupport::EnvFor;
using testsupport::readFile;
using testsupport::waitFor;
using testsupport::writeFile;
using personaltest::fakeConverter;

namespace {

// Eight leading bytes padded with zeros to 512 bytes in all: the .doc input that passes the Word
// check, unlike the plain-text random.doc case. Real outputs are later checked to start with the
// same eight bytes.
const QByteArray kOle = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');

// Listeners on the machine's own addresses: 127.0.0.1 and, where the
// machine has one, an address of its network. Each connection that reaches
// them is counted and closed at once.
class Listeners {
 public:
  // Only the first non-loopback IPv4 address is added, so there are at most two listeners. An
  // address whose listen fails is skipped, which is why callers assert that addresses() is not
  // empty.
  Listeners() {
    QList<QHostAddress> at = {QHostAddress(QHostAddress::LocalHost)};
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
      if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
        at << a;
        break;
      }
    }
    // listen(a) with no port lets the system pick a free one; the chosen port is read back in
    // addresses().
    for (const QHostAddress& a : at) {
      auto server = std::make_unique<QTcpServer>();
      if (!server->listen(a)) continue;
      QTcpServer* s = server.get();
      // The lambda captures this, so a Listeners must not be moved while its servers live.
      // Connections are taken when the event loop delivers newConnection, and again in reached().
      QObject::connect(s, &QTcpServer::newConnection, s, [this, s] { take(s); });
      servers_.push_back(std::move(server));
    }
  }
  // "host:port" of each listener.
  QStringList addresses() const {
    QStringList out;
    for (const auto& s : servers_) out << s->serverAddress().toString() + u':' + QString::number(s->serverPort());
    return out;
  }
  // The connections that reached them: one whose connect returned is in a
  // listener's queue already, so asking takes no wait.
  int reached() {
    for (const auto& s : servers_) {
      // A zero wait lets the server pick up what is already queued without blocking, so
      // connections made while no event loop ran are still counted.
      s->waitForNewConnection(0);
      take(s.get());
    }
    // The count only grows: it is the total since construction, so a test that checks it each
    // round is checking every round before it too.
    return reached_;
  }

 private:
  void take(QTcpServer* s) {
    // Each pending socket is counted, then aborted and deleted at once. Because the queue is
    // drained, no connection is counted twice between the signal and reached().
    while (QTcpSocket* c = s->nextPendingConnection()) {
      ++reached_;
      c->abort();
      delete c;
    }
  }
  std::vector<std::unique_ptr<QTcpServer>> servers_;
  int reached_ = 0;
};

// Whether a process runs whose command line holds tag.
bool processRuns(const QByteArray& tag) {
  // Entries without a readable cmdline fail to open and are skipped. cmdline separates arguments
  // with NUL bytes, so a tag may span the end of one argument and the start of the next.
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile f(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (f.open(QIODevice::ReadOnly) && f.readAll().contains(tag)) return true;
  }
  return false;
}

// A zip of stored (uncompressed) entries, as a .docx is made.
QByteArray zipOf(const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
  // The zip format's CRC-32, one bit at a time. 0u - (c & 1u) is all ones when the low bit is set
  // and zero otherwise, so the polynomial is XORed in only on a set bit. The register starts at
  // all ones and is inverted at the end.
  const auto crc32 = [](const QByteArray& data) {
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data) {
      c ^= quint8(byte);
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
  };
  // le16 writes the low 16 bits low byte first, and le32 writes its low half then its high half.
  // So 0x04034b50 goes out as 50 4b 03 04.
  const auto le16 = [](QByteArray& b, quint32 v) {
    b += char(v & 0xFF);
    b += char((v >> 8) & 0xFF);
  };
  const auto le32 = [&](QByteArray& b, quint32 v) {
    le16(b, v & 0xFFFF);
    le16(b, v >> 16);
  };
  // out gathers the local records in order and central their directory entries. The directory is
  // appended only after every entry, since it must follow all the data.
  QByteArray out, central;
  for (const auto& [name, data] : entries) {
    // offset is where this entry's local header starts, and the central entry records it so a
    // reader can find the data. Compressed and uncompressed sizes are equal because entries are
    // stored as they are.
    const quint32 offset = quint32(out.size()), crc = crc32(data), size = quint32(data.size());
    le32(out, 0x04034b50);  // a local header: version, flags, stored, time, date
    for (const quint32 v : {20u, 0u, 0u, 0u, 0x21u}) le16(out, v);
    le32(out, crc);
    le32(out, size);
    le32(out, size);
    // The name length comes before an extra-field length of 0. The name and the data then follow
    // with nothing between them.
    le16(out, quint32(name.size()));
    le16(out, 0);
    out += name + data;
    le32(central, 0x02014b50);  // its central entry
    // Version made by and version needed are both 20, followed by flags, method, time and date as
    // in the local header.
    for (const quint32 v : {20u, 20u, 0u, 0u, 0u, 0x21u}) le16(central, v);
    le32(central, crc);
    le32(central, size);
    le32(central, size);
    // The name length is followed by zero extra, comment, disk number and internal attributes.
    // External attributes of 0 and the local header's offset come after the CRC and sizes.
    for (const quint32 v : {quint32(name.size()), 0u, 0u, 0u, 0u}) le16(central, v);
    le32(central, 0);
    le32(central, offset);
    central += name;
  }
  // at is the central directory's offset, taken before it is appended. With local records of 100
  // and 200 bytes it would be 300.
  const quint32 at = quint32(out.size());
  out += central;
  le32(out, 0x06054b50);  // the end: disks, entries, the central directory's size and place
  // Since there is a single disk, both the count on this disk and the total count are the number
  // of entries. The final 0 is an empty archive comment.
  for (const quint32 v : {0u, 0u, quint32(entries.size()), quint32(entries.size())}) le16(out, v);
  le32(out, quint32(central.size()));
  le32(out, at);
  le16(out, 0);
  return out;
}

// A Word document (.docx) with a text, a picture linked from picture (an
// address outside) and a field that includes another one.
QByteArray docxLinking(const QString& picture, const QString& included) {
  const QByteArray types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/word/document.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
  // The package's relationships point to word/document.xml as the main part. This is how a reader
  // finds the document inside the zip.
  const QByteArray rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"word/document.xml\"/></Relationships>";
  // TargetMode External makes the picture's target an address outside the package rather than a
  // part inside it. The document refers to it as rIdPic.
  const QByteArray documentRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rIdPic\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
      "Target=\"" + picture.toUtf8() + "\" TargetMode=\"External\"/></Relationships>";
  // The drawing's blip uses r:link, not r:embed, so the picture is only linked. The last
  // paragraph's INCLUDEPICTURE field names included as a second outside picture, quoted with
  // &quot; inside the instruction.
  const QByteArray document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
      "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
      "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>"
      "<w:p><w:r><w:t>\xe9\x93\xbe\xe6\x8e\xa5\xe7\x9a\x84\xe5\x9b\xbe\xe7\x89\x87</w:t></w:r></w:p>"
      "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"952500\" cy=\"952500\"/><wp:docPr id=\"1\" name=\"p\"/>"
      "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
      "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"p.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
      "<pic:blipFill><a:blip r:link=\"rIdPic\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
      "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"952500\" cy=\"952500\"/></a:xfrm>"
      "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
      "</wp:inline></w:drawing></w:r></w:p>"
      "<w:p><w:fldSimple w:instr=\" INCLUDEPICTURE &quot;" + included.toUtf8() + "&quot; \\d \">"
      "<w:r><w:t>x</w:t></w:r></w:fldSimple></w:p></w:body></w:document>";
  // Four parts, listed in this order in the zip.
  return zipOf({{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/_rels/document.xml.rels", documentRels},
                {"word/document.xml", document}});
}

// Whether bytes (a Word document) hold text, as Latin-1 or as UTF-16.
bool holds(const QByteArray& bytes, const QString& text) {
  // text.utf16() is read as raw bytes in the machine's byte order, two per unit, so on a
  // little-endian machine "ab" is searched as 61 00 62 00. toLatin1 covers documents that store
  // the text one byte per character.
  const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  return bytes.contains(text.toLatin1()) || bytes.contains(utf16);
}

}  // namespace

TEST(Converter, FailuresWriteNothingAndSayWhy) {
  // Every case shares this folder: the inputs, the fake programs and the out folder the failures
  // must leave empty.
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
         // The lambda is called at once, so this case's input exists before the table is finished.
         // Its bytes lack kOle's leading bytes.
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
  // Each failure must give ok false, a reason holding the case's phrase, no file in out, and an
  // end within 15 s. The hanging case has a 700 ms timeout, so its 30 s sleep must be cut short
  // for the time check to pass.
  for (const Case& c : cases) {
    QElapsedTimer t;
    t.start();
    // A converter is built per case with that case's timeout. Every case writes into the same out
    // folder, so a file left by one case would also fail the next case's empty-folder check.
    const DocumentConverter::Result r = DocumentConverter(c.program, c.timeoutMs).convert(c.input, DocumentConverter::Target::Text, out);
    EXPECT_FALSE(r.ok) << c.why;
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << c.why << ": " << r.error.toStdString();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty()) << c.why;
    EXPECT_LT(t.elapsed(), 15000) << c.why;
  }
  // A stop asked for (the window closed) ends the converter at once.
  QElapsedTimer t;
  t.start();
  // The stop callback always returns true. The run must still end within 5 s although the script
  // would sleep 30 s, and the reason must name the cancel.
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
  // The second run must still pass the headless and own-profile arguments. Its last argument must
  // still be a path whose file name is the input's, which here is not ASCII.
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
  // The same two characters in GB18030, so the decoder must fall back from UTF-8 for this file.
  // The converter path does not exist, which shows text and ini files never reach it.
  writeFile(gb, QStringEncoder("GB18030").encode(QStringLiteral("变量")));
  for (const QString& f : {utf8, gb}) {
    QString text;
    EXPECT_TRUE(DocumentConverter(QStringLiteral("/nonexistent/soffice")).readText(f, &text).ok);
    EXPECT_EQ(text, QStringLiteral("变量")) << f.toStdString();
  }
}

// The converter runs with no network (not the machine's own addresses
// either) and sees nothing outside its job folder: not the user's files
// (the input's own folder included: it gets a copy of the input), not the
// system's settings; it writes nowhere else. The fake converter tries each
// and writes what it managed into its output. Twice in a row.
TEST(Converter, ItRunsWithoutNetworkAndSeesOnlyItsJobFolder) {
  // user holds the secret and the input, and dir holds the fake converter. The run may read
  // neither, apart from its own copy of the input.
  QTemporaryDir dir, user;
  writeFile(user.filePath(QStringLiteral("secret.txt")), "SECRET-OF-THE-USER");
  const QString doc = user.filePath(QStringLiteral("信.doc"));
  writeFile(doc, kOle + "INPUT-BYTES");
  // Listeners are set up before the script is written, because the script must name their ports.
  Listeners net;
  ASSERT_FALSE(net.addresses().isEmpty());
  QString tries;
  for (const QString& a : net.addresses())
    tries += QStringLiteral("bash -c 'echo out > /dev/tcp/%1/%2' && echo reached %1\n").arg(a.section(u':', 0, 0), a.section(u':', 1));
  // The script prints ran, the input, the secret and /etc/passwd, then makes the network tries and
  // two touches, all into its output with errors dropped. Whatever got through shows in text; the
  // listeners and the two written files show the rest.
  const DocumentConverter fake(fakeConverter(
      dir, QStringLiteral("{\necho ran; cat \"$IN\"; cat '%1' /etc/passwd\n%2"
                          "touch '%3/written' && echo wrote here; touch '%4/written' && echo wrote there\n"
                          "} > \"$OUT/$BASE.txt\" 2>/dev/null")
               .arg(user.filePath(QStringLiteral("secret.txt")), tries, user.path(), dir.path())));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    QString text;
    const DocumentConverter::Result r = fake.readText(doc, &text);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A text starting with "ran\n" proves the script ran. Without it, the absences checked below
    // could come from a script that never started.
    EXPECT_TRUE(text.startsWith(QStringLiteral("ran\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("INPUT-BYTES"))) << "the input is there to convert";
    for (const char* never : {"SECRET", "root:", "reached", "wrote"})
      EXPECT_FALSE(text.contains(QString::fromLatin1(never))) << never << " in\n" << text.toStdString();
    // reached() drains the queues before counting, so a connection made during this round is seen
    // here.
    EXPECT_EQ(net.reached(), 0) << net.addresses().join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(user.filePath(QStringLiteral("written"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("written"))));
  }
}

// Where the confinement cannot be had (no bwrap, or one that cannot make its
// namespaces) the converter never runs and the reason names what is missing.
TEST(Converter, WithoutItsConfinementNothingIsConverted) {
  QTemporaryDir dir;
  const QString doc = dir.filePath(QStringLiteral("a.doc"));
  writeFile(doc, kOle);
  const QString ran = dir.filePath(QStringLiteral("ran"));
  // The script touches ran before it writes any output. If the converter were started without
  // confinement, the file would exist even when the conversion is then reported as failed.
  const DocumentConverter fake(fakeConverter(dir, QStringLiteral("touch '%1'; printf x > \"$OUT/$BASE.txt\"").arg(ran)));
  // An empty folder: with PATH set to it, no bwrap can be found.
  QDir().mkpath(dir.filePath(QStringLiteral("none")));
  const QString cannot = dir.filePath(QStringLiteral("cannot/bwrap"));
  // A bwrap that only prints the namespace error and exits with 1. It is made executable for its
  // owner so a PATH search finds it.
  writeFile(cannot, "#!/bin/sh\necho 'bwrap: No permissions to create a new namespace' >&2\nexit 1\n");
  QFile::setPermissions(cannot, QFile::permissions(cannot) | QFile::ExeOwner);
  struct Case {
    const char* why;
    const char* path;  // PATH, in dir
    std::initializer_list<const char*> said;
  } cases[] = {
      {"no bwrap", "none", {"bwrap", "bubblewrap"}},
      {"a bwrap that cannot make its namespaces", "cannot", {"bwrap", "No permissions to create a new namespace"}},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(c.why);
      // PATH holds only the case's folder while this round converts, so the search for bwrap sees
      // nothing else.
      const EnvFor path("PATH", dir.filePath(QString::fromLatin1(c.path)));
      const DocumentConverter::Result r = fake.convert(doc, DocumentConverter::Target::Text, dir.filePath(QStringLiteral("out")));
      EXPECT_FALSE(r.ok);
      for (const char* part : c.said) EXPECT_TRUE(r.error.contains(QString::fromLatin1(part))) << r.error.toStdString();
      EXPECT_FALSE(QFileInfo::exists(ran)) << "the converter ran unconfined";
      EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("out"))).entryList(QDir::Files).isEmpty());
    }
  }
}

// A conversion stopped (or timed out) ends every process the converter
// started, not only the first: none is left running with its folder.
TEST(Converter, AStoppedConversionEndsEveryProcessItStarted) {
  QTemporaryDir dir;
  const QString doc = dir.filePath(QStringLiteral("a.doc"));
  writeFile(doc, kOle);
  for (int round = 0; round < 2; ++round) {
    // A child of the converter that would sleep for weeks, named by a number of its own.
    const QByteArray seconds = QByteArray::number(QRandomGenerator::global()->bounded(3000000, 3999999));
    // The length 6 keeps the NUL after "sleep". A child run as "sleep 3500000" has cmdline bytes
    // sleep, NUL, 3500000, which hold the tag whether argv[0] is sleep or a path ending in it.
    const QByteArray tag = QByteArray("sleep", 6) + seconds;  // its command line
    const DocumentConverter fake(fakeConverter(dir, QStringLiteral("sleep %1 &\nexec sleep 300").arg(QString::fromLatin1(seconds))));
    // The stop is asked for only once the background child exists, so it lands while both the
    // child and the exec'd sleep run. The test then waits for the child to vanish.
    const DocumentConverter::Result r = fake.convert(doc, DocumentConverter::Target::Text, dir.filePath(QStringLiteral("out")),
                                                     [&] { return processRuns(tag); });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("取消"))) << r.error.toStdString();
    ASSERT_TRUE(waitFor([&] { return !processRuns(tag); })) << "the converter's child still runs";
  }
}

// A conversion's folder (the converter's profile, about 570 KB, its input
// and output) is removed when it ends; one left by a conversion whose
// process was killed goes at the next conversion. Only this program's
// folders go, and only those nobody holds: a running conversion's of
// another instance stays until that instance is gone.
TEST(Converter, FoldersLeftByKilledConversionsGoAtTheNextOne) {
  QTemporaryDir tmp, dir;
  // TMPDIR points at tmp, so the converter's job folders and its cleanup fall there among the
  // entries made below.
  const EnvFor tmpdir("TMPDIR", tmp.path());
  const QString prefix = QString::fromLatin1(DocumentConverter::kJobFolderPrefix);
  // A folder with this program's prefix that no process holds, as one left by a killed conversion
  // would be.
  const QString dead = tmp.filePath(prefix + QStringLiteral("k1ll3d"));
  writeFile(dead + QStringLiteral("/profile/user/registrymodifications.xcu"), "<items/>");
  writeFile(dead + QStringLiteral("/in/a.doc"), kOle);
  // Another instance's conversion, running: a process that holds its
  // folder's lock (and is the only one that holds it).
  const QString live = tmp.filePath(prefix + QStringLiteral("l1v3ab"));
  writeFile(live + QStringLiteral("/profile/user/registrymodifications.xcu"), "<items/>");
  QProcess other;
  // It waits for the lock: the probe below takes it for an instant.
  other.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec 9<\"$0\" && flock 9 && exec sleep 600"), live});
  ASSERT_TRUE(other.waitForStarted());
  // A non-blocking exclusive lock that succeeds means nobody holds live, and closing the
  // descriptor drops that lock at once. The result is true when the attempt fails, so a folder
  // that cannot be opened also counts as held.
  const auto held = [&] {
    const int fd = ::open(QFile::encodeName(live).constData(), O_RDONLY | O_DIRECTORY);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return !free;
  };
  // Waiting here keeps the first conversion from running before bash has taken the lock, which
  // would let it remove live.
  ASSERT_TRUE(waitFor(held));
  // Not this program's conversions: another name, a file and a link of the prefix.
  writeFile(tmp.filePath(QStringLiteral("lumtrace-copy-a1b2c3/keep")), "k");
  writeFile(tmp.filePath(prefix + QStringLiteral("file")), "f");
  writeFile(tmp.filePath(QStringLiteral("precious/keep")), "p");
  // A link named with the prefix that leads to precious. Treating it as a folder to remove would
  // delete precious/keep, so it must stay a link and precious must keep its file.
  ASSERT_TRUE(QFile::link(tmp.filePath(QStringLiteral("precious")), tmp.filePath(prefix + QStringLiteral("link"))));
  const auto folders = [&] {
    // NoSymLinks keeps the link out of the list, and Dirs keeps the prefixed file out, so only
    // real folders with the prefix are counted.
    return QDir(tmp.path()).entryList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  };
  const QString doc = dir.filePath(QStringLiteral("a.doc"));
  writeFile(doc, kOle);
  const DocumentConverter fake(fakeConverter(dir, QStringLiteral("printf x > \"$OUT/$BASE.txt\"")));
  // In both rounds the conversion's own folder must be gone afterwards, as well as the dead one.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    QString text;
    ASSERT_TRUE(fake.readText(doc, &text).ok);
    EXPECT_EQ(folders(), QStringList{QFileInfo(live).fileName()}) << "the dead one and its own are gone, the live one stays";
    EXPECT_EQ(readFile(live + QStringLiteral("/profile/user/registrymodifications.xcu")), "<items/>");
    EXPECT_EQ(readFile(tmp.filePath(QStringLiteral("lumtrace-copy-a1b2c3/keep"))), "k");
    EXPECT_EQ(readFile(tmp.filePath(prefix + QStringLiteral("file"))), "f");
    EXPECT_TRUE(QFileInfo(tmp.filePath(prefix + QStringLiteral("link"))).isSymLink());
    EXPECT_EQ(readFile(tmp.filePath(QStringLiteral("precious/keep"))), "p");
  }
  // The other instance is killed in its turn: its folder goes at the next conversion.
  other.kill();
  ASSERT_TRUE(other.waitForFinished());
  // The lock is released when the killed sleep goes. Waiting until held() is false keeps the next
  // conversion from still seeing it held.
  ASSERT_TRUE(waitFor([&] { return !held(); }));
  QString text;
  ASSERT_TRUE(fake.readText(doc, &text).ok);
  EXPECT_TRUE(folders().isEmpty()) << folders().join(u' ').toStdString();
}

TEST(Converter, ARealPageBecomesAWordDocumentAndItsTextComesBack) {
  if (DocumentConverter::findProgram().isEmpty())
    GTEST_SKIP() << "the office suite's converter (soffice, package libreoffice-writer-nogui) is not installed";
  QTemporaryDir dir;
  // A real picture beside the page, which the page's img refers to, so the real conversion meets a
  // local file.
  QImage pic(40, 20, QImage::Format_RGB32);
  pic.fill(Qt::blue);
  pic.save(dir.filePath(QStringLiteral("pic.png")));
  const QString page = dir.filePath(QStringLiteral("页面.htm"));
  writeFile(page, "<html><head><meta charset=\"utf-8\"></head><body><p>\xe5\x8f\x98\xe9\x87\x8f PHP</p>"
                  "<img src=\"pic.png\"></body></html>");
  // A default-built converter uses the program that findProgram found.
  const DocumentConverter c;
  const DocumentConverter::Result doc = c.convert(page, DocumentConverter::Target::Doc, dir.filePath(QStringLiteral("out")));
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  EXPECT_TRUE(readFile(doc.output).startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
  QString text;
  // The written document is read back through the same converter, so both directions of the real
  // program are used.
  ASSERT_TRUE(c.readText(doc.output, &text).ok);
  EXPECT_TRUE(text.contains(QStringLiteral("变量 PHP"))) << text.toStdString();
}

// Real conversions of a hostile page and of a Word document that links a
// picture and includes another from outside, on each road the program
// takes them (a page copied out as Word, a document's text read, a document
// stored as a page, a document copied out as Word): the converter fetches
// nothing (listeners on the machine's own addresses hear nothing) and the
// Word documents written link nothing outside. Twice.
TEST(Converter, RealConversionsFetchNothingAndLinkNothingOutside) {
  if (DocumentConverter::findProgram().isEmpty())
    GTEST_SKIP() << "the office suite's converter (soffice, package libreoffice-writer-nogui) is not installed";
  Listeners net;
  const QStringList at = net.addresses();
  ASSERT_FALSE(at.isEmpty());
  // a and b are the first and last listener. On a machine with only the loopback listener they are
  // the same address.
  const QString a = at.first(), b = at.last();
  QTemporaryDir dir;
  const QString page = dir.filePath(QStringLiteral("hostile.htm"));
  // The placeholders //A/ and //B/ are replaced with the listener addresses, so each spelled-out
  // fetch in the page would reach a listener.
  writeFile(page, QStringLiteral(
                      "<html><head><meta charset=\"utf-8\"><base href=\"http://A/\">"
                      "<link rel=\"stylesheet\" href=\"http://B/s.css\"><meta http-equiv=\"refresh\" content=\"5;url=http://A/r\">"
                      "<style>@import 'http://A/i.css'; body { background: url(http://B/bg.png) }</style></head><body>"
                      "<p>正文</p><img src=\"http&#58;//A/1.png\"><img src=\"&#x68;ttp://B/2.png\">"
                      "<img alt=\"a>b\" src=\"http://A/3.png\"><img/src=\"http://B/4.png\"><img src=\"//A/5.png\">"
                      "<img src=file:///etc/hostname><img src=\"/etc/hostname\"><img srcset=\"http://B/6.png 2x\">"
                      "<p style=\"background:u\\72l(http://A/7.png)\">段</p><iframe src=\"http://B/f\"></iframe>"
                      "<object data=\"http://A/o\"></object><svg><image xlink:href=\"http://B/s.png\"/></svg>"
                      "<a href=\"http://A/link\">链接</a></body></html>")
                      .replace(QStringLiteral("//A/"), QStringLiteral("//") + a + u'/')
                      .replace(QStringLiteral("//B/"), QStringLiteral("//") + b + u'/')
                      .toUtf8());
  const QString docx = dir.filePath(QStringLiteral("linked.docx"));
  writeFile(docx, docxLinking(QStringLiteral("http://") + a + QStringLiteral("/linked.png"), QStringLiteral("http://") + b + QStringLiteral("/included.png")));
  const DocumentConverter c;
  // Each conversion on a thread of its own while the listeners listen.
  const auto run = [&](const std::function<DocumentConverter::Result()>& conversion) {
    // launch::async runs the conversion on a thread of its own while this thread polls the future
    // through waitFor. require gets the wait's outcome and the message to give if the wait fails,
    // and get then hands back the result.
    std::future<DocumentConverter::Result> done = std::async(std::launch::async, conversion);
    testsupport::require(waitFor([&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                 personaltest::conversionWaitMs()),
                         "the conversion's end");
    return done.get();
  };
  const auto linksNothingOutside = [&](const QString& file) {
    const QByteArray bytes = readFile(file);
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"))) << file.toStdString();
    // Both listener addresses, "hostname" and the field's instruction name must be absent, in each
    // of the two encodings holds() checks.
    for (const QString& outside : {a, b, QStringLiteral("hostname"), QStringLiteral("INCLUDEPICTURE")})
      EXPECT_FALSE(holds(bytes, outside)) << outside.toStdString() << " in " << file.toStdString();
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    // A separate out folder per round, so round two cannot pass on files from round one.
    const QString out = dir.filePath(QStringLiteral("out%1").arg(round));
    const DocumentConverter::Result doc =
        run([&] { return c.convert(page, DocumentConverter::Target::Doc, out + QStringLiteral("/page")); });
    ASSERT_TRUE(doc.ok) << doc.error.toStdString();
    linksNothingOutside(doc.output);
    QString text;
    const DocumentConverter::Result read = run([&] { return c.readText(docx, &text); });
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("链接的图片"))) << text.toStdString();
    const DocumentConverter::Result stored =
        run([&] { return c.convert(docx, DocumentConverter::Target::Html, out + QStringLiteral("/stored")); });
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    const DocumentConverter::Result copied =
        run([&] { return c.convert(docx, DocumentConverter::Target::Doc, out + QStringLiteral("/copied")); });
    ASSERT_TRUE(copied.ok) << copied.error.toStdString();
    linksNothingOutside(copied.output);
    // Counted after all four roads of the round. Listeners keep a running total, so any connection
    // made so far fails the check.
    EXPECT_EQ(net.reached(), 0) << at.join(u' ').toStdString();
  }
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
  // own.png sits in a.files inside the page's folder, and outside.png one level up. So
  // ../outside.png leaves the folder while a.files/own.png stays inside it.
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
  // The script copies $IN to all three extensions, so whichever target is asked for, r.output is
  // the filtered page exactly as it was handed over.
  for (const auto target : {DocumentConverter::Target::Doc, DocumentConverter::Target::Text, DocumentConverter::Target::Html}) {
    for (int round = 0; round < 2; ++round) {
      // The trace number is the target's value times ten plus the round index, so 21 means target
      // 2 on the second round.
      SCOPED_TRACE(int(target) * 10 + round);
      const DocumentConverter::Result r = fake.convert(page, target, dir.filePath(QStringLiteral("out")));
      ASSERT_TRUE(r.ok) << r.error.toStdString();
      const QString given = QString::fromUtf8(readFile(r.output));
      for (const char* gone : {"127.0.0.1", "file:", "../outside", "/etc/", "example.com", "@import", "<base", "refresh"})
        EXPECT_FALSE(given.contains(QString::fromLatin1(gone))) << gone << "\n" << given.toStdString();
      EXPECT_TRUE(given.contains(QStringLiteral("文字")));
      EXPECT_TRUE(given.contains(QStringLiteral("网址"))) << "a link's text stays";
      // The img's own picture is inlined as a data address, while the style's url(a.files/own.png)
      // stays a relative reference, as the next check shows.
      EXPECT_TRUE(given.contains(QStringLiteral("data:image/png;base64,"))) << "its own picture goes inside";
      EXPECT_TRUE(given.contains(QStringLiteral("url(a.files/own.png)")));
      EXPECT_TRUE(given.contains(QStringLiteral("href=\"#top\"")));
    }
  }
}

// Every spelling a browser reads as a reference that leaves the page's
// folder is dropped, read as the browser reads it (entities decoded, the
// tokenizer's rules for tags and attributes, style sheets as CSS), while
// what stays inside (its own files, fragments, raster data pictures, plain
// text) is kept. "evil.test" stands for any outside address: none may be
// left in a tag.
TEST(PageFilter, EverySpellingOfAnOutsideReferenceGoes) {
  QTemporaryDir dir;
  QImage pic(2, 2, QImage::Format_RGB32);
  pic.fill(Qt::red);
  ASSERT_TRUE(pic.save(dir.filePath(QStringLiteral("own.png"))));
  QDir().mkpath(dir.filePath(QStringLiteral("sub")));
  // A data address of a real PNG picture, and one of an SVG picture that
  // names an outside one.
  QByteArray png;
  {
    QFile f(dir.filePath(QStringLiteral("own.png")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // png is the data address of a real picture. The raster case expects it kept, unlike the case
    // that names a picture that is none.
    png = "data:image/png;base64," + f.readAll().toBase64();
  }
  // gone holds substrings that must not appear in the output, and kept holds ones that must. An
  // empty list checks nothing on that side.
  struct Case {
    const char* why;
    QByteArray html;
    std::initializer_list<const char*> gone;
    std::initializer_list<const char*> kept;
  } cases[] = {
      // Character references in the value.
      {"a decimal reference for the colon", "<img src=\"http&#58;//evil.test/a.png\">", {"evil"}, {"<img>"}},
      {"a decimal reference without ;", "<img src=\"http&#58//evil.test/a.png\">", {"evil"}, {"<img>"}},
      {"a hex reference for a letter", "<img src=\"&#x68;ttp://evil.test/a.png\">", {"evil"}, {"<img>"}},
      {"a hex reference without ;, upper-case X", "<img src=\"&#X68ttp://evil.test/\">", {"evil"}, {"<img>"}},
      {"leading zeros", "<img src=\"http&#0000058;//evil.test/\">", {"evil"}, {"<img>"}},
      {"a named reference", "<img src=\"http&colon;&sol;&sol;evil.test/\">", {"evil"}, {"<img>"}},
      {"named references for a tab and a line end inside the scheme",
       "<img src=\"ht&Tab;tp&NewLine;://evil.test/\">", {"evil"}, {"<img>"}},
      {"a tab, a line end and a CR inside the scheme", "<img src=\"ht\ttp\r\n://evil.test/\">", {"evil"}, {"<img>"}},
      {"controls and spaces before the address", "<img src=\" \x01\x1f http://evil.test/\">", {"evil"}, {"<img>"}},
      {"upper-case names and scheme", "<IMG SRC=\"HTTP://evil.test/\">", {"evil"}, {"<img>"}},
      // The tokenizer's rules for tags and attributes.
      {"a > inside a quoted value", "<img alt=\"a>b\" src=\"http://evil.test/\">", {"evil"}, {"alt=\"a&gt;b\""}},
      {"a slash between the name and the attribute", "<img/src=\"http://evil.test/\">", {"evil"}, {"<img>"}},
      {"an unquoted value", "<img src=http://evil.test/a.png>", {"evil"}, {"<img>"}},
      {"a single-quoted value", "<img src='http://evil.test/'>", {"evil"}, {"<img>"}},
      {"no space after a quoted value", "<img alt=\"x\"src=\"http://evil.test/\">", {"evil"}, {"alt=\"x\""}},
      {"white space around =", "<img src \n=\n \"http://evil.test/\">", {"evil"}, {"<img>"}},
      {"a duplicate attribute: the first counts",
       "<img src=\"own.png\" src=\"http://evil.test/\">", {"evil"}, {"src=\"own.png\""}},
      {"a duplicate attribute after an outside one", "<img src=\"//evil.test/\" SRC=\"own.png\">", {"evil", "own"}, {"<img>"}},
      {"a tag the page ends inside", "<p>x</p><img src=\"http://evil.test/", {"evil", "<img"}, {"<p>x</p>"}},
      // Addresses that leave the folder.
      {"a network path", "<img src=\"//evil.test/a.png\">", {"evil"}, {"<img>"}},
      {"backslashes for a network path", "<img src=\"\\\\evil.test\\a.png\">", {"evil"}, {"<img>"}},
      {"a slash and a backslash", "<img src=\"/\\evil.test/\">", {"evil"}, {"<img>"}},
      {"an absolute path", "<img src=\"/etc/hostname\">", {"hostname"}, {"<img>"}},
      {"a file address", "<img src=\"file:///etc/hostname\">", {"hostname"}, {"<img>"}},
      {"a drive", "<img src=\"C:\\evil.png\">", {"evil"}, {"<img>"}},
      {"a .. out of the folder", "<img src=\"sub/../../evil.png\">", {"evil"}, {"<img>"}},
      {"a percent-encoded ..", "<img src=\"%2e%2e/evil.png\">", {"evil"}, {"<img>"}},
      {"a percent-encoded scheme", "<img src=\"http%3a//evil.test/\">", {"evil"}, {"<img>"}},
      {"a data address of an SVG picture",
       "<img src=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'><image href='http://evil.test/'/></svg>\">",
       {"evil", "svg"}, {"<img>"}},
      {"a data address named a picture that is none", "<img src=\"data:image/png;base64,PHN2Zz4=\">", {"PHN2"}, {"<img>"}},
      // Every attribute and element that names an address.
      {"srcset", "<img srcset=\"own.png 1x, http://evil.test/b.png 2x\">", {"evil"}, {"<img>"}},
      {"srcset without white space after a comma", "<img srcset=\"own.png 1x,//evil.test/b.png 2x\">", {"evil"}, {"<img>"}},
      {"a link", "<link rel=\"stylesheet\" href=\"http://evil.test/s.css\">", {"evil"}, {"<link rel=\"stylesheet\">"}},
      {"a link's preload pictures", "<link rel=preload as=image imagesrcset=\"//evil.test/a.png 1x\">", {"evil"}, {"<link"}},
      {"an iframe", "<iframe src=\"http://evil.test/f\"></iframe>", {"evil"}, {"<iframe></iframe>"}},
      {"an iframe's own document", "<iframe srcdoc=\"<img src=http://evil.test/>\"></iframe>", {"evil"}, {"<iframe>"}},
      {"a frame", "<frameset><frame src=\"http://evil.test/f\"></frameset>", {"evil"}, {"<frame>"}},
      {"an object", "<object data=\"http://evil.test/o\" codebase=\"http://evil.test/\"></object>", {"evil"}, {"<object>"}},
      {"an object's parameter", "<object><param name=\"movie\" value=\"http://evil.test/m.swf\"></object>", {"evil"},
       {"<param name=\"movie\">"}},
      {"an applet's archives", "<applet code=\"A.class\" archive=\"a.jar,http://evil.test/b.jar\"></applet>", {"evil"},
       {"code=\"A.class\""}},
      {"an embed", "<embed src=\"http://evil.test/e.swf\">", {"evil"}, {"<embed>"}},
      {"a form", "<form action=\"http://evil.test/f\"><button formaction=\"//evil.test/\">b</button></form>", {"evil"},
       {"<form>", "<button>b</button>"}},
      {"a video's poster and source", "<video poster=\"http://evil.test/p.png\"><source src=\"//evil.test/v\"></video>",
       {"evil"}, {"<video>", "<source>"}},
      {"a table and a body background", "<body background=\"http://evil.test/b.png\"><td background=\"//evil.test/\">",
       {"evil"}, {"<body>", "<td>"}},
      {"a quotation's source", "<blockquote cite=\"http://evil.test/q\">q</blockquote>", {"evil"}, {"<blockquote>q"}},
      {"pings", "<a href=\"#x\" ping=\"own.png http://evil.test/p\">a</a>", {"evil"}, {"<a href=\"#x\">a</a>"}},
      {"an SVG xlink:href", "<svg><image xlink:href=\"http://evil.test/i.png\" /></svg>", {"evil"}, {"<image />"}},
      {"an SVG href", "<svg><use href=\"//evil.test/s.svg#a\"></use></svg>", {"evil"}, {"<use>"}},
      {"an SVG paint server", "<svg><rect fill=\"url(http://evil.test/#g)\" /></svg>", {"evil"}, {"<rect />"}},
      {"an address in any other attribute", "<div data-x=\"http://evil.test/\" o:href=\"//evil.test/\">d</div>", {"evil"},
       {"<div>d</div>"}},
      {"an anchor to a web address keeps its text", "<a href=\"https://evil.test/\">\xe7\xbd\x91\xe5\x9d\x80</a>", {"evil"},
       {"<a>\xe7\xbd\x91\xe5\x9d\x80</a>"}},
      {"a script address", "<a href=\"javascript:fetch('//evil.test')\">j</a>", {"evil", "javascript"}, {"<a>j</a>"}},
      // The page's own base, refresh, scripts and handlers.
      {"a base address", "<base href=\"http://evil.test/\"><img src=\"own.png\">", {"evil", "<base"},
       {"<img src=\"own.png\">"}},
      {"a refresh", "<meta http-equiv=\"refresh\" content=\"0;url=http://evil.test/\">", {"evil", "meta"}, {}},
      {"a refresh spelled with a reference", "<meta content=\"0;url=http://evil.test/\" http-equiv=\"&#114;efresh\">",
       {"evil", "meta"}, {}},
      {"a link header", "<meta http-equiv=Link content=\"<http://evil.test/s.css>; rel=stylesheet\">", {"evil", "meta"}, {}},
      {"a script with its text", "<script src=\"http://evil.test/s.js\">fetch('http://evil.test/')</script><p>after</p>",
       {"evil", "script", "fetch"}, {"<p>after</p>"}},
      {"a script that names its end tag in a string",
       "<script>x='</scr'+'ipt><img src=http://evil.test/>'</script><p>after</p>", {"evil"}, {"<p>after</p>"}},
      {"an event handler", "<img src=\"own.png\" onerror=\"fetch('//evil.test')\">", {"evil", "onerror"},
       {"src=\"own.png\""}},
      {"a comment", "<!-- <img src=\"http://evil.test/\"> -->x", {"evil", "<!--"}, {"x"}},
      {"a conditional comment", "<!--[if gte mso 9]><img src=\"http://evil.test/\"><![endif]-->x", {"evil"}, {"x"}},
      {"a processing instruction", "<?xml-stylesheet href=\"http://evil.test/s.xsl\"?>x", {"evil", "<?"}, {"x"}},
      {"a doctype", "<!DOCTYPE html SYSTEM \"http://evil.test/d.dtd\">x", {"evil", "DOCTYPE"}, {"x"}},
      // Style sheets.
      {"a url in a style attribute", "<p style=\"background:url(http://evil.test/)\">p</p>", {"evil"},
       {"style=\"background:none\""}},
      {"a quoted url", "<p style=\"background:url( 'http://evil.test/' )\">p</p>", {"evil"}, {"<p style="}},
      {"an escape in url's name", "<p style=\"background:u\\72l(http://evil.test/)\">p</p>", {"evil"}, {"<p style="}},
      {"an escape in the address", "<p style=\"background:url('http\\3a //evil.test/')\">p</p>", {"evil"}, {"<p style="}},
      {"a reference in the style attribute", "<p style=\"background:url(http&#58;//evil.test/)\">p</p>", {"evil"},
       {"<p style="}},
      {"a comment inside url(", "<style>p{background:url(/**/http://evil.test/)}</style>", {"evil"}, {"<style>"}},
      {"image-set", "<p style=\"background-image:image-set('http://evil.test/a.png' 1x)\">p</p>", {"evil"},
       {"<p style="}},
      {"@import of a string", "<style>@import \"http://evil.test/i.css\"; p{color:red}</style>", {"evil", "@import"},
       {"p{color:red}"}},
      {"@import of a url, upper-case", "<style>@IMPORT url(//evil.test/i.css);</style>", {"evil", "IMPORT"}, {"<style>"}},
      {"@import spelled with an escape", "<style>@\\69mport 'http://evil.test/';</style>", {"evil", "mport"},
       {"<style>"}},
      {"a font face", "<style>@font-face{font-family:f;src:url(http://evil.test/f.woff)}</style>", {"evil"},
       {"src:none"}},
      {"a tag inside a style element is CSS", "<style>p{content:'<img src=x>'}</style>", {"<img"}, {"<style>p{"}},
      {"a style element's end ends it", "<style>/*</style><img src=http://evil.test/>*/</style>", {"evil"}, {"<img>"}},
      // What stays.
      {"its own picture", "<img src=\"own.png\">", {}, {"<img src=\"own.png\">"}},
      {"a fragment", "<a href=\"#top\">t</a>", {}, {"<a href=\"#top\">t</a>"}},
      {"a page beside it with a query", "<a href=\"sub/page.htm?x=1#y\">s</a>", {}, {"href=\"sub/page.htm?x=1#y\""}},
      {"an old name without ; before = stays text in a value", "<a href=\"?a=1&copy=2\">c</a>", {}, {"&amp;copy=2"}},
      {"a named reference in a value is decoded", "<img alt=\"&copy;&amp;&lt;\" src=own.png>", {},
       {"alt=\"\xc2\xa9&amp;&lt;\""}},
      {"a raster data picture", "<img src=\"" + png + "\">", {}, {"data:image/png;base64,"}},
      {"a text that names an address", "<p>see http://evil.test/ for more</p>", {}, {"see http://evil.test/"}},
      {"a colon and a space in a title", "<p title=\"Note: x\">n</p>", {}, {"title=\"Note: x\""}},
      {"a style without addresses", "<p style=\"color:red;font-family:'Noto Sans'\">r</p>", {},
       {"style=\"color:red;font-family:'Noto Sans'\""}},
      {"a text that looks like a tag stays text", "&lt;img src=http://evil.test/&gt; a < b", {"<img", "< b"},
       {"&lt;img", "a &lt; b"}},
      {"a textarea's tags are text", "<textarea><img src=\"http://evil.test/\"></textarea>", {"<img"},
       {"<textarea>&lt;img"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Every fragment is wrapped in a whole page. Kept strings such as "<img>" then match a tag
    // left with no attributes.
    const QString html = QStringLiteral("<html><head></head><body>") + QString::fromUtf8(c.html) + QStringLiteral("</body></html>");
    for (int round = 0; round < 2; ++round) {  // the filter keeps no state
      // dir.path() is the page's folder for the filter, so own.png and sub/ lie inside it while
      // sub/../../evil.png leaves it.
      const QString out = platform::pageWithoutOutsideReferences(html, dir.path());
      for (const char* g : c.gone) EXPECT_FALSE(out.contains(QString::fromUtf8(g))) << g << " in\n" << out.toStdString();
      for (const char* k : c.kept) EXPECT_TRUE(out.contains(QString::fromUtf8(k))) << k << " not in\n" << out.toStdString();
    }
  }
}
