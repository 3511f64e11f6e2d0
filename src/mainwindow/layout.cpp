/*
 * Holds one twip rectangle per control name, seeded from a design table and from generated toolbar
 * rows, and recomputes dependent rectangles when sizes change. Each setter records which names
 * really changed, and takeChanged hands those names out. A real width or height change of Picture1
 * runs contentRules, and one of Picture2 runs navRules. A new window size runs windowRules, which
 * resizes those panes in turn. Start-up, the left bar, pane toggling and splitter dragging move
 * controls through the same setters. Visibility goes through the replaceable isVisible and
 * setVisible callbacks.
 */
#include "mainwindow/layout.h"

#include <cmath>

namespace mainwindow {

namespace {
// A size computed with "/" is stored as a whole number, halves to the even one.
int cint(double v) { return int(std::nearbyint(v)); }

// The name is the key that rects_ uses, including an index suffix such as "(0)".
struct Design {
  const char* name;
  TwipRect rect;
};

// Design rectangles, in twips, relative to each control's container.
const Design kDesign[] = {
    // Top area.
    {"Imagebar", {-150, 1095, 15345, 945}},
    {"Imagebar1", {15135, 0, 300, 2520}},
    {"Image3", {165, 15, 1335, 825}},
    {"Label1(0)", {195, -75, 1335, 885}},
    {"Image9(0)", {270, 510, 2850, 690}},
    {"Image9(1)", {3120, 510, 3045, 615}},
    {"Image9(2)", {6165, 525, 2730, 615}},
    {"Image9(3)", {8895, 525, 2730, 615}},
    {"Image24", {180, 45, 975, 330}},
    {"Label4", {10700, 2130, 4080, 285}},
    {"Label13", {150, 2175, 975, 255}},
    {"Combo3", {1125, 2115, 1500, 315}},
    {"Label12", {2760, 2175, 975, 255}},
    {"Combo2", {3735, 2115, 3000, 315}},
    {"Command3", {6840, 2110, 1005, 330}},
    {"Command9", {7935, 2110, 1005, 330}},
    {"Command8", {9030, 2110, 1100, 330}},
    {"Picture13", {9120, 2085, 4500, 375}},
    {"Label14", {60, 75, 1350, 255}},
    {"Option4(0)", {1425, 45, 1350, 285}},
    {"Option4(1)", {2850, 45, 1350, 285}},
    {"List5", {3735, 2450, 3000, 1800}},
    {"Command16", {0, 2085, 3395, 345}},
    {"Frame6", {7730, 2600, 7110, 5200}},
    // The frame of the two panes.
    {"usekz", {-15, 2490, 15240, 7815}},
    {"Picture2", {45, 30, 3465, 8325}},
    {"image1", {3525, 0, 90, 6765}},
    {"Picture1", {3615, -60, 12000, 7485}},
    {"Command45", {9800, 640, 1100, 300}},
    // Navigation frame.
    {"Frame5", {-30, -30, 3720, 7980}},
    {"Image11", {0, 0, 3720, 390}},
    {"Label5", {0, 75, 3720, 255}},
    {"TreeView1", {10, 390, 3460, 6200}},
    {"datalist2", {20, 420, 3460, 6000}},
    {"HScroll1", {0, 6410, 3460, 255}},
    {"dataList6", {10, 420, 3460, 5900}},
    {"Command4", {0, 6600, 1700, 345}},
    {"Command91", {0, 6600, 3710, 345}},
    {"Commandcj1", {0, 6600, 3710, 345}},
    {"Command25", {0, 6950, 3720, 345}},
    {"Command14", {30, 900, 3395, 600}},
    {"Command15", {30, 1600, 3395, 600}},
    {"Command27", {30, 2300, 3395, 600}},
    {"Command48", {2240, 60, 1050, 330}},
    {"Frame99", {0, 6945, 3700, 375}},
    {"Combo99", {30, 30, 1500, 315}},
    {"Option99(0)", {1700, 45, 735, 255}},
    {"Option99(1)", {2550, 45, 765, 255}},
    {"Frame9", {-50, 420, 3920, 1500}},
    {"Frame15", {-50, 420, 3920, 2400}},
    {"Text1", {100, 300, 2600, 300}},
    {"Text3", {100, 700, 2600, 300}},
    {"Text4", {100, 1100, 2600, 300}},
    {"Command20", {2850, 300, 870, 345}},
    {"Command21", {2850, 1100, 870, 345}},
    {"Frame18", {0, 420, 3720, 3000}},
    {"Command29", {2270, 60, 1395, 345}},
    {"Frame19", {0, 420, 3720, 3000}},
    {"Frame20", {0, 420, 3720, 3000}},
    {"Frame13", {0, 6700, 3720, 300}},
    // Content pane.
    {"Frame4", {-15, 0, 10650, 570}},
    {"Image5", {0, 0, 25200, 510}},
    {"Imagebar2", {25200, 0, 16500, 510}},
    {"check1(0)", {5200, 285, 195, 195}},
    {"Label25(0)", {5430, 255, 1000, 255}},
    {"check1(1)", {6615, 285, 195, 195}},
    {"Label25(1)", {6540, 255, 1125, 255}},
    {"Check6", {7900, 285, 195, 195}},
    {"check6label", {8200, 285, 1300, 255}},
    {"Shape9", {120, 60, 720, 450}},
    {"WebBrowser1", {315, 1170, 4845, 4680}},
    {"Flash1", {315, 1170, 4845, 4680}},
    {"Picture11", {0, 7005, 10815, 495}},
    {"Imagebar3", {11250, 0, 12000, 510}},
    {"Picture12", {8000, 500, 2565, 1800}},
    {"Picture14", {6465, 30, 4000, 435}},
    {"Picture18", {0, 5920, 10000, 420}},
    {"Picture19", {0, 0, 4845, 420}},
    {"Label15(0)", {60, 90, 4145, 255}},
    {"Label15(1)", {60, 90, 4645, 255}},
    {"Label33", {0, 0, 4845, 30}},
    {"Command51", {3400, 60, 1300, 330}},
    {"Frame22", {6000, 600, 3500, 3000}},
    {"Frame24", {6000, 600, 3500, 3600}},
    {"option7", {120, 3240, 3300, 255}},
    // Bottom bars.
    {"Picture15", {0, 10110, 10000, 300}},
    {"Text2", {-20, 0, 10000, 300}},
    {"Picture20", {10210, 10110, 4880, 300}},
    {"Label35", {0, 30, 4380, 255}},
    // The hidden left bar.
    {"Frame1", {-1395, 3690, 1455, 7260}},
    {"Image2", {-1260, 0, 1200, 7000}},
    {"Picture3", {-30, 645, 1425, 150}},
    {"Line6", {0, 0, 3465, 15}},
    {"Line9", {0, 0, 3465, 15}},
    {"Line10", {0, 0, 3465, 15}},
};
}  // namespace

Layout::Layout() {
  for (const Design& d : kDesign) rects_.insert(QString::fromLatin1(d.name), d.rect);
  // Page-toolbar items: caption, icon and click area, left to right.
  for (int i = 0; i < 9; ++i) {
    // Item i starts at 150 + 560·i, so item 8 starts at 4630. The items are 540 wide with 20-twip
    // gaps, and each icon sits centred (150 + 240 + 150 = 540).
    const TwipRect item{150 + i * 560, 60, 540, 450};
    rects_.insert(QStringLiteral("Label2(%1)").arg(i), item);
    rects_.insert(QStringLiteral("Image6(%1)").arg(i), TwipRect{item.left + 150, 45, 240, 240});
    rects_.insert(QStringLiteral("Label30(%1)").arg(i), TwipRect{item.left, 300, 540, 225});
  }
  // The tabs are 1320 wide every 1380, so tab 5 starts at 6960.
  for (int i = 0; i < 6; ++i) rects_.insert(QStringLiteral("Picture16(%1)").arg(i), TwipRect{60 + i * 1380, 30, 1320, 390});
  // Until these are replaced, every control counts as visible and visibility changes are dropped,
  // so navRules always shows HScroll1.
  isVisible = [](const QString&) { return true; };
  setVisible = [](const QString&, bool) {};
}

// An unknown name is inserted as an all-zero rectangle, so merely reading a name adds it to the
// map.
TwipRect& Layout::r(const QString& name) {
  auto it = rects_.find(name);
  if (it == rects_.end()) it = rects_.insert(name, TwipRect{});
  return it.value();
}

void Layout::changed(const QString& name, int before, int after) {
  // Only real changes are recorded, and the set keeps each name once however often it moves.
  if (before != after) changed_.insert(name);
}

std::set<QString> Layout::takeChanged() {
  std::set<QString> c;
  // The swap leaves changed_ empty, so each change is reported once.
  c.swap(changed_);
  return c;
}

void Layout::setLeft(const QString& name, int v) {
  TwipRect& x = r(name);
  changed(name, x.left, v);
  x.left = v;
}

void Layout::setTop(const QString& name, int v) {
  TwipRect& x = r(name);
  changed(name, x.top, v);
  x.top = v;
}

void Layout::setWidth(const QString& name, int v) {
  // A negative size is dropped before anything else: nothing is recorded and no rules cascade.
  // Left and top accept negatives, as the design table uses.
  if (v < 0) return;  // refused: the property keeps its value
  TwipRect& x = r(name);
  const int before = x.width;
  changed(name, before, v);
  x.width = v;
  // The pane rules run only on a real change; an unchanged value stops the cascade.
  if (before == v) return;
  if (name == QLatin1String("Picture1")) contentRules();
  else if (name == QLatin1String("Picture2")) navRules();
}

void Layout::setHeight(const QString& name, int v) {
  if (v < 0) return;
  TwipRect& x = r(name);
  const int before = x.height;
  changed(name, before, v);
  x.height = v;
  if (before == v) return;
  if (name == QLatin1String("Picture1")) contentRules();
  else if (name == QLatin1String("Picture2")) navRules();
}

void Layout::setWindowSize(int w, int h) {
  // An unchanged size runs no rules.
  if (w == W && h == H) return;
  W = w;
  H = h;
  windowRules();
}

// Shared by windowRules and contentRules. It puts Command4 10 twips below TreeView1, lays
// Command91 and Commandcj1 over Command4's row, and stretches the header pieces to Frame5's width
// as read on entry.
void Layout::paneTail() {
  const TwipRect f5 = r("Frame5");
  setWidth("Command25", f5.width);
  setTop("Command4", r("TreeView1").top + r("TreeView1").height + 10);
  setLeft("Command91", 0);
  setTop("Command91", r("Command4").top);
  setWidth("Command91", f5.width - 10);
  setHeight("Command91", r("Command4").height);
  setLeft("Commandcj1", r("Command91").left);
  setTop("Commandcj1", r("Command91").top);
  setWidth("Commandcj1", r("Command91").width);
  setWidth("Image11", f5.width);
  setWidth("Label5", f5.width);
}

void Layout::windowRules() {
  // Counts how deeply the recursive calls below are nested.
  ++depthWindow_;
  const int L = leftbarwidth;
  // Imagebar1 covers the rest of the window plus 200 of overlap: W 16000 with Imagebar at 15345
  // gives 855.
  if (W > r("Imagebar").width) setWidth("Imagebar1", W - r("Imagebar").width + 200);
  // On a sizable window, a height of 3000 or less is raised to 3200, a resize is requested and the
  // rules rerun. The outer call then carries on with 3200 too, so the later steps run twice. A
  // window that is not sizable is laid out at its small size.
  if (H <= 3000 && windowSizable) {
    windowResizeRequested = true;
    H = 3200;
    windowRules();
  }
  setWidth("Frame4", r("Picture1").width);
  setLeft("usekz", L + 50);
  // With H 11010 and top 2490, usekz becomes 7620 tall. Setting Picture1 and Picture2 to that
  // height fires contentRules and navRules.
  setHeight("usekz", H - r("usekz").top - 900);
  setHeight("Picture1", r("usekz").height);
  setHeight("Picture2", r("usekz").height);
  setHeight("image1", r("usekz").height);
  if (W <= 5000 && windowSizable) {
    windowResizeRequested = true;
    W = 5200;
    windowRules();
  }
  setHeight("Frame1", H - 300);
  // W 15240 with L 0 gives 15100. Picture1 then gets 15100 − 3615 − 30 = 11455, which runs
  // contentRules again.
  setWidth("usekz", W - 140 - L);
  setWidth("Picture1", r("usekz").width - r("Picture1").left - 30);
  setWidth("Imagebar2", W - r("Image2").left);
  setWidth("Imagebar3", W - r("Image3").left + r("Picture1").left);
  if (W > 7000) setLeft("Label4", W - r("Label4").width - 100);
  else setLeft("Label4", 4000);
  setTop("Picture15", H - 900);
  // The bottom line splits two-thirds to one-third. W 15240 gives Picture15 10060 wide, and
  // Picture20 at 10210 with a width of 4880.
  setWidth("Picture15", cint(W / 3.0 * 2 - 100));
  setLeft("Picture20", cint(W / 3.0 * 2 + 50));
  setTop("Picture20", r("Picture15").top);
  setWidth("Picture20", cint(W / 3.0 - 200));
  setLeft("Text2", -20);
  setWidth("Text2", r("Picture15").width);
  setLeft("Label35", 0);
  // Label35 is narrowed only when Picture20 is wider than 1000 (4880 gives 4380); otherwise it
  // keeps its last width.
  if (r("Picture20").width > 1000) setWidth("Label35", r("Picture20").width - 500);
  setLeft("Frame6", W - r("Frame6").width - 400);
  // The rectangle is read once; Flash1 takes exactly the same rectangle as WebBrowser1.
  const TwipRect wb = r("WebBrowser1");
  setLeft("Flash1", wb.left);
  setTop("Flash1", wb.top);
  setWidth("Flash1", wb.width);
  setHeight("Flash1", wb.height);
  setWidth("Picture19", wb.width);
  setWidth("Label15(0)", r("Picture19").width - 700);
  setWidth("Label15(1)", r("Picture19").width - 200);
  setWidth("Label33", r("Picture19").width);
  // This uses WebBrowser1's height alone, not its top plus its height.
  setTop("Picture18", wb.height + 70);
  paneTail();
  --depthWindow_;
}

void Layout::contentRules() {
  // The pane is read once. The browser starts 590 down and is 1100 shorter than the pane, so a
  // pane 7620 tall gives 6520.
  const TwipRect p = r("Picture1");
  setWidth("Frame4", p.width);
  setLeft("WebBrowser1", 0);
  setTop("WebBrowser1", 590);
  setWidth("WebBrowser1", p.width - 20);
  setHeight("WebBrowser1", p.height - 1100);
  // 6615 + 195 + 5000 puts Command45 at 11810 under the design values.
  setLeft("Command45", r("check1(1)").left + r("check1(1)").width + 5000);
  setTop("Command45", r("WebBrowser1").top - 300);
  setHeight("image1", p.height + 1000);
  setVisible("Command51", false);
  setLeft("Picture12", r("WebBrowser1").width - r("Picture12").width - 300);
  setTop("Picture12", 500);
  setLeft("Check6", r("Label25(1)").left + r("Label25(1)").width + 200);
  setTop("Check6", r("check1(0)").top);
  setLeft("check6label", r("Check6").left + 300);
  setTop("check6label", r("Check6").top);
  setTop("Picture11", r("WebBrowser1").top + r("WebBrowser1").height);
  setWidth("Picture11", p.width + 40);
  setWidth("Picture14", r("Picture11").width - r("Picture14").left - 300);
  paneTail();
}

// Horizontal placement changes only while Picture2 is wider than 1600; a narrower pane keeps the
// last positions, while the heights below always follow.
void Layout::navRules() {
  const TwipRect n = r("Picture2");
  if (n.width > 1600) {
    setLeft("Frame5", 0);
    setWidth("Frame5", n.width);
    setLeft("Command29", n.width - r("Command29").width - 50);
    setWidth("TreeView1", n.width - 5);
    setWidth("HScroll1", n.width);
    setWidth("datalist2", r("TreeView1").width);
    setWidth("List5", r("Combo2").width);
    for (const char* b : {"Command14", "Command15", "Command16", "Command27"}) setWidth(b, n.width - 70);
    // The buttons end 70 past the pane's edge: a width of 3465 puts them at 2665, and the text
    // boxes get 3465 − 870 − 260 = 2335.
    for (const char* b : {"Command20", "Command21"}) setLeft(b, n.width - r("Command20").width + 70);
    for (const char* t : {"Text1", "Text3", "Text4"}) setWidth(t, n.width - r("Command20").width - 260);
    setHeight("Frame5", n.height + 300);
    setLeft("Command48", r("TreeView1").left + r("TreeView1").width - r("Command48").width - 170);
    setWidth("Frame99", n.width - 20);
    // Above 3000, Option99(1) goes 120 from the right edge and Option99(0) sits left of it by
    // Option99(1)'s width plus 100. The combo then fills the space up to 100 before Option99(0).
    if (r("Frame99").width > 3000) {
      setLeft("Option99(1)", n.width - 120 - r("Option99(0)").width);
      setLeft("Option99(0)", r("Option99(1)").left - 100 - r("Option99(1)").width);
      setWidth("Combo99", r("Option99(0)").left - 100);
    }
  }
  setWidth("dataList6", r("TreeView1").width);
  // A pane 7620 tall gives TreeView1 6770, datalist2 6350 and dataList6 6470.
  setHeight("TreeView1", n.height - 850);
  setHeight("datalist2", n.height - 1270);
  setTop("dataList6", r("datalist2").top);
  setHeight("dataList6", r("TreeView1").height - 300);
  setLeft("Command48", r("TreeView1").left + r("TreeView1").width - r("Command48").width - 170);
  for (const char* l : {"Line10", "Line6", "Line9"}) setWidth(l, n.width - r(l).left);
  for (const char* f : {"Frame20", "Frame19", "Frame18"}) setWidth(f, n.width);
  for (const char* f : {"Frame9", "Frame15"}) setWidth(f, n.width + 200);
  setTop("HScroll1", r("datalist2").top + r("datalist2").height - 10);
  setVisible("HScroll1", isVisible("datalist2"));
}

void Layout::startform11() {
  const int L = leftbarwidth;
  setVisible("image1", true);
  setWidth("usekz", W - 175 - L);
  setHeight("Frame1", H - r("Imagebar").height - 100);
  setHeight("usekz", H - r("usekz").top - 900);
  setHeight("Picture1", r("usekz").height);
  // Picture2 is sized from image1's left before image1 moves: 3525 gives a width of 3475, image1
  // stays at 3525, and Picture1 starts at 3645.
  setWidth("Picture2", r("image1").left - 50);
  setLeft("Picture2", 10);
  setLeft("image1", r("Picture2").width + 50);
  setLeft("Picture1", r("image1").width + r("image1").left + 30);
  setHeight("Picture2", r("usekz").height);
  setWidth("Picture1", W - 175 - L - r("Picture1").left - 30);
}

void Layout::startform() {
  setHeight("usekz", H - r("usekz").top - 900);
  setLeft("usekz", leftbarwidth + 50);
  setHeight("Picture1", r("usekz").height);
  setHeight("Picture2", r("usekz").height);
}

void Layout::leftbarset(const QString& send) {
  // Zeroed on every call, so L is 0 in every branch. A string other than "m" or "v" changes
  // nothing else.
  leftbarwidth = 0;
  const int L = leftbarwidth;
  // An "m" with Frame1 at least 600 tall collapses it to 160 and shows Picture3. A shorter Frame1
  // is expanded to usekz's height plus 200 instead.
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

void Layout::togglePanes() {
  // A content left of 500 or less is read as the navigation pane being hidden. That branch shows
  // it again and fits the content pane 30 past image1; otherwise the content pane takes usekz's
  // full width from 0.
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

void Layout::restorePanes() {
  setLeft("Picture1", r("image1").left + r("image1").width + 30);
  // The content pane is re-widened only when the window is wider than 6000; otherwise it keeps its
  // width.
  if (W > 6000) setWidth("Picture1", W - 175 - leftbarwidth - r("Picture1").left - 30);
  setVisible("image1", true);
  setVisible("Picture2", true);
}

void Layout::splitterDown(long windowX) {
  // The position is stored times 15, the same factor splitterTick uses. Setting splitterdrag to 1
  // arms the ticks.
  dragx = windowX * 15;
  splitterdrag = 1;
}

void Layout::splitterStep(long step) {
  // The panes stay attached to the splitter. With a step of 150, image1 goes from 3525 to 3675,
  // Picture2 becomes 3625 wide, and Picture1 loses 150 of width and starts 30 past image1.
  setLeft("image1", r("image1").left + int(step));
  setWidth("Picture2", r("image1").left - 50);
  setWidth("Picture1", r("Picture1").width - int(step));
  setLeft("Picture1", r("image1").left + r("image1").width + 30);
}

void Layout::splitterTick(long windowX) {
  // Ticks do nothing until splitterDown arms the drag; nothing here disarms it.
  if (splitterdrag != 1) return;
  dragprevx = dragx;
  dragx = windowX * 15;
  // A move from 300 to 310 gives a step of 150.
  const long step = dragx - dragprevx;
  const int L = leftbarwidth;
  const TwipRect u = r("usekz");
  // Both bounds in twips of the window: the cursor must stay 2000 short of
  // the frame's right end and right of its left edge.
  if (!(u.left + u.width - 2000 + L > dragprevx && dragx > u.left + 120 - L)) return;
  // The splitter moves right only while image1 lies more than 2000 short of usekz's width, and
  // left only while it lies more than 2000 from the left; otherwise the tick is dropped.
  if (dragx > dragprevx && u.width - 2000 > r("image1").left) splitterStep(step);
  if (dragprevx > dragx && r("image1").left - L > 2000) splitterStep(step);
}

}  // namespace mainwindow
