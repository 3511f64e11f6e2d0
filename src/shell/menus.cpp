/*
 * Holds the fixed twip tables behind menuPanels and menuTitles: six panels, each with the control
 * that shows it, its size and the top of each entry, and six titles, each with its caption
 * position and click area, paired with the panels by position. The arrays have static storage, so
 * the spans the accessors return stay valid.
 */
#include "shell/menus.h"

namespace shell {

namespace {

constexpr MenuEntryPlace kSystem[] = {{0, 150}, {1, 480}, {2, 825}, {3, 1170}, {4, 1650}, {5, 1980}, {6, 2310}};
constexpr MenuEntryPlace kUpgrade[] = {{35, 150}, {36, 510}, {37, 870}, {38, 1395}, {39, 1740}, {40, 2100}};
constexpr MenuEntryPlace kSite[] = {{16, 165}, {17, 525}, {18, 885}, {19, 1230}, {20, 1665}, {21, 2040}};
constexpr MenuEntryPlace kForum[] = {{22, 165}, {23, 510}, {24, 870}, {25, 1200}, {26, 1725}, {27, 2070}};
constexpr MenuEntryPlace kHelp[] = {{28, 150}, {29, 510}, {30, 855}, {31, 1185}, {32, 1725}, {33, 2070}, {34, 2445}};
// Entries 11 to 15 all carry top -1, the marker for no place set.
constexpr MenuEntryPlace kSecondHelp[] = {{11, -1}, {12, -1}, {13, -1}, {14, -1}, {15, -1}};

constexpr MenuPanelPlace kPanels[] = {
    {"Picture5", 1710, 2325, kSystem},  {"Picture10", 1760, 2520, kUpgrade}, {"Picture7", 1740, 2430, kSite},
    {"Picture8", 1740, 2415, kForum},   {"Picture9", 1755, 2475, kHelp},     {"Picture6", 1755, 1815, kSecondHelp},
};

// The last title is the only one registered hidden, and its click area starts left of its caption
// (5775 against 6840).
constexpr MenuTitlePlace kTitles[] = {
    {"  系统(X)", 180, 75, 210, 960, true},       {"  升级(S)", 1260, 90, 1260, 1020, true},
    {" Taverin网(M)", 2295, 90, 2295, 1005, true}, {"  论坛(L)", 3480, 90, 3480, 1020, true},
    {"  帮助(H) ", 4575, 90, 4575, 1050, true},    {"  帮助(H) ", 6840, 60, 5775, 270, false},
};

}  // namespace

std::span<const MenuPanelPlace> menuPanels() { return kPanels; }
std::span<const MenuTitlePlace> menuTitles() { return kTitles; }

}  // namespace shell
