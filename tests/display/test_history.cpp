// The back/forward history: the limit of 30, empty and blocked pushes, and
// where each caller's push leaves the walk position.
#include <gtest/gtest.h>

#include "display/history.h"

using display::History;

TEST(PageHistory, ThirtyFirstPushDropsTheOldest) {
  History h;
  for (int i = 1; i <= 31; ++i) EXPECT_TRUE(h.historypush(QStringLiteral("a%1").arg(i), QStringLiteral("t%1").arg(i)));
  EXPECT_EQ(h.historycount(), 30);
  for (int row = 1; row <= 30; ++row) {
    EXPECT_EQ(h.row(row).entry, QStringLiteral("a%1").arg(row + 1));
    EXPECT_EQ(h.row(row).title, QStringLiteral("t%1").arg(row + 1));
  }
  EXPECT_TRUE(h.row(0).entry.isEmpty());
  EXPECT_TRUE(h.row(31).entry.isEmpty());
  // The opener's push was never asked to move the position.
  EXPECT_EQ(h.historypos(), 0);
}

TEST(PageHistory, EmptyOrBlockedPushAddsNothing) {
  struct Case {
    const char* name;
    QString entry, nav;
    bool added;
  } cases[] = {
      {"empty entry", "", "", false},
      {"during a back or forward step", "a10264101", "ok", false},
      {"after a step", "a10264101", "no", true},
      {"at start", "10264101", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History h;
    h.historypush("a1", "first");
    h.setHistorynav(c.nav);
    EXPECT_EQ(h.historypush(c.entry, "title"), c.added);
    EXPECT_EQ(h.historycount(), c.added ? 2 : 1);
    EXPECT_EQ(h.row(1).entry, "a1");
  }
}

TEST(PageHistory, EachPushLeavesThePositionOnTheNewEntry) {
  History h;
  h.pushFromTreeClick("a102641010001", "one");
  h.pushFromTreeClick("a102641010002", "two");
  EXPECT_EQ(h.historypos(), 2);

  // A record opened by code: back from it returns to the page before it.
  h.pushFromOpener("102645010001", "by code");
  EXPECT_EQ(h.historycount(), 3);
  EXPECT_EQ(h.historypos(), 3);
  EXPECT_EQ(h.row(h.historypos() - 1).entry, "a102641010002");

  // A step of the walk that opens an entry pushes nothing and moves nothing.
  h.setHistorynav("ok");
  h.setHistorypos(1);
  h.pushFromOpener("102645010001", "again");
  EXPECT_EQ(h.historycount(), 3);
  EXPECT_EQ(h.historypos(), 1);
  // The tree click moves to the newest entry, pushed or not.
  h.pushFromTreeClick("a102641010003", "three");
  EXPECT_EQ(h.historycount(), 3);
  EXPECT_EQ(h.historypos(), 3);
  h.setHistorynav("no");

  // An empty entry from the opener moves nothing either.
  h.setHistorypos(2);
  h.pushFromOpener("", "none");
  EXPECT_EQ(h.historypos(), 2);
  // The position stays within the list.
  h.setHistorypos(40);
  EXPECT_EQ(h.historypos(), 3);
  h.setHistorypos(-1);
  EXPECT_EQ(h.historypos(), 0);

  // At the limit the new entry is row 30.
  for (int i = 0; i < 40; ++i) h.pushFromOpener(QStringLiteral("1026410100%1").arg(i, 2, 10, QChar('0')), "");
  EXPECT_EQ(h.historycount(), 30);
  EXPECT_EQ(h.historypos(), 30);
  EXPECT_EQ(h.row(30).entry, "102641010039");
}
