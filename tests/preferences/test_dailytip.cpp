// The daily tip: its picture list, its stepping, and the one window that
// the start-up actions open.
#include <gtest/gtest.h>

#include <QDir>

#include "dialogfixture.h"
#include "platform/pageview.h"
#include "preferences/form4.h"

using namespace preferences;
using prefstest::DialogRoot;
using prefstest::settle;
using testsupport::writeFile;

TEST(DailyTip, ThePictureListIgnoresLetterCase) {
  struct Case {
    const char* name;
    QStringList files;
    QStringList listed;
  } cases[] = {
      {"empty folder", {}, {}},
      {"upper-case extension listed", {"b.JPG", "a.jpg", "c.png", "d.jpeg"}, {"a.jpg", "b.JPG"}},
      {"sorted ignoring case", {"B.jpg", "a.jpg", "C.Jpg", "tip.jpg.txt"}, {"a.jpg", "B.jpg", "C.Jpg"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir d;
    for (const QString& f : c.files) writeFile(d.filePath(f), "x");
    QDir(d.path()).mkdir("folder.jpg");
    EXPECT_EQ(tipPictures(d.path()), c.listed) << c.name;
  }
}

TEST(DailyTip, StepsGoRoundEveryPicture) {
  // ops: "n" next, "p" previous; the index shown after the start and each step.
  struct Case {
    const char* name;
    int n, draw;
    const char* ops;
    std::vector<int> shown;
  } cases[] = {
      {"no picture: nothing", 0, 0, "np", {-1, -1, -1}},
      {"one picture: it", 1, 0, "npn", {0, 0, 0, 0}},
      {"two pictures", 2, 1, "nnp", {1, 0, 1, 0}},
      {"three from the first", 3, 0, "nnnpp", {0, 1, 2, 0, 2, 1}},
      {"five from the last", 5, 4, "nppppp", {4, 0, 4, 3, 2, 1, 0}},
      {"a draw out of range is held to the list", 3, 7, "n", {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TipSteps s([&](int n) {
      EXPECT_EQ(n, c.n);
      return c.draw;
    });
    s.start(c.n);
    std::vector<int> shown{s.current().value_or(-1)};
    for (const char* op = c.ops; *op; ++op) {
      *op == 'n' ? s.next() : s.previous();
      shown.push_back(s.current().value_or(-1));
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST(DailyTip, TheWindowShowsAPictureAndSeesNewOnesAtTheNextActivation) {
  DialogRoot r;
  const QString folder = r.root.path("cadrum/5211309562");
  writeFile(folder + "/b.jpg", "x");
  writeFile(folder + "/A.JPG", "x");
  Form4 tip(r.window->services(), nullptr, [](int n) { return n - 1; });
  EXPECT_EQ(tip.windowTitle(), QStringLiteral("每日一贴"));
  EXPECT_TRUE(tip.windowFlags() & Qt::WindowStaysOnTopHint);
  tip.activation();
  EXPECT_EQ(tip.tippath(), folder + "/b.jpg");
  auto* page = tip.ctl<platform::PageView>("WebBrowser1");
  EXPECT_EQ(page->location(), folder + "/b.jpg");
  tip.show();
  settle();
  testsupport::click(tip, "Command2");
  EXPECT_EQ(tip.tippath(), folder + "/A.JPG");
  testsupport::click(tip, "Command1");
  EXPECT_EQ(tip.tippath(), folder + "/b.jpg");

  writeFile(folder + "/c.jpg", "x");
  tip.activation();
  EXPECT_EQ(tip.pictures(), (QStringList{"A.JPG", "b.jpg", "c.jpg"}));
  EXPECT_EQ(tip.tippath(), folder + "/c.jpg");

  // The folder emptied: nothing is shown.
  QDir(folder).removeRecursively();
  QDir().mkpath(folder);
  tip.activation();
  EXPECT_EQ(tip.tippath(), "");
  testsupport::click(tip, "Command2");
  EXPECT_EQ(tip.tippath(), "");
  testsupport::click(tip, "Command3");
  EXPECT_FALSE(tip.isVisible());
}

// The settings are read while the main window, still hidden, runs its
// start-up (the splash is on screen then): the tip waits for the main window
// to show, and comes once however often the action is read.
TEST(DailyTip, StartActionTwoOpensOneWindowOnceTheMainWindowShows) {
  DialogRoot r;
  writeFile(r.root.path("cadrum/5211309562/a.jpg"), "x");
  writeFile(r.settings("335589109827.htm"), "2\r\n0\r\n2\r\n");
  const auto tips = [] {
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) windows += w->isVisible() && w->objectName() == "Form4";
    return windows;
  };
  ASSERT_FALSE(r.window->isVisible());
  r.prefs().loadinfoset();
  r.prefs().loadinfoset();
  settle();
  EXPECT_EQ(tips(), 0);
  r.window->show();
  settle();
  EXPECT_EQ(tips(), 1);
  // Read again with the window on screen: still the one tip.
  r.prefs().loadinfoset();
  settle();
  EXPECT_EQ(tips(), 1);
  ASSERT_NE(r.prefs().dailyTip(), nullptr);
  r.prefs().dailyTip()->close();
  settle();
  EXPECT_EQ(r.prefs().dailyTip(), nullptr);

  // No action "2": no tip.
  DialogRoot none;
  writeFile(none.settings("335589109827.htm"), "0\r\n1\r\n4\r\n");
  none.prefs().loadinfoset();
  EXPECT_EQ(none.prefs().dailyTip(), nullptr);
}
