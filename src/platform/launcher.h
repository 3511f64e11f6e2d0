#pragma once
// Starting what records and nodes point to, and ending only what we started.
// Programs are started directly (program and argument list, no shell) and
// only from inside the data root; the launcher keeps each one it started
// under the file name it was started for, and ends only those. It never
// looks at other processes of the system.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QObject;
class QProcess;

namespace platform {

inline const QString fileMissingMessage = QStringLiteral("文件不存在!!");
// A file that is there but is no program this system can run (the data's
// ".exe" programs among them), followed by its path.
inline const QString cannotRunMessage = QStringLiteral("这个文件不是本系统可以运行的程序，无法运行：");

// How a file that a record or node points to is opened.
enum class Opening {
  Missing,         // nothing there: "文件不存在!!"
  Page,            // an HTML page or a picture: the page view
  Video,           // the media view
  Program,         // an executable file: Launcher::start
  DesktopDefault,  // anything else, folders included: the desktop's default handler
};

struct FileFacts {
  bool exists = false;
  bool isDir = false;
  bool executable = false;
  QString suffix;  // without the dot, any letter case
};

Opening routeOpening(const FileFacts& f);
FileFacts factsOf(const QString& path);

// Hands a file or folder to the desktop's default handler; false when none
// took it.
bool openWithDesktop(const QString& path);

inline const QString noFolderProgramMessage = QStringLiteral("文件夹存在，但没有找到可以打开文件夹的程序：");
// Opens a folder with the desktop's opener (xdg-open) and does not wait
// for it: the window goes on at once. `failed` gets what to tell the user,
// naming the folder: at once when the folder is not there ("文件不存在!!")
// or there is no opener; later, on the window thread and only while
// `context` lives, when the opener cannot start or answers that no program
// opened the folder (a failing exit status) (noFolderProgramMessage).
void openFolder(const QString& path, QObject* context, std::function<void(const QString& why)> failed);

class Launcher {
 public:
  // root: programs are started only from inside this folder (the data root).
  explicit Launcher(QString root);
  // Programs still running are left running, as started programs always were.
  ~Launcher();
  Launcher(const Launcher&) = delete;
  Launcher& operator=(const Launcher&) = delete;

  struct Started {
    bool ok = false;
    qint64 pid = 0;
    // When not started: "文件不存在!!" (a link out of root: "数据被破坏!!!"; a
    // file there that cannot run here: cannotRunMessage) and the path.
    QString message;
  };
  // Starts the program at path (inside root) with the arguments, in its own
  // folder, and registers it under its file name.
  Started start(const QString& path, const QStringList& args = {});

  // killprocessbyname: ends the programs that this launcher started for
  // that file name (letter case ignored) and that still run; an empty name
  // ends nothing. Answers how many it ended.
  int killprocessbyname(const QString& fileName);
  bool isRunning(const QString& fileName);

 private:
  struct Child {
    QString fileName;
    std::unique_ptr<QProcess> process;
  };
  bool insideRoot(const QString& path) const;
  // Inside root by its name, but a link on the way leads out of it.
  bool leadsOut(const QString& path) const;
  void forgetEnded();

  QString root_;
  std::vector<Child> children_;
};

}  // namespace platform
