// The usage guide: its marker, its buttons, and the way on into the
// program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QWindow>

#include "app/app.h"
#include "dialogfixture.h"
#include "platform/sysfolder.h"
#include "preferences/tysm.h"
#include "shell/services.h"
#include "support/wait.h"

using namespace preferences;
using prefstest::settle;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The program's services as they are before the start-up chain.
struct NoServices {
  store::Globals g;
  shell::Services services{g};
};

}  // namespace

TEST(UsageGuide, TheMarkerCountsWhenALineCanBeRead) {
  struct Case {
    const char* name;
    const char* content;  // nullptr: no file
    bool seen;
  } cases[] = {
      {"missing", nullptr, false},
      {"zero bytes", "", false},
      {"CR LF only", "\r\n", true},
      {"the marker line", "\"890982getviewdone\"\r\n", true},
      {"any other content", "x", true},
  };
  for (const Case& c : cases) {
    testsupport::DataRoot root(false);
    const QStringList places = guideMarkerPaths(root.root());
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places[0], root.path("getview.ini"));
    EXPECT_EQ(places[1], platform::systemFolderPath() + "/getview.ini");
    if (c.content) writeFile(places[0], c.content);
    EXPECT_EQ(guideSeen(places), c.seen) << c.name;
    // The user's own marker counts the same.
    QFile::remove(places[0]);
    if (c.content) writeFile(places[1], c.content);
    EXPECT_EQ(guideSeen(places), c.seen) << c.name << " (user's folder)";
  }
}

TEST(UsageGuide, NextStartsTheGuideAndWritesTheMarker) {
  struct Case {
    const char* name;
    bool program;         // the guide program is there
    bool folderWritable;  // the program folder takes the marker
  } cases[] = {
      {"guide program present", true, true},
      {"guide program missing", false, true},
      {"program folder cannot take the marker", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::DataRoot root(false);
    const QString ran = root.path("ran.txt");
    if (c.program) {
      const QString guide = guideProgramPath(root.root());
      writeFile(guide, QStringLiteral("#!/bin/sh\necho started > '%1'\n").arg(ran).toUtf8());
      QFile::setPermissions(guide, QFile::permissions(guide) | QFile::ExeOwner);
    }
    // (A folder in the marker's place: file permissions do not stop root.)
    if (!c.folderWritable) QDir().mkpath(root.path("getview.ini/taken"));
    int quits = 0, enters = 0;
    testsupport::MessageRecorder rec;
    NoServices none;
    auto* g = new tysm(none.services, root.root(), [&] { ++enters; }, [&] { ++quits; });
    QPointer<tysm> guide = g;
    g->show();
    settle();
    EXPECT_FALSE(g->control("Command3")->isVisible());
    EXPECT_TRUE(g->control("Command1")->isVisible());
    EXPECT_TRUE(g->control("Command2")->isVisible());
    testsupport::click(g->control("Command1"));
    EXPECT_TRUE(g->control("Command3")->isVisible());
    EXPECT_FALSE(g->control("Command1")->isEnabled());
    EXPECT_EQ(g->guideStarted(), c.program);
    if (c.program) {
      ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(ran); }));
    }
    const QString written = c.folderWritable ? root.path("getview.ini") : platform::systemFolderPath() + "/getview.ini";
    EXPECT_EQ(readFile(written), "\"890982getviewdone\"\r\n");
    EXPECT_TRUE(guideSeen(guideMarkerPaths(root.root())));
    EXPECT_TRUE(rec.messages.empty());

    // The next load shows the enter button at once.
    tysm next(none.services, root.root(), [] {}, [] {});
    EXPECT_FALSE(next.control("Command3")->isHidden());
    testsupport::click(g->control("Command3"));
    settle();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(guide.isNull());
  }
}

TEST(UsageGuide, QuitEndsTheProgramAndTheWindowIsOnTheScreen) {
  testsupport::DataRoot root(false);
  int quits = 0;
  NoServices none;
  tysm g(none.services, root.root(), [] { FAIL() << "no way on"; }, [&] { ++quits; });
  g.show();
  settle();
  // Centred: its buttons are on a 1024 × 768 screen too.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const QPoint off = g.geometry().center() - screen.center();
  EXPECT_LE(off.manhattanLength(), 2) << off.x() << "," << off.y();
  testsupport::click(g.control("Command2"));
  EXPECT_EQ(quits, 1);
}

// The first launch shows the guide, its enter button leads to the main
// window; the next launch goes there at once.
TEST(UsageGuide, TheFirstLaunchShowsTheGuideAndThenTheMainWindow) {
  testsupport::DataRoot root;
  QFile::remove(root.path("getview.ini"));
  app::Options o;
  o.programFolder = o.executableFolder = root.root();
  {
    int code = -1;
    app::Startup s(o, [&](int exitCode) { code = exitCode; });
    ASSERT_TRUE(s.launch());
    auto* guide = qobject_cast<tysm*>(s.guide());
    ASSERT_NE(guide, nullptr);
    settle();
    EXPECT_EQ(s.mainWindow(), nullptr);
    testsupport::click(guide->control("Command1"));
    testsupport::click(guide->control("Command3"));
    ASSERT_TRUE(testsupport::waitFor([&] { return s.mainWindow() && s.mainWindow()->isVisible(); }));
    EXPECT_EQ(code, -1);
    EXPECT_TRUE(s.guide() == nullptr || !s.guide()->isVisible());
  }
  settle();
  EXPECT_TRUE(QFileInfo::exists(root.path("getview.ini")));
  int code = -1;
  app::Startup s(o, [&](int exitCode) { code = exitCode; });
  ASSERT_TRUE(s.launch());
  EXPECT_EQ(s.guide(), nullptr);
  ASSERT_TRUE(testsupport::waitFor([&] { return s.mainWindow() && s.mainWindow()->isVisible(); }));
  EXPECT_EQ(code, -1);
}

// The guide holds the one instance: a second start while it shows ends at
// once without a guide of its own. Closing the guide by the window
// manager's close ends the program, as "退出" does, and again at the next
// start.
TEST(UsageGuide, TheGuideHoldsTheOneInstanceAndClosingItEndsTheProgram) {
  testsupport::DataRoot root;
  QFile::remove(root.path("getview.ini"));
  app::Options o;
  o.programFolder = o.executableFolder = root.root();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    int code = -1, secondCode = -1;
    app::Startup first(o, [&](int c) { code = c; });
    ASSERT_TRUE(first.launch());
    QPointer<QWidget> guide = first.guide();
    ASSERT_FALSE(guide.isNull());
    settle();
    app::Startup second(o, [&](int c) { secondCode = c; });
    EXPECT_FALSE(second.launch());
    EXPECT_EQ(second.guide(), nullptr);
    EXPECT_EQ(secondCode, -1);
    ASSERT_NE(guide->windowHandle(), nullptr);
    guide->windowHandle()->close();
    settle();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(first.mainWindow(), nullptr);
    EXPECT_FALSE(guide && guide->isVisible());
  }
}
