#include "platform/privatecopy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <mutex>
#include <set>

#include "platform/sysfolder.h"
#include "store/failure.h"
#include "store/guard.h"
#include "store/programstores.h"

namespace platform {

namespace {

// The private folders in use by this process, which no clean-up removes
// (also where the file system gives no locks). Made, and looked at by the
// clean-up, under the lock.
std::mutex& liveLock() {
  static std::mutex m;
  return m;
}
std::set<QString>& live() {
  static std::set<QString> folders;
  return folders;
}

const QString kPreviewPrefix = QStringLiteral("preview-");

int openFolder(const QString& path) {
  return ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}  // namespace

std::shared_ptr<QTemporaryDir> makePrivateFolder(const QString& parent, const QString& prefix) {
  std::lock_guard<std::mutex> lock(liveLock());
  for (int attempt = 0; attempt < 8; ++attempt) {
    // QTemporaryDir makes it 0700.
    auto dir = std::make_unique<QTemporaryDir>(parent + u'/' + prefix + QStringLiteral("XXXXXX"));
    if (!dir->isValid()) return nullptr;
    const QString path = QFileInfo(dir->path()).absoluteFilePath();
    const int fd = openFolder(path);
    // Another program's clean-up may have taken the new folder before its
    // lock: then it is that one's to remove, and another is made. A file
    // system that gives no locks leaves the folder held by this process
    // alone.
    struct stat held {}, there {};
    const bool taken = fd < 0 || (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
                       ::fstat(fd, &held) != 0 || ::lstat(QFile::encodeName(path).constData(), &there) != 0 ||
                       held.st_dev != there.st_dev || held.st_ino != there.st_ino;
    if (taken) {
      if (fd >= 0) ::close(fd);
      dir->setAutoRemove(false);
      continue;
    }
    live().insert(path);
    // Removed while still held, then let go and no longer counted as in use.
    return std::shared_ptr<QTemporaryDir>(dir.release(), [path, fd](QTemporaryDir* d) {
      delete d;
      ::close(fd);
      std::lock_guard<std::mutex> lock(liveLock());
      live().erase(path);
    });
  }
  return nullptr;
}

QStringList removeStalePrivateFolders(const QString& parent, const QString& prefix) {
  QStringList failures;
  std::lock_guard<std::mutex> lock(liveLock());
  for (const QFileInfo& f : QDir(parent).entryInfoList({prefix + u'*'},
                                                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
    const QString path = f.absoluteFilePath();
    // Only a folder of our own making: the prefix and six characters.
    if (f.isSymLink() || f.fileName().size() != prefix.size() + 6 || live().count(path)) continue;
    const int fd = openFolder(path);
    if (fd < 0) continue;
    // Only this user's, and only while nobody holds it (it is held here
    // until it is gone).
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (QString why; !store::removeFolder(path, &why))
        failures << store::failureMessage(QStringLiteral("删除临时文件夹"), path, why);
    }
    ::close(fd);
  }
  return failures;
}

std::shared_ptr<QTemporaryDir> makeTemporaryFolder(const QString& prefix) {
  const QString temp = QDir::tempPath();
  // A leftover that cannot be removed is tried again by the next one; the
  // user asked for the work, which goes on in a folder of its own.
  removeStalePrivateFolders(temp, prefix);
  return makePrivateFolder(temp, prefix);
}

std::unique_ptr<PrivateCopy> PrivateCopy::make(const QString& path, QString* error) {
  const auto fail = [error](const QString& file, const QString& why) {
    if (error) *error = store::failureMessage(QStringLiteral("预览文件"), file, why);
    return nullptr;
  };
  const QFileInfo fi(path);
  if (!fi.exists()) return fail(path, QStringLiteral("文件不存在"));
  // Only a regular file (a FIFO would block, a folder would be linked
  // whole); a link is followed to the file it names. None of the program's
  // stores is linked or copied out, whatever its name.
  if (const QString why = store::dataReadRefusal(path); !why.isEmpty()) return fail(path, why);
  const QString real = fi.canonicalFilePath();
  if (real.isEmpty() || !QFileInfo(real).isFile()) return fail(path, QStringLiteral("不是普通文件"));

  const QString cache = cacheFolderPath();
  if (!QDir().mkpath(cache)) return fail(cache, QStringLiteral("无法建立文件夹"));
  std::unique_ptr<PrivateCopy> copy(new PrivateCopy);
  copy->dir_ = makePrivateFolder(cache, kPreviewPrefix);
  if (!copy->dir_) return fail(cache, QStringLiteral("无法建立文件夹"));
  const QString target = copy->dir_->filePath(fi.fileName());
  // A hard link on the same file system: no byte is copied, whatever the
  // size. Elsewhere a copy, within the limit.
  if (::linkat(AT_FDCWD, QFile::encodeName(real).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
               AT_SYMLINK_FOLLOW) != 0) {
    if (QFileInfo(real).size() > kMaxCopyBytes)
      return fail(path, QStringLiteral("文件大于 %1 MB，不能预览").arg(kMaxCopyBytes >> 20));
    if (QString why; !store::copyFileAtomic(real, target, &why)) return fail(path, why);
  }
  copy->path_ = target;
  return copy;
}

PrivateCopy::~PrivateCopy() = default;

QString PrivateCopy::folder() const { return dir_ ? QFileInfo(dir_->path()).absoluteFilePath() : QString(); }

void PrivateCopy::removeStale() { removeStalePrivateFolders(cacheFolderPath(), kPreviewPrefix); }

}  // namespace platform
