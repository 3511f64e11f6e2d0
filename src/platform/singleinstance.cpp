#include "platform/singleinstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

SingleInstance::SingleInstance(const QString& folder) : path_(folder + QStringLiteral("/lumtrace.lock")) {
  const QString shown = QDir::toNativeSeparators(path_);
  const QFileInfo fi(path_);
  if (fi.isSymLink()) {
    QFile::remove(path_);  // the link only; the file is ours to make
  } else if (fi.isDir() && !QDir().rmdir(path_)) {
    error_ = QStringLiteral("程序的锁文件位置被一个文件夹占用，无法启动：\n%1\n请删除或移走这个文件夹后再启动程序。")
                 .arg(shown);
    return;
  }
  const QByteArray name = QFile::encodeName(path_);
  fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd_ < 0 && errno == EACCES) fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    const int e = errno;
    error_ = QStringLiteral("无法打开程序的锁文件：\n%1\n（%2）").arg(shown, QString::fromLocal8Bit(std::strerror(e)));
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    ::close(fd_);
    fd_ = -1;
    if (e == EWOULDBLOCK) {
      state_ = State::AnotherRuns;
      return;
    }
    error_ = QStringLiteral("无法锁定程序的锁文件：\n%1\n（%2）").arg(shown, QString::fromLocal8Bit(std::strerror(e)));
    return;
  }
  state_ = State::Held;
  // The holder's process number, for whoever looks; nothing reads it.
  const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] const ssize_t n = ::pwrite(fd_, pid.constData(), size_t(pid.size()), 0);
  }
}

SingleInstance::~SingleInstance() {
  // The file stays: removing it while held would let a later process lock a
  // new file while another still holds the old one.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace platform
