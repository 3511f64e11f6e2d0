#pragma once
// The main window's shared state: read and written by every part of the
// program through a reference. Values are kept in the forms the rest of the
// program compares them in ("0".."3" for the tab, "11"/"00" for modes …).
#include <QString>
#include <QStringList>
#include <array>

namespace shell {

// Values activetab takes while the main window starts, before a tab is open:
// before the settings are read, once the note-button flag was read, and
// before the skin dresses the window.
inline const QString kTabBeforeSettings = QStringLiteral("7");
inline const QString kTabAfterNoteFlag = QStringLiteral("100");
inline const QString kTabBeforeSkin = QStringLiteral("9");

// The longest back/forward history.
inline constexpr int kHistoryMax = 30;

}  // namespace shell

namespace shell {

struct MainState {
  // Tabs and sections.
  QString activetab;          // "0".."3" (other values only during start-up)
  int activesection = 0;      // index of the current sub-section label
  QString label5;             // caption of the current section (the Label5 text)
  QString tableref;           // current section table, "alias.table" (or "" / "search11")
  QString tableref2;
  QString treesql, listsql, namesql;
  QString searchsql;          // the query text of the last keyword search
  QString sectionstr;
  QString plugingroup;        // 80111200..80111206 on the fourth tab

  // Start-up and modes.
  int optionguard = 0;
  QString browsermode;
  QString contentroot;
  QString formstarted;
  QString menuopen = QStringLiteral("0");
  int lastmenuindex = -1;
  int hoverindex = 0;
  QString hovertab, hoverbase;
  QString hoverredraw;
  QString notebtnflag;
  // The note material the record fetch offers through Command45 ("查看心得"):
  // the browsed record's jbmc, jbnr and name.
  QString notetitle, notetext, noterecname;
  int tickercount = 0;
  int splitterdrag = 0;
  int browsestep = 1;
  int leftbarwidth = 0;
  QString othernodeflag;
  QString typeaheadflag;
  int listfilled = 1;

  // Record shown.
  QString nodekey, recordcode, recordtitle, recordtable;
  QString shownrecord;        // code of the record whose page is on screen ("" for other pages)
  QString lastnodekey;        // the node whose page the tree click showed last
  QString pagepath;
  QString lastresfile;
  int codefound = 0;          // 1: the page shown last has code paragraphs (the code view)
  int foldcopynum = 0;        // number of the next copy of a source folder
  int quizcount = 0;          // question of the running quiz (10 or less: under way)
  int linkson = 0;
  int scrolloff = 1, scrollpos = 0;
  QString pageseltext;

  // Back/forward history (at most 30 entries).
  QStringList historylist;
  int historycount = 0, historypos = 0;
  QString historynav;

  // Settings read at start-up.
  QString searchfieldset;
  QString searchmode;         // "a" full-text search, "S" title search
  int autoruninterval = 5 * 1000;  // ms
  int autoscrollinterval = 2 * 1000;  // ms
  QString picdownfold;
  QString startactions;
  QString infoflags;
  QString infofiltered;
  std::array<QString, 101> infolist{};  // ticker texts, slots 0..100
  std::array<QString, 6> upgradelinks{};
  std::array<QString, 4> sitelinks{};
  std::array<QString, 3> forumlinks{};

  // Skin.
  int skinindex = 0;
  QString skinfold;            // "/cadrum/<folder>/"
  QString menutextcolor;

  // Folders.
  QString sourcefold;

  // Written by the sub-section switch (and read by the search, page and
  // picture code).
  QString sectioncode;        // the value bound to "?" in treesql/listsql/namesql ("" on tab 2)
  QString panelmode;
  QString highlight1, highlight2, highlight3;
  QString autorunon = QStringLiteral("no");

};

}  // namespace shell
