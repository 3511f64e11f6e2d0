/*
 * Tests the main window's layout rules and its tab label tables on a layout from
 * testsupport::designLayout whose outer size W and H is set by hand. Each layout test sets a size
 * and runs windowRules, after startform11 for a started window. It then reads control rectangles
 * through r() and checks them against values derived from W and H. Splitter tests call
 * splitterDown, then splitterTick for each mouse position, then splitterUp, the order of a drag.
 */
#include <gtest/gtest.h>

#include <map>

#include "shell/layout.h"
#include "frame/tabs.h"
#include "support/fakeshell.h"

using Layout = frame::MainLayout;

namespace {
// A layout started the way the window starts it, at a given outer size.
Layout started(int w, int h, std::map<QString, bool>* vis = nullptr) {
  Layout l = testsupport::designLayout();
  // The callbacks are wired before startform11 so that any show or hide done during start-up lands
  // in the map; a name not yet in the map reads as visible.
  if (vis) {
    l.isVisible = [vis](const QString& n) { return vis->count(n) ? (*vis)[n] : true; };
    l.setVisible = [vis](const QString& n, bool v) { (*vis)[n] = v; };
  }
  l.W = w;
  l.H = h;
  l.startform11();
  l.windowRules();
  return l;
}
}  // namespace

TEST(Layout, WindowSizeThresholds) {
  // The cases pin the limits: a sizable window 3000 high is raised to 3200 while 3001 is kept, a
  // width of 5000 is raised to 5200 while 5001 is kept, and a window that is not sizable keeps
  // 4000 x 2000.
  struct Case {
    int w, h;
    bool sizable;
    int expectW, expectH;
  } cases[] = {
      {15240, 3000, true, 15240, 3200},  {15240, 3001, true, 15240, 3001}, {5000, 11010, true, 5200, 11010},
      {5001, 11010, true, 5001, 11010},  {4000, 2000, true, 5200, 3200},   {4000, 2000, false, 4000, 2000},
  };
  for (const auto& c : cases) {
    Layout l = testsupport::designLayout();
    l.windowSizable = c.sizable;
    l.W = c.w;
    l.H = c.h;
    l.windowRules();
    EXPECT_EQ(l.W, c.expectW) << c.w << "x" << c.h;
    EXPECT_EQ(l.H, c.expectH) << c.w << "x" << c.h;
    EXPECT_EQ(l.windowResizeRequested, c.w != c.expectW || c.h != c.expectH);
    // A negative size is refused and the frame keeps its height.
    EXPECT_EQ(l.r("usekz").height, l.H - 3390 >= 0 ? l.H - 3390 : 7815);
    // With H 3200, H - 3390 is -190, so the height check expects usekz to keep 7815, while H 11010
    // expects 7620; the width has no such floor, so W 5200 gives 5060.
    EXPECT_EQ(l.r("usekz").width, l.W - 140);
  }
}

TEST(Layout, WindowRuleConditions) {
  // Label4 stays at 4000 up to W 7000 and past it sits at W - 4180, so 7001 gives 2821; Imagebar1
  // keeps width 300 up to W 15345, and 15346 gives 15346 - 15345 + 200 = 201.
  struct Case {
    int w;
    int label4Left;
    bool imagebar1Follows;
  } cases[] = {
      {7000, 4000, false}, {7001, 7001 - 4080 - 100, false}, {15345, 15345 - 4180, false}, {15346, 15346 - 4180, true},
  };
  for (const auto& c : cases) {
    Layout l = testsupport::designLayout();
    l.W = c.w;
    l.windowRules();
    EXPECT_EQ(l.r("Label4").left, c.label4Left) << c.w;
    EXPECT_EQ(l.r("Imagebar1").width, c.imagebar1Follows ? c.w - 15345 + 200 : 300) << c.w;
  }
  // The status line and the notice bar share the bottom row.
  Layout l = started(24000, 15000);
  EXPECT_EQ(l.r("Picture15").top, 15000 - 900);
  // Integer division comes first: 24000 / 3 * 2 is 16000, so the status line is 15900 wide, 14100
  // down, and the notice bar starts at 16050.
  EXPECT_EQ(l.r("Picture15").width, 24000 / 3 * 2 - 100);
  EXPECT_EQ(l.r("Picture20").left, 24000 / 3 * 2 + 50);
  EXPECT_EQ(l.r("Label35").width, l.r("Picture20").width - 500);
  // A notice bar of 1000 or less keeps the label's width.
  Layout narrow = testsupport::designLayout();
  narrow.W = 3600;  // raised to 5200: 5200/3 - 200 = 1533
  narrow.windowSizable = false;
  narrow.windowRules();
  EXPECT_LE(narrow.r("Picture20").width, 1000);
  EXPECT_EQ(narrow.r("Label35").width, 4380);
}

TEST(Layout, StartupPanesAndNestedPaneRules) {
  std::map<QString, bool> vis{{"datalist2", false}};
  Layout l = started(24000, 15000, &vis);
  const auto& P = l.r("Picture1");
  const auto& N = l.r("Picture2");
  EXPECT_EQ(N.left, 10);
  EXPECT_EQ(N.width, 3525 - 50);
  // At W 24000, image1 sits at 3475 + 50 = 3525 and Picture1 at 3525 + 120 = 3645; usekz is 23860
  // wide, which leaves Picture1 23860 - 3645 - 30 = 20185.
  EXPECT_EQ(l.r("image1").left, N.width + 50);
  EXPECT_EQ(P.left, l.r("image1").left + 90 + 30);
  EXPECT_EQ(P.width, l.r("usekz").width - P.left - 30);
  EXPECT_EQ(P.height, l.r("usekz").height);
  // Content rules ran inside: the page fills the pane under the toolbar.
  EXPECT_EQ(l.r("WebBrowser1").width, P.width - 20);
  EXPECT_EQ(l.r("WebBrowser1").height, P.height - 1100);
  EXPECT_EQ(l.r("Picture11").top, 590 + P.height - 1100);
  EXPECT_FALSE(vis["Command51"]);
  // Navigation rules ran inside: the tree follows the pane.
  EXPECT_EQ(l.r("TreeView1").width, N.width - 5);
  EXPECT_EQ(l.r("TreeView1").height, N.height - 850);
  EXPECT_EQ(l.r("Command4").top, l.r("TreeView1").top + l.r("TreeView1").height + 10);
  EXPECT_EQ(l.r("Command91").top, l.r("Command4").top);
  // The run button beside Command4, never over it, and within the frame.
  EXPECT_GT(l.r("Command91").left, l.r("Command4").left + l.r("Command4").width);
  EXPECT_LE(l.r("Command91").left + l.r("Command91").width, l.r("Frame5").width);
  EXPECT_EQ(l.r("Commandcj1").left, l.r("Command91").left);
  EXPECT_FALSE(vis["HScroll1"]);  // follows datalist2
}

TEST(Layout, NarrowNavigationPaneKeepsItsPanels) {
  Layout l = started(24000, 15000);
  const int frame5 = l.r("Frame5").width;
  const int option = l.r("Option99(1)").left;
  l.setWidth("Picture2", 1600);
  EXPECT_EQ(l.r("Frame5").width, frame5);
  EXPECT_EQ(l.r("TreeView1").height, l.r("Picture2").height - 850);
  l.setWidth("Picture2", 3000);  // Frame99 2980: sort row stays
  EXPECT_EQ(l.r("Frame5").width, 3000);
  EXPECT_EQ(l.r("Option99(1)").left, option);
  l.setWidth("Picture2", 3100);
  EXPECT_EQ(l.r("Option99(1)").left, 3100 - 120 - 735);
}

TEST(Layout, SplitterDragStaysWithinBounds) {
  Layout l = started(24000, 15000);
  const int usekzW = l.r("usekz").width;
  // Moves convert at 15 twips a pixel: going from 300 to 400 moves the splitter from 3525 to 5025,
  // the navigation pane to 4975 and the main pane to 5145, while the main pane's right edge stays
  // put.
  l.splitterDown(300);
  l.splitterTick(400);  // 100 px right: 1500 twips
  EXPECT_EQ(l.r("image1").left, 3525 + 1500);
  EXPECT_EQ(l.r("Picture2").width, l.r("image1").left - 50);
  EXPECT_EQ(l.r("Picture1").left, l.r("image1").left + 120);
  EXPECT_EQ(l.r("Picture1").left + l.r("Picture1").width, usekzW - 30);
  // Far to the left: steps until the splitter passes 2000, then stops.
  for (int x = 350; x >= 0; x -= 50) l.splitterTick(x);
  EXPECT_LE(l.r("image1").left, 2000);
  EXPECT_GT(l.r("image1").left, 2000 - 750 - 1);
  const int stopped = l.r("image1").left;
  l.splitterTick(0);
  EXPECT_EQ(l.r("image1").left, stopped);
  // Released: no further movement.
  l.splitterUp();
  l.splitterTick(800);
  EXPECT_EQ(l.r("image1").left, stopped);
  // To the right, with the cursor on the splitter: stops within one step of
  // the frame's width - 2000.
  long x = (l.r("usekz").left + l.r("image1").left) / 15;
  l.splitterDown(x);
  // With usekz 23860 wide the right limit is 19860, and the ticks run up to 1600 pixels, which is
  // 24000 twips.
  for (; x <= 1600; x += 50) l.splitterTick(x);
  EXPECT_GE(l.r("image1").left, usekzW - 2000 - 750);
  EXPECT_LT(l.r("image1").left, usekzW - 2000 + 751);
  const int right = l.r("image1").left;
  l.splitterTick(x + 50);
  EXPECT_EQ(l.r("image1").left, right);
}

TEST(Layout, PaneToggleAndLeftBar) {
  std::map<QString, bool> vis;
  Layout l = started(24000, 15000, &vis);
  const auto before = l.r("Picture1");
  l.togglePanes();
  EXPECT_EQ(l.r("Picture1").left, 0);
  EXPECT_EQ(l.r("Picture1").width, l.r("usekz").width);
  EXPECT_FALSE(vis["Picture2"]);
  l.togglePanes();
  EXPECT_EQ(l.r("Picture1").left, before.left);
  EXPECT_EQ(l.r("Picture1").width, 24000 - 175 - before.left - 30);
  EXPECT_TRUE(vis["image1"]);
  const int frame1 = l.r("Frame1").height;
  // With "x" Frame1 keeps its height, while repeated "m" calls alternate: the first sets 160, the
  // next usekz's height plus 200.
  l.leftbarset("x");
  EXPECT_EQ(l.r("Frame1").height, frame1);
  l.leftbarset("m");
  EXPECT_EQ(l.r("Frame1").height, 160);
  l.leftbarset("m");
  EXPECT_EQ(l.r("Frame1").height, l.r("usekz").height + 200);
}

TEST(Tabs, LabelRowsAndMarker) {
  // labelcounts holds each row's last index, not its size: row 3 reports 6, with a left at index 6
  // and 0 at index 7. That makes 8, 9, 9 and 7 labels, the counts skinrender::labelCount gives.
  const auto rows = frame::setlabelall();
  EXPECT_EQ(rows.labelcounts, (std::array<int, 4>{7, 8, 8, 6}));
  EXPECT_EQ(rows.labellefts[2][0], 10);
  EXPECT_EQ(rows.labellefts[2][8], 11350);
  EXPECT_EQ(rows.labellefts[3][6], 8490);
  EXPECT_EQ(rows.labellefts[3][7], 0);
  EXPECT_EQ(frame::rebuildHoverBase(823, 1), 821);
  EXPECT_EQ(frame::rebuildHoverBase(905, 1), 901);
  EXPECT_EQ(frame::hoverBaseOf("3"), 930);
  EXPECT_EQ(frame::hoverBaseOf("9"), 0);
  EXPECT_EQ(frame::resetMarkerOffset("1"), 20);
  EXPECT_EQ(frame::hoverMarkerOffset("1"), 10);
  EXPECT_EQ(frame::firstSectionOf(2), 1);
  EXPECT_EQ(frame::firstSectionOf(3), 0);
}
