#pragma once
// The top tabs and the sub-section label row: fixed position lists, picture
// numbers by tab, and the marker rules. Plain data.
#include <QString>
#include <QStringList>
#include <array>

namespace frame {

struct LabelRows {
  std::array<QString, 4> tags;          // Image9(t).Tag: the x positions as text
  std::array<int, 4> labelcounts{};     // labels after Label1(0): 7, 8, 8, 6
  std::array<std::array<int, 51>, 4> labellefts{};  // twips; unused positions 0
};

// setlabelall: the position lists of the four tabs.
LabelRows setlabelall();

// The title-picture base of a tab: 820, 850, 900, 930 (0 for another value);
// the lit title of section i of the tab is picture base + i.
int titleBase(int tab);
int hoverBaseOf(const QString& activetab);
// The tab picture (801 + t) and sub-bar picture (811 + t).
inline int tabPicture(int t) { return 801 + t; }
inline int subbarPicture(int t) { return 811 + t; }
// Marker offset left of a title during a hover: 10 twips for tabs 1 and 2.
int hoverMarkerOffset(const QString& activetab);
// Marker offset in the hover reset: 0, 20, 10, 0 for tabs 0..3.
int resetMarkerOffset(const QString& activetab);
// The hover reset's rebuilt base: the first two digits of the old base
// followed by the section index.
int rebuildHoverBase(int hoverbase, int activesection);
// The index the sub-section switch gets from a tab click.
inline int firstSectionOf(int tab) { return tab == 2 ? 1 : 0; }

}  // namespace frame
