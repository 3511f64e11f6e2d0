#pragma once
// The pictures of the main window's five skins, the skin previews and the
// start and placeholder pictures, drawn by our own code: gradients, bevels,
// shapes and the CJK font. The tools write them into a program folder (skins
// 1 to 4, the toolbar buttons, previews, start pictures) or, for skin 0, into
// a folder that the build compiles into the program as Qt resources.
//
// Every function that draws needs a QGuiApplication (the font database).
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

namespace skinrender {

constexpr int kSkinCount = 5;
constexpr int kTabCount = 4;

// What a picture dresses; decides how it is drawn.
enum class Kind {
  Background,       // 701: window background behind menu row, tabs and search row
  BannerStrip,      // 702: strip at the right end of the banner, stretched
  PageToolbar,      // 703: background of the page toolbar above the page
  BottomBar,        // 704: background of the content pane's bottom bar
  Filler,           // 7031, 7041: fillers at the right end of the two bars, stretched
  PaneButton,       // 709: face of the navigation pane's buttons (skins 2 to 4)
  SearchButton,     // 771: face of the search buttons
  Tab,              // 801-804: the lit top tab
  SubBar,           // 811-814: the sub-section bar of a tab, all titles
  Title,            // 820-827, 850-858, 900-908, 930-936: one lit sub-section title
  ToolButton,       // 200-205: content-pane toolbar button at rest
  ToolButtonHover,  // 220-225: the same button under the pointer
  BigButton,        // 102: big buttons of the navigation pane
  BigButtonHover,   // 101: the same under the pointer
  MenuHighlight,    // menu-title highlight Image24
  MenuEntryBar,     // entry highlight bar Image23
  MenuPanel,        // background of a drop-down panel Picture5..Picture10
  MenuIcon,         // entry icon Image22(e)
  ToolbarIcon,      // hover icon Image6(i) of the page toolbar
  Preview,          // 001.bmp-005.bmp: preview of a skin in the chooser
  StartPicture,     // the start and placeholder pictures of folder 5999282828
};

struct Picture {
  QString file;     // file or resource name: "801.bmp", "901.jpg", "Image24.bmp"
  int number = -1;  // picture number where it has one
  QSize size;       // pixels
  Kind kind = Kind::Background;
  QString text;     // the text drawn in, if any
  int tab = -1;     // Tab, SubBar, Title: the top tab
  int index = -1;   // Title: label; ToolButton: button; Preview: skin; MenuPanel/MenuIcon: panel/entry
};

// ---- names and places ----

// "黄金沙漠", "红色时代", "黑金属", "绿色庄园", "蓝色天空" (without the blanks
// that the chooser's last caption carries).
QString skinName(int skin);
// Ten-digit folder of the skin's pictures under <root>/cadrum/; skin 0 names
// skin 1's folder, which holds the toolbar buttons that skin 0 uses too.
QString skinFolder(int skin);
QString tabTitle(int tab);
int labelCount(int tab);                  // labels of the tab: 8, 9, 9, 7
QString sectionTitle(int tab, int label);
int labelLeftTwips(int tab, int label);   // left of Label1(label) in Imagebar
int titleBase(int tab);                   // 820, 850, 900, 930
// Place of the top tab's picture in the window for the skin (pixels).
QRect tabRect(int skin, int tab);
// Place of a title picture in the sub-section bar (pixels): its left is the
// label's left; it reaches at most to the next label.
QRect titleRect(int tab, int label);

// ---- the picture lists ----

// The numbered pictures of one skin: for skin 0 the built-in set (701, 702,
// 703, 704, 7031, 771, tabs, bars, titles), for skins 1 to 4 the folder set
// (also 7041; skins 2 to 4 also 709). The toolbar buttons are separate.
std::vector<Picture> skinSet(int skin);
// 200-205 and 220-225, drawn per skin folder.
std::vector<Picture> toolbarButtons();
// The program's other own pictures: big buttons 101 and 102 and the menu
// pictures. They look the same in every skin.
std::vector<Picture> builtinExtras();
// 001.bmp-005.bmp of folder 5173982377; index = skin.
std::vector<Picture> previews();
// The pictures of folder 5999282828 that the main window shows.
std::vector<Picture> startPictures();
// Every picture above once (skinSet of skin 2, which holds every kind).
std::vector<Picture> allPictures();

// Draws one picture in the look of the skin. Pictures that look the same in
// every skin ignore it; a Preview draws the skin its index names.
QImage render(const Picture& picture, int skin);

// ---- writers ----
// Both fail, with a message in error, when the CJK fonts are not installed
// or a folder or file cannot be written.

// Writes into the program folder root: <root>/cadrum/<skin folder>/ for skins
// 1 to 4 (their sets and the toolbar buttons), the previews into
// cadrum/5173982377 and the start pictures (with the page 555.htm) into
// cadrum/5999282828. Files are replaced atomically.
bool writeProgramFolder(const QString& root, QString* error = nullptr);

// Writes skin 0's built-in pictures and builtinExtras() into dir, and
// dir/skin0.qrc listing them: ":/skin0/<number>.bmp" is bitmap resource
// <number>, ":/menu/<name>.bmp" a menu picture.
bool writeSkin0(const QString& dir, QString* error = nullptr);

// Name of the resource file written by writeSkin0 and compiled by the build.
inline const char* kSkin0Qrc = "skin0.qrc";

}  // namespace skinrender
