#pragma once
// Private folders of the program's own (mode 0700, held while in use, gone
// when their last holder lets go, and the leftovers of a program that ended
// removed), and in one of them a file from outside the program's folders
// (one the user is importing) shown in a page view: a hard link to the file,
// or on another file system a copy of it, alone in a fresh private folder of
// the per-user cache. A page's home is the cache folder it lies in, so a page shown this
// way reaches its own file and nothing of the folder it came from.
#include <QString>
#include <QStringList>
#include <memory>

class QTemporaryDir;

namespace platform {

// A new folder (mode 0700) in parent, named prefix and six random
// characters, held while it is in use: a lock on the folder itself, which
// the kernel lets go however the process ends. It is removed with what it
// holds, while still held, when the last pointer goes. nullptr when it
// cannot be made. Safe from any thread.
std::shared_ptr<QTemporaryDir> makePrivateFolder(const QString& parent, const QString& prefix);

// Removes the folders of parent named prefix and six characters that are
// this user's and that no running program holds, this one or another
// (another instance, another user's session of the temporary folder): what
// a program ended before it could remove them left behind. Symbolic links
// are passed over, and so is a folder whose lock cannot be asked for. The
// messages of those that could not be removed, each naming its folder.
QStringList removeStalePrivateFolders(const QString& parent, const QString& prefix);

// A private folder in the temporary folder, made after the leftovers of
// its prefix were removed (those that cannot be removed stay for the next
// one). nullptr when it cannot be made.
std::shared_ptr<QTemporaryDir> makeTemporaryFolder(const QString& prefix);

class PrivateCopy {
 public:
  // The largest file copied on the window's thread when a hard link cannot
  // be made; a larger one is refused. A hard link costs nothing whatever the
  // size.
  static constexpr qint64 kMaxCopyBytes = qint64(64) << 20;

  // The file at path, under its own name, alone in a new private folder
  // below cacheFolderPath(). nullptr when it cannot be made: a path that is
  // no regular file, a cache folder that cannot be written, or a copy over
  // kMaxCopyBytes; *error then says why, naming the file.
  static std::unique_ptr<PrivateCopy> make(const QString& path, QString* error);
  // The folder goes with what it holds (the file it was made from stays).
  ~PrivateCopy();
  PrivateCopy(const PrivateCopy&) = delete;
  PrivateCopy& operator=(const PrivateCopy&) = delete;

  // The link or copy, and the private folder that holds it.
  QString path() const { return path_; }
  QString folder() const;

  // Removes the private folders of the cache that no PrivateCopy holds.
  static void removeStale();

 private:
  PrivateCopy() = default;
  std::shared_ptr<QTemporaryDir> dir_;
  QString path_;
};

}  // namespace platform
