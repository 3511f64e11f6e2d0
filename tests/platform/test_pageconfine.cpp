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
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <sys/stat.h>

#include "platform/pageview.h"
#include "store/guard.h"
#include "store/textfile.h"
#include "support/fixture.h"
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

// A web server on this machine that answers every request with a small page
// and counts them.
class CountingServer {
 public:
  CountingServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray request = s->readAll();
          if (!request.startsWith("GET") && !request.startsWith("POST")) return;
          paths << QString::fromLatin1(request.split(' ').value(1));
          s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n\r\n"
                   "<html><body><p>web page</p>" + extra + "</body></html>");
          s->disconnectFromHost();
        });
      }
    });
  }
  QString address(const QString& path = "/") const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  QStringList paths;  // what was asked for
  QByteArray extra;   // more of the page it answers with

 private:
  QTcpServer server_;
};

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
  void writePage(const QString& body) const {
    testsupport::writeFile(page, store::encodeText(QStringLiteral("<html><head><script>"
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
                                                                  "</script></head><body><p>记录页</p>") +
                                                   body + "</body></html>"));
  }
  QString fileUrl(const QString& path) const { return QUrl::fromLocalFile(path).toString(); }
};

using testsupport::loadPage;

QString js(const QString& s) { return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{s}).toJson(QJsonDocument::Compact)).mid(1).chopped(1); }

// What the page's asynchronous probe of u came to ("" while it waits).
QString answerOf(platform::PageView& pv, const QString& u) {
  QString got;
  waitFor([&] {
    got = evaluate(pv, QStringLiteral("window.got[%1] || ''").arg(js(u))).toString();
    return !got.isEmpty();
  });
  return got;
}

// The point of the element in the view's drawn widget.
QPoint pointOf(platform::PageView& pv, const QString& selector) {
  const QVariantList r = evaluate(pv, QStringLiteral("(function(){var r=document.querySelector(%1).getBoundingClientRect();"
                                                     "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2)];})()")
                                          .arg(js(selector)))
                             .toList();
  return r.size() == 2 ? QPoint(r[0].toInt(), r[1].toInt()) : QPoint();
}

QWidget* drawn(platform::PageView& pv) { return pv.findChild<QWebEngineView*>()->focusProxy(); }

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
  ASSERT_EQ(evaluate(pv, "typeof readSync").toString(), "function");
  QString pageUrl = evaluate(pv, "location.href").toString();
  // What lies in its own data folder it may read.
  EXPECT_EQ(evaluate(pv, "readSync('1.files/own.png').slice(0, 5)").toString(), "read:");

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
      EXPECT_EQ(evaluate(pv, QStringLiteral("readSync(%1)").arg(js(c.address))).toString(), "refused");
      const QString key = c.address + "#" + QString::number(round);
      evaluate(pv, QStringLiteral("readAsync(%1)").arg(js(key)));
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
    evaluate(pv, QStringLiteral("picture(%1)").arg(js(c.address)));
    EXPECT_EQ(answerOf(pv, c.address), c.want);
  }
  // The window still answers after the FIFO: the program's own script runs.
  EXPECT_EQ(evaluate(pv, "1 + 1").toInt(), 2);
}

// Nothing leaves for the network from a data page: no picture, no request,
// no navigation on a click; a link of a scheme of its own is handed to no
// program of the desktop. A web address the program itself opens loads.
TEST(PageConfinement, ADataPageSendsNothingAndStartsNothing) {
  CountingServer server;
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
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pv));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // A refused navigation may report its end late: the page is waited for
    // by its text.
    pv.navigate(root.page);
    ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(pv).contains(QStringLiteral("记录页")) && !pv.loading(); }));
    for (const char* id : {"#scheme", "#mail", "#web", "#go"}) {
      SCOPED_TRACE(id);
      const QPoint at = pointOf(pv, id);
      ASSERT_FALSE(at.isNull());
      QTest::mouseClick(drawn(pv), Qt::LeftButton, {}, at);
    }
    // A link inside the data folder still works, and comes after the clicks
    // above.
    QTest::mouseClick(drawn(pv), Qt::LeftButton, {}, pointOf(pv, "#local"));
    EXPECT_TRUE(waitFor([&] { return testsupport::bodyOf(pv).contains(QStringLiteral("第二页")); }));
    EXPECT_EQ(platform::PageView::pathOf(pv.url()), root.folder + "/2.htm");
    EXPECT_TRUE(desktop.opened.isEmpty()) << desktop.opened.value(0).toString().toStdString();
    EXPECT_TRUE(server.paths.isEmpty()) << server.paths.join(' ').toStdString();
  }

  // The program's own web address loads; its page gets nothing of the data.
  server.extra = "<img src=\"" + platform::PageView::urlOf(root.folder + "/1.files/own.png").toEncoded() +
                 "\" onload=\"window.got='loaded'\" onerror=\"window.got='refused'\">";
  ASSERT_TRUE(loadPage(pv, server.address("/menu")));
  EXPECT_TRUE(testsupport::bodyOf(pv).contains("web page"));
  QString got;
  EXPECT_TRUE(waitFor([&] { return !(got = evaluate(pv, "window.got || ''").toString()).isEmpty(); }));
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
      const QString text = testsupport::bodyOf(pv);
      EXPECT_TRUE(text.contains(store::damagedMessage)) << text.toStdString();
      EXPECT_TRUE(text.contains(QDir::toNativeSeparators(c.path))) << text.toStdString();
      EXPECT_FALSE(text.contains("SECRET"));
      ASSERT_TRUE(loadPage(pv, root.page));
      EXPECT_TRUE(testsupport::bodyOf(pv).contains(QStringLiteral("记录页")));
    }
  }
}

// Leaving a data page for a web address the program opens (a menu's web
// link) opens no road to the network for the page being left: its unload,
// pagehide and beforeunload handlers, its interval and its beacons send
// nothing; only the program's own navigation reaches the server. Twice.
TEST(PageConfinement, ADataPageBeingLeftForTheWebSendsNothing) {
  CountingServer server;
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
    ASSERT_TRUE(testsupport::bodyOf(pv).contains(QStringLiteral("记录页")));
    pv.navigate(server.address("/menu"));
    ASSERT_TRUE(waitFor([&] { return testsupport::bodyOf(pv).contains("web page"); }));
    // Late beacons have their chance to arrive.
    QTest::qWait(500);
    QStringList got = server.paths;
    got.removeAll("/favicon.ico");
    EXPECT_EQ(got, QStringList{"/menu"}) << got.join(' ').toStdString();
    server.paths.clear();
  }
}

#include "test_pageconfine.moc"
