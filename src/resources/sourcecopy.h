#pragma once
// Source folders copied for the user into the download folder, one at a
// time on a worker with the window showing progress, and the start-up check
// of that folder.
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <deque>
#include <functional>

#include "platform/worker.h"
#include "shell/form.h"

namespace resources {

class SourceCopies : public QObject {
 public:
  explicit SourceCopies(shell::Form& s);

  void openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount);
  void markfoldis(const QString& foldnamemark);

  // A copy is under way (or waiting for the one before it).
  bool copying() const { return copyRunning_ || !copies_.empty(); }
  // How a finished copy is opened on the desktop; tests put their own.
  void setFolderOpener(std::function<void(const QString&)> open) { openFolder_ = std::move(open); }

 private:
  struct Copy {
    QString source, target;
  };
  void startCopy();
  // The progress dialog's cancel: the copy stops, its folder is removed.
  void cancelCopy();
  void copyDone(const QString& target, const QString& failure);

  shell::Form& s_;
  std::deque<Copy> copies_;
  bool copyRunning_ = false;
  QPointer<QProgressDialog> progress_;
  std::function<void(const QString&)> openFolder_;
  // Last: the copy ends (and its posts are dropped) before the rest.
  platform::Worker copier_;
};

}  // namespace resources
