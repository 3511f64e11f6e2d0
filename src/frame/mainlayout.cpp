/*
 * Sets the positions and sizes of the main window's named controls, in twips, from rule sets.
 * windowRules handles the window size W by H, contentRules and navRules run when Picture1 or
 * Picture2 is resized, and paneTail lays out the row under the tree that both pane rules end with.
 * Each step reads rectangles through r() after earlier steps have written them, so the order of
 * the set calls decides the result. leftbarset, togglePanes and restorePanes switch between
 * layouts, and the splitter methods move image1 between the panes while a drag is on.
 */
#include "frame/mainlayout.h"

#include <algorithm>

#include "platform/geometry.h"

namespace frame {

namespace {
// Between two buttons of a row.
constexpr int kButtonGap = 30;
}  // namespace

void MainLayout::resized(const QString& name) {
  if (name == QLatin1String("Picture1")) contentRules();
  else if (name == QLatin1String("Picture2")) navRules();
}

void MainLayout::paneTail() {
  const TwipRect f5 = r("Frame5");
  setWidth("Command25", f5.width);
  setTop("Command4", r("TreeView1").top + r("TreeView1").height + 10);
  // The automatic run sits beside Command4 in the row under the tree, never over it.
  const TwipRect c4 = r("Command4");
  setLeft("Command91", c4.left + c4.width + kButtonGap);
  setTop("Command91", c4.top);
  // Example: Frame5 3000 wide and Command4 at left 100, width 900 put Command91 at 1030 with width
  // 1960; the max keeps a negative width at 0.
  setWidth("Command91", std::max(0, f5.width - 10 - r("Command91").left));
  setHeight("Command91", c4.height);
  setLeft("Commandcj1", r("Command91").left);
  setTop("Commandcj1", r("Command91").top);
  setWidth("Commandcj1", r("Command91").width);
  setWidth("Image11", f5.width);
  setWidth("Label5", f5.width);
}

void MainLayout::windowRules() {
  ++depthWindow_;
  const int L = leftbarwidth;
  if (W > r("Imagebar").width) setWidth("Imagebar1", W - r("Imagebar").width + 200);
  // A sizable window at most 3000 high is flagged for resizing and the rules rerun with H 3200;
  // the outer call then carries on with the new H, and depthWindow_ counts the nesting.
  if (H <= 3000 && windowSizable) {
    windowResizeRequested = true;
    H = 3200;
    windowRules();
  }
  setWidth("Frame4", r("Picture1").width);
  setLeft("usekz", L + 50);
  // usekz stops 900 short of the bottom, the band where Picture15 and Picture20 are placed further
  // down.
  setHeight("usekz", H - r("usekz").top - 900);
  setHeight("Picture1", r("usekz").height);
  setHeight("Picture2", r("usekz").height);
  setHeight("image1", r("usekz").height);
  // The same for a width of 5000 or less, rerun at 5200.
  if (W <= 5000 && windowSizable) {
    windowResizeRequested = true;
    W = 5200;
    windowRules();
  }
  setHeight("Frame1", H - 300);
  setWidth("usekz", W - 140 - L);
  setWidth("Picture1", r("usekz").width - r("Picture1").left - 30);
  setWidth("Imagebar2", W - r("Image2").left);
  setWidth("Imagebar3", W - r("Image3").left + r("Picture1").left);
  if (W > 7000) setLeft("Label4", W - r("Label4").width - 100);
  else setLeft("Label4", 4000);
  setTop("Picture15", H - 900);
  // The bottom band splits two thirds to one third; at W 9000, Picture15 is 5900 wide and
  // Picture20 starts at 6050 with width 2800.
  setWidth("Picture15", platform::cint(W / 3.0 * 2 - 100));
  setLeft("Picture20", platform::cint(W / 3.0 * 2 + 50));
  setTop("Picture20", r("Picture15").top);
  setWidth("Picture20", platform::cint(W / 3.0 - 200));
  setLeft("Text2", -20);
  setWidth("Text2", r("Picture15").width);
  setLeft("Label35", 0);
  if (r("Picture20").width > 1000) setWidth("Label35", r("Picture20").width - 500);
  setLeft("Frame6", W - r("Frame6").width - 400);
  instancePanelTop();
  const TwipRect wb = r("WebBrowser1");
  setLeft("Flash1", wb.left);
  setTop("Flash1", wb.top);
  setWidth("Flash1", wb.width);
  setHeight("Flash1", wb.height);
  setWidth("Picture19", wb.width);
  setWidth("Label15(0)", r("Picture19").width - 700);
  setWidth("Label15(1)", r("Picture19").width - 200);
  setWidth("Label33", r("Picture19").width);
  setTop("Picture18", wb.height + 70);
  paneTail();
  --depthWindow_;
}

void MainLayout::instancePanelTop() {
  // Folded, the editor's frame keeps its caption and mode buttons: 600 high.
  constexpr int kEditorFolded = 600, kGap = 60;
  int top = 500;
  if (isVisible(QStringLiteral("Frame6"))) {
    // Picture1 lies in usekz; the frame lies on the window.
    const int paneTop = r("usekz").top + r("Picture1").top;
    // Example: usekz top 800 and Picture1 top 0 give paneTop 800; Frame6 at 1000 puts Picture12 at
    // 1000 + 600 + 60 - 800 = 860.
    top = std::max(top, r("Frame6").top + kEditorFolded + kGap - paneTop);
  }
  setTop("Picture12", top);
}

void MainLayout::contentRules() {
  const TwipRect p = r("Picture1");
  setWidth("Frame4", p.width);
  setLeft("WebBrowser1", 0);
  setTop("WebBrowser1", 590);
  setWidth("WebBrowser1", p.width - 20);
  // The browser starts 590 below Picture1's top and its height leaves 510 of Picture1 below it.
  setHeight("WebBrowser1", p.height - 1100);
  setLeft("Command45", r("check1(1)").left + r("check1(1)").width + 5000);
  setTop("Command45", r("WebBrowser1").top - 300);
  setHeight("image1", p.height + 1000);
  setVisible("Command51", false);
  setLeft("Picture12", r("WebBrowser1").width - r("Picture12").width - 300);
  instancePanelTop();
  setLeft("Check6", r("Label25(1)").left + r("Label25(1)").width + 200);
  setTop("Check6", r("check1(0)").top);
  // The caption right of its box, whatever size the box's style gives it.
  setLeft("check6label", r("Check6").left + r("Check6").width + 105);
  // Centres the caption on the box: a caption 300 high beside a box 200 high sits 50 above the
  // box's top.
  setTop("check6label", r("Check6").top - (r("check6label").height - r("Check6").height) / 2);
  setTop("Picture11", r("WebBrowser1").top + r("WebBrowser1").height);
  setWidth("Picture11", p.width + 40);
  setWidth("Picture14", r("Picture11").width - r("Picture14").left - 300);
  paneTail();
}

void MainLayout::navRules() {
  const TwipRect n = r("Picture2");
  // The width rules apply only to a pane wider than 1600; the height rules after this block always
  // run.
  if (n.width > 1600) {
    setLeft("Frame5", 0);
    setWidth("Frame5", n.width);
    setLeft("Command29", n.width - r("Command29").width - 50);
    setWidth("TreeView1", n.width - 5);
    setWidth("HScroll1", n.width);
    setWidth("datalist2", r("TreeView1").width);
    setWidth("List5", r("Combo2").width);
    for (const char* b : {"Command14", "Command15", "Command16", "Command27"}) setWidth(b, n.width - 70);
    for (const char* b : {"Command20", "Command21"}) setLeft(b, n.width - r("Command20").width + 70);
    for (const char* t : {"Text1", "Text3", "Text4"}) setWidth(t, n.width - r("Command20").width - 260);
    setHeight("Frame5", n.height + 300);
    setLeft("Command48", r("TreeView1").left + r("TreeView1").width - r("Command48").width - 170);
    setWidth("Frame99", n.width - 20);
    // The option buttons are right-aligned, and Combo99 fills the rest, only when Frame99 is wider
    // than 3000.
    if (r("Frame99").width > 3000) {
      setLeft("Option99(1)", n.width - 120 - r("Option99(0)").width);
      setLeft("Option99(0)", r("Option99(1)").left - 100 - r("Option99(1)").width);
      setWidth("Combo99", r("Option99(0)").left - 100);
    }
  }
  setWidth("dataList6", r("TreeView1").width);
  setHeight("TreeView1", n.height - 850);
  setHeight("datalist2", n.height - 1270);
  setTop("dataList6", r("datalist2").top);
  setHeight("dataList6", r("TreeView1").height - 300);
  // This sits outside the width block, so Command48 follows TreeView1's right edge also in a pane
  // 1600 wide or less.
  setLeft("Command48", r("TreeView1").left + r("TreeView1").width - r("Command48").width - 170);
  for (const char* l : {"Line10", "Line6", "Line9"}) setWidth(l, n.width - r(l).left);
  for (const char* f : {"Frame20", "Frame19", "Frame18"}) setWidth(f, n.width);
  for (const char* f : {"Frame9", "Frame15"}) setWidth(f, n.width + 200);
  setTop("HScroll1", r("datalist2").top + r("datalist2").height - 10);
  setVisible("HScroll1", isVisible("datalist2"));
}

void MainLayout::startform11() {
  const int L = leftbarwidth;
  setVisible("image1", true);
  setWidth("usekz", W - 175 - L);
  setHeight("Frame1", H - r("Imagebar").height - 100);
  setHeight("usekz", H - r("usekz").top - 900);
  setHeight("Picture1", r("usekz").height);
  // image1.left is read before it moves, so with image1 at 3000 Picture2 gets 2950 and image1
  // returns to 3000; Picture1 then starts 30 past image1's right edge.
  setWidth("Picture2", r("image1").left - 50);
  setLeft("Picture2", 10);
  setLeft("image1", r("Picture2").width + 50);
  setLeft("Picture1", r("image1").width + r("image1").left + 30);
  setHeight("Picture2", r("usekz").height);
  setWidth("Picture1", W - 175 - L - r("Picture1").left - 30);
}

void MainLayout::startform() {
  setHeight("usekz", H - r("usekz").top - 900);
  setLeft("usekz", leftbarwidth + 50);
  setHeight("Picture1", r("usekz").height);
  setHeight("Picture2", r("usekz").height);
}

void MainLayout::leftbarset(const QString& send) {
  // leftbarwidth is zeroed first, so L is 0 in every branch below; any other send value changes
  // nothing else.
  leftbarwidth = 0;
  const int L = leftbarwidth;
  // "m" folds a Frame1 at least 600 high down to 160 and shows Picture3; "m" on a folded Frame1
  // unfolds it; "v" restores the full heights.
  if (send == QLatin1String("m") && r("Frame1").height >= 600) {
    setHeight("Frame1", 160);
    setWidth("Picture1", W - 175 - r("Picture1").left - 30);
    setLeft("usekz", 0);
    setWidth("usekz", W - 175);
    setWidth("Frame4", r("Picture1").width - 60);
    setVisible("Image2", false);
    setVisible("Picture3", true);
  } else if (send == QLatin1String("m")) {
    setLeft("usekz", L);
    setWidth("Picture1", W - 175 - L - r("Picture1").left - 30);
    setWidth("usekz", W - 175 - L);
    setHeight("Frame1", r("usekz").height + 200);
    setVisible("Picture3", false);
    setVisible("Image2", true);
  } else if (send == QLatin1String("v")) {
    setLeft("usekz", r("usekz").left + L);
    setWidth("Picture1", W - 175 - L - r("Picture1").left - 30);
    setWidth("usekz", W - 175 - L);
    setHeight("Frame1", H - r("Imagebar").height - 100);
    setHeight("usekz", H - r("usekz").top - 900);
    setHeight("Picture1", r("usekz").height);
    setHeight("Picture2", r("usekz").height);
    setVisible("Picture3", false);
    setVisible("Image2", true);
  }
}

void MainLayout::togglePanes() {
  // A Picture1 left of at most 500 counts as the full-width page, so the toggle brings the two
  // panes back; otherwise Picture1 takes all of usekz.
  if (r("Picture1").left <= 500) {
    setLeft("Picture1", r("image1").left + r("image1").width + 30);
    setWidth("Picture1", W - 175 - leftbarwidth - r("Picture1").left - 30);
    setVisible("image1", true);
    setVisible("Picture2", true);
  } else {
    setWidth("Picture1", r("usekz").width);
    setLeft("Picture1", 0);
    setVisible("image1", false);
    setVisible("Picture2", false);
  }
}

void MainLayout::restorePanes() {
  setLeft("Picture1", r("image1").left + r("image1").width + 30);
  if (W > 6000) setWidth("Picture1", W - 175 - leftbarwidth - r("Picture1").left - 30);
  setVisible("image1", true);
  setVisible("Picture2", true);
}

void MainLayout::splitterDown(long windowX) {
  // The pointer's x is scaled by 15 into twips, the unit that the bounds in splitterTick compare
  // against.
  dragx = windowX * 15;
  splitterdrag = 1;
}

// image1 and Picture2's right edge move by step while Picture1 narrows by it; a step of 150 moves
// image1 from 3000 to 3150 and narrows Picture1 by 150.
void MainLayout::splitterStep(long step) {
  setLeft("image1", r("image1").left + int(step));
  setWidth("Picture2", r("image1").left - 50);
  setWidth("Picture1", r("Picture1").width - int(step));
  setLeft("Picture1", r("image1").left + r("image1").width + 30);
}

void MainLayout::splitterTick(long windowX) {
  if (splitterdrag != 1) return;
  dragprevx = dragx;
  dragx = windowX * 15;
  // step is the movement since the last tick in twips, negative when the pointer moves left.
  const long step = dragx - dragprevx;
  const int L = leftbarwidth;
  const TwipRect u = r("usekz");
  // Both bounds in twips of the window: the cursor must stay 2000 short of
  // the frame's right end and right of its left edge.
  if (!(u.left + u.width - 2000 + L > dragprevx && dragx > u.left + 120 - L)) return;
  // Rightward moves stop once image1 is within 2000 of usekz's width, and leftward ones once it is
  // within 2000 of the left bar.
  if (dragx > dragprevx && u.width - 2000 > r("image1").left) splitterStep(step);
  if (dragprevx > dragx && r("image1").left - L > 2000) splitterStep(step);
}


}  // namespace frame
