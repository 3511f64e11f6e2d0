#pragma once
// The drop-down menus of the menu row: where the titles and their click
// areas stand, and the panels with the places of their entries. The window
// and the picture renderer both draw from these tables.
#include <span>
#include <vector>

namespace frame {

// Entry n of the drop-down menus (0..40 across all panels): the tops, in
// twips inside its panel, of its caption Label28(n) and of its icon
// Image22(n).
struct MenuEntryPlace {
  int entry;
  int top;
  int iconTop;
};

struct MenuPanelPlace {
  const char* control;  // "Picture5"
  int width, height;    // twips
  int bar;              // index of the panel's entry highlight Image23(bar)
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

// Where the titles stand in the window, given each caption's width in the
// window's font (twips): as designed, but a title's click area (and so its
// highlight and its panel's left edge) reaches at least to its caption's
// right end, and a widened title moves the titles right of it along by as
// much as it now overlaps them.
struct TitlePlace {
  int captionLeft = 0, areaLeft = 0, areaWidth = 0;
};
std::vector<TitlePlace> titlePlaces(std::span<const int> captionWidths);
// The panel (index into menuPanels()) that holds entry n, -1 for none.
int panelOfEntry(int entry);
// The place of entry n, nullptr for an index that is no entry.
const MenuEntryPlace* menuEntryPlace(int entry);
// Whether an entry of a panel is shown: one whose caption or icon reaches
// below the panel's lower edge is meant to be unseen, and shows not at all
// rather than as a sliver along that edge.
bool entryShows(const MenuPanelPlace& panel, const MenuEntryPlace& entry);

inline constexpr int kMenuAreaHeight = 330;
inline constexpr int kMenuPanelTop = 310;
// Every entry's caption: left and size; its icon left of it.
inline constexpr int kMenuEntryLeft = 300;
inline constexpr int kMenuEntryWidth = 1830;  // room for "软件服务信息提示"
inline constexpr int kMenuEntryHeight = 225;
inline constexpr int kMenuIconLeft = 45;
inline constexpr int kMenuIconSize = 240;
// The entry highlight bar of a panel: left, size, and how far above the
// icon's top it stands.
inline constexpr int kMenuBarLeft = 30;
inline constexpr int kMenuBarWidth = 1635;
inline constexpr int kMenuBarHeight = 330;
inline constexpr int kMenuBarAboveIcon = 30;
// The title highlight Image24.
inline constexpr int kTitleHighlightTop = 45;

}  // namespace frame
