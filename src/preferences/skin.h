#pragma once
// The five window skins: the skin file that keeps the choice, the pictures
// and colours of each skin, and the two procedures that dress the main
// window: reginpicis (reads the skin file at start-up) and setpicis (applies
// the current skin). What a skin does is plain data (SkinPlan); applying it
// goes through the shell.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "shell/mainstate.h"
#include "shell/form.h"
#include "frame/skinpictures.h"
#include "store/globals.h"

class QWidget;

namespace preferences {

inline constexpr int skinCount = 5;

// Caption of skin index in the chooser ("黄金沙漠" … "蓝色天空  "); "" outside 0..4.
QString skinName(int index);
// ---- Skin file: <fileroot>/cadrum/5011087635/158758323177.htm, one line
// holding the index "0".."4".

QString skinFilePath(const store::Roots& r);
// The skin file under a data folder path ("<root>/cadrum/").
QString skinFileIn(const QString& dataFolder);
// reginpicis's reading: the first item as a 16-bit whole number; 0 when
// the file is missing or empty or the item is no such number.
int readSkinFileValue(const QString& path);
// The chooser's reading: the first character of line 1 when it is "0" to
// "4", else 0 (also for a missing file).
int readSkinChoice(const QString& path);
// Replaces the skin file (atomically) with the index as one line; false with
// the reason in error for an index of no skin or a file that cannot be
// written (the old file is left as it was).
bool writeSkinFile(const QString& path, int index, QString* error = nullptr);

// Preview picture of a skin: <fileroot>/cadrum/5173982377/00N.bmp, N = index + 1.
QString previewPath(const store::Roots& r, int index);
// The start picture: <fileroot>/cadrum/5999282828/901.jpg.
QString startPicturePath(const store::Roots& r);

// Pictures by number: frame/skinpictures.h.
using frame::builtinPicture;
using frame::hasBuiltinPicture;
using frame::skinFolderName;
using frame::skinFolderPicture;
using frame::skinfoldFor;
using frame::skinPictureSource;
using frame::skinPixmap;
using frame::skinFolderPixmap;

// ---- Colours: red + 256 × green + 65536 × blue; a negative number names a
// system colour, −2147483648 plus its index.

namespace colour {
inline constexpr qint64 systemBase = -2147483647LL - 1;
inline constexpr qint64 white = 16777215;
inline constexpr qint64 black = 0;
inline constexpr qint64 orange = 33023;          // RGB 255, 128, 0
inline constexpr qint64 paleYellow = 12648447;   // RGB 255, 255, 192
inline constexpr qint64 checkBlue = 12294451;    // RGB 51, 153, 187
inline constexpr qint64 checkDark = 2565927;     // RGB 39, 39, 39
inline constexpr qint64 menuGrey = 14737632;     // RGB 224, 224, 224
inline constexpr qint64 windowBackground = systemBase + 5;
inline constexpr qint64 highlightText = systemBase + 14;
inline constexpr qint64 buttonText = systemBase + 18;
}  // namespace colour

// The colour a colour number names (system colours through the
// application's palette).
QColor colourFromNumber(qint64 number);
// menutextcolor (a colour number in decimal) as a colour; invalid when the
// text holds no number.
QColor menuTextColour(const QString& menutextcolor);

// ---- A skin as data

struct SkinStep {
  enum Kind {
    Picture,       // show picture `number` from `source` (falling back to `fallback`)
    ClearPicture,  // remove the control's picture
    Background,    // background colour `colour`
    Foreground,    // text colour `colour`
    Place,         // move to left, top (twips)
    LabelRow,      // the title row of the plan's tab rebuilt (activetab "0" when no tab is open)
    DefaultColours,  // the control's own colours again (another skin had set them)
  };
  Kind kind = Picture;
  QString control;       // the main window's control name ("frmmain": the window's background)
  int index = -1;        // index in a control array; -1 for a single control
  int number = 0;        // Picture: the picture number
  QString source;        // Picture: ":/skin0/<n>.bmp" or a file of the skin folder
  QString fallback;      // Picture: tried when source does not load ("" none)
  bool stretch = false;  // Picture: scaled to the control's size
  qint64 colour = 0;     // Background, Foreground
  int left = 0, top = 0;  // Place
};

struct SkinPlan {
  std::optional<int> skinindex;      // set when the plan changes it
  std::optional<QString> skinfold;
  std::optional<QString> menutextcolor;
  std::vector<SkinStep> steps;       // in order
  bool closing = false;              // the section reopened, then the start picture
  int tab = 0;                       // the tab dressed as the open one
  int section = 0;                   // the section the closing reopens
};

// setpicis for a skin index (a skin outside 0..4 has the closing steps
// alone), dressing tab `tab` as the open one and reopening its section
// `section`. At start-up that is the first section of the first tab; a
// skin chosen later keeps the user's tab and section.
SkinPlan setpicisPlan(int skinindex, const store::Globals& g, int tab = 0, int section = 0);
// reginpicis for the value read from the skin file: greater than 4 changes
// nothing; 1..4 that skin; 0 or less skin 0.
SkinPlan reginpicisPlan(int value, const store::Globals& g);

// ---- Applying a plan to the main window

struct SkinResult {
  QStringList missingPictures;  // sources that loaded neither themselves nor a fallback
};

// Applies a plan step by step. A picture that cannot be loaded is skipped
// (the control keeps what it showed) and the next step runs.
SkinResult applySkinPlan(shell::Form& host, const SkinPlan& plan);

// Reads the skin file into skinindex and skinfold and shows the skin's tab,
// bar and banner pictures.
SkinResult reginpicis(shell::Form& host);
// Dresses the main window in skin st.skinindex, then reopens the section
// and shows the start picture: the open tab and section when a tab is open,
// else the first section of the first tab.
SkinResult setpicis(shell::Form& host);

}  // namespace preferences
