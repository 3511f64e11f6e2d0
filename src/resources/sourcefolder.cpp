/*
 * Turns a node's text into a copy-folder name, reserves the next free numbered folder in the
 * download folder and marks it with a marker file, and counts or deletes marked folders for the
 * start-up check. A copy may be written only into a folder reserveCopyFolder returned.
 * countCopyFolders and deleteCopyFolders both go through isCopyFolder, so unmarked folders are
 * neither counted nor removed.
 */
#include "resources/sourcefolder.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "store/guard.h"

namespace resources {

QString copyFolderStem(const QString& nodeText) {
  QString stem;
  // Each "/" or control character becomes "_": "a/b" gives "a_b".
  for (QChar c : nodeText) stem += (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u'_') : c;
  stem = stem.trimmed();
  // A name of dots only, such as "." or "..", would name the folder itself or its parent.
  if (stem.isEmpty() || stem.count(u'.') == stem.size()) return kUntitledCopy;
  return stem;
}

QString copyFolderName(const QString& stem, int n) { return stem + QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

Reserved reserveCopyFolder(const QString& download, const QString& stem, int first) {
  QString why;
  if (!store::makeFolder(download, &why)) return {{}, why};
  // A negative first number starts at 0.
  for (int n = std::max(first, 0); n <= kMaxCopyNumber; ++n) {
    const QString path = download + u'/' + copyFolderName(stem, n);
    // A refused path ends the search instead of trying the next number.
    if (const QString refusal = store::writeRefusal(path); !refusal.isEmpty()) return {{}, refusal};
    // One mkdir reserves the name: it fails with EEXIST when the name is in
    // use, whoever made it first.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) == 0) {
      // Marked as ours in the folder just made; unmarked, it would never be
      // tidied away, so it goes again.
      QFile marker(path + u'/' + kCopyMarkerName);
      if (marker.open(QIODevice::WriteOnly | QIODevice::NewOnly) && marker.write("lumtrace source copy\r\n") > 0 &&
          marker.flush())
        return {path, {}};
      // The error text is read before the marker is closed and removed; the folder then goes so
      // its number is free again.
      const QString why = marker.errorString();
      marker.close();
      QFile::remove(marker.fileName());
      QDir().rmdir(path);
      return {{}, why};
    }
    // errno is read straight after mkdir; any failure but a name in use ends the search with its
    // text.
    if (errno != EEXIST) return {{}, QString::fromLocal8Bit(std::strerror(errno))};
  }
  // Every number from first to kMaxCopyNumber was in use.
  return {{}, QStringLiteral("编号已用尽（%1）").arg(kMaxCopyNumber)};
}

QString tooManyCopiesWarning(const QString& download) {
  return QStringLiteral("下载到“") + download + QStringLiteral("”路径下的源程序文件过多，请及时保存需要的源程序文件到其他路径，") +
         QStringLiteral("Quorvix程序将在随时自动清空“") + download + QStringLiteral("”文件夹。");
}

QString deleteCopiesQuestion(int copies) {
  return QStringLiteral("源码文件夹中已有 %1 个源码副本，是否删除这些副本？").arg(copies);
}

bool isCopyFolder(const QString& path) {
  const QFileInfo dir(path);
  if (dir.isSymLink() || !dir.isDir()) return false;
  const QFileInfo marker(path + u'/' + kCopyMarkerName);
  // A marker that is a link or a folder does not count.
  return marker.isFile() && !marker.isSymLink();
}

int countCopyFolders(const QString& download) {
  const QDir dir(download);
  if (!dir.exists()) return 0;
  int n = 0;
  for (const QFileInfo& e : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    if (isCopyFolder(e.filePath())) ++n;
  return n;
}

QStringList deleteCopyFolders(const QString& download) {
  QStringList kept;
  const QDir dir(download);
  // Sorted by name, so the loop below goes from the last name to the first.
  QFileInfoList entries = dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
    if (!isCopyFolder(it->filePath())) continue;
    // removeRecursively removes links it meets, never what they point to.
    if (!store::writeRefusal(it->filePath()).isEmpty() || !QDir(it->filePath()).removeRecursively())
      kept << it->fileName();
  }
  return kept;
}

}  // namespace resources
