// What the frame announces reaches the parts listening, each time, and never
// a part that is gone; a menu entry or toolbar item answers while the part
// that claimed it lives.
#include <gtest/gtest.h>

#include <QTimer>
#include <functional>
#include <memory>

#include "frame/mainframe.h"
#include "support/fakeshell.h"
#include "support/fixture.h"
#include "support/wait.h"

namespace {

using testsupport::waitFor;

// An entry and an item that no panel claims: the window has the frame only.
constexpr int kEntry = 4, kItem = 3;

struct FrameOnly {
  store::Globals g;
  testsupport::FakeShell shell{g, mainwindow::PanelKinds{}};
  frame::MainFrame& frame = frame::mainFrame(shell);
};

}  // namespace

TEST(FrameAnnouncements, EachReachesItsListenersAndNoneThatIsGone) {
  FrameOnly w;
  // The owner of the entry and the item the listeners take.
  QObject owner;
  w.frame.claimMenuEntries(&owner, {kEntry});
  w.frame.claimToolbarItems(&owner, {kItem});
  struct Case {
    const char* fault;
    // Connects `part` to the announcement; what reaches it counts in `heard`.
    std::function<void(frame::MainFrame&, QObject& part, int& heard)> listen;
    // Makes the frame announce once.
    std::function<void(FrameOnly&)> announce;
    // The announcement repeats by itself (a running timer).
    bool repeats = false;
  } cases[] = {
      {"the hover reset is not heard",
       [](frame::MainFrame& f, QObject& part, int& heard) {
         QObject::connect(&f, &frame::MainFrame::hoverWasReset, &part, [&heard] { ++heard; });
       },
       [](FrameOnly& w) { w.frame.hoverReset(); }},
      {"a chosen menu entry is not heard, or not with its number",
       [](frame::MainFrame& f, QObject& part, int& heard) {
         QObject::connect(&f, &frame::MainFrame::menuEntryChosen, &part, [&heard](int entry) {
           if (entry == kEntry) ++heard;
         });
       },
       [](FrameOnly& w) { EXPECT_TRUE(w.frame.menuEntry(kEntry)); }},
      {"a chosen toolbar item is not heard, or not with its number",
       [](frame::MainFrame& f, QObject& part, int& heard) {
         QObject::connect(&f, &frame::MainFrame::toolbarItemChosen, &part, [&heard](int item) {
           if (item == kItem) ++heard;
         });
       },
       [](FrameOnly& w) { EXPECT_TRUE(w.frame.toolbarItem(kItem)); }},
      {"the marking timer's tick is not heard",
       [](frame::MainFrame& f, QObject& part, int& heard) {
         QObject::connect(&f, &frame::MainFrame::markingTick, &part, [&heard] { ++heard; });
       },
       [](FrameOnly& w) { w.frame.startMarking(); }},
      {"the frame's tick is not heard",
       [](frame::MainFrame& f, QObject& part, int& heard) {
         QObject::connect(&f, &frame::MainFrame::tick, &part, [&heard] { ++heard; });
       },
       [](FrameOnly& w) { w.shell.timer(QStringLiteral("Timer1"))->start(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    auto kept = std::make_unique<QObject>(), gone = std::make_unique<QObject>();
    int heardKept = 0, heardGone = 0;
    c.listen(w.frame, *kept, heardKept);
    c.listen(w.frame, *gone, heardGone);
    // Twice in a row: each announcement reaches both, once.
    for (int round = 1; round <= 2; ++round) {
      c.announce(w);
      ASSERT_TRUE(waitFor([&] { return heardKept >= round; }));
      if (!c.repeats) {
        EXPECT_EQ(heardKept, round);
      }
      EXPECT_EQ(heardGone, heardKept);
    }
    // A part deleted hears nothing more; the one kept still does.
    gone.reset();
    const int goneHeard = heardGone, keptHeard = heardKept;
    c.announce(w);
    ASSERT_TRUE(waitFor([&] { return heardKept > keptHeard; }));
    EXPECT_EQ(heardGone, goneHeard);
    w.shell.stopTimer(QStringLiteral("Timer1"));
  }
}

TEST(FrameAnnouncements, AnEntryOrItemAnswersWhileThePartThatClaimedItLives) {
  FrameOnly w;
  struct Case {
    const char* fault;
    std::function<void(frame::MainFrame&, QObject* owner, int n)> claim;
    std::function<bool(frame::MainFrame&, int n)> run;
  } cases[] = {
      {"a menu entry answers unclaimed, or not while claimed, or after its owner went",
       [](frame::MainFrame& f, QObject* owner, int n) { f.claimMenuEntries(owner, {n}); },
       [](frame::MainFrame& f, int n) { return f.menuEntry(n); }},
      {"a toolbar item answers unclaimed, or not while claimed, or after its owner went",
       [](frame::MainFrame& f, QObject* owner, int n) { f.claimToolbarItems(owner, {n}); },
       [](frame::MainFrame& f, int n) { return f.toolbarItem(n); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_FALSE(c.run(w.frame, 4));
    auto owner = std::make_unique<QObject>();
    c.claim(w.frame, owner.get(), 4);
    EXPECT_TRUE(c.run(w.frame, 4));
    EXPECT_TRUE(c.run(w.frame, 4));
    EXPECT_FALSE(c.run(w.frame, 5));
    owner.reset();
    EXPECT_FALSE(c.run(w.frame, 4));
  }
}

// A number has one owner: a second claim while the first owner lives is
// refused and reported, and the first owner keeps hearing it; the list's
// other numbers are taken; once the first owner is gone a new one may claim.
TEST(FrameAnnouncements, ASecondClaimOnANumberIsRefusedWhileItsOwnerLives) {
  struct Kind {
    const char* name;
    std::function<bool(frame::MainFrame&, QObject* owner, std::initializer_list<int> n)> claim;
    std::function<bool(frame::MainFrame&, int n)> run;
    void (frame::MainFrame::*chosen)(int);
    const char* reported;
  } kinds[] = {
      {"menu entries", [](frame::MainFrame& f, QObject* o, std::initializer_list<int> n) { return f.claimMenuEntries(o, n); },
       [](frame::MainFrame& f, int n) { return f.menuEntry(n); }, &frame::MainFrame::menuEntryChosen, "MenuEntry|4"},
      {"toolbar items", [](frame::MainFrame& f, QObject* o, std::initializer_list<int> n) { return f.claimToolbarItems(o, n); },
       [](frame::MainFrame& f, int n) { return f.toolbarItem(n); }, &frame::MainFrame::toolbarItemChosen,
       "ToolbarItem|4"},
  };
  struct Case {
    const char* fault;
    bool firstGone;    // the first owner is deleted before the second claim
    bool taken;        // the second claim is accepted whole
    bool firstHears;   // number 4 reaches the first owner's part afterwards
  } cases[] = {
      {"a second owner silently takes a number from the first", false, false, true},
      {"a number whose owner went cannot be claimed again", true, true, false},
  };
  for (const Kind& k : kinds)
    for (const Case& c : cases) {
      SCOPED_TRACE(k.name);
      SCOPED_TRACE(c.fault);
      FrameOnly w;
      testsupport::NameRecorder names;
      auto first = std::make_unique<QObject>();
      QObject second;
      QStringList heard;
      QObject::connect(&w.frame, k.chosen, first.get(), [&heard](int n) { heard << QStringLiteral("first %1").arg(n); });
      EXPECT_TRUE(k.claim(w.frame, first.get(), {4}));
      if (c.firstGone) first.reset();
      // 5 is nobody's: it is taken whatever becomes of 4.
      EXPECT_EQ(k.claim(w.frame, &second, {4, 5}), c.taken);
      EXPECT_EQ(names.secondHandlers, c.taken ? QStringList() : QStringList{k.reported});
      EXPECT_TRUE(k.run(w.frame, 5));
      // Twice: the owner of 4 stays what it became.
      for (int round = 1; round <= 2; ++round) {
        heard.clear();
        EXPECT_TRUE(k.run(w.frame, 4));
        EXPECT_EQ(heard, c.firstHears ? QStringList{"first 4"} : QStringList());
      }
      // The second owner's number answers no longer once it goes; a refused
      // claim left 4 with the first.
      if (!c.firstGone) {
        first.reset();
        EXPECT_FALSE(k.run(w.frame, 4));
      }
    }
}
