#pragma once
// The status line at the bottom of the main window: the ticker that runs
// the ticker texts through Text2, and the update notice in Label35 with the
// update program a click on it starts. Plain functions; the frame applies
// them.
#include <QString>
#include <array>
#include <functional>

#include "store/globals.h"

namespace mainwindow {

// ---- Ticker (Timer4, 300 ms)

inline constexpr int kTickerInterval = 300;
// The counter runs to this and starts again.
inline constexpr int kTickerCycle = 1600;
// What the box shows when it has no text of its own: 118 blanks, then a
// short description of the program (288 characters in all).
const QString& tickerFallback();

// One tick of the ticker over the ticker texts: advances the counter and
// gives the box's new text.
//  - the counter goes back to 0 at 1600, or when item count/80 is empty
//    (the restart test);
//  - otherwise the box takes item count/20 followed by three blanks;
//  - then the box loses its first character, or, with 4 characters or
//    fewer left, takes the fallback text.
void tickerStep(int& tickercount, QString& text, const std::array<QString, 101>& infolist);

// What the box shows of a text wider than itself: the ticker's text stands
// whole for its ticks; a text the box cannot hold scrolls to the left from
// the kTickerPause-th tick it has stood, as many characters a tick as bring
// its end into view by kTickerReveal ticks (an item stands 20 ticks), then
// stays there. Gives how many leading characters to leave out; 0 while the
// text fits. fits(k) says whether the text without its first k characters
// fits the box.
inline constexpr int kTickerPause = 3, kTickerReveal = 17;
int tickerScroll(int length, int ticksShown, const std::function<bool(int)>& fits);

// ---- Update notice

// The update notice file and the update program, in folder 5901278992.
QString noticePath(const store::Roots& r);
QString updaterPath(const store::Roots& r);

// The notice bar as setlinknet leaves it.
struct NoticeBar {
  QString caption;
  bool enabled = true;
};
// The version text the bar shows, disabled, when the notice file cannot be
// read.
inline const QString kVersionCaption = QStringLiteral("程序版本:30.12.01   ");
// Reads at most six items of the notice file: a non-empty first item is the
// caption; any item read enables the bar. An empty file leaves the bar as
// designed (empty and enabled). A file that cannot be read gives the
// version text with the bar disabled.
NoticeBar readNotice(const QString& path);

}  // namespace mainwindow
