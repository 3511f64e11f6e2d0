/*
 * Checks writes, deletes and reads against a process-wide list of guarded folders. Each check
 * refuses a path whose symbolic links lead out of the deepest guarded folder holding it, and the
 * file and folder operations act only after those checks pass. guardFolder fills the list under
 * one mutex, and writeRefusal and readRefusal consult it. The copy, rename, make and remove
 * functions call those checks before touching the disk. Each operation reports failure as false,
 * plus a reason in the optional error string.
 */
#include "store/guard.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <vector>

#include "store/programstores.h"

namespace store {

namespace {

// Function-local statics make the mutex and the list exist on first use from any thread, whatever
// the static initialisation order.
QMutex& guardedLock() {
  static QMutex m;
  return m;
}

QStringList& guarded() {
  static QStringList folders;
  return folders;
}

// "/a/b" for the absolute form of path without "." parts and separators
// doubled or trailing; nothing when a part is "..".
std::optional<QString> plainAbsolute(const QString& path) {
  // A relative path is taken from the current folder: "a/./b//" in /home gives "/home/a/b", and
  // the root alone gives "/".
  const QString abs = QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
  QStringList parts;
  for (const QString& p : abs.split(u'/', Qt::SkipEmptyParts)) {
    // A ".." is refused rather than folded away textually, since what it leads to depends on the
    // links before it.
    if (p == QLatin1String("..")) return std::nullopt;
    if (p != QLatin1String(".")) parts << p;
  }
  return u'/' + parts.join(u'/');
}

bool within(const QString& path, const QString& folder) {
  if (folder == QLatin1String("/")) return true;
  // The trailing slash keeps a sibling such as /a/bc from counting as inside /a/b; the root holds
  // every path.
  return path == folder || path.startsWith(folder + u'/');
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString refused(const QString& why) { return damagedMessage + QStringLiteral("（") + why + QStringLiteral("）"); }

}  // namespace

void guardFolder(const QString& folder) {
  const auto plain = plainAbsolute(folder);
  if (!plain) return;
  QMutexLocker lock(&guardedLock());
  // Duplicates are dropped, so each folder appears once; a path with ".." is not guarded at all.
  if (!guarded().contains(*plain)) guarded() << *plain;
}

QString writeRefusal(const QString& path) {
  const auto plain = plainAbsolute(path);
  if (!plain) return refused(QStringLiteral("路径含有“..”：") + shown(path));
  const QString full = *plain;
  // The path itself must not be a link, whatever it points to, so a write never goes through or
  // replaces one.
  if (QFileInfo(full).isSymLink()) return refused(shown(full) + QStringLiteral(" 是符号链接，不能通过它写入"));
  QString base;
  {
    QMutexLocker lock(&guardedLock());
    // Takes the longest, and so deepest, guarded folder strictly containing full; a guarded folder
    // is not checked against itself.
    for (const QString& f : guarded())
      if (full != f && within(full, f) && f.size() > base.size()) base = f;
  }
  if (base.isEmpty()) return {};
  // Containment is tested against the resolved base, so a base reached through a link still holds
  // its own contents. An empty result means the base does not exist yet.
  const QString realBase = QFileInfo(base).canonicalFilePath();
  if (realBase.isEmpty()) return {};  // nothing on the way exists yet
  // Only the folders between base and the last part are walked: base /p and /p/d/x/f check /p/d,
  // then /p/d/x. The last part was already checked above.
  const QStringList below = full.mid(base == QLatin1String("/") ? 1 : base.size() + 1).split(u'/');
  QString on = base == QLatin1String("/") ? QString() : base;
  for (qsizetype i = 0; i + 1 < below.size(); ++i) {
    on += u'/' + below[i];
    const QFileInfo fi(on);
    if (fi.isSymLink()) {
      const QString target = fi.canonicalFilePath();
      // A dangling link resolves to an empty path and is refused just like one leading outside.
      if (target.isEmpty() || !within(target, realBase))
        return refused(shown(on) + QStringLiteral(" 是指向 ") + shown(base) + QStringLiteral(" 以外的符号链接"));
    } else if (!fi.exists()) {
      break;  // the rest is made inside what was checked
    }
  }
  return {};
}

QStringList guardedFolders() {
  QMutexLocker lock(&guardedLock());
  return guarded();
}

QString readRefusal(const QString& path) {
  const QFileInfo fi(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path);
  // A missing file is not refused here; reporting it is left to the reader.
  if (!fi.exists()) return {};
  if (!fi.isFile()) return refused(shown(fi.absoluteFilePath()) + QStringLiteral(" 不是普通文件"));
  const QString full = QDir::cleanPath(fi.absoluteFilePath());
  QString base;
  for (const QString& f : guardedFolders())
    if (full != f && within(full, f) && f.size() > base.size()) base = f;
  if (base.isEmpty()) return {};
  const QString realBase = QFileInfo(base).canonicalFilePath();
  // The base is found from the cleaned path, but containment is tested on the canonical paths of
  // both file and folder, so a link anywhere on the way is followed.
  const QString real = fi.canonicalFilePath();
  if (!realBase.isEmpty() && !within(real, realBase))
    return refused(shown(full) + QStringLiteral(" 经符号链接指向 ") + shown(base) + QStringLiteral(" 以外"));
  return {};
}

bool makeFolder(const QString& folder, QString* error) {
  if (const QString why = writeRefusal(folder); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  // A folder that already exists counts as made.
  if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) return true;
  if (error) *error = QStringLiteral("无法建立文件夹");
  return false;
}

bool removeFile(const QString& path, QString* error) {
  if (const QString why = writeRefusal(path); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  QFile f(path);
  if (!f.exists() || f.remove()) return true;
  if (error) *error = f.errorString();
  return false;
}

bool copyFileAtomic(const QString& from, const QString& to, QString* error,
                    const std::function<bool(qint64, qint64)>& progress) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (const QString why = writeRefusal(to); !why.isEmpty()) return fail(why);
  // A FIFO would block the open below; a device never ends.
  if (const QString why = readRefusal(from); !why.isEmpty()) return fail(why);
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("无法读取 ") + shown(from) + QStringLiteral("：") + in.errorString());
  // None of the program's stores leaves it by a copy, whatever its name.
  if (const QString why = storeRefusal(from, in.handle()); !why.isEmpty()) return fail(why);
  // QSaveFile writes to a temporary file beside to, and only commit puts it in place.
  // cancelWriting on each failure below discards that temporary, so to keeps its earlier content.
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) return fail(out.errorString());
  // A short write or a failed flush stops here (see writeBytesAtomic).
  while (!in.atEnd()) {
    // Reads up to 1 MiB (1 << 20 bytes) at a time; an empty chunk with no read error is written as
    // zero bytes.
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
      out.cancelWriting();
      return fail(QStringLiteral("无法读取 ") + shown(from) + QStringLiteral("：") + in.errorString());
    }
    if (out.write(chunk) != chunk.size()) {
      out.cancelWriting();
      return fail(out.errorString());
    }
    // progress sees the bytes read so far and the file size: a 3 MiB file reports 1, 2 and 3 MiB.
    if (progress && !progress(in.pos(), in.size())) {
      out.cancelWriting();
      return fail(QStringLiteral("复制已停止"));
    }
  }
  if (!out.flush()) {
    out.cancelWriting();
    return fail(out.errorString());
  }
  if (!out.commit()) return fail(out.errorString());
  return true;
}

bool copyFolderInto(const QString& source, const QString& destParent, QString* error) {
  const QFileInfo fi(source);
  // A link to a folder is not copied. For example, /a/src copied into /b lands at /b/src.
  if (!fi.isDir() || fi.isSymLink()) return false;
  return copyFolderContents(source, destParent + u'/' + fi.fileName(), error);
}

bool copyFolderContents(const QString& source, const QString& dest, QString* error,
                        const std::function<bool(qsizetype, qsizetype)>& progress) {
  const QFileInfo fi(source);
  if (!fi.isDir() || fi.isSymLink()) return false;
  // dest is made before listing, so an empty source still yields an empty folder.
  if (!makeFolder(dest, error)) return false;
  const QDir from(source);
  // QDirIterator does not descend into symbolic links; they are left out.
  std::vector<QFileInfo> entries;
  QDirIterator it(source, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFileInfo entry = it.nextFileInfo();
    // Links, FIFOs, sockets and devices are passed over.
    if (!entry.isSymLink() && (entry.isDir() || entry.isFile())) entries.push_back(std::move(entry));
  }
  // Entries are gathered up front so that progress knows the total before anything is copied.
  const auto all = qsizetype(entries.size());
  for (qsizetype i = 0; i < all; ++i) {
    const QFileInfo& entry = entries[size_t(i)];
    const QString target = dest + u'/' + from.relativeFilePath(entry.filePath());
    // Stops at the first failure; whatever was copied before it stays in dest.
    if (entry.isDir() ? !makeFolder(target, error) : !copyFileAtomic(entry.filePath(), target, error)) return false;
    if (progress && !progress(i + 1, all)) {
      if (error) *error = QStringLiteral("复制已停止");
      return false;
    }
  }
  return true;
}

bool renameNoReplace(const QString& from, const QString& to, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  // Both names are checked, so a link at from is never moved and no link on the way to to is
  // followed.
  for (const QString& p : {from, to})
    if (const QString why = writeRefusal(p); !why.isEmpty()) return fail(why);
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  // One call that refuses an existing target, so no check can race it.
  if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0) return true;
  // errno is saved at once, before any later call can change it.
  const int e = errno;
  if (e == EEXIST) return fail(QStringLiteral("已有同名文件：") + shown(to));
  // Any other failure, such as EXDEV across file systems, is reported with the system's own
  // message.
  return fail(QString::fromLocal8Bit(std::strerror(e)));
}

bool renameReplacing(const QString& from, const QString& to, QString* error) {
  const auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  for (const QString& p : {from, to})
    if (const QString why = writeRefusal(p); !why.isEmpty()) return fail(why);
  // writeRefusal has refused a link at from.
  if (!QFileInfo(from).isFile()) return fail(QStringLiteral("不是文件：") + shown(from));
  if (QFileInfo(to).isDir()) return fail(QStringLiteral("已有同名文件夹：") + shown(to));
  const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
  // rename(2) swaps the name in one step, so to is never missing between the old file and the new.
  if (::rename(a.constData(), b.constData()) == 0) return true;
  return fail(QString::fromLocal8Bit(std::strerror(errno)));
}

bool removeFolder(const QString& folder, QString* error) {
  if (const QString why = writeRefusal(folder); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  const QFileInfo fi(folder);
  // Nothing there counts as deleted, but a link at folder is not treated as absent even when it
  // dangles.
  if (!fi.exists() && !fi.isSymLink()) return true;
  if (fi.isSymLink() || !fi.isDir()) {
    if (error) *error = QStringLiteral("不是文件夹");
    return false;
  }
  // removeRecursively removes the links it meets, never what they point to.
  if (QDir(folder).removeRecursively()) return true;
  if (error) *error = QStringLiteral("无法删除文件夹");
  return false;
}

}  // namespace store
