// The data root is data. Prepared by someone hostile, with a symbolic link
// at each path the program writes pointing out of it: whatever the user
// does, nothing outside changes, and the refusal is said. Installed where
// the user cannot write: its pages open, and what cannot be saved is said
// once.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include <unistd.h>

#include "display/displayfixture.h"
#include "display/opener.h"
#include "display/service.h"
#include "links/favourites.h"
#include "links/favouritespanel.h"
#include "links/notespanel.h"
#include "platform/components.h"
#include "preferences/frm_picset.h"
#include "preferences/skin.h"
#include "search/panel.h"
#include "search/keywordsearch.h"
#include "search/indexcheck.h"
#include "search/index.h"
#include "support/fakeshell.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace {

using namespace displaytest;

// kPage is the record code used by the favourite row, by every gototree call and by the stored
// record; kPageStem is the file name stem that the assembled page and its picture folder carry
// under 6412908733.
const QString kPage = "10264101";
const QString kPageStem = "123499999999";

// Builds a data root with one page record, its picture, a second page and one favourite row.
// linkOut then swaps one path for a link out to outsideDir, and start creates the fake shell only
// after that, so the shell meets the link from its first read.
struct Hostile {
  testsupport::DataRoot root;
  QTemporaryDir outsideDir;
  // Members are initialised in declaration order, so outsideDir must stay declared above outside
  // or path() would be read from an unbuilt directory.
  QString outside = outsideDir.path();
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> shell;

  Hostile() {
    databuilder::DataRootBuilder& b = root.builder();
    // A page with code and a picture folder, and a favourite.
    const TableLocator& jszx = *forTable("jszx");
    // Only the a1 line carries "echo 1;", which the read-only test later finds in the cached copy
    // of the page.
    const PageFixture f = writePage(b.root() + "/cadrum", jszx, samplePage(jszx), {1, 1},
                                    {"<html><body>\r\n", "<p class=a1>echo 1;</p>\r\n", "<p>text</p>\r\n",
                                     "</body></html>\r\n"});
    b.addRecord("jszx", kPage, "页面记录",
                {{"eee", f.columns.eee}, {"fff", f.columns.fff}, {"ggg", f.columns.ggg}, {"hhh", f.columns.hhh}});
    // The picture sits in the assembled-pages folder next to the page stem; opening the page
    // copies it, which is what the SELL picture-folder case reaches.
    testsupport::writeFile(b.dataPath("6412908733/" + kPageStem + ".files/pic.png"), "png");
    testsupport::writeFile(b.dataPath("01.htm"), "<html><body></body></html>\r\n");
    // The favourite goes straight into the favourites database found from the program folder, so
    // the favourites cases have a row without driving the panel.
    auto fav = store::Database::open(links::Favourites::pathIn(store::Roots::forProgramFolder(root.root())),
                                     testsupport::kContentPassword);
    fav->run("insert into cellection (name, xxbh, cellname) values (?, ?, ?)", QStringLiteral("页面记录"), kPage,
             QStringLiteral("收藏一"));
    b.finish();  // the builder's own writes end before any link is laid
  }

  // What lies at rel (a file or folder of the program folder, made when
  // missing) moves out of the root, and a link to it takes its place.
  void linkOut(const QString& rel, bool folder) {
    // at lies inside the root, and to has the same relative path under outside, so the snapshot of
    // outside covers exactly what the link reaches.
    const QString at = root.path(rel), to = outside + "/" + rel;
    QDir().mkpath(QFileInfo(to).path());
    QDir().mkpath(QFileInfo(at).path());
    // An existing entry is moved out, so the program still finds its real content through the
    // link. A missing one is made outside, as an empty folder or as a file holding "outside", so
    // any write through the link shows in the snapshot.
    if (QFileInfo::exists(at)) {
      ASSERT_TRUE(QFile::rename(at, to)) << rel.toStdString();
    } else if (folder) {
      QDir().mkpath(to);
    } else {
      testsupport::writeFile(to, "outside");
    }
    // On failure the assertion ends linkOut with a fatal failure recorded against the running
    // case.
    ASSERT_TRUE(QFile::link(to, at)) << rel.toStdString();
  }

  // Must run after linkOut: it reads the globals and builds the shell, then sets the tab, browser
  // mode and content root that the display path reads.
  void start() {
    g = root.globals();
    shell = std::make_unique<testsupport::FakeShell>(g);
    shell::MainState& s = shell->state();
    s.activetab = "0";
    s.browsermode = "11";
    s.contentroot = root.path("cadrum");
  }
};

// An empty recorder gives false, so a case whose action was refused silently fails its check.
bool saidDamaged(const testsupport::MessageRecorder& r) {
  for (const auto& m : r.messages)
    if (m.text.contains(store::damagedMessage)) return true;
  return false;
}

}  // namespace

// Each case builds a fresh Hostile, so the link laid for one path never lingers into the next
// case.
TEST(HostileRoot, NothingOutsideChangesThroughALinkAtAWrittenPath) {
  using Action = std::function<void(Hostile&)>;
  // Opening the record is the action for every path that the page display writes: the code page,
  // the assembled page and the SELL copies.
  const Action openPage = [](Hostile& h) { h.shell->service<display::Records>()->gototree(kPage); };
  struct Case {
    const char* name;
    QString rel;  // under the program folder
    bool folder;
    Action act;
  } cases[] = {
      {"the code page's folder", "cadrum/5678909090", true, openPage},
      {"the code page", "cadrum/5678909090/100378901021.htm", false, openPage},
      {"the assembled pages' folder", "cadrum/6412908733", true, openPage},
      {"the assembled page", "cadrum/6412908733/" + kPageStem + ".htm", false, openPage},
      {"SELL", "SELL", true, openPage},
      {"the picture folder in SELL", "SELL/" + kPageStem + ".files", true, openPage},
      {"the favourites", "cadrum/5678909090/109089090991.htm", false,
       [](Hostile& h) { h.shell->panels().links->favourites().show(); }},
      {"the note flag", "cadrum/1997258251/779809876576.htm", false,
       [](Hostile& h) { h.shell->panels().links->notes().option7_Click(); }},
      {"the note flag's folder", "cadrum/1997258251", true,
       [](Hostile& h) { h.shell->panels().links->notes().option7_Click(); }},
      {"the keyword list", "cadrum/coolsys.ini", false, [](Hostile& h) { h.shell->panels().search->keywords().saveKeywordList(); }},
      {"the skin file", "cadrum/5011087635/158758323177.htm", false,
       [](Hostile& h) {
         // Picks option 2 and confirms with Command1, the path that writes the skin file.
         auto* d = h.shell->panels().preferences->openSkinChooser();
         d->ctl<QAbstractButton>("Option1", 2)->setChecked(true);
         d->ctl<QAbstractButton>("Command1")->click();
       }},
      {"the search history", "cadrum/6809854763/slinkmore.htm", false,
       [](Hostile& h) {
         // The search finishes in the background; waiting until searching() is false keeps the
         // comparison from running before the history write is tried.
         h.shell->ctl<QComboBox>("Combo2")->setEditText(QStringLiteral("页面"));
         h.shell->panels().search->keywords().searchbtmarkno(QString());
         ASSERT_TRUE(testsupport::waitFor([&] { return !h.shell->panels().search->keywords().searching(); }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The recorder is made before Hostile and the shell, so it catches messages from start as well
    // as from the action.
    testsupport::MessageRecorder messages;
    Hostile h;
    h.linkOut(c.rel, c.folder);
    // Taken after linkOut and before start, so only changes made by the program count, not the
    // link setup.
    const auto before = testsupport::snapshot(h.outside);
    h.start();
    c.act(h);
    EXPECT_EQ(testsupport::snapshot(h.outside), before);
    // Leaving the outside untouched is not enough: the refusal must also reach the user as the
    // damaged message.
    EXPECT_TRUE(saidDamaged(messages));
  }
}

// Paths written outside the shell actions: opening the shared content database directly, and the
// component installer copying into the system folder.
TEST(HostileRoot, TheContentDatabaseAndTheComponentCopiesFollowNoLink) {
  Hostile h;
  h.linkOut("cadrum/9800990069/tvcd.mdb", false);
  // A component's place in the system folder.
  const QString sys = h.root.sysFolder();
  testsupport::writeFile(h.outside + "/COMDLG32.ocx", "outside");
  // The system folder's copy of COMDLG32.ocx is a link out, so an installer overwriting it would
  // change the outside snapshot.
  ASSERT_TRUE(QFile::link(h.outside + "/COMDLG32.ocx", sys + "/COMDLG32.ocx"));
  const auto before = testsupport::snapshot(h.outside);

  store::Globals g = h.root.globals(false);
  // Opening the connection has to throw; success through the link is itself reported as a failure.
  try {
    g.openSharedConn();
    ADD_FAILURE() << "opened through a link";
  } catch (const store::Error& e) {
    EXPECT_TRUE(e.reason.startsWith(store::damagedMessage)) << e.reason.toStdString();
  }
  platform::ComponentInstaller installer(h.root.path("dll"), sys);
  installer.runInstallation();
  EXPECT_EQ(testsupport::snapshot(h.outside), before);
  // The installer still copies components that are not linked: MSADODC.OCX in the system folder
  // matches the one in dll.
  EXPECT_EQ(testsupport::readFile(sys + "/MSADODC.OCX"), testsupport::readFile(h.root.path("dll/MSADODC.OCX")));
}

namespace {

// Every folder and file under folder loses (or gets back) its write bits.
void setWritable(const QString& folder, bool on) {
  // Turning off clears all four write bits; turning on adds back only the owner and user bits, so
  // group and other write stay off.
  const auto flip = [on](const QString& path) {
    const QFileDevice::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteUser | QFileDevice::WriteGroup |
                                       QFileDevice::WriteOther;
    const QFileDevice::Permissions p = QFile::permissions(path);
    QFile::setPermissions(path, on ? p | QFileDevice::WriteOwner | QFileDevice::WriteUser : p & ~w);
  };
  // Hidden and system entries are included, and the top folder is flipped last, after everything
  // under it.
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) flip(it.next());
  flip(folder);
}

}  // namespace

// A data root installed for every user, opened by one who cannot write it.
TEST(ReadOnlyRoot, PagesOpenAndWhatCannotBeSavedIsSaidOnce) {
  // The superuser's effective uid passes permission checks, so read-only folders would not stop
  // its writes.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders; this case needs an ordinary user";
  testsupport::MessageRecorder messages;
  Hostile h;
  // The index is built while the root can still be written, so the index check at start finds one
  // in place.
  search::buildIndex(*store::Database::open(h.root.path("cadrum/9800990069/tvcd.mdb"), testsupport::kContentPassword));
  setWritable(h.root.root(), false);
  // The guard restores the write bits when the scope ends, also after a failed ASSERT, so the
  // temporary root can still be removed.
  const auto restore = qScopeGuard([&] { setWritable(h.root.root(), true); });
  const auto before = testsupport::snapshot(h.root.root());
  h.start();
  // Waits until the index check begun by start has finished, so it does not overlap the page opens
  // below.
  ASSERT_TRUE(testsupport::waitFor([&] { return !h.shell->panels().search->indexCheck().checkingIndex(); }));

  // The page, its pictures and its code go to the cache, twice in a row.
  const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
  // Two rounds: the second open meets the copies left by the first and must still succeed with no
  // message.
  for (int i = 0; i < 2; ++i) {
    h.shell->service<display::Records>()->gototree(kPage);
    const QString page = h.shell->state().pagepath;
    EXPECT_TRUE(page.startsWith(cache)) << page.toStdString();
    EXPECT_TRUE(page.endsWith("/6412908733/" + kPageStem + ".htm")) << page.toStdString();
    EXPECT_TRUE(testsupport::readFile(page).contains("echo 1;"));
    EXPECT_EQ(testsupport::readFile(QFileInfo(page).path() + "/" + kPageStem + ".files/pic.png"), "png");
    EXPECT_EQ(h.shell->state().codefound, 1);
  }
  EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().text.toStdString();

  // The search history and a favourite cannot be saved: each said once.
  h.shell->ctl<QComboBox>("Combo2")->setEditText(QStringLiteral("页面"));
  // Both searches try to write the history; only one message may come of the pair.
  for (int i = 0; i < 2; ++i) {
    h.shell->panels().search->keywords().searchbtmarkno(QString());
    ASSERT_TRUE(testsupport::waitFor([&] { return !h.shell->panels().search->keywords().searching(); }));
  }
  h.shell->panels().links->favourites().show();
  for (int i = 0; i < 2; ++i) {
    h.shell->ctl<QListWidget>("List3")->setCurrentRow(0);
    h.shell->panels().links->favourites().Command37_Click();
  }
  QStringList said;
  for (const auto& m : messages.messages) said << m.text;
  // Exactly two messages in the whole run: one for the history and one for the favourites file,
  // each said once despite two tries.
  ASSERT_EQ(said.size(), 2) << said.join("\n").toStdString();
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("无法写入查询记录：")) && said[0].contains("slinkmore.htm"))
      << said[0].toStdString();
  EXPECT_TRUE(said[1].contains("109089090991.htm")) << said[1].toStdString();
  EXPECT_EQ(h.shell->ctl<QListWidget>("List3")->count(), 1);
  // The whole root, favourites and history files included, ends byte for byte as the snapshot.
  EXPECT_EQ(testsupport::snapshot(h.root.root()), before);
}
