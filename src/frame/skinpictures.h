#pragma once
// The window's pictures by number in the current skin: skin 0's are built
// into the program, the other skins' lie in their folders of the data root.
#include <QPixmap>
#include <QString>

#include "shell/mainstate.h"
#include "store/globals.h"

namespace frame {

using shell::MainState;

// The skin's picture folder under the data folder; skin 0 uses skin 1's.
// "" outside 0..4.
QString skinFolderName(int index);
// skinfold for a skin: "/cadrum/<folder>/".
QString skinfoldFor(int index);

// The built-in picture of skin 0: ":/skin0/<n>.bmp".
QString builtinPicture(int n);
// Whether the program carries a built-in picture n (701–704, 7031, 771,
// 801–804, 811–814 and the title pictures 820–827, 850–858, 900–908, 930–936).
bool hasBuiltinPicture(int n);
// The file <fileroot> + skinfold + n + ".bmp" (whatever the skin; the
// bottom-bar buttons 200–205 and 220–225 always come from here).
QString skinFolderPicture(const MainState& st, const store::Globals& g, int n);
// Picture n of the current skin: built-in for skin 0, else the folder's file.
QString skinPictureSource(const MainState& st, const store::Globals& g, int n);
// Loads picture n of the current skin. A file that cannot be loaded falls
// back to skin 0's built-in picture of the same number; the result is null
// when neither loads.
QPixmap skinPixmap(const MainState& st, const store::Globals& g, int n);
// Loads a file of skinfold (bottom-bar buttons); null when it cannot be loaded.
QPixmap skinFolderPixmap(const MainState& st, const store::Globals& g, int n);

// The big buttons of the navigation pane: picture 101 under the pointer,
// 102 at rest; the program's own pictures in every skin.
inline constexpr int kBigButtonHover = 101;
inline constexpr int kBigButtonNormal = 102;

// ---- Decoded pictures for the hover handlers, which ask for the same few
// pictures on every pointer move. Each is decoded once per source and skin
// and kept until the skin changes (clearPictureCache); a picture that does
// not load is not kept, so it is tried again next time.

// skinPixmap, kept.
QPixmap cachedSkinPixmap(const MainState& st, const store::Globals& g, int n);
// skinFolderPixmap, kept.
QPixmap cachedFolderPixmap(const MainState& st, const store::Globals& g, int n);
// Built-in picture n (builtinPicture), kept.
QPixmap cachedBuiltinPixmap(int n);
// Forgets every kept picture: the setpicis of a skin change calls it.
void clearPictureCache();
// How many pictures are kept.
int pictureCacheSize();

}  // namespace frame
