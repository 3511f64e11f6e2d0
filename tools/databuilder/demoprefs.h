#pragma once
// The preferences' part of the demo data root: the daily-tip pictures
// (cadrum/5211309562/*.jpg), the usage guide's program (cadrum/5211098735/
// 890982311231.htm, a small sh program with a page's name) and the start-up
// actions file holding "2", so that a new user sees the daily tip; the
// picture download folder (535589109827.htm) names the user's own pictures
// folder, never a folder every user of the machine shares. The
// usage guide's marker getview.ini is not written: the first start shows
// the guide. Everything is drawn and written by this code.
#include <QStringList>

namespace databuilder {

class DataRootBuilder;

// The tip folder under the data folder, and the guide program's path in it.
inline const QString kTipFolder = QStringLiteral("5211309562");
inline const QString kGuideProgram = QStringLiteral("5211098735/890982311231.htm");

// Writes the parts above (the tip folder emptied first); returns the number
// of files written. A failed write throws store::Error naming the file.
int writePreferencesDemo(DataRootBuilder& b);

// The folder the demo's picture downloads go to: the desktop's pictures
// folder of the user who builds it, else the home folder.
QString demoPictureFolder();

// The titles of the tips, in the order of their pictures.
QStringList demoTipTitles();

}  // namespace databuilder
