/*
 * Finds lumtrace.ini and reads named passwords from its passwords group, recording every path
 * looked at so that the error can list them.
 */
#include "store/config.h"

#include <QFileInfo>
#include <QSettings>

#include "store/database.h"
#include "store/paths.h"
#include "store/programstores.h"

namespace store {

Config Config::fromFile(const QString& iniPath) {
  Config c;
  c.file_ = iniPath;
  registerStore(iniPath);
  c.looked_ = QStringList{iniPath};
  // A missing file still gives a Config; with found_ false, password() returns nothing and
  // requirePassword() throws.
  c.found_ = QFileInfo(iniPath).isFile();
  return c;
}

Config Config::locate(const QString& programFolder, const QString& executableFolder) {
  const QString inRoot = joinPath(programFolder, QStringLiteral("lumtrace.ini"));
  // The program folder wins; the executable folder is only the fallback.
  if (QFileInfo(inRoot).isFile()) return fromFile(inRoot);
  Config c = fromFile(joinPath(executableFolder, QStringLiteral("lumtrace.ini")));
  // looked_ then lists the program-folder path first and the executable-folder path second, unless
  // they are the same.
  if (c.file_ != inRoot) c.looked_.prepend(inRoot);
  return c;
}

std::optional<QString> Config::password(const QString& name) const {
  if (!found_) return std::nullopt;
  QSettings s(file_, QSettings::IniFormat);
  const QString key = QStringLiteral("passwords/") + name;
  // An absent key gives nothing rather than an empty string, so requirePassword can tell the two
  // apart.
  if (!s.contains(key)) return std::nullopt;
  return s.value(key).toString();
}

QString Config::requirePassword(const QString& name) const {
  if (!found_) throw Error(file_, QStringLiteral("找不到设置文件，已查找：\n") + looked_.join(u'\n'));
  auto p = password(name);
  if (!p) throw Error(file_, QStringLiteral("设置文件缺少密码项 passwords/") + name);
  return *p;
}

}  // namespace store
