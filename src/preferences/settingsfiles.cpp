/*
 * Reads and writes the small line-based settings files. It builds each path under the program's
 * roots, parses the numbers with lenient helpers, and turns lines into settings and back. Every
 * writer goes through writeSettingsLines, which makes the folder and then replaces the file. Most
 * readers treat an unreadable file as empty and fall back to defaults. The user and update readers
 * return nothing instead.
 */
#include "preferences/settingsfiles.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "store/guard.h"
#include "store/textfile.h"

namespace preferences {

namespace {

QString settingsFolderFile(const store::Roots& r, const QString& name) {
  return r.dbFile(QStringLiteral("5211098735/") + name);
}

// Lines 1..max of a file; nothing when it cannot be read.
std::optional<QStringList> firstLines(const QString& path, int max) {
  auto lines = store::readLines(path);
  if (!lines) return std::nullopt;
  return lines->mid(0, max);
}

QString digitsOf(const std::set<int>& values, int lo, int hi) {
  QString s;
  // Values outside lo..hi are dropped. The set yields the rest ascending and once each, so {2, 5,
  // 9} over 0..8 gives "25".
  for (int v : values)
    if (v >= lo && v <= hi) s += QString::number(v);
  return s;
}

// Only space and tab count as blanks, unlike trimmed(), so "\n5" gives leadingNumber 0.
bool isBlank(QChar c) { return c == ' ' || c == '\t'; }

}  // namespace

// ---- Paths ----

QString systemSettingsPath(const store::Roots& r) { return settingsFolderFile(r, "235589109827.htm"); }
QString startActionsPath(const store::Roots& r) { return settingsFolderFile(r, "335589109827.htm"); }
QString messageCategoriesPath(const store::Roots& r) { return settingsFolderFile(r, "435589109827.htm"); }
QString pictureFolderPath(const store::Roots& r) { return settingsFolderFile(r, "535589109827.htm"); }
QString webLinkListPath(const store::Roots& r) { return settingsFolderFile(r, "17639082312.htm"); }
QString userFilePath(const store::Roots& r) { return settingsFolderFile(r, "982612741317.htm"); }
QString messageListPath(const store::Roots& r) { return r.dataFile(QStringLiteral("5173982377/801108901036.htm")); }
QString updateSettingsPath(const store::Roots& r) {
  return store::joinPath(r.programFolder, store::datafoldname + QStringLiteral("/5508974623/sysupset.ini"));
}

// ---- Numbers ----

double leadingNumber(const QString& text) {
  int i = 0;
  const int n = int(text.size());
  while (i < n && isBlank(text[i])) ++i;
  const int start = i;
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i, digits = true;
  // At most one fraction is read. "1.2.3" stops at the second point and gives 1.2, and "-.5" gives
  // -0.5. A lone "+" or "." has no digits and gives 0.
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) ++i, digits = true;
  }
  if (!digits) return 0;
  return text.mid(start, i - start).toDouble();
}

std::optional<double> wholeNumber(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  int i = 0;
  const int n = int(t.size());
  // t is non-empty here, so reading t[0] is in range. After an optional sign, only ASCII digits
  // and at most one point are allowed, so "1e5" or "1,5" give nothing.
  if (t[i] == '+' || t[i] == '-') ++i;
  bool digits = false, point = false;
  for (; i < n; ++i) {
    const QChar c = t[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else return std::nullopt;
  }
  if (!digits) return std::nullopt;
  return t.toDouble();
}

std::optional<int> wholeNumber16(const QString& text) {
  const auto v = wholeNumber(text);
  if (!v) return std::nullopt;
  // For example, "2.5" gives 2, "3.5" gives 4 and "40000" gives nothing.
  const double r = std::nearbyint(*v);  // rounds half to even
  if (r < -32768 || r > 32767) return std::nullopt;
  return int(r);
}

// ---- System settings ----

QStringList systemSettingsLines(const SystemSettings& s) {
  QStringList lines;
  lines << ((s.searchField && (*s.searchField == 0 || *s.searchField == 1)) ? QString::number(*s.searchField)
                                                                             : QString());
  if (s.autorunIndex && *s.autorunIndex >= 0 && *s.autorunIndex < int(autorunChoices.size()))
    lines << QString::number(*s.autorunIndex) + QString::number(autorunChoices[*s.autorunIndex]);
  if (s.scrollIndex && *s.scrollIndex >= 0 && *s.scrollIndex < int(autoscrollChoices.size()))
    lines << QString::number(*s.scrollIndex) + QString::number(autoscrollChoices[*s.scrollIndex]);
  return lines;
}

SystemSettings systemSettingsChoices(const std::optional<QStringList>& lines) {
  SystemSettings s{0, 0, 0};
  if (!lines) return s;
  const QString line1 = lines->value(0);
  if (line1.isEmpty()) s.searchField.reset();
  else s.searchField = leadingNumber(line1) == 1 ? 1 : 0;
  // The option index is the leading number of the line's first character.
  const auto indexOf = [](const QString& line, int count) {
    // Only the first character is read, so "110" gives index 1. An empty or non-digit line, or an
    // index past the list, gives 0.
    const int i = int(leadingNumber(line.left(1)));
    return i >= 0 && i < count ? i : 0;
  };
  s.autorunIndex = indexOf(lines->value(1), int(autorunChoices.size()));
  s.scrollIndex = indexOf(lines->value(2), int(autoscrollChoices.size()));
  return s;
}

bool writeSystemSettings(const QString& path, const SystemSettings& s, QString* error) {
  return writeSettingsLines(path, systemSettingsLines(s), error);
}

// The seconds after the option's index digit, when they make a usable
// interval.
static std::optional<int> secondsAfterIndex(const QString& line) {
  // Drops the index digit, so "110" reads "10" as 10 seconds. For "0", the text left is empty and
  // gives nothing.
  const auto s = wholeNumber16(line.mid(1));
  if (!s || *s < 1) return std::nullopt;
  return s;
}

int autorunSecondsFor(const QString& line2) {
  const auto whole = wholeNumber(line2);
  // For example, "0" or "-3" give the default, while "05" is positive and goes on to read 5 after
  // the index.
  if (whole && *whole <= 0) return defaultAutorunSeconds;
  return secondsAfterIndex(line2).value_or(defaultAutorunSeconds);
}

int autoscrollSecondsFor(const QString& line3) {
  // The leading number decides here, not the whole line. "00" gives the default, and "02" reads 2.
  // "1abc" passes this check, but its tail gives nothing, so the default applies.
  if (leadingNumber(line3) <= 0) return defaultAutoscrollSeconds;
  return secondsAfterIndex(line3).value_or(defaultAutoscrollSeconds);
}

SystemSettingsValues interpretSystemSettings(const QStringList& lines) {
  SystemSettingsValues v;
  v.searchfieldset = lines.value(0);
  // For example, "1", "01" and "1x" select full text, but "10" does not.
  v.fullText = leadingNumber(v.searchfieldset) == 1;
  v.autorunSeconds = autorunSecondsFor(lines.value(1));
  v.autoscrollSeconds = autoscrollSecondsFor(lines.value(2));
  return v;
}

// ---- Start-up actions ----

QString readStartActions(const QString& path) {
  // No separator is used, so a file holding "0" and "3" gives "03".
  return firstLines(path, 30).value_or(QStringList()).join(QString());
}

bool writeStartActions(const QString& path, const std::set<int>& actions, QString* error) {
  QStringList lines;
  for (int a : actions)
    if (a >= 0 && a <= 4) lines << QString::number(a);
  return writeSettingsLines(path, lines, error);
}

// ---- Message categories ----

QString readMessageCategories(const QString& path) { return store::readfileline(path, 1); }

bool writeMessageCategories(const QString& path, const std::set<int>& categories, QString* error) {
  return writeSettingsLines(path, {digitsOf(categories, 0, 8)}, error);
}

// ---- Picture folder ----

QString readPictureFolder(const QString& path) { return store::readfileline(path, 1); }

bool writePictureFolder(const QString& path, const QString& folder, QString* error) {
  return writeSettingsLines(path, {folder}, error);
}

// ---- Web link list ----

void parseWebLinks(const QStringList& lines, WebLinks& links) {
  // Later lines overwrite earlier ones with the same code. The code is the leading number of the
  // first three characters, so "203…" fills upgradelinks[2]. A line starting "20x" gives 20 and
  // falls in no range. A line with no dash is taken whole as the address.
  for (const QString& line : lines.mid(0, 51)) {
    const QString head = line.left(2);
    if (head != "20" && head != "30" && head != "40") continue;
    const int code = int(leadingNumber(line.left(3)));
    const int dash = int(line.lastIndexOf('-'));
    const QString address = dash < 0 ? line : line.mid(dash + 1);
    if (code >= 201 && code <= 206) links.upgradelinks[code - 201] = address;
    else if (code >= 301 && code <= 304) links.sitelinks[code - 301] = address;
    else if (code >= 401 && code <= 403) links.forumlinks[code - 401] = address;
  }
}

WebLinks readWebLinks(const QString& path) {
  WebLinks links;
  parseWebLinks(firstLines(path, 51).value_or(QStringList()), links);
  return links;
}

// ---- Message list ----

int readMessageList(const QString& path, std::array<QString, 101>& infolist, int maxItems) {
  store::ItemReader in(path);
  int p = 0;
  maxItems = std::min(maxItems, int(infolist.size()));
  while (in.isOpen() && !in.atEnd() && p < maxItems) {
    const QString item = in.next();
    // An empty item still takes its index, so slots follow the file's item order, and the returned
    // count includes empty items.
    if (!item.isEmpty()) infolist[p] = item;
    ++p;
  }
  return p;
}

// ---- User file ----

std::optional<UserSettings> readUserSettings(const QString& path) {
  const auto lines = store::readLines(path);
  if (!lines) return std::nullopt;
  UserSettings u;
  const QString line1 = lines->value(0);
  if (line1.startsWith(QLatin1String("jl5"))) {
    const QChar c = line1.size() > 3 ? line1[3] : QChar();
    if (!(c >= '0' && c <= '9')) return u;
    const int module = c.digitValue();
    // For example, "jl52" gives module 2 and "jl57" falls back to 0.
    u.module = module < startModuleCount ? module : 0;
  }
  if (lines->size() < 2) return u;
  // Any three-character prefix: "wd9" as written here, "kf8" in older files.
  const QString line2 = lines->at(1).trimmed();
  // For example, "wd9abc" gives "abc". "wd9" alone marks the line as present, with an empty
  // password.
  if (line2.size() >= 3) {
    u.passwordLine = true;
    u.password = line2.mid(3).trimmed();
  }
  return u;
}

bool writeUserFile(const QString& path, int module, const QString& storedPassword, QString* error) {
  if (module < 0 || module >= startModuleCount) {
    if (error) *error = QStringLiteral("启动模块超出范围");
    return false;
  }
  return writeSettingsLines(path, {QStringLiteral("jl5") + QString::number(module), QStringLiteral("wd9") + storedPassword},
                            error);
}

// ---- Update settings ----

std::optional<UpdateSettings> readUpdateSettings(const QString& path) {
  const QString line = store::readfileline(path, 1).trimmed();
  if (line.size() < 2) return std::nullopt;
  // digitValue is -1 for a non-digit, so letters fail the range test. Characters after the first
  // two are ignored, so "13x" gives mode 1, weekday 3.
  const int mode = line[0].digitValue(), weekday = line[1].digitValue();
  if (mode < 0 || mode > 2 || weekday < 0 || weekday > 6) return std::nullopt;
  return UpdateSettings{mode, weekday};
}

bool writeUpdateSettings(const QString& path, const UpdateSettings& s, QString* error) {
  if (s.mode < 0 || s.mode > 2 || s.weekday < 0 || s.weekday > 6) {
    if (error) *error = QStringLiteral("升级方式或星期超出范围");
    return false;
  }
  return writeSettingsLines(path, {QString::number(s.mode) + QString::number(s.weekday)}, error);
}

bool writeSettingsLines(const QString& path, const QStringList& lines, QString* error) {
  // The && stops at the first failure, so no write is tried when the folder could not be made.
  return store::makeFolder(QFileInfo(path).absolutePath(), error) && store::writeLinesAtomic(path, lines, error);
}

}  // namespace preferences
