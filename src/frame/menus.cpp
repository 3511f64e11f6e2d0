/*
 * Holds the fixed placement tables of the menu row and answers lookups over them: title i opens
 * panel i, and each panel lists its entries with the tops of their captions and icons. titlePlaces
 * walks the titles left to right and carries a running shift, so widening one title pushes every
 * later title right. panelOfEntry and menuEntryPlace search the panels in table order, and
 * entryShows tests an entry against its panel's height.
 */
#include "frame/menus.h"

#include <algorithm>

namespace frame {

namespace {

// Entries 0 to 7 show (6 the service messages, 7 the personal resources).
constexpr MenuEntryPlace kSystem[] = {{0, 150, 120},   {1, 480, 435},   {2, 825, 780},   {3, 1170, 1125},
                                      {4, 1650, 1605}, {5, 1980, 1935}, {6, 2310, 2265}, {7, 2640, 2595}};
constexpr MenuEntryPlace kUpgrade[] = {{35, 150, 90},    {36, 510, 465},   {37, 870, 825},
                                       {38, 1395, 1350}, {39, 1740, 1695}, {40, 2100, 2055}};
constexpr MenuEntryPlace kSite[] = {{16, 165, 120},   {17, 525, 480},   {18, 885, 840},
                                    {19, 1230, 1185}, {20, 1665, 1665}, {21, 2040, 1980}};
constexpr MenuEntryPlace kForum[] = {{22, 165, 120},   {23, 510, 465},   {24, 870, 825},
                                     {25, 1200, 1155}, {26, 1725, 1665}, {27, 2070, 1995}};
// Entry 34 falls past this panel's 2475-twip height (caption 2445 + 225 = 2670), so entryShows
// hides it and only entries 28 to 33 show.
constexpr MenuEntryPlace kHelp[] = {{28, 150, 120},   {29, 510, 465},   {30, 855, 810},  {31, 1185, 1155},
                                    {32, 1725, 1680}, {33, 2070, 2010}, {34, 2445, 2385}};
// The panel of the hidden sixth title, which never opens: one even column.
constexpr MenuEntryPlace kSecondHelp[] = {
    {11, 150, 120}, {12, 480, 450}, {13, 810, 780}, {14, 1140, 1110}, {15, 1470, 1440}};

// The order must match kTitles, because title i opens panel i. The bar indices do not follow panel
// order: the last panel uses bar 3.
constexpr MenuPanelPlace kPanels[] = {
    {"Picture5", 2130, 2985, 0, kSystem}, {"Picture10", 1760, 2520, 1, kUpgrade},
    {"Picture7", 1740, 2430, 2, kSite},   {"Picture8", 1740, 2415, 4, kForum},
    {"Picture9", 1755, 2475, 5, kHelp},   {"Picture6", 1755, 1815, 3, kSecondHelp},
};

// The hidden sixth title gets no overlap check and is not widened, but it still moves with the
// shift built up by the visible titles before it.
constexpr MenuTitlePlace kTitles[] = {
    {"  系统(X)", 180, 75, 210, 960, true},       {"  升级(S)", 1260, 90, 1260, 1020, true},
    {" Taverin网(M)", 2295, 90, 2295, 1005, true}, {"  论坛(L)", 3480, 90, 3480, 1020, true},
    {"  帮助(H) ", 4575, 90, 4575, 1050, true},    {"  帮助(H) ", 6840, 60, 5775, 270, false},
};

}  // namespace

std::span<const MenuPanelPlace> menuPanels() { return kPanels; }
std::span<const MenuTitlePlace> menuTitles() { return kTitles; }

// Example: caption 0 is 1100 wide, so its caption ends at 180 + 1100 = 1280 and its area widens to
// 1280 - 210 = 1070. Title 1's area at 1260 then overlaps by 20, so title 1 and every later title
// move right by 20.
std::vector<TitlePlace> titlePlaces(std::span<const int> captionWidths) {
  std::vector<TitlePlace> out;
  int shift = 0;     // how far the titles from here on move right
  int lastEnd = 0;   // right end of the last visible title's area
  for (size_t i = 0; i < std::size(kTitles); ++i) {
    const MenuTitlePlace& t = kTitles[i];
    TitlePlace p{t.captionLeft + shift, t.areaLeft + shift, t.areaWidth};
    if (t.visible) {
      // A title never starts inside the one before it.
      if (p.areaLeft < lastEnd) {
        const int overlap = lastEnd - p.areaLeft;
        shift += overlap;
        p.captionLeft += overlap;
        p.areaLeft += overlap;
      }
      // A title with no width given in captionWidths counts as a zero-width caption and keeps its
      // designed area.
      const int captionEnd = p.captionLeft + (i < captionWidths.size() ? captionWidths[i] : 0);
      p.areaWidth = std::max(p.areaWidth, captionEnd - p.areaLeft);
      lastEnd = p.areaLeft + p.areaWidth;
    }
    out.push_back(p);
  }
  return out;
}

// This is a linear search over every panel. Entries 8, 9 and 10 appear in no table, so they give
// -1.
int panelOfEntry(int entry) {
  for (int p = 0; p < int(std::size(kPanels)); ++p)
    for (const MenuEntryPlace& e : kPanels[p].entries)
      if (e.entry == entry) return p;
  return -1;
}

// The pointer points into a static table and stays valid for the program's run.
const MenuEntryPlace* menuEntryPlace(int entry) {
  const int p = panelOfEntry(entry);
  if (p < 0) return nullptr;
  for (const MenuEntryPlace& e : kPanels[p].entries)
    if (e.entry == entry) return &e;
  return nullptr;
}

// Both the caption and the icon must end at or above the panel's bottom edge for the entry to
// show.
bool entryShows(const MenuPanelPlace& panel, const MenuEntryPlace& entry) {
  return entry.top + kMenuEntryHeight <= panel.height && entry.iconTop + kMenuIconSize <= panel.height;
}

}  // namespace frame
