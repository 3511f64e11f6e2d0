#pragma once
// A data root with skin folders and previews of small bitmaps whose colour
// tells which picture they are, and the main window's panels on the fake
// shell; what the skin asks of the navigation panel is recorded.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <map>
#include <memory>

#include "preferences/skin.h"
#include "store/database.h"
#include "support/fakeshell.h"
#include "support/fixture.h"

namespace prefstest {

// The colour of picture n of skin folder k (1..4), and of the preview of skin i.
inline QColor pictureColour(int k, int n) { return QColor(n % 256, (n / 256) % 256, k * 50); }
inline QColor previewColour(int i) { return QColor(1, 2, 100 + i * 30); }

inline void writeBitmap(const QString& path, const QColor& c) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage img(6, 4, QImage::Format_RGB32);
  img.fill(c);
  img.save(path, "BMP");
}

// The top-left pixel of what a control shows: a label's picture or a
// button's face.
inline QColor pixelOf(const QWidget* w) {
  QPixmap pm;
  if (auto* l = qobject_cast<const QLabel*>(w)) pm = l->pixmap();
  else if (w) pm = w->property("face").value<QPixmap>();
  return pm.isNull() ? QColor() : pm.toImage().pixelColor(0, 0);
}

// Records what a skin asks of the navigation panel.
struct RecordingSections : navigation::Sections {
  std::vector<int> switches;
  int labelRows = 0;
  void switchSection(int index) override { switches.push_back(index); }
  void showLabelRow(int) override { ++labelRows; }
  void setLabel5(const QString&) override {}
  // Nor do they open views or read their sources.
  void showQueryView() override {}
  int narrowTechnologyTree(const QString&, Narrowed) override { return 0; }
  std::vector<navigation::TitleRow> personalCodeTitles() override { return {}; }
  std::optional<std::vector<navigation::TitleRow>> lastSectionTitles() const override { return std::nullopt; }
  bool hasTitleList() const override { return false; }
  std::optional<navigation::BrowsedRecord> browsedRecord(const QString&) const override { return std::nullopt; }
  std::optional<store::locator::Columns> pictureRecord(const QString&) const override { return std::nullopt; }
  void technologyTableWhenNone() override {}
  // The skin tests build no trees.
  int treeFromQuery(store::Statement& rows, bool) override {
    rows.close();
    return 0;
  }
  int treeFromNodes(const std::vector<navigation::TreeNode>&, bool, int) override { return 0; }
  // Nor do they lend the navigation frame to the query views.
  void showTree(bool) override {}
  bool treeShown() const override { return false; }
  void clearTree() override {}
  void placeTree(int, int) override {}
  navigation::TreePlace treePlace() const override { return {}; }
  void treeUnderCaption() override {}
  std::unique_ptr<navigation::PreparedTree> prepareTree(std::vector<navigation::TreeNode>) override { return {}; }
  void putTree(navigation::PreparedTree&) override {}
  int treeNodeCount() const override { return 0; }
  navigation::TreeNode treeNode(int) const override { return {}; }
  int currentTreeNode() const override { return 0; }
  void selectTreeNode(int, bool) override {}
  void enableTreeSwitch(bool) override {}
  void showTreeSwitch(bool) override {}
  void plainTreeSwitch() override {}
  void enableAutoRun(bool) override {}
  void showAutoRun(bool) override {}
  void enableNavigationFrame(bool) override {}
  void showNavigationFrame() override {}
  void navigationBusy(bool) override {}
  void enableTitleRow(bool) override {}
  // Nor do they read the tree or its buttons.
  std::optional<navigation::NodeInfo> findNode(const QString&) const override { return std::nullopt; }
  void toggleNode(const QString&) override {}
  void offerRunButton() override {}
  void setRunCaption(const QString&) override {}
  bool catalogueSwitchEnabled() const override { return false; }
  QStringList childKeys(const QString&) const override { return {}; }
};

// Every number a skin folder holds.
inline std::vector<int> folderPictureNumbers() {
  std::vector<int> n = {701, 702, 703, 704, 7031, 7041, 709, 771, 801, 802, 803, 804, 811, 812, 813, 814};
  for (int i = 0; i <= 5; ++i) n.push_back(200 + i), n.push_back(220 + i);
  return n;
}

struct SkinRoot {
  testsupport::DataRoot root{false};
  store::Globals g;
  std::unique_ptr<testsupport::FakeShell> window;
  shell::MainState& st;
  RecordingSections sections;
  std::vector<int>& switches = sections.switches;
  int& labelRows = sections.labelRows;

  SkinRoot() : g(globalsFor(root)), window(std::make_unique<testsupport::FakeShell>(g)), st(window->state()) {
    window->services().provide<navigation::Sections>(&sections);
    for (int k = 1; k <= 4; ++k)
      for (int n : folderPictureNumbers())
        writeBitmap(folderFile(k, n), pictureColour(k, n));
    for (int i = 0; i < 5; ++i)
      writeBitmap(root.path(QStringLiteral("cadrum/5173982377/%1.bmp").arg(i + 1, 3, 10, QChar('0'))),
                  previewColour(i));
  }
  static store::Globals globalsFor(testsupport::DataRoot& root) {
    store::Globals g;
    g.roots = store::Roots::forProgramFolder(root.root());
    g.datafoldname = store::datafoldname;
    return g;
  }
  QString folderFile(int k, int n) const {
    return root.path("cadrum/" + preferences::skinFolderName(k) + "/" + QString::number(n) + ".bmp");
  }
  QString skinFile() const { return root.path("cadrum/5011087635/158758323177.htm"); }

  QWidget* w(const QString& name, int index = -1) { return window->control(name, index); }
  QLabel* label(const QString& name, int index = -1) { return window->ctl<QLabel>(name, index); }
  shell::Form& host() { return *window; }
  const QStringList& navigated() const { return window->navigated; }
};

}  // namespace prefstest
