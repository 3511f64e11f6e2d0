#pragma once
// Drawing of the skin pictures; used by skinrender.cpp only.
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "skinrender/skinrender.h"

namespace skinrender::detail {

// The window's banner, in window pixels: the background picture 701 covers
// it, the sub-section bar Imagebar lies over rows kBarTop..kBarBottom-1 from
// x = -10, and 702 stretches right of x = 1009.
constexpr int kBannerW = 1016;
constexpr int kBannerH = 172;
constexpr int kMenuBottom = 27;  // menu row 0..26
constexpr int kBarTop = 73;      // Imagebar top (1095 twips)
constexpr int kBarBottom = 137;  // 64 bar rows
constexpr int kImagebarLeft = -10;

// A drop-down panel of the menu bar and its entries.
enum class Icon { Gear, Download, Upgrade, Start, Palette, User, Globe, Check, Plug, Book,
                  Bubble, Star, Question, Coin, Note, Info, Play };
struct MenuEntry {
  int entry;
  int topTwips;  // top of the caption label; -1 when not known
  Icon icon;
};
struct MenuPanel {
  QString control;  // "Picture5"
  int widthTwips;
  int heightTwips;
  std::vector<MenuEntry> entries;
};
const std::vector<MenuPanel>& menuPanels();
const MenuEntry* menuEntry(int entry);

QImage drawBanner(int skin, int litTab);  // 701 with tab litTab lit (-1: none)
QImage drawStrip(int skin, QSize size);
QImage drawPageToolbar(int skin, QSize size);
QImage drawBottomBar(int skin, QSize size);
QImage drawFiller(int skin, int number, QSize size);
QImage drawPaneButton(int skin, QSize size);
QImage drawSearchButton(int skin, QSize size);
QImage drawTab(int skin, int tab);
// The whole sub-section bar of a tab, 65 rows (one below the picture, for
// the title marker that stands one pixel lower), with label lit (-1: none).
QImage drawSubBar(int skin, int tab, int lit);
QImage drawTitle(int skin, int tab, int label);
QImage drawToolButton(int skin, int index, bool hover, QSize size, const QString& text);
QImage drawBigButton(bool hover, QSize size);
QImage drawMenuHighlight(QSize size);
QImage drawMenuEntryBar(QSize size);
QImage drawMenuPanel(int panel, QSize size);
QImage drawMenuIcon(int entry, QSize size);
// The hover icon Image6(item) of the page toolbar's item 0..8 (back,
// forward, copy, favourites, search, notes, page top, pane toggle,
// bookmarks), on the light grey of a button face.
QImage drawToolbarIcon(int item, QSize size);
QImage drawPreview(int skin, QSize size);
QImage drawStartPicture(const Picture& picture);

}  // namespace skinrender::detail
