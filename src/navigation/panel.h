#pragma once
// The navigation panel of the main window: the four top tabs, the row of
// sub-section titles with its marker, and the navigation frame with the
// tree. It offers the sub-section switch to the other subsystems.
#include <span>

#include "shell/form.h"
#include "frame/tabs.h"
#include "navigation/service.h"

class QTreeWidget;

namespace navigation {

class Panel : public navigation::Sections {
 public:
  // Registers the panel's controls, rectangles and handlers with the shell
  // (after the frame's: the navigation frame lies in Picture2).
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // Sections.
  void switchSection(int index) override;
  void showLabelRow(int tab) override;
  void setLabel5(const QString& caption) override;
  OpenView openView() const override;
  void showQueryView() override;
  int narrowTechnologyTree(const QString& text, Narrowed as) override;
  std::vector<TitleRow> personalCodeTitles() override;
  std::optional<std::vector<TitleRow>> lastSectionTitles() const override;
  bool hasTitleList() const override;
  std::optional<BrowsedRecord> browsedRecord(const QString& code) const override;
  std::optional<store::locator::Columns> pictureRecord(const QString& code) const override;
  void technologyTableWhenNone() override;
  int treeFromQuery(store::Statement& rows, bool expandFirstThree) override;
  int treeFromNodes(const std::vector<navigation::TreeNode>& nodes, bool expandAll, int selected) override;
  void showTree(bool visible) override;
  bool treeShown() const override;
  void clearTree() override;
  void placeTree(int top, int height) override;
  TreePlace treePlace() const override;
  void treeUnderCaption() override;
  std::unique_ptr<PreparedTree> prepareTree(std::vector<TreeNode> nodes) override;
  void putTree(PreparedTree& prepared) override;
  int treeNodeCount() const override;
  TreeNode treeNode(int n) const override;
  int currentTreeNode() const override;
  void selectTreeNode(int n, bool scrollTo) override;
  void enableTreeSwitch(bool on) override;
  void showTreeSwitch(bool visible) override;
  void plainTreeSwitch() override;
  void enableAutoRun(bool on) override;
  void showAutoRun(bool visible) override;
  void enableNavigationFrame(bool on) override;
  void showNavigationFrame() override;
  void navigationBusy(bool busy) override;
  void enableTitleRow(bool on) override;
  std::optional<NodeInfo> findNode(const QString& key) const override;
  void toggleNode(const QString& key) override;
  void offerRunButton() override;
  void setRunCaption(const QString& caption) override;
  bool catalogueSwitchEnabled() const override;
  QStringList childKeys(const QString& key) const override;

  // The position lists of the title rows, kept in the tabs' Tags.
  void setlabelall();
  void unloadlabel1();
  void buildLabelRow(int tab);
  int label1Count() const;
  const frame::LabelRows& rows() const { return rows_; }

  void Image9_Click(int tab);
  void Image9_MouseMove(int tab);
  void Label1_MouseMove(int index);
  void Image3_Click();
  // "目录切换": the pane between the tree and the result list.
  void Command4_Click();
  // The first tree of the window (the technology table).
  void loadjszx();
  // The window's load step: the technology centre is the open view, its
  // table and queries the sources (throws store::Error when the table
  // cannot be attached).
  void startOnTechnologyCentre();

 private:
  void lightTab(int tab);
  // The marker on the open section's title, lit.
  void placeMarker();
  void hoverResetPart();
  QTreeWidget* tree() const;

  shell::Form& s_;
  frame::LabelRows rows_;
  bool switching_ = false;
  bool runOffered_ = false;  // automatic reading offered the run button
};

}  // namespace navigation
