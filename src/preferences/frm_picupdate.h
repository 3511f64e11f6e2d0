#pragma once
// The picture folder dialog "界面下载位置设置": the folder into which
// pictures are downloaded, chosen from a volume list Drive1 and a folder
// tree Dir1 (filled as it is opened, so that large folders open at once).
// The path box Text1 keeps the stored folder after the load and the tree
// opens on it; a folder chosen in the tree, or a volume chosen in the list,
// goes into the box. "确认" writes the box's text, sets the running
// picture folder at once and closes.
#include <QStringList>

#include "preferences/prefdialog.h"

class QFileSystemModel;
class QTreeView;

namespace preferences {

class frm_picupdate : public PreferenceDialog {
  Q_OBJECT
 public:
  frm_picupdate(shell::Form& host, QWidget* parent = nullptr);

  // The volumes of the list, by their root folders.
  QStringList volumes() const;
  // Chooses a volume as a change of Drive1 does; and a folder in the tree as
  // a change of Dir1 does.
  void chooseVolume(int index);
  void chooseFolder(const QString& path);
  // The folder the tree shows as current ("" for none).
  QString treeFolder() const;

 private:
  void load();
  void showFolder(const QString& path);
  void Command1_Click();

  QFileSystemModel* model_;
  QTreeView* tree_;
  bool loaded_ = false;
  QString pendingScroll_;  // the folder to bring into view when its parent is read
};

// The root folders of the mounted volumes, "/" first, each once.
QStringList mountedVolumeRoots();
// The volume (index into roots) that holds path: the longest root that is
// path itself or a folder above it; that of "/" (or 0) when none does.
int volumeOf(const QString& path, const QStringList& roots);

}  // namespace preferences
