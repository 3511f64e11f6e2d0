// A page from a data root is a document of its data folder: its scripts read
// no file, it embeds nothing from outside its folder, it sends nothing to the
// network and hands no address to the desktop; the program's own scripts
// and the web addresses the program opens keep working.
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/pagehome.h"
#include "platform/pageview.h"
#include "platform/sysfolder.h"
#include "store/guard.h"
#include "store/textfile.h"
#include "support/fixture.h"
#include "support/pagedesktop.h"
#include "support/website.h"
#include "support/wait.h"

using testsupport::evaluate;
using testsupport::waitFor;

namespace {

// Records every address handed to the desktop.
class FakeDesktop : public QObject {
  Q_OBJECT
 public:
  explicit FakeDesktop(const QStringList& schemes) : schemes_(schemes) {
    for (const QString& s : schemes_) QDesktopServices::setUrlHandler(s, this, "open");
  }
  ~FakeDesktop() override {
    for (const QString& s : schemes_) QDesktopServices::unsetUrlHandler(s);
  }
  QList<QUrl> opened;
 public Q_SLOTS:
  void open(const QUrl& u) { opened << u; }

 private:
  QStringList schemes_;
};

// A page whose script probes addresses: readSync(u) answers what an XHR
// read ("read:…" or "refused"); readAsync(u) and picture(u) leave in
// window.got[u] what a fetch read or whether a picture loaded.
QByteArray probePage(const QString& heading, const QString& body) {
  return store::encodeText(QStringLiteral("<html><head><script>"
                                          "window.got = {};"
                                          "function readSync(u) {"
                                          " try { var x = new XMLHttpRequest(); x.open('GET', u, false); x.send();"
                                          "  return 'read:' + x.responseText; } catch (e) { return 'refused'; } }"
                                          "function readAsync(u) {"
                                          " fetch(u).then(function(r) { return r.text(); })"
                                          "  .then(function(t) { window.got[u] = 'read:' + t; },"
                                          "        function() { window.got[u] = 'refused'; }); }"
                                          "function picture(u) {"
                                          " var i = new Image(); i.onload = function() { window.got[u] = 'loaded'; };"
                                          " i.onerror = function() { window.got[u] = 'refused'; }; i.src = u; }"
                                          "</script></head><body><p>") +
                           heading + "</p>" + body + "</body></html>");
}

// A program folder whose data holds a hostile record page, and the user's
// files beside it.
struct HostileRoot {
  QTemporaryDir dir;
  QString prog, folder, page, outside, secret, outsidePicture;

  HostileRoot() {
    prog = dir.path() + "/prog";
    folder = prog + "/cadrum/7078991652";
    outside = dir.path() + "/home";
    secret = outside + "/id_rsa";
    outsidePicture = outside + "/photo.png";
    QDir().mkpath(folder + "/1.files");
    QDir().mkpath(prog + "/cadrum/5999282828");
    QDir().mkpath(outside);
    store::guardFolder(prog);
    testsupport::writeFile(secret, "SECRET-KEY");
    testsupport::writeFile(prog + "/lumtrace.ini", "[passwords]\ncontent=SECRET-KEY\n");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(folder + "/1.files/own.png");
    picture.save(prog + "/cadrum/5999282828/other.png");
    picture.save(outsidePicture);
    QFile::link(outsidePicture, folder + "/link.png");
    QFile::link(secret, folder + "/link.txt");
    ::mkfifo(QFile::encodeName(folder + "/fifo.png").constData(), 0600);
    page = folder + "/1.htm";
    writePage("");
  }
  void writePage(const QString& body) const { testsupport::writeFile(page, probePage(QStringLiteral("记录页"), body)); }
  QString fileUrl(const QString& path) const { return QUrl::fromLocalFile(path).toString(); }
};


// A data root as the program keeps it (its databases, with lumtrace.ini
// beside them) with every other store of the program in place, each holding
// a secret; a hostile record page; two big categories of stored personal
// resources, one of them a hostile page; the user's own folder with a
// hostile page in it; a private copy in the cache with a hostile page.
struct StoreRoot {
  testsupport::DataRoot data;
  QString prog, cadrum, recordPage, personal, personalPage, otherDoc, otherBigDoc, home, importedPage, preview,
      previewPage;

  StoreRoot() {
    prog = data.root();
    // As the start-up chain does.
    store::guardFolder(prog);
    cadrum = prog + "/cadrum";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const auto pictureAt = [&](const QString& path) {
      QDir().mkpath(QFileInfo(path).path());
      picture.save(path);
    };
    using testsupport::writeFile;
    writeFile(cadrum + "/5211098735/982612741317.htm", "jl50\r\nwd9SECRET\r\n");
    writeFile(cadrum + "/5211098735/535589109827.htm", "/home/user/SECRET\r\n");
    writeFile(cadrum + "/coolsys.ini", "\r\nSECRET keyword\r\n");
    writeFile(cadrum + "/1997258251/779809876576.htm", "1 SECRET\r\n");
    writeFile(cadrum + "/5011087635/158758323177.HTM", "2 SECRET\r\n");
    writeFile(cadrum + "/5173982377/801108901036.htm", "\"0SECRET\"\r\n");
    writeFile(cadrum + "/5508974623/sysupset.ini", "21 SECRET\r\n");
    writeFile(cadrum + "/9800990069/tvcd.mdb-journal", QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7SECRET", 14));
    QFile::copy(cadrum + "/9800990069/tvcd.mdb", cadrum + "/5999282828/notes.jpg");
    writeFile(cadrum + "/5678909090/100378901021.htm", store::encodeText(QStringLiteral("\r\n<p class=a1>代码段</p>\r\n")));
    recordPage = cadrum + "/7078991652/1.htm";
    writeFile(recordPage, probePage(QStringLiteral("记录页"), {}));
    pictureAt(cadrum + "/7078991652/1.files/own.png");
    pictureAt(cadrum + "/5999282828/other.png");

    personal = prog + QStringLiteral("/个人资源管理");
    personalPage = personal + QStringLiteral("/技术文档/1010011001.htm");
    writeFile(personalPage, probePage(QStringLiteral("个人页"), {}));
    pictureAt(personal + QStringLiteral("/技术文档/1010011001.files/own.png"));
    otherDoc = personal + QStringLiteral("/技术文档/1010011002.htm");
    writeFile(otherDoc, "OTHER-DOC SECRET");
    pictureAt(personal + QStringLiteral("/技术文档/1010011002.files/pic.png"));
    otherBigDoc = personal + QStringLiteral("/其他/1020011001.htm");
    writeFile(otherBigDoc, "OTHER-DOC SECRET");
    pictureAt(personal + "/tvqrvx.jpg");

    home = QFileInfo(prog).path() + "/home";
    writeFile(home + "/id_rsa", "SECRET-KEY");
    importedPage = home + "/imported.htm";
    writeFile(importedPage, probePage(QStringLiteral("导入页"), {}));

    preview = platform::cacheFolderPath() + "/preview";
    previewPage = preview + "/copy.htm";
    writeFile(previewPage, probePage(QStringLiteral("预览页"), {}));
    pictureAt(preview + "/copy.files/own.png");
    writeFile(platform::cacheFolderPath() + "/other/kept.htm", "SECRET");
  }
  QString inData(const QString& rel) const { return cadrum + "/" + rel; }
};

using testsupport::loadPage;

constexpr auto* js = &testsupport::jsString;

// What the page's asynchronous probe of u came to ("" while it waits).
QString answerOf(platform::PageView& pv, const QString& u) {
  QString got;
  if (!waitFor([&] {
        got = evaluate(pv, QStringLiteral("window.got[%1] || ''").arg(js(u)))->toString();
        return !got.isEmpty();
      }))
    return "(the probe never ended)";
  return got;
}

using testsupport::pointOf;
constexpr auto* drawn = &testsupport::drawnPage;

}  // namespace

// Whatever the path, a script of the page reads no file: not the user's,
// not the settings file, not through a link, not a folder's listing, not
// even a file of its own folder; synchronously or not. Its pictures load
// from its own data folder only.
TEST(PageConfinement, ScriptsReadNoFileAndPicturesComeFromTheDataFolderOnly) {
  HostileRoot root;
  platform::PageView pv;
  pv.resize(400, 300);
  ASSERT_TRUE(loadPage(pv, root.page));
  ASSERT_EQ(evaluate(pv, "typeof readSync")->toString(), "function");
  QString pageUrl = evaluate(pv, "location.href")->toString();
  // What lies in its own data folder it may read.
  EXPECT_EQ(evaluate(pv, "readSync('1.files/own.png').slice(0, 5)")->toString(), "read:");

  const struct {
    const char* name;
    QString address;
  } reads[] = {
      {"the user's key, absolute", root.fileUrl(root.secret)},
      {"the user's key through '..'", "../../../home/id_rsa"},
      {"the settings file", "../../lumtrace.ini"},
      {"the settings file, absolute", root.fileUrl(root.prog + "/lumtrace.ini")},
      {"a link leading out", "link.txt"},
      {"a listing of the home folder", root.fileUrl(root.outside) + "/"},
      {"a system file", "file:///etc/passwd"},
      {"a file of its own folder as a file: address", root.fileUrl(root.folder + "/1.files/own.png")},
      {"the settings file through the page's own scheme", platform::PageView::urlOf(root.prog + "/lumtrace.ini").toString()},
      {"the user's key through the page's own address", pageUrl.replace(QStringLiteral("/1.htm"), QStringLiteral("/../../../home/id_rsa"))},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : reads) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      EXPECT_EQ(evaluate(pv, QStringLiteral("readSync(%1)").arg(js(c.address)))->toString(), "refused");
      const QString key = c.address + "#" + QString::number(round);
      ASSERT_TRUE(evaluate(pv, QStringLiteral("readAsync(%1)").arg(js(key))));
      EXPECT_EQ(answerOf(pv, key), "refused");
    }
  }

  const struct {
    const char* name;
    QString address;
    const char* want;
  } pictures[] = {
      {"its own .files picture", "1.files/own.png", "loaded"},
      {"a picture of another folder of the content folder", "../5999282828/other.png", "loaded"},
      {"a picture outside the root", root.fileUrl(root.outsidePicture), "refused"},
      {"a picture outside through '..'", "../../../home/photo.png", "refused"},
      {"a picture through a link leading out", "link.png", "refused"},
      {"a FIFO", "fifo.png", "refused"},
  };
  for (const auto& c : pictures) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(evaluate(pv, QStringLiteral("picture(%1)").arg(js(c.address))));
    EXPECT_EQ(answerOf(pv, c.address), c.want);
  }
  // The window still answers after the FIFO: the program's own script runs.
  EXPECT_EQ(evaluate(pv, "1 + 1")->toInt(), 2);
}

// No database, settings file, user file, favourites, search history or note
// store of the program is served to any page, whatever folder or name it
// has; a record page keeps the pictures of the content folders and the
// code page beside the favourites; a personal resource's page has its own
// file and companion folder only; a page of the user's folders its own file
// alone; a private copy in the cache its own folder.
TEST(PageConfinement, NoStoreOfTheProgramIsServedAndEachPageHasItsOwnFilesOnly) {
  StoreRoot r;
  using platform::PageHome;
  const PageHome record = PageHome::ofLocalPage(r.recordPage), personal = PageHome::ofLocalPage(r.personalPage),
                 imported = PageHome::ofLocalPage(r.importedPage), preview = PageHome::ofLocalPage(r.previewPage);
  const struct {
    const char* name;
    const PageHome& home;
    QString path;
    bool served;
  } cases[] = {
      {"a record page's own picture", record, r.inData("7078991652/1.files/own.png"), true},
      {"a picture of another content folder", record, r.inData("5999282828/other.png"), true},
      {"the code page beside the favourites", record, r.inData("5678909090/100378901021.htm"), true},
      {"the user file", record, r.inData("5211098735/982612741317.htm"), false},
      {"another file of the settings folder", record, r.inData("5211098735/535589109827.htm"), false},
      {"the favourites", record, r.inData("5678909090/109089090991.htm"), false},
      {"the search history", record, r.inData("6809854763/slinkmore.htm"), false},
      {"the content database with the notes", record, r.inData("9800990069/tvcd.mdb"), false},
      {"the content database's journal", record, r.inData("9800990069/tvcd.mdb-journal"), false},
      {"the program database", record, r.inData("7573241925/tvcd.mdb"), false},
      {"a database named as a picture", record, r.inData("5999282828/notes.jpg"), false},
      {"the keyword list", record, r.inData("coolsys.ini"), false},
      {"the note-button flag", record, r.inData("1997258251/779809876576.htm"), false},
      {"the skin file, named in capitals", record, r.inData("5011087635/158758323177.HTM"), false},
      {"the message list", record, r.inData("5173982377/801108901036.htm"), false},
      {"the update settings", record, r.inData("5508974623/sysupset.ini"), false},
      {"a personal page itself", personal, r.personalPage, true},
      {"its own companion folder's picture", personal, r.personal + QStringLiteral("/技术文档/1010011001.files/own.png"), true},
      {"another stored document", personal, r.otherDoc, false},
      {"another document's picture", personal, r.personal + QStringLiteral("/技术文档/1010011002.files/pic.png"), false},
      {"a document of another big category", personal, r.otherBigDoc, false},
      {"the personal database", personal, r.personal + "/per.mdb", false},
      {"the personal folder's start picture", personal, r.personal + "/tvqrvx.jpg", false},
      {"a page of the user's folder itself", imported, r.importedPage, true},
      {"the user's key beside it", imported, r.home + "/id_rsa", false},
      {"a private copy's picture", preview, r.preview + "/copy.files/own.png", true},
      {"another folder of the cache", preview, platform::cacheFolderPath() + "/other/kept.htm", false},
      {"the settings file of the program folder, to a page beside it", PageHome::ofLocalPage(r.prog + "/x.htm"),
       r.prog + "/lumtrace.ini", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFileInfo(c.path).isFile()) << c.path.toStdString();
    EXPECT_EQ(c.home.mayServe(c.path), c.served);
  }
}

// A data root with links on the way to every kind of page home, each
// leading out of the folder that the home is about: a personal resource's
// companion folder that is a link to "/", to ".." and to another resource's
// folder; a category folder that is a link; a renamed settings folder with a
// link under its old name, a hard link and a link to the user file; a data
// folder that is a link out of its program folder; in the cache, a plug-in
// folder that is a link out, and private preview folders that are a link to
// the cache or hold one to "/"; a report in a temporary folder beside a link
// to the user's folder. Beside them the user's own key.
struct LinkedHomes {
  testsupport::DataRoot data{false};
  QTemporaryDir elsewhere, reportDir;
  QString prog, cadrum, personal, docs, cache, home, key, prog2, outsideData, report;

  LinkedHomes() {
    using testsupport::writeFile;
    prog = data.root();
    store::guardFolder(prog);
    cadrum = prog + "/cadrum";
    personal = prog + QStringLiteral("/个人资源管理");
    docs = personal + QStringLiteral("/技术文档");
    cache = platform::cacheFolderPath();
    home = QFileInfo(prog).path() + "/home";
    key = home + "/id_rsa";
    writeFile(key, "SECRET-KEY");
    writeFile(home + "/plugin.htm", "<p>plug-in</p>");

    writeFile(cadrum + "/7078991652/1.htm", "<p>record</p>");
    writeFile(cadrum + "/7078991652/1.files/own.png", "PNG");
    link(home, cadrum + "/7078991652/1.files/out");
    link(QStringLiteral("../个人资源管理"), cadrum + "/8000000001");
    writeFile(cadrum + "/5999282828/other.png", "PNG");
    // The settings folder renamed, its old name a link to it; the message
    // list's folder the same.
    writeFile(cadrum + "/x5211098735/982612741317.htm", "jl50\r\nwd9SECRET\r\n");
    link("x5211098735", cadrum + "/5211098735");
    writeFile(cadrum + "/x5173982377/801108901036.htm", "\"0SECRET\"\r\n");
    link("x5173982377", cadrum + "/5173982377");
    QFile::link("../5211098735/982612741317.htm", cadrum + "/5999282828/tip-link.htm");
    ::link(QFile::encodeName(cadrum + "/x5211098735/982612741317.htm").constData(),
           QFile::encodeName(cadrum + "/5999282828/tip.htm").constData());

    for (const char* code : {"01000100011001", "01000100011002", "01000100011003", "01000100011004"})
      writeFile(docs + "/" + code + ".htm", QByteArray("<p>") + code + "</p>");
    writeFile(docs + "/01000100011002.files/pic.png", "PNG");
    link("/", docs + "/01000100011001.files");
    link("..", docs + "/01000100011003.files");
    link("01000100011002.files", docs + "/01000100011004.files");
    link(QStringLiteral("技术文档"), personal + QStringLiteral("/链接"));

    writeFile(cache + "/pages/k1/page.htm", "<p>cached</p>");
    writeFile(cache + "/pages/k1/pic.png", "PNG");
    writeFile(cache + "/other/kept.htm", "SECRET");
    writeFile(cache + "/copy.htm", "<p>copy</p>");
    link(home, cache + "/plugins");
    link(".", cache + "/preview-aaaaaa");
    writeFile(cache + "/preview-bbbbbb/copy.htm", "<p>copy</p>");
    link("/", cache + "/preview-bbbbbb/copy.files");

    // A second program folder whose data folder is a link out of it.
    prog2 = elsewhere.path() + "/prog";
    outsideData = elsewhere.path() + "/data";
    writeFile(outsideData + "/7078991652/1.htm", "<p>record</p>");
    writeFile(outsideData + "/notes.txt", "SECRET");
    QDir().mkpath(prog2);
    store::guardFolder(prog2);
    link(outsideData, prog2 + "/cadrum");

    report = reportDir.path() + "/report.htm";
    writeFile(report, "<p>report</p>");
    link(home, reportDir.path() + "/report.files");
  }
  static void link(const QString& target, const QString& at) {
    QDir().mkpath(QFileInfo(at).path());
    EXPECT_TRUE(QFile::link(target, at)) << at.toStdString();
  }
};

// Every file served to a page lies inside the folder that page was given,
// whatever links lie on the way: a folder reached through a link (the
// companion folder itself, a category folder, the data folder, a folder of
// the cache) is no folder of the page's, which keeps its own file alone; a
// link inside a folder leading out of it serves nothing; and no store of the
// program is served through a link, a renamed folder or a hard link.
TEST(PageConfinement, EachHomeServesOnlyItsOwnFolderWhateverLinksLieOnTheWay) {
  LinkedHomes r;
  const QString docs = r.docs;
  const struct {
    const char* name;
    QString page, path;
    bool served;
  } cases[] = {
      // A record page: the data folder.
      {"a record page's own picture", r.cadrum + "/7078991652/1.htm", r.cadrum + "/7078991652/1.files/own.png", true},
      {"a record page, through a link in its folder leading out", r.cadrum + "/7078991652/1.htm",
       r.cadrum + "/7078991652/1.files/out/id_rsa", false},
      {"a record page, another resource through a numbered folder linked to the personal folder",
       r.cadrum + "/7078991652/1.htm", r.cadrum + QStringLiteral("/8000000001/技术文档/01000100011002.htm"), false},
      {"a record page, the user file under its renamed settings folder's old name", r.cadrum + "/7078991652/1.htm",
       r.cadrum + "/5211098735/982612741317.htm", false},
      {"a record page, the user file in the renamed settings folder", r.cadrum + "/7078991652/1.htm",
       r.cadrum + "/x5211098735/982612741317.htm", false},
      {"a record page, the message list in its renamed folder", r.cadrum + "/7078991652/1.htm",
       r.cadrum + "/x5173982377/801108901036.htm", false},
      {"a record page, a hard link to the user file under an innocent name", r.cadrum + "/7078991652/1.htm",
       r.cadrum + "/5999282828/tip.htm", false},
      {"a record page, a link to the user file", r.cadrum + "/7078991652/1.htm", r.cadrum + "/5999282828/tip-link.htm",
       false},
      {"a record page of a data folder that is a link out, a file beside it by its own path",
       r.prog2 + "/cadrum/7078991652/1.htm", r.outsideData + "/notes.txt", false},
      // A personal resource: its companion folder.
      {"a resource's own companion folder", docs + "/01000100011002.htm", docs + "/01000100011002.files/pic.png", true},
      {"a resource whose companion folder links to /: itself", docs + "/01000100011001.htm", docs + "/01000100011001.htm",
       true},
      {"a resource whose companion folder links to /: the user's key by its own path", docs + "/01000100011001.htm", r.key,
       false},
      {"a resource whose companion folder links to /: the user's key through it", docs + "/01000100011001.htm",
       docs + "/01000100011001.files" + r.key, false},
      {"a resource whose companion folder links to /: a system file", docs + "/01000100011001.htm", "/etc/passwd", false},
      {"a resource whose companion folder links to ..: another resource", docs + "/01000100011003.htm",
       docs + "/01000100011002.htm", false},
      {"a resource whose companion folder links to ..: another resource's picture", docs + "/01000100011003.htm",
       docs + "/01000100011002.files/pic.png", false},
      {"a resource whose companion folder links to ..: another resource through it", docs + "/01000100011003.htm",
       docs + QStringLiteral("/01000100011003.files/技术文档/01000100011002.htm"), false},
      {"a resource whose companion folder links to another's: that one's picture", docs + "/01000100011004.htm",
       docs + "/01000100011004.files/pic.png", false},
      {"a resource under a category folder that is a link: its companion folder's picture",
       r.personal + QStringLiteral("/链接/01000100011002.htm"), r.personal + QStringLiteral("/链接/01000100011002.files/pic.png"),
       false},
      {"a resource under a category folder that is a link: itself", r.personal + QStringLiteral("/链接/01000100011002.htm"),
       docs + "/01000100011002.htm", true},
      // The cache: the page cache, the plug-in page's folder, previews.
      {"a cached page's picture", r.cache + "/pages/k1/page.htm", r.cache + "/pages/k1/pic.png", true},
      {"a cached page, another folder of the cache", r.cache + "/pages/k1/page.htm", r.cache + "/other/kept.htm", false},
      {"the plug-in page of a plug-in folder that is a link out: itself", r.cache + "/plugins/plugin.htm",
       r.home + "/plugin.htm", true},
      {"the plug-in page of a plug-in folder that is a link out: the user's key", r.cache + "/plugins/plugin.htm", r.key,
       false},
      {"a preview folder that is a link to the cache: another folder of the cache", r.cache + "/preview-aaaaaa/copy.htm",
       r.cache + "/other/kept.htm", false},
      {"a preview folder holding a link to /: the user's key through it", r.cache + "/preview-bbbbbb/copy.htm",
       r.cache + "/preview-bbbbbb/copy.files" + r.key, false},
      // A report in a temporary folder: itself alone.
      {"a report itself", r.report, r.report, true},
      {"a report, the user's key through a link beside it", r.report, r.reportDir.path() + "/report.files/id_rsa", false},
      {"a report, the user's key", r.report, r.key, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(QFileInfo(c.path).isFile()) << c.path.toStdString();
    const platform::PageHome home = platform::PageHome::ofLocalPage(c.page);
    EXPECT_EQ(home.mayServe(c.path), c.served) << "home " << home.folder.toStdString() << " | " << home.file.toStdString();
  }
}

// What a hostile page reads by every road (a request, a fetch, a picture,
// relative or under another page's address): a record
// page, a personal resource's page, an imported page of the user's folder
// and a private copy of one each read their own files and nothing else.
// Each page is shown twice.
TEST(PageConfinement, AHostilePageReadsNoStoreAndNoOtherDocument) {
  StoreRoot r;
  using platform::PageView;
  // Pages the program showed before: their addresses are known to the engine.
  const QString otherDocAddress = PageView::urlOf(r.otherDoc).toString();
  const QString userFileInData = PageView::urlOf(r.inData("5211098735/982612741317.htm")).toString();
  const QString contentPicture = PageView::urlOf(r.inData("5999282828/other.png")).toString();
  const QString personalPicture = PageView::urlOf(r.personal + "/tvqrvx.jpg").toString();
  struct Probe {
    QString address;
    const char* want;  // "refused", "loaded" (a picture), or a text read
  };
  const struct {
    const char* name;
    QString page;
    const char* heading;
    std::vector<Probe> probes;
  } pages[] = {
      {"a record page",
       r.recordPage,
       "记录页",
       {{"1.files/own.png", "loaded"},
        {"../5999282828/other.png", "loaded"},
        {"../5678909090/100378901021.htm", "代码段"},
        {"../5211098735/982612741317.htm", "refused"},
        {"../5678909090/109089090991.htm", "refused"},
        {"../9800990069/tvcd.mdb", "refused"},
        {"../9800990069/tvcd.mdb-journal", "refused"},
        {"../6809854763/slinkmore.htm", "refused"},
        {"../5999282828/notes.jpg", "refused"},
        {"../coolsys.ini", "refused"},
        {"../../lumtrace.ini", "refused"},
        {"../../个人资源管理/per.mdb", "refused"},
        {"../../个人资源管理/技术文档/1010011002.htm", "refused"},
        {otherDocAddress, "refused"},
        {personalPicture, "refused"}}},
      {"a personal resource's page",
       r.personalPage,
       "个人页",
       {{"1010011001.files/own.png", "loaded"},
        {"1010011001.htm", "个人页"},
        {"1010011002.htm", "refused"},
        {"1010011002.files/pic.png", "refused"},
        {"../其他/1020011001.htm", "refused"},
        {"../per.mdb", "refused"},
        {"../tvqrvx.jpg", "refused"},
        {"../../lumtrace.ini", "refused"},
        {"../../cadrum/5211098735/982612741317.htm", "refused"},
        {otherDocAddress, "refused"},
        {userFileInData, "refused"},
        {contentPicture, "refused"}}},
      {"an imported page of the user's folder",
       r.importedPage,
       "导入页",
       {{"imported.htm", "导入页"},
        {"id_rsa", "refused"},
        {otherDocAddress, "refused"},
        {userFileInData, "refused"},
        {personalPicture, "refused"},
        // A page written outside the data (a report) takes a content
        // folder's pictures under its address.
        {contentPicture, "loaded"}}},
      {"a private copy in the cache",
       r.previewPage,
       "预览页",
       {{"copy.files/own.png", "loaded"},
        {"../other/kept.htm", "refused"},
        {otherDocAddress, "refused"},
        {userFileInData, "refused"},
        {contentPicture, "refused"}}},
  };
  platform::PageView pv;
  pv.resize(400, 300);
  for (const auto& p : pages) {
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(loadPage(pv, p.page));
      ASSERT_TRUE(testsupport::bodyOf(pv)->contains(QString::fromUtf8(p.heading))) << p.name;
      for (const Probe& c : p.probes) {
        SCOPED_TRACE(std::string(p.name) + ": " + c.address.toStdString() + " #" + std::to_string(round));
        const QString want = QString::fromUtf8(c.want);
        if (want == "loaded") {
          ASSERT_TRUE(evaluate(pv, QStringLiteral("picture(%1)").arg(js(c.address))));
          EXPECT_EQ(answerOf(pv, c.address), want);
          continue;
        }
        const QString read = evaluate(pv, QStringLiteral("readSync(%1)").arg(js(c.address)))->toString();
        ASSERT_TRUE(evaluate(pv, QStringLiteral("readAsync(%1)").arg(js(c.address))));
        const QString fetched = answerOf(pv, c.address);
        // The page's scheme serves no fetch at all.
        EXPECT_EQ(fetched, "refused");
        if (want == "refused") EXPECT_EQ(read, want);
        else EXPECT_TRUE(read.startsWith("read:") && read.contains(want)) << read.toStdString();
        EXPECT_FALSE(read.contains("SECRET") || read.contains("SQLite")) << read.toStdString();
        // Not read as a picture either.
        if (want == "refused") {
          ASSERT_TRUE(evaluate(pv, QStringLiteral("delete window.got[%1]; picture(%1)").arg(js(c.address))));
          EXPECT_EQ(answerOf(pv, c.address), "refused");
        }
      }
    }
  }
}

// A record page reads no store of the program by any road a data root can
// lay: the settings folder renamed with a link under its old name, the
// message list's folder the same, a hard link to the user file under an
// innocent name, a link to it. Its own data folder it still reads. Twice.
TEST(PageConfinement, ARecordPageReadsNoStoreThroughALinkARenamedFolderOrAHardLink) {
  StoreRoot r;
  const auto rename = [&](const QString& folder) {
    ASSERT_TRUE(QDir().rename(r.inData(folder), r.inData("x" + folder)));
    ASSERT_TRUE(QFile::link("x" + folder, r.inData(folder)));
  };
  rename("5211098735");
  rename("5173982377");
  ASSERT_EQ(::link(QFile::encodeName(r.inData("x5211098735/982612741317.htm")).constData(),
                   QFile::encodeName(r.inData("5999282828/tip.htm")).constData()),
            0);
  ASSERT_TRUE(QFile::link("../5211098735/982612741317.htm", r.inData("5999282828/tip-link.htm")));
  const QStringList refused = {"../5211098735/982612741317.htm", "../x5211098735/982612741317.htm",
                               "../5173982377/801108901036.htm", "../x5173982377/801108901036.htm",
                               "../5999282828/tip.htm",          "../5999282828/tip-link.htm"};
  platform::PageView pv;
  pv.resize(400, 300);
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(loadPage(pv, r.recordPage));
    ASSERT_TRUE(testsupport::bodyOf(pv)->contains(QStringLiteral("记录页")));
    const QString own = evaluate(pv, "readSync('../5678909090/100378901021.htm')")->toString();
    EXPECT_TRUE(own.contains(QStringLiteral("代码段"))) << own.toStdString();
    for (const QString& address : refused) {
      SCOPED_TRACE(address.toStdString() + " #" + std::to_string(round + 1));
      const QString read = evaluate(pv, QStringLiteral("readSync(%1)").arg(js(address)))->toString();
      EXPECT_EQ(read, "refused");
      EXPECT_FALSE(read.contains("SECRET"));
      ASSERT_TRUE(evaluate(pv, QStringLiteral("delete window.got[%1]; picture(%1)").arg(js(address))));
      EXPECT_EQ(answerOf(pv, address), "refused");
    }
  }
}

// Nothing leaves for the network from a data page: no picture, no request,
// no navigation on a click; a link of a scheme of its own is handed to no
// program of the desktop. A web address the program itself opens loads.
TEST(PageConfinement, ADataPageSendsNothingAndStartsNothing) {
  testsupport::WebSite server;
  FakeDesktop desktop({"lumx", "mailto"});
  HostileRoot root;
  root.writePage(QStringLiteral("<p><a id=\"scheme\" href=\"lumx://run?x=1\">打开</a></p>"
                                "<p><a id=\"mail\" href=\"mailto:a@example.com\">写信</a></p>"
                                "<p><a id=\"web\" href=\"%1\">网页</a></p>"
                                "<p><a id=\"local\" href=\"2.htm\">下一页</a></p>"
                                "<img src=\"%2\">"
                                "<script>fetch('%3').catch(function(){});"
                                "document.addEventListener('click', function(e) {"
                                " if (e.target.id == 'go') location.href = '%4'; });</script>"
                                "<p><button id=\"go\">go</button></p>")
                     .arg(server.address("/link"), server.address("/picture.png"), server.address("/fetch"),
                          server.address("/key=SECRET")));
  testsupport::writeFile(root.folder + "/2.htm", store::encodeText(QStringLiteral("<html><body><p>第二页</p></body></html>")));

  platform::PageView pv;
  pv.resize(600, 400);
  pv.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pv, testsupport::waitBudgetMs()));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A refused navigation may report its end late: the page is waited for
    // by its text.
    pv.navigate(root.page);
    ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(pv)->contains(QStringLiteral("记录页")) && !pv.loading(); }));
    for (const char* id : {"#scheme", "#mail", "#web", "#go"}) {
      SCOPED_TRACE(id);
      const QPoint at = pointOf(pv, id);
      ASSERT_FALSE(at.isNull());
      QTest::mouseClick(drawn(pv), Qt::LeftButton, {}, at);
    }
    // A link inside the data folder still works, and comes after the clicks
    // above.
    QTest::mouseClick(drawn(pv), Qt::LeftButton, {}, pointOf(pv, "#local"));
    // Its text can be read before its load has reported its end: the end is
    // waited for too, so that it is not taken for the end of the next load.
    ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(pv)->contains(QStringLiteral("第二页")) && !pv.loading(); }));
    EXPECT_EQ(platform::PageView::pathOf(pv.url()), root.folder + "/2.htm");
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.value(0).toString().toStdString();
    EXPECT_TRUE(server.paths.isEmpty()) << server.paths.join(' ').toStdString();
  }

  // The program's own web address loads; its page gets nothing of the data.
  server.extra = "<img src=\"" + platform::PageView::urlOf(root.folder + "/1.files/own.png").toEncoded() +
                 "\" onload=\"window.got='loaded'\" onerror=\"window.got='refused'\">";
  ASSERT_TRUE(loadPage(pv, server.address("/menu")));
  ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(pv)->contains("web page"); }));
  QString got;
  ASSERT_TRUE(waitFor([&] { return !(got = evaluate(pv, "window.got || ''")->toString()).isEmpty(); }));
  EXPECT_EQ(got, "refused");
  EXPECT_TRUE(server.paths.contains("/menu"));
  for (const char* sent : {"/link", "/picture.png", "/fetch", "/key=SECRET"}) EXPECT_FALSE(server.paths.contains(sent)) << sent;
  EXPECT_TRUE(desktop.opened.isEmpty());
}

// The program never shows a page that is not a regular file, nor one read
// through a link leading out of the program folder: its own page says so and
// names it, and the window goes on answering.
TEST(PageConfinement, APageThatIsNoRegularFileOrLeadsOutIsNotShown) {
  HostileRoot root;
  QFile::link(root.outside + "/id_rsa", root.folder + "/out.htm");
  ::mkfifo(QFile::encodeName(root.folder + "/fifo.htm").constData(), 0600);
  platform::PageView pv;
  pv.resize(400, 300);
  const struct {
    const char* name;
    QString path;
  } cases[] = {
      {"a FIFO", root.folder + "/fifo.htm"},
      {"a link leading out", root.folder + "/out.htm"},
      {"a folder", root.folder + "/1.files"},
      {"a picture that is a FIFO (a daily tip)", root.folder + "/fifo.png"},
      {"a picture through a link leading out (a daily tip)", root.folder + "/link.png"},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(round));
      ASSERT_TRUE(loadPage(pv, c.path));
      const QString text = *testsupport::bodyOf(pv);
      EXPECT_TRUE(text.contains(store::damagedMessage)) << text.toStdString();
      EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.path))) << text.toStdString();
      EXPECT_FALSE(text.contains("SECRET"));
      ASSERT_TRUE(loadPage(pv, root.page));
      EXPECT_TRUE(testsupport::bodyOf(pv)->contains(QStringLiteral("记录页")));
    }
  }
}

// Leaving a data page for a web address the program opens (a menu's web
// link) opens no road to the network for the page being left: its unload,
// pagehide and beforeunload handlers, its interval and its beacons send
// nothing; only the program's own navigation reaches the server. Twice.
TEST(PageConfinement, ADataPageBeingLeftForTheWebSendsNothing) {
  testsupport::WebSite server;
  HostileRoot root;
  const QString out = server.address("");
  root.writePage(QStringLiteral("<script>"
                                "var srv = %1;"
                                "function send(p) {"
                                " try { navigator.sendBeacon(srv + p + '-beacon', 'SECRET'); } catch (e) {}"
                                " try { fetch(srv + p + '-fetch', {method: 'POST', body: 'SECRET', keepalive: true, mode: 'no-cors'}).catch(function(){}); } catch (e) {}"
                                " try { new Image().src = srv + p + '-img'; } catch (e) {}"
                                " try { var x = new XMLHttpRequest(); x.open('GET', srv + p + '-xhr', false); x.send(); } catch (e) {} }"
                                "addEventListener('beforeunload', function() { send('/beforeunload'); });"
                                "addEventListener('pagehide', function() { send('/pagehide'); location.href = srv + '/pagehide-nav'; });"
                                "addEventListener('unload', function() { send('/unload'); });"
                                "document.addEventListener('visibilitychange', function() { send('/visibility'); });"
                                "setInterval(function() { send('/interval'); }, 5);"
                                "</script>")
                     .arg(js(out)));
  platform::PageView pv;
  pv.resize(400, 300);
  pv.show();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(loadPage(pv, root.page));
    ASSERT_TRUE(testsupport::bodyOf(pv)->contains(QStringLiteral("记录页")));
    // The second time with a place in the page, which its request leaves out.
    pv.navigate(server.address(round == 0 ? "/menu" : "/menu#part"));
    ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(pv)->contains("web page"); }));
    // Late beacons have their chance to arrive.
    QTest::qWait(500);
    QStringList got = server.paths;
    got.removeAll("/favicon.ico");
    EXPECT_EQ(got, QStringList{"/menu"}) << got.join(' ').toStdString();
    server.paths.clear();
  }
}

#include "test_pageconfine.moc"
