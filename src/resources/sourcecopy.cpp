// Source folders copied for the user into the download folder, and the
// start-up check of that folder.
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWidget>

#include "navigation/service.h"
#include "platform/launcher.h"
#include "platform/messages.h"
#include "platform/plaintext.h"
#include "resources/sourcecopy.h"
#include "resources/sourcefolder.h"
#include "store/database.h"
#include "store/failure.h"
#include "store/guard.h"

namespace resources {

SourceCopies::SourceCopies(shell::Form& s) : QObject(s.window()), s_(s) {}

void SourceCopies::openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) {
  shell::MainState& st = s_.state();
  st.foldcopynum = 1;
  const QString source = foldstr.trimmed();
  if (!QFileInfo(source).isDir() || QFileInfo(source).isSymLink()) {
    s_.message(platform::fileMissingMessage + '\n' + QDir::toNativeSeparators(source), platform::MessageKind::Warning);
    return;
  }
  // The copy is named after the selected node (or a name of its own when
  // none is selected).
  auto* sections = s_.service<navigation::Sections>();
  const int current = sections ? sections->currentTreeNode() : 0;
  const QString stem = copyFolderStem(current > 0 ? sections->treeNode(current).text : QString());
  const Reserved r = reserveCopyFolder(foldmarkstr, stem, foldsetcount);
  if (r.path.isEmpty()) {
    s_.message(store::failureMessage(QStringLiteral("建立文件夹"), foldmarkstr + u'/' + copyFolderName(stem, foldsetcount), r.error),
               platform::MessageKind::Warning);
    return;
  }
  copies_.push_back({source, r.path});
  if (!copyRunning_) startCopy();
}

void SourceCopies::startCopy() {
  if (copies_.empty()) return;
  const Copy c = copies_.front();
  copies_.pop_front();
  copyRunning_ = true;
  if (!progress_) {
    progress_ = platform::makeProgressWindow(s_.window());
    connect(progress_, &QProgressDialog::canceled, this, [this] { cancelCopy(); });
  }
  platform::startProgress(progress_, QStringLiteral("正在复制源码到 ") + QDir::toNativeSeparators(c.target));
  copier_.submit(
      [this, c](platform::Worker::Ticket& t) {
        QString why;
        platform::ProgressSteps steps;
        const bool ok = store::copyFolderContents(c.source, c.target, &why, [&](qsizetype done, qsizetype all) {
          if (t.stale()) return false;
          if (steps.due(done, all)) {
            t.post([this, done, all] {
              if (!progress_) return;
              progress_->setRange(0, int(std::min<qsizetype>(all, 1 << 30)));
              progress_->setValue(int(done));
            });
          }
          return true;
        });
        if (!ok && t.stale()) {
          // Cancelled: the partial copy goes. Nothing reaches the window.
          store::removeFolder(c.target);
          return;
        }
        if (!ok) throw store::Error(c.target, why.isEmpty() ? platform::fileMissingMessage : why);
        t.post([this, target = c.target] { copyDone(target, {}); });
      },
      [this, target = c.target](const platform::Worker::Failure& f) { copyDone(target, f.reason); });
}

void SourceCopies::cancelCopy() {
  if (!copyRunning_) return;
  // The running job sees its request superseded, stops after the entry it
  // copies and removes its copy folder.
  copier_.cancel();
  copyRunning_ = false;
  platform::endProgress(progress_);
  startCopy();
}

void SourceCopies::copyDone(const QString& target, const QString& failure) {
  copyRunning_ = false;
  // The dialog goes once the copy is over (it does not close itself).
  platform::endProgress(progress_);
  if (!failure.isEmpty())
    s_.message(store::failureMessage(QStringLiteral("复制文件夹"), target, failure), platform::MessageKind::Warning);
  else if (openFolder_)
    openFolder_(target);
  else
    platform::openFolder(target, this, [this](const QString& why) { s_.message(why, platform::MessageKind::Warning); });
  startCopy();
}

void SourceCopies::markfoldis(const QString& foldnamemark) {
  // Only the copies this program made count; the user's own folders stay.
  const int copies = countCopyFolders(foldnamemark);
  if (copies <= kWarnCopies) return;
  s_.message(tooManyCopiesWarning(foldnamemark));
  if (copies <= kDeleteCopies) return;
  if (platform::ask(s_.window(), deleteCopiesQuestion(copies)) != platform::Answer::Yes) return;
  const QStringList kept = deleteCopyFolders(foldnamemark);
  if (!kept.isEmpty())
    s_.message(store::failureMessage(QStringLiteral("删除文件夹"), foldnamemark + u'/' + kept.first(),
                                     QStringLiteral("无法删除（共 %1 个）").arg(kept.size())),
               platform::MessageKind::Warning);
}

}  // namespace resources
