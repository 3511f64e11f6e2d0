/*
 * The system folder and the cache folder are worked out from XDG_DATA_HOME and XDG_CACHE_HOME,
 * with folders under home as the fallback. prepareSystemFolder checks the system folder at
 * start-up, and systemFolder creates it and registers it as a store folder.
 */
#include "platform/sysfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include "store/programstores.h"

namespace platform {

QString systemFolderPath() {
  QString base = qEnvironmentVariable("XDG_DATA_HOME");
  // An unset, empty or relative value falls back. For example, XDG_DATA_HOME=data gives
  // ~/.local/share/lumtrace/system.
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
  return base + QStringLiteral("/lumtrace/system");
}

QString prepareSystemFolder() {
  const QString folder = systemFolderPath();
  const QString shown = QDir::toNativeSeparators(folder);
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
    return QStringLiteral("无法创建程序的系统文件夹：\n%1\n请检查这个位置（XDG_DATA_HOME）后再启动程序。").arg(shown);
  // A file made in the folder proves that it can be written. The probe is deleted when it goes out
  // of scope.
  QTemporaryFile probe(folder + QStringLiteral("/.write-test-XXXXXX"));
  if (!probe.open())
    return QStringLiteral("无法写入程序的系统文件夹：\n%1\n请检查这个文件夹的权限后再启动程序。").arg(shown);
  return QString();
}

QString cacheFolderPath() {
  QString base = qEnvironmentVariable("XDG_CACHE_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.cache");
  return base + QStringLiteral("/lumtrace");
}

QString systemFolder() {
  const QString folder = systemFolderPath();
  // mkpath is called on each call, so a folder removed while running is made again.
  if (!QDir().mkpath(folder)) return QString();
  // Its files are the program's own: none is handed on at data's word.
  store::registerStoreFolder(folder);
  return folder;
}

}  // namespace platform
