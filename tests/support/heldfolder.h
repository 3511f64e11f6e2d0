#pragma once
// Another running program that holds one of the program's private folders
// (a lock on the folder itself, as the program holds its own while they are
// in use), and the question whether anyone holds a folder.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QString>

#include "support/wait.h"

namespace testsupport {

// Whether some process holds folder's lock. Asked without waiting: when
// nobody holds it, the question takes it for an instant.
inline bool folderHeld(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return !free;
}

// A process that takes folder's lock and keeps it until it is killed, as a
// running program of another instance (or another session) does.
class FolderHolder {
 public:
  explicit FolderHolder(const QString& folder) : folder_(folder) {
    // It waits for the lock: a question of folderHeld may hold it for an instant.
    p_.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec 9<\"$0\" && flock 9 && exec sleep 600"), folder});
  }
  ~FolderHolder() { kill(); }
  FolderHolder(const FolderHolder&) = delete;
  FolderHolder& operator=(const FolderHolder&) = delete;

  // Started, and holding the lock.
  bool holding() {
    return p_.waitForStarted() && waitFor([&] { return folderHeld(folder_); });
  }
  // Ends as a killed program does; the kernel lets its lock go.
  void kill() {
    if (p_.state() == QProcess::NotRunning) return;
    p_.kill();
    p_.waitForFinished();
  }

 private:
  QString folder_;
  QProcess p_;
};

}  // namespace testsupport
