/*
 * Builds the label position lists of the tab row and does the picture-number arithmetic for the
 * tabs. A tab is given either as an index 0 to 3 or as a one-character string in activetab.
 */
#include "frame/tabs.h"

#include <cmath>

namespace frame {

// Each tag is a comma list of x positions in twips. It holds one more value than labelcounts (8
// against 7 for tab 0). At most 51 values are read, each rounded to the nearest integer.
LabelRows setlabelall() {
  LabelRows r;
  r.tags = {QStringLiteral("0,1500,2910,4320,5730,7140,8550,9960"),
            QStringLiteral("7,1480,2910,4540,6100,7430,8770,9960,11240"),
            QStringLiteral("10,1490,2900,4310,5740,7140,8560,9970,11350"),
            QStringLiteral("30,1440,2850,4260,5670,7080,8490")};
  r.labelcounts = {7, 8, 8, 6};
  for (int t = 0; t < 4; ++t) {
    const QStringList parts = r.tags[t].split(',');
    for (int i = 0; i < parts.size() && i < 51; ++i) r.labellefts[t][i] = int(std::nearbyint(parts[i].toDouble()));
  }
  return r;
}

int titleBase(int tab) {
  constexpr int bases[4] = {820, 850, 900, 930};
  return tab >= 0 && tab < 4 ? bases[tab] : 0;
}

// Only a single character maps to a base. "1" gives 850, while a longer string or a character
// outside '0' to '3' gives 0.
int hoverBaseOf(const QString& activetab) {
  if (activetab.size() != 1) return 0;
  return titleBase(activetab[0].unicode() - '0');
}

int hoverMarkerOffset(const QString& activetab) {
  return (activetab == QLatin1String("1") || activetab == QLatin1String("2")) ? 10 : 0;
}

int resetMarkerOffset(const QString& activetab) {
  if (activetab == QLatin1String("1")) return 20;
  if (activetab == QLatin1String("2")) return 10;
  return 0;
}

// Example: base 852 with section 4 gives "85" + "4", which is 854. A base of 0 leaves just the
// section number.
int rebuildHoverBase(int hoverbase, int activesection) {
  return (QString::number(hoverbase).left(2) + QString::number(activesection)).toInt();
}

}  // namespace frame
