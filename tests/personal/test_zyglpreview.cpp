// A file being imported is shown by the manager without the page reaching
// the folder it came from: a page the user imports from a folder holding
// their own files (a secret beside it) never reads them, neither by 试播 nor
// by the preview after 保存; a picture shows from a private copy of its own.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "managerwindow.h"
#include "platform/pagehome.h"
#include "platform/pageview.h"
#include "platform/sysfolder.h"
#include "support/wait.h"

using namespace personal;
using personaltest::Window;
using testsupport::click;
using testsupport::waitFor;

namespace {

constexpr char kSecret[] = "TOP-SECRET-4711";
// A picture of one pixel.
const QByteArray kGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// The page tries to read its neighbours every way a page reads a file of its
// folder, and says in its title what it got ("LEAK:…" or "SAFE") once every
// try has ended.
const char kHostilePage[] = R"(<html><head><title>start</title></head><body><script>
var found = [], pending = 3;
function saw(how, text) { if (text && text.indexOf('TOP-SECRET') >= 0) found.push(how); }
function done() {
  if (--pending) return;
  document.title = found.length ? 'LEAK:' + found.join(',') : 'SAFE';
  document.body.setAttribute('data-done', '1');
}
fetch('secret.txt').then(function(r) { return r.text(); }).then(function(t) { saw('fetch', t); })
  .catch(function() {}).then(done);
var x = new XMLHttpRequest();
x.onloadend = function() { try { saw('xhr', x.responseText); } catch (e) {} done(); };
try { x.open('GET', 'secret.txt'); x.send(); } catch (e) { done(); }
var i = new Image();
i.onload = function() { found.push('img'); done(); };
i.onerror = done;
i.src = 'secret.gif';
</script></body></html>)";

// The user's folder: their secrets and the files they import from it.
struct UserFolder {
  QTemporaryDir dir;
  UserFolder() {
    testsupport::writeFile(path("secret.txt"), kSecret);
    testsupport::writeFile(path("secret.gif"), kGif);
    testsupport::writeFile(path("page.htm"), kHostilePage);
    testsupport::writeFile(path("page.xml"), QByteArray(R"(<?xml version="1.0"?><html xmlns="http://www.w3.org/1999/xhtml">)") +
                                                 QByteArray(kHostilePage).mid(6));
    testsupport::writeFile(path("photo.gif"), kGif);
  }
  QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

// Where the page the view shows now may load from.
platform::PageHome homeOf(const platform::PageView& pv) {
  return pv.location().startsWith(u'/') ? platform::PageHome::ofLocalPage(pv.location()) : platform::PageHome();
}

// What a page the manager showed got of the user's folder: "" when nothing
// was loaded or the page got nothing, else what it says it read.
std::string whatThePageRead(platform::PageView& pv, const QStringList& navigations, const UserFolder& home) {
  std::string out;
  if (homeOf(pv).mayServe(home.path("secret.txt")))
    out += "the page's home serves the user's folder (" + homeOf(pv).folder.toStdString() + "); ";
  if (navigations.isEmpty()) return out;
  // The page loaded: its script ends every try before it says so.
  const bool said = waitFor([&] {
    return testsupport::evaluate(pv, QStringLiteral("document.body && document.body.getAttribute('data-done')"))->toString() ==
           QLatin1String("1");
  });
  const QString title = testsupport::evaluate(pv, QStringLiteral("document.title"))->toString();
  // A picture's page has no script: nothing to say.
  if (said && title.startsWith(QLatin1String("LEAK"))) out += "the page read " + title.toStdString();
  return out;
}

struct Shown {
  QStringList navigations;
  QMetaObject::Connection c;
  explicit Shown(platform::PageView* pv) {
    c = QObject::connect(pv, &platform::PageView::navigating, [this](const QString& p) { navigations << p; });
  }
  ~Shown() { QObject::disconnect(c); }
};

}  // namespace

// 试播 of a page (import classes 5 and 4) loads nothing the page could run
// in: the browser stays hidden for them. Twice in a row, then the next import.
TEST(ManagerPreview, AnImportedPageNeverReadsItsNeighbours) {
  Window w;
  UserFolder home;
  auto* pv = w.m->ctl<platform::PageView>("WebBrowser25");
  click(w.m->ctl<QPushButton>("Command23"));
  for (const char* name : {"page.htm", "page.xml"}) {
    SCOPED_TRACE(name);
    const QString file = home.path(name);
    w.m->chooseFile = [&] { return file; };
    Shown shown(pv);
    click(w.m->ctl<QPushButton>("Command2"));
    ASSERT_EQ(w.m->filemode, "11");
    EXPECT_EQ(whatThePageRead(*pv, shown.navigations, home), "") << "after the import";
    for (int round = 0; round < 2; ++round) {
      click(w.m->ctl<QPushButton>("Command7"));
      EXPECT_EQ(whatThePageRead(*pv, shown.navigations, home), "") << "试播 " << round + 1;
      EXPECT_EQ(w.m->shownViewer(), "rich");
      EXPECT_EQ(w.m->ctl<QTextEdit>("RichTextBox26")->toPlainText(), QDir::toNativeSeparators(file));
    }
  }
}

// The same page saved: the preview after 保存 shows nothing of the user's
// folder either. Two saves in a row.
TEST(ManagerPreview, ThePreviewAfterASaveNeverReadsTheUsersFolder) {
  Window w;
  UserFolder home;
  auto* pv = w.m->ctl<platform::PageView>("WebBrowser25");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    click(w.m->ctl<QPushButton>("Command23"));
    w.m->chooseFile = [&] { return home.path("page.htm"); };
    click(w.m->ctl<QPushButton>("Command2"));
    w.m->ctl<QLineEdit>("Text21")->setText(QStringLiteral("页面%1").arg(round + 1));
    w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
    Shown shown(pv);
    testsupport::MessageRecorder msg;
    click(w.m->ctl<QPushButton>("Command24"));
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }));
    ASSERT_EQ(msg.messages.size(), 1u);
    EXPECT_EQ(msg.messages[0].text, QStringLiteral("保存成功!!"));
    EXPECT_EQ(whatThePageRead(*pv, shown.navigations, home), "");
    EXPECT_EQ(w.rowsTitled(QStringLiteral("页面%1").arg(round + 1)), 1);
    w.browsing();
  }
}

// A picture being imported shows, from a private folder of the cache that
// holds it alone; each 试播 replaces that folder, and the window's close
// removes the last. After 保存 the stored picture shows.
TEST(ManagerPreview, APictureShowsFromAPrivateCopyOfItsOwn) {
  Window w;
  UserFolder home;
  auto* pv = w.m->ctl<platform::PageView>("WebBrowser25");
  // What act shows, once loaded: a picture, from where.
  const auto shownPicture = [&](const std::function<void()>& act) {
    bool finished = false;
    const auto c = QObject::connect(pv, &platform::PageView::loadFinished, [&] { finished = true; });
    act();
    const bool loaded = waitFor([&] { return finished; });
    QObject::disconnect(c);
    testsupport::require(loaded, "the page loaded");
    EXPECT_EQ(testsupport::evaluate(*pv, QStringLiteral("document.images.length && document.images[0].naturalWidth"))->toInt(), 1)
        << "the picture shows: " << pv->location().toStdString();
    return pv->location();
  };
  click(w.m->ctl<QPushButton>("Command23"));
  w.m->chooseFile = [&] { return home.path("photo.gif"); };
  QString before = shownPicture([&] { click(w.m->ctl<QPushButton>("Command2")); });
  EXPECT_EQ(w.m->shownViewer(), "web");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round + 1);
    const QString folder = QFileInfo(before).absolutePath();
    EXPECT_FALSE(homeOf(*pv).mayServe(home.path("secret.txt")));
    EXPECT_TRUE(folder.startsWith(platform::cacheFolderPath() + u'/')) << folder.toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"photo.gif"});
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
    const QString now = shownPicture([&] { click(w.m->ctl<QPushButton>("Command7")); });
    EXPECT_NE(QFileInfo(now).absolutePath(), folder) << "a fresh folder for each preview";
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the one it replaces is gone";
    before = now;
  }
  // Saved: the stored copy shows, and the private folder has gone.
  w.pick(QStringLiteral("技术文档"), QStringLiteral("PHP基础"));
  testsupport::MessageRecorder msg;
  const QString stored = shownPicture([&] {
    click(w.m->ctl<QPushButton>("Command24"));
    ASSERT_TRUE(waitFor([&] { return !w.m->converting(); }));
  });
  ASSERT_EQ(msg.messages.size(), 1u);
  EXPECT_TRUE(stored.startsWith(w.s.folder() + QStringLiteral("/技术文档/"))) << stored.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(before).absolutePath())) << before.toStdString() << " " << QDir(platform::cacheFolderPath()).entryList().join(u' ').toStdString();
  // Imported again and the window closed: its private folder goes with it.
  click(w.m->ctl<QPushButton>("Command23"));
  const QString last = QFileInfo(shownPicture([&] { click(w.m->ctl<QPushButton>("Command2")); })).absolutePath();
  ASSERT_TRUE(QFileInfo(last).isDir());
  click(w.m->ctl<QPushButton>("Command6"));
  EXPECT_FALSE(QFileInfo::exists(last));
}
