/*
 * Builds the picture-folder dialog on the shared PreferenceDialog: a volume combo plus a lazily
 * filled QFileSystemModel tree beside a read-only path box. load reads the stored folder into the
 * box and opens the tree on it through showFolder. During that setup loaded_ is false, so tree and
 * combo signals raised meanwhile cannot overwrite the box. Afterwards a tree selection or a volume
 * choice goes through chooseFolder into the box. Command1_Click writes the box's text, updates the
 * host's picdownfold and closes only if the write succeeded.
 */
#include "preferences/frm_picupdate.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStorageInfo>
#include <QTimer>
#include <QTreeView>

#include "preferences/settingsfiles.h"

namespace preferences {

namespace {

using shell::Kind;

constexpr int kWidth = 8400, kHeight = 5700;

constexpr shell::ControlSpec kControls[] = {
    {"Frame1", -1, Kind::Frame, "", "界面下载路径设置", true},
    {"Label2", -1, Kind::Text, "Frame1", "下载路径", true},
    {"Text1", -1, Kind::Edit, "Frame1", "", true},
    {"Drive1", -1, Kind::Combo, "Frame1", "", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Frame1", {2550, 900, 5700, 4000}}, {"Label2", {150, 330, 900, 300}},
    {"Text1", {1050, 300, 4500, 330}},   {"Drive1", {150, 750, 5400, 330}},
    {"Dir1", {150, 1170, 5400, 2700}},
};

// The separator check stops "/homes" from counting as under "/home", while "/home/a" and "/home"
// itself do count. "/" is special-cased because root + '/' would be "//".
bool isAtOrBelow(const QString& path, const QString& root) {
  if (root == QLatin1String("/")) return path.startsWith('/');
  return path == root || path.startsWith(root + '/');
}

}  // namespace

// "/" is placed first and left out of the sort, so it is always index 0. A volume is skipped when
// it is invalid, not ready, already listed or its root is not a folder.
QStringList mountedVolumeRoots() {
  QStringList roots{QStringLiteral("/")};
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    const QString r = v.rootPath();
    if (v.isValid() && v.isReady() && !roots.contains(r) && QFileInfo(r).isDir()) roots << r;
  }
  std::sort(roots.begin() + 1, roots.end());
  return roots;
}

// cleanPath normalises trailing slashes and ".." before the prefix tests. Example: for
// "/mnt/data/x" with roots {"/", "/mnt/data"}, both match, and "/mnt/data" (9 characters) beats
// "/" (1).
int volumeOf(const QString& path, const QStringList& roots) {
  const QString p = QDir::cleanPath(path);
  int best = -1, bestLength = -1;
  for (int i = 0; i < roots.size(); ++i)
    if (isAtOrBelow(p, roots[i]) && roots[i].size() > bestLength) best = i, bestLength = int(roots[i].size());
  if (best >= 0) return best;
  // When no root matches, such as for a relative path, this falls back to the index of "/", or 0
  // if "/" is absent.
  const int slash = int(roots.indexOf(QStringLiteral("/")));
  return slash >= 0 ? slash : 0;
}

frm_picupdate::frm_picupdate(shell::Form& host, QWidget* parent)
    : PreferenceDialog(host, parent, "frm_picupdate", QStringLiteral("界面下载位置设置"),
                       QStringLiteral("界面下载位置设置"), kWidth, kHeight, QStringLiteral("退出")) {
  addTables(kRects, kControls);
  // Disabled for typing; only the tree and the volume list change the box's text.
  enable(QStringLiteral("Text1"), false);
  fillCombo(QStringLiteral("Drive1"), mountedVolumeRoots());

  // The folder tree: folders only, read as they are opened.
  model_ = new QFileSystemModel(this);
  // Lists folders only, without "." and "..". Read-only, so the tree cannot rename or move
  // anything.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setReadOnly(true);
  tree_ = new QTreeView;
  tree_->setModel(model_);
  // Only column 0, the name, stays visible; the size, type and date columns are hidden.
  for (int c = 1; c < model_->columnCount(); ++c) tree_->hideColumn(c);
  tree_->header()->hide();
  // Created by hand rather than from the table, then registered as Dir1 inside Frame1, so the Dir1
  // rectangle places it.
  addControl(tree_, QStringLiteral("Dir1"), -1, control(QStringLiteral("Frame1")));
  QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   [this](const QModelIndex& current) {
                     // Ignored while load sets the current item. A user's choice clears
                     // pendingScroll_, so later model signals no longer pull the view back to the
                     // stored folder.
                     if (!loaded_ || !current.isValid()) return;
                     pendingScroll_.clear();
                     chooseFolder(model_->filePath(current));
                   });
  // The folder shown at the load comes into view as its parent is read and
  // sorted (the model does both after the load, in steps of its own), until
  // the user chooses in the tree or a moment has passed.
  const auto bringIntoView = [this] {
    if (pendingScroll_.isEmpty()) return;
    const QModelIndex at = model_->index(pendingScroll_);
    if (at.isValid()) tree_->scrollTo(at, QAbstractItemView::PositionAtCenter);
  };
  QObject::connect(model_, &QFileSystemModel::directoryLoaded, this, bringIntoView);
  QObject::connect(model_, &QAbstractItemModel::layoutChanged, this, bringIntoView);
  QObject::connect(model_, &QAbstractItemModel::rowsInserted, this, bringIntoView);
  // After two seconds the pending scroll is dropped anyway, so the view stops jumping as the model
  // reads more folders.
  QTimer::singleShot(2000, this, [this] { pendingScroll_.clear(); });
  on(shell::Event::Click, QStringLiteral("Drive1"), [this](const shell::Input&) {
    chooseVolume(ctl<QComboBox>(QStringLiteral("Drive1"))->currentIndex());
  });
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });

  // load runs after the signals are connected, so the model's first reads reach bringIntoView.
  load();
  // Centres the dialog on the primary screen's available area; without a screen the position is
  // left as it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QStringList frm_picupdate::volumes() const {
  QStringList out;
  const auto* combo = ctl<QComboBox>(QStringLiteral("Drive1"));
  for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
  return out;
}

// A path that is not an existing folder opens on its volume's root instead. scrollTo here often
// meets rows not yet read, which is why pendingScroll_ is kept for the model's later signals.
void frm_picupdate::showFolder(const QString& path) {
  const QStringList roots = volumes();
  const int v = volumeOf(path, roots);
  ctl<QComboBox>(QStringLiteral("Drive1"))->setCurrentIndex(v);
  const QString root = roots.value(v);
  tree_->setRootIndex(model_->setRootPath(root));
  const QModelIndex at = model_->index(QFileInfo(path).isDir() ? path : root);
  // If the model gives no index, nothing is selected and no scroll is pending.
  if (!at.isValid()) return;
  tree_->setCurrentIndex(at);
  tree_->scrollTo(at, QAbstractItemView::PositionAtCenter);
  pendingScroll_ = model_->filePath(at);
}

void frm_picupdate::load() {
  // The stored folder stays in the box; the tree opens on it.
  loaded_ = false;
  // An empty stored value opens the tree on the home folder while the box stays empty, so
  // confirming at once writes an empty folder.
  const QString stored = readPictureFolder(pictureFolderPath(globals().roots));
  setText(QStringLiteral("Text1"), stored);
  showFolder(stored.isEmpty() ? QDir::homePath() : stored);
  loaded_ = true;
}

void frm_picupdate::chooseVolume(int index) {
  if (!loaded_) return;
  const QString root = volumes().value(index);
  if (root.isEmpty() || !QFileInfo(root).isDir()) return;  // a volume that went: nothing changes
  ctl<QComboBox>(QStringLiteral("Drive1"))->setCurrentIndex(index);
  tree_->setRootIndex(model_->setRootPath(root));
  // The currentChanged handler ignores this invalid index, so only chooseFolder below sets the
  // box, to the volume root itself.
  tree_->setCurrentIndex(QModelIndex());
  chooseFolder(root);
}

void frm_picupdate::chooseFolder(const QString& path) { setText(QStringLiteral("Text1"), path); }

QString frm_picupdate::treeFolder() const {
  const QModelIndex at = tree_->currentIndex();
  return at.isValid() ? model_->filePath(at) : QString();
}

void frm_picupdate::Command1_Click() {
  const QString folder = text(QStringLiteral("Text1"));
  const QString path = pictureFolderPath(globals().roots);
  QString why;
  // On a false result the method returns before picdownfold changes, keeping the running folder in
  // step with the file.
  if (!written(writePictureFolder(path, folder, &why), QStringLiteral("保存界面下载位置"), path, why)) return;
  host_.state().picdownfold = folder;
  close();
}

}  // namespace preferences
