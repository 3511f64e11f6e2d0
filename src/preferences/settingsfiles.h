#pragma once
// The small plain-text settings files: where each lies, its line format, and
// one reader and writer each. Every file goes through store/'s text helpers
// (GB18030, CR LF on write, atomic replacement). A writer that fails returns
// false with the reason in error (the file is left as it was), for the
// caller's message (store::failureMessage).
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <set>

#include "store/paths.h"

namespace preferences {

// ---- Paths -------------------------------------------------------------

// <dbroot>/cadrum/5211098735/…
QString systemSettingsPath(const store::Roots& r);     // 235589109827.htm
QString startActionsPath(const store::Roots& r);       // 335589109827.htm
QString messageCategoriesPath(const store::Roots& r);  // 435589109827.htm
QString pictureFolderPath(const store::Roots& r);      // 535589109827.htm
QString webLinkListPath(const store::Roots& r);        // 17639082312.htm
QString userFilePath(const store::Roots& r);           // 982612741317.htm
// <fileroot>/cadrum/5173982377/801108901036.htm
QString messageListPath(const store::Roots& r);
// <program folder>/cadrum/5508974623/sysupset.ini
QString updateSettingsPath(const store::Roots& r);

// ---- Numbers as the files hold them -----------------------------------

// The number a text begins with, after leading blanks (0 when it begins
// with none): "05" gives 5, "1abc" 1, "abc" 0, "-3x" -3.
double leadingNumber(const QString& text);
// The whole text (blanks around it allowed) as a number, or nothing.
std::optional<double> wholeNumber(const QString& text);
// The whole text as a 16-bit whole number (rounded half to even), or
// nothing when it is no number or out of range.
std::optional<int> wholeNumber16(const QString& text);

// ---- System settings file ---------------------------------------------
// line 1: search field ("0" title, "1" full text, "" both);
// line 2: automatic-reading option index + seconds ("05", "110" … "660");
// line 3: page-scroll option index + seconds ("02", "15" … "530").
// A group with no choice writes no line and the lines after it move up.

inline constexpr int defaultAutorunSeconds = 5;
inline constexpr int defaultAutoscrollSeconds = 2;
// The seconds of the dialog's options, by index.
inline constexpr std::array<int, 7> autorunChoices{5, 10, 20, 30, 40, 50, 60};
inline constexpr std::array<int, 6> autoscrollChoices{2, 5, 8, 12, 20, 30};

struct SystemSettings {
  std::optional<int> searchField;   // 0 title, 1 content; none: title and content
  std::optional<int> autorunIndex;  // 0..6, none: no choice
  std::optional<int> scrollIndex;   // 0..5, none: no choice
};

// The lines the dialog writes for a choice.
QStringList systemSettingsLines(const SystemSettings& s);
// What the system settings dialog shows for the file's lines (nothing: no
// file). Every group has a choice: line 1 with leading number 1 is the
// content field, an empty line 1 title and content, anything else (and no
// file) the title field; lines 2 and 3 choose the option their first
// character names, "5秒" and "2秒" when they name none. So the dialog
// shows again what it saved, and its next save keeps three lines.
SystemSettings systemSettingsChoices(const std::optional<QStringList>& lines);
bool writeSystemSettings(const QString& path, const SystemSettings& s, QString* error = nullptr);

// What the start-up reader makes of the first three lines. A line the file
// lacks counts as an empty line.
struct SystemSettingsValues {
  QString searchfieldset;  // line 1 as read
  bool fullText = false;   // leading number of line 1 is exactly 1
  int autorunSeconds = defaultAutorunSeconds;
  int autoscrollSeconds = defaultAutoscrollSeconds;
};
SystemSettingsValues interpretSystemSettings(const QStringList& lines);
// The seconds of line 2 and line 3; a line that gives no usable number of
// seconds (empty, unreadable, 0 or less) gives the default.
int autorunSecondsFor(const QString& line2);
int autoscrollSecondsFor(const QString& line3);
// Seconds to the timer interval in milliseconds: a reading interval
// captioned "60秒" is a tick every sixty seconds (the file keeps the seconds).
inline int readingInterval(int seconds) { return seconds * 1000; }

// ---- Start-up actions file --------------------------------------------
// One line per chosen action digit (0..4), ascending.

// The first 30 lines joined without separators ("" for a missing file).
QString readStartActions(const QString& path);
bool writeStartActions(const QString& path, const std::set<int>& actions, QString* error = nullptr);

// ---- Message categories file ------------------------------------------
// One line: the chosen category digits 0..8 ascending ("" when none).

QString readMessageCategories(const QString& path);
bool writeMessageCategories(const QString& path, const std::set<int>& categories, QString* error = nullptr);

// ---- Picture folder file ----------------------------------------------
// One line: the picture download folder.

QString readPictureFolder(const QString& path);
bool writePictureFolder(const QString& path, const QString& folder, QString* error = nullptr);

// ---- Web link list ----------------------------------------------------
// "<code>…-<address>": codes 201–206 (upgrade), 301–304 (site), 401–403
// (forum); the address is the text after the last "-". Other lines are
// ignored; only the first 51 lines are read.

struct WebLinks {
  std::array<QString, 6> upgradelinks{};
  std::array<QString, 4> sitelinks{};
  std::array<QString, 3> forumlinks{};
};
// Applies lines to links (a later line with the same code replaces the
// earlier address).
void parseWebLinks(const QStringList& lines, WebLinks& links);
WebLinks readWebLinks(const QString& path);

// ---- Message list -----------------------------------------------------
// Items in the "Input #" form; each begins with its category digit.

inline constexpr int messageListMaxItems = 100;
// Puts item p (p < maxItems) into slot p when it is not empty; other slots
// keep their text. Returns the number of items read. The ticker texts are
// read the same way into all 101 slots.
int readMessageList(const QString& path, std::array<QString, 101>& infolist, int maxItems = messageListMaxItems);

// ---- User file ---------------------------------------------------------
// line 1 "jl5" + the start module (0 "ruvir", 1 "vododa", 2 "Lumtrace");
// line 2 a three-character prefix + the start-up password, clear or in the
// salted form (store/secret.h). This program writes the prefix "wd9" and
// the salted form; older files have "kf8" and a clear password.

inline constexpr int startModuleCount = 3;
struct UserSettings {
  int module = 0;                // 0..2
  bool passwordLine = false;     // line 2 holds at least its prefix
  QString password;              // line 2 after its prefix, trimmed (clear or salted form)
};
// Nothing when the file cannot be read. A line 1 that does not begin
// "jl5", or whose fourth character is no digit, leaves the module 0 (and
// in the latter case line 2 unread); a digit other than 0..2 gives 0.
std::optional<UserSettings> readUserSettings(const QString& path);
// Writes "jl5" + module and "wd9" + storedPassword (the salted form, or ""
// for no password). A module outside 0..2 is refused and nothing written.
bool writeUserFile(const QString& path, int module, const QString& storedPassword, QString* error = nullptr);

// ---- Update settings file ---------------------------------------------
// One line of two digits: the update mode (0..2) and the weekday (0..6).

struct UpdateSettings {
  int mode = 1;     // 0 "不升级", 1 "即时升级", 2 "阶段升级"
  int weekday = 1;  // 0 "星期日" .. 6 "星期六"
};
// Nothing when the file is missing or its line holds no such digits.
std::optional<UpdateSettings> readUpdateSettings(const QString& path);
// A mode or weekday out of range is refused (with a reason) and not written.
bool writeUpdateSettings(const QString& path, const UpdateSettings& s, QString* error = nullptr);

// Writes the lines of a settings file atomically, creating its folder
// when needed; error says why it failed.
bool writeSettingsLines(const QString& path, const QStringList& lines, QString* error = nullptr);

}  // namespace preferences
