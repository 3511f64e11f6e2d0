// Automatic reading tick by tick on a fake timer, tree and page: the
// advance through the tree (groups only selected, the end stops the run,
// an interval of 0 gives no ticks, the scrolling box unticked without
// stopping the run, a tick waiting for the page), and scrolling (the
// growing step, the end rule, short pages, no page).
#include <gtest/gtest.h>

#include <vector>

#include "display/autoread.h"

using display::AutoReader;
using display::ReadingWindow;

namespace {

const QString kPages = "/prog/cadrum/7078991652";

struct FakeWindow : ReadingWindow {
  AutoReader* reader = nullptr;
  bool on = false;
  int interval = 1500;
  bool box = false;
  QString caption = display::kRunIdle;
  std::vector<Node> nodes;
  int selected = -1;
  bool loading = false;
  int elements = -1;
  std::vector<int> scrolls;
  QStringList shown;

  bool timerOn() const override { return on; }
  void setTimerOn(bool v) override { on = v; }
  void setInterval(int ms) override { interval = ms; }
  bool check6() const override { return box; }
  void setCheck6(bool ticked) override {
    if (box == ticked) return;
    box = ticked;
    reader->Check6_Click();
  }
  void setCaption(const QString& c) override { caption = c; }
  bool hasNodes() const override { return !nodes.empty(); }
  bool hasSelection() const override { return selected >= 0; }
  void selectFirst() override { selected = 0; }
  std::optional<Node> selectNext() override {
    if (selected < 0 || selected + 1 >= int(nodes.size())) return std::nullopt;
    return nodes[++selected];
  }
  bool pageLoading() const override { return loading; }
  int elementCount() const override { return elements; }
  void scrollBy(int dy) override { scrolls.push_back(dy); }
  void showPage(const QString&, const QString& path) override { shown << path; }
  void openRecord(const QString& code) override { opened << code; }
  QStringList opened;  // through the record opener
};

// The reader on a fake window, with the start-up's values.
struct Rig {
  shell::MainState st;
  FakeWindow w;
  AutoReader reader{st, w, kPages};
  Rig() {
    w.reader = &reader;
    st.autoruninterval = 300;
    st.autoscrollinterval = 120;
  }
};

enum class Ev { Click91, Tick, BoxClick, LabelClick, PageLoaded };

const char* evName(Ev e) {
  switch (e) {
    case Ev::Click91: return "Command91";
    case Ev::Tick: return "tick";
    case Ev::BoxClick: return "Check6";
    case Ev::LabelClick: return "check6label";
    case Ev::PageLoaded: return "page loaded";
  }
  return "";
}

void run(Rig& r, Ev e) {
  switch (e) {
    case Ev::Click91: r.reader.Command91_Click(); break;
    case Ev::Tick:
      ASSERT_TRUE(r.w.on) << "a tick with Timer2 off";
      r.reader.Timer2_Timer();
      break;
    case Ev::BoxClick: r.w.setCheck6(!r.w.box); break;
    case Ev::LabelClick: r.reader.check6label_Click(); break;
    case Ev::PageLoaded:
      r.w.loading = false;
      r.reader.pageLoaded();
      break;
  }
}

// The section tree: two groups of pages, in the order the builder adds them.
const std::vector<ReadingWindow::Node> kTree = {
    {"a10264501", true},  {"a102645010001", false}, {"a102645010002", false},
    {"a10264502", true},  {"a102645020001", false},
};

QString page(const char* code) { return kPages + "/" + code + ".htm"; }

}  // namespace

TEST(AutoReading, TheAdvanceStepByStep) {
  struct Step {
    Ev ev;
    int selected;       // the tree's selected node after the step
    const char* shown;  // the record page this step showed; "" none
    bool on;            // Timer2
    const char* caption;
  };
  struct Case {
    const char* name;
    int selected = -1;
    bool box = false;
    int autorun = 300;
    bool loading = false;
    std::vector<Step> steps;
  } cases[] = {
      {"from no selection: the first node is selected, the first tick moves on; groups are only selected; "
       "the end stops the run",
       -1, false, 300, false,
       {{Ev::Click91, 0, "", true, "停止运行"},
        {Ev::Tick, 1, "102645010001", true, "停止运行"},
        {Ev::Tick, 2, "102645010002", true, "停止运行"},
        {Ev::Tick, 3, "", true, "停止运行"},
        {Ev::Tick, 4, "102645020001", true, "停止运行"},
        {Ev::Tick, 4, "", false, "自动执行"}}},
      {"the selected node's own page is not shown again", 1, false, 300, false,
       {{Ev::Click91, 1, "", true, "停止运行"}, {Ev::Tick, 2, "102645010002", true, "停止运行"}}},
      {"a second click stops the run", 1, false, 300, false,
       {{Ev::Click91, 1, "", true, "停止运行"},
        {Ev::Tick, 2, "102645010002", true, "停止运行"},
        {Ev::Click91, 2, "", false, "自动执行"},
        {Ev::Click91, 2, "", true, "停止运行"},
        {Ev::Tick, 3, "", true, "停止运行"}}},
      {"started with the scrolling box ticked: the run unticks it and goes on", 0, true, 300, false,
       {{Ev::Click91, 0, "", true, "停止运行"},
        {Ev::Tick, 1, "102645010001", true, "停止运行"},
        {Ev::Tick, 2, "102645010002", true, "停止运行"}}},
      {"an interval of 0 gives no ticks", 1, false, 0, false,
       {{Ev::Click91, 1, "", true, "停止运行"}, {Ev::Tick, 1, "", false, "自动执行"}}},
      {"a negative interval neither", 1, false, -60, false,
       {{Ev::Click91, 1, "", true, "停止运行"}, {Ev::Tick, 1, "", false, "自动执行"}}},
      {"a tick while the page loads waits for it", 1, false, 300, true,
       {{Ev::Click91, 1, "", true, "停止运行"},
        {Ev::Tick, 1, "", true, "停止运行"},
        {Ev::Tick, 1, "", true, "停止运行"},
        {Ev::PageLoaded, 2, "102645010002", true, "停止运行"}}},
      {"a page loaded after the run was stopped does nothing", 1, false, 300, true,
       {{Ev::Click91, 1, "", true, "停止运行"},
        {Ev::Tick, 1, "", true, "停止运行"},
        {Ev::Click91, 1, "", false, "自动执行"},
        {Ev::PageLoaded, 1, "", false, "自动执行"}}},
      {"ticking the box during the run turns it into scrolling", 1, false, 300, false,
       {{Ev::Click91, 1, "", true, "停止运行"},
        {Ev::BoxClick, 1, "", true, "自动运行"},
        {Ev::Tick, 1, "", false, "自动执行"}}},  // no page loaded: scrolling ends at once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.w.nodes = kTree;
    r.w.selected = c.selected;
    r.w.box = c.box;
    r.w.loading = c.loading;
    r.st.scrolloff = c.box ? 0 : 1;
    r.st.autoruninterval = c.autorun;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      SCOPED_TRACE(testing::Message() << "step " << i << " " << evName(s.ev));
      const qsizetype before = r.w.shown.size();
      run(r, s.ev);
      EXPECT_EQ(r.w.selected, s.selected);
      const QString shown = r.w.shown.size() > before ? r.w.shown.last() : QString();
      EXPECT_EQ(shown, *s.shown ? page(s.shown) : QString());
      EXPECT_LE(r.w.shown.size(), before + 1);
      EXPECT_EQ(r.w.on, s.on);
      EXPECT_EQ(r.w.caption, QString::fromUtf8(s.caption));
      if (!shown.isEmpty()) {
        EXPECT_EQ(r.st.pagepath, shown);
        // The leaf shown is the selected node and the one shown last: a
        // click on it after the run does nothing.
        EXPECT_EQ(r.st.nodekey, "a" + QString::fromLatin1(s.shown));
        EXPECT_EQ(r.st.lastnodekey, "a" + QString::fromLatin1(s.shown));
      }
    }
    EXPECT_TRUE(r.w.scrolls.empty());
  }
}

TEST(AutoReading, TheAdvanceSetsItsIntervalAndTheRunFlag) {
  Rig r;
  r.w.nodes = kTree;
  r.reader.Command91_Click();
  // The first tick comes after the interval the timer holds.
  EXPECT_EQ(r.w.interval, 1500);
  EXPECT_EQ(r.st.autorunon, "yes");
  EXPECT_EQ(r.st.scrolloff, 1);
  r.reader.Timer2_Timer();
  EXPECT_EQ(r.w.interval, 300);
  r.reader.Command91_Click();
  EXPECT_EQ(r.st.autorunon, "no");

  // An empty tree: nothing to read, nothing starts.
  Rig empty;
  empty.reader.Command91_Click();
  EXPECT_FALSE(empty.w.on);
  EXPECT_EQ(empty.w.caption, display::kRunIdle);

  // A node whose key holds no record code is passed over like a group.
  Rig odd;
  odd.w.nodes = {{"a10264501", false}, {"k../x", false}, {"a10264502", false}};
  odd.w.selected = 0;
  odd.reader.Command91_Click();
  odd.reader.Timer2_Timer();
  EXPECT_EQ(odd.w.selected, 1);
  EXPECT_TRUE(odd.w.shown.isEmpty());
  EXPECT_TRUE(odd.w.on);
  odd.reader.Timer2_Timer();
  EXPECT_EQ(odd.w.shown, QStringList{page("10264502")});
}

// The record pages folder holds the pages of the tables the tree click
// looks up itself (here slzx); every other record (a jszx page, a picture)
// opens through the record opener, and the run goes on.
TEST(AutoReading, OtherTablesOpenThroughTheRecordOpener) {
  struct Case {
    const char* name;
    const char* key;
    const char* page;    // shown from the record pages folder
    const char* opened;  // opened through the record opener
  } cases[] = {
      {"an instance page", "a102645010001", "102645010001", ""},
      {"a technology page", "a102641010001", "", "102641010001"},
      {"a picture", "a2201311100010001", "", "2201311100010001"},
      {"a study page from a search", "m102611010001", "102611010001", ""},
  };
  Rig r;
  r.w.nodes = {{"a10264501", true}};
  for (const Case& c : cases) r.w.nodes.push_back({QString::fromLatin1(c.key), false});
  r.w.selected = 0;
  r.reader.Command91_Click();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qsizetype shown = r.w.shown.size(), opened = r.w.opened.size();
    r.reader.Timer2_Timer();
    EXPECT_TRUE(r.w.on);
    EXPECT_EQ(r.w.shown.size() > shown ? r.w.shown.last() : QString(), *c.page ? page(c.page) : QString());
    EXPECT_EQ(r.w.opened.size() > opened ? r.w.opened.last() : QString(), QString::fromLatin1(c.opened));
  }
}

TEST(AutoReading, ScrollingStepByStep) {
  struct Case {
    const char* name;
    int elements;
    int scrollpos;     // at the start (kept from the page before)
    int autoscroll;
    std::vector<Ev> events;
    std::vector<int> scrolls;  // the steps scrolled, in order
    bool on;                   // Timer2 at the end
    int scrollposAfter;
  } cases[] = {
      {"150 elements: 30, 60 … 330, then off (330 > 300)", 150, 0, 120,
       {Ev::BoxClick, Ev::Tick, Ev::Tick, Ev::Tick, Ev::Tick, Ev::Tick, Ev::Tick, Ev::Tick, Ev::Tick, Ev::Tick,
        Ev::Tick, Ev::Tick},
       {30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}, false, 330},
      {"100 elements stop at the first tick without scrolling", 100, 0, 120, {Ev::BoxClick, Ev::Tick}, {}, false, 0},
      {"no page loaded stops at once", -1, 0, 120, {Ev::BoxClick, Ev::Tick}, {}, false, 0},
      {"a step kept from the page before, already past the end: one step, then off", 150, 500, 120,
       {Ev::BoxClick, Ev::Tick}, {530}, false, 530},
      {"an interval of 0 gives no ticks", 150, 0, 0, {Ev::BoxClick, Ev::Tick}, {}, false, 0},
      {"the step stays a 16-bit value", 30000, 32760, 120, {Ev::BoxClick, Ev::Tick}, {}, false, 32760},
      {"the caption ticked twice returns to no scrolling", 150, 0, 120, {Ev::LabelClick, Ev::Tick, Ev::LabelClick},
       {30}, false, 30},
      {"unticking the box stops scrolling", 150, 0, 120, {Ev::BoxClick, Ev::Tick, Ev::BoxClick}, {30}, false, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.w.elements = c.elements;
    r.st.scrollpos = c.scrollpos;
    r.st.autoscrollinterval = c.autoscroll;
    for (size_t i = 0; i < c.events.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "event " << i << " " << evName(c.events[i]));
      run(r, c.events[i]);
      // While scrolling runs, the caption says so; once it ends it says a
      // click starts the advance.
      EXPECT_EQ(r.w.caption, r.w.on ? display::kRunScrolling : display::kRunIdle);
      if (r.w.on) {
        EXPECT_EQ(r.st.scrolloff, 0);
      }
    }
    EXPECT_EQ(r.w.scrolls, c.scrolls);
    EXPECT_EQ(r.w.on, c.on);
    EXPECT_EQ(r.st.scrollpos, c.scrollposAfter);
    EXPECT_TRUE(r.w.shown.isEmpty());
    if (c.autoscroll > 0 && c.events.size() > 1) {
      EXPECT_EQ(r.w.interval, c.autoscroll);
    }
  }
}
