#pragma once
// The drop-down menus of the menu row: where the titles and their click
// areas stand, and the panels with the tops of their entries. The window
// and the picture renderer both draw from these tables.
#include <span>

namespace shell {

// Entry n of the drop-down menus (0..40 across all panels); top in twips
// inside its panel, -1 where no place is set.
struct MenuEntryPlace {
  int entry;
  int top;
};

struct MenuPanelPlace {
  const char* control;  // "Picture5"
  int width, height;    // twips
  std::span<const MenuEntryPlace> entries;
};

struct MenuTitlePlace {
  const char* caption;            // Label27(i)
  int captionLeft, captionTop;    // twips
  int areaLeft, areaWidth;        // Label8(i), from the top, 330 twips high
  bool visible;
};

// Title i opens panel i.
std::span<const MenuPanelPlace> menuPanels();
std::span<const MenuTitlePlace> menuTitles();
inline constexpr int kMenuAreaHeight = 330;
inline constexpr int kMenuPanelTop = 310;
// The system menu's entries (Label28(0..6)) are entries 0..6, left and width.
inline constexpr int kMenuEntryLeft = 300;
inline constexpr int kMenuEntryWidth = 1530;
inline constexpr int kMenuEntryHeight = 225;

}  // namespace shell
