// The page toolbar's rules without a window: the steps of the history
// walk, what an entry shows, and the colours of the search in the page.
#include <gtest/gtest.h>

#include "display/toolbarlogic.h"

using namespace display;

TEST(HistoryWalk, StepsAndTheLabelsTheyLeave) {
  const QStringList three = {"a102645010001", "102641010002", "a102656010003"};
  struct Case {
    const char* name;
    bool forward;
    int pos, count;
    WalkStep step;
  } cases[] = {
      {"back with one entry: nothing shown, back off", false, 1, 1, {1, "", false, std::nullopt}},
      {"back at the start of an empty list", false, 0, 0, {0, "", false, std::nullopt}},
      {"back from the newest", false, 3, 3, {2, "102641010002", std::nullopt, true}},
      {"back to the first: back off", false, 2, 3, {1, "a102645010001", false, true}},
      {"forward at the newest: forward off", true, 3, 3, {3, "", std::nullopt, false}},
      {"forward with one entry", true, 1, 1, {1, "", std::nullopt, false}},
      {"forward in an empty list changes nothing", true, 0, 0, {0, "", std::nullopt, std::nullopt}},
      {"forward to the newest: forward off", true, 2, 3, {3, "a102656010003", true, false}},
      {"forward from the first", true, 1, 3, {2, "102641010002", true, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList rows = three.mid(0, c.count);
    const WalkStep s = c.forward ? stepForward(c.pos, c.count, rows) : stepBack(c.pos, rows);
    EXPECT_EQ(s.pos, c.step.pos);
    EXPECT_EQ(s.entry, c.step.entry);
    EXPECT_EQ(s.back, c.step.back);
    EXPECT_EQ(s.forward, c.step.forward);
  }
  // Back then forward returns to the same row.
  const WalkStep b = stepBack(3, three);
  EXPECT_EQ(stepForward(b.pos, 3, three).entry, three[2]);
}

TEST(HistoryWalk, WhatAnEntryShows) {
  using K = EntryTarget::Kind;
  struct Case {
    const char* entry;
    EntryTarget target;
  } cases[] = {
      {"102641010002", {K::Opener, "102641010002"}},      // pushed by the record opener
      {"2201310101", {K::Opener, "2201310101"}},          // a picture, opened again by code
      {"a102645010001", {K::RecordPage, "102645010001"}},  // the tree click's tables
      {"l102611070001", {K::RecordPage, "102611070001"}},
      {"m102631390001", {K::RecordPage, "102631390001"}},
      {"a102651010001", {K::RecordPage, "102651010001"}},
      {"a102656010001", {K::RecordPage, "102656010001"}},
      {"a102641010001", {K::Opener, "102641010001"}},  // a key of another table
      {"", {}},
      {"a", {}},
      {"a../../x", {}},
      {"aa102641", {}},
      {"1026", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(entryTarget(c.entry), c.target);
  }
}

TEST(SearchInPage, TheColourCycle) {
  const char* expected[] = {"green", "blue", "Yellow", "Magenta", "Cyan", "lightskyblue", "coral", "plum",
                            "peru",  "Gray", "lime",   "lime",    "lime", "lime",         "lime",  "green"};
  int index = 0;  // at start
  for (int search = 1; search <= 16; ++search) {
    SCOPED_TRACE(search);
    index = nextFindColorIndex(index);
    EXPECT_EQ(findColour(index), QString::fromLatin1(expected[search - 1]));
  }
  EXPECT_EQ(index, 1);  // the sixteenth search starts the cycle again
  EXPECT_EQ(findColour(0), "");
  EXPECT_EQ(findColour(16), "");
}
