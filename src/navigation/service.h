#pragma once
// What the navigation subsystem offers the others: the sub-section switch,
// the title rows, the caption of the open section and the tree.
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "store/locator.h"

namespace store {
class Statement;
}

namespace navigation {

// A node for the navigation tree: key (kind letter + code), text, picture
// (1 to 14 of the tree's pictures), and the index of its parent among the
// nodes given before it (-1 for a root).
struct TreeNode {
  QString key;
  QString text;
  int image = 0;
  int parent = -1;
};

// A tree made off the view a slice at a time, so that tens of thousands of
// nodes never hold up the window; the view takes it in one insertion.
class PreparedTree {
 public:
  virtual ~PreparedTree() = default;
  // Makes up to `count` nodes; true once every node is made.
  virtual bool make(int count) = 0;
  virtual int nodes() const = 0;
};

// The tree's top and height in the navigation frame, and the top of the
// buttons under it, in twips.
struct TreePlace {
  int top = 0;
  int height = 0;
  int buttonsTop = 0;
};

// A line of a title list as navigation reads it: the title (std::nullopt
// where the row has none) and the record's code.
struct TitleRow {
  std::optional<QString> name;
  QString code;
};

// A record of a section's table as automatic browsing reads it.
struct BrowsedRecord {
  QString name, bz, jbmc, jbnr;
  store::locator::Columns columns;  // eee, fff, ggg, hhh
};

// A node of the tree as the other panels see it.
struct NodeInfo {
  QString key;
  QString text;
  int children = 0;
  bool firstChildHasChildren = false;
};

// The navigation panel: what others may ask of it, and what it announces.
// A sub-section switch announces itself in three steps, in this order:
// sectionSwitched, then sectionTreeBegun, then sectionTreePlaced; each
// panel reacts with its own controls only.
class Sections : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kService = "navigation.sections";
  explicit Sections(QObject* parent = nullptr) : QObject(parent) {}
  ~Sections() override = default;
  // The sub-section switch of the current tab (the click on its title).
  virtual void switchSection(int index) = 0;
  // The title row of a tab, rebuilt.
  virtual void showLabelRow(int tab) = 0;
  // The caption of the open section: label5 and the Label5 control.
  virtual void setLabel5(const QString& caption) = 0;

  // ---- What the pane shows, and what its tree and lists are read from.
  // Navigation writes the state's tableref, tableref2, treesql, listsql and
  // namesql, and reads the tables they name; the views that take the pane
  // say what they show, and ask for what they read from those tables. The
  // window's start-up empties tableref itself; the status ticker and 高级
  // have navigation set it (technologyTableWhenNone, showQueryView).
  //
  // What the open section is: the caption names it (a view that takes the
  // pane puts its own caption there, and the section it took the pane from
  // is no longer open).
  enum class OpenSection {
    Tree,            // a sub-section or a view of no kind below
    Story,           // the story tree of the content pane's toolbar ("编程人生")
    Quiz,            // the quiz tree of the content pane's toolbar ("能力测试")
    PictureLibrary,  // the picture library ("界面资源库")
    PersonalCode,    // the personal code ("我的代码")
    Search,          // the search section, whose type-ahead lists titles (" 检索 ")
    SearchList,      // the search caption whose title list is only shown (" 检索")
    Centre,          // the centre of a content table ("技术中心" …; OpenView::table names it)
  };
  // The open view: its kind; the sub-section it is (its tab 0 to 3 and
  // title index; -1 when it is no sub-section); the content table a
  // sub-section or a centre shows ("" for any other view).
  struct OpenView {
    OpenSection kind = OpenSection::Tree;
    int tab = -1;
    int section = -1;
    QString table;
  };
  virtual OpenView openView() const { return {}; }
  OpenSection openSection() const { return openView().kind; }
  // The advanced query view takes the pane: its caption, and no section's
  // table ("search11").
  virtual void showQueryView() = 0;
  // The technology tree narrowed to `text` (taken literally): its group
  // levels (records without a page) and the records whose title or page
  // text holds it, in code order, under the caption of `as`; the study
  // centre keeps its groups as built, the technology centre opens the first
  // three nodes. Returns the rows read; a query that fails leaves the tree
  // empty and the view without a table, and says nothing.
  enum class Narrowed { StudyCentre, TechnologyCentre };
  virtual int narrowTechnologyTree(const QString& text, Narrowed as) = 0;
  // The personal code's titles by name become the tree's source; returns
  // their rows, in that order. Throws store::Error when the content or the
  // personal database cannot be read.
  virtual std::vector<TitleRow> personalCodeTitles() = 0;
  // The title list of the sub-section shown last (its table stays while
  // other views take the pane): every row in stored order. std::nullopt
  // when no sub-section's table is kept or the content database is not
  // open; throws store::Error when the table cannot be read.
  virtual std::optional<std::vector<TitleRow>> lastSectionTitles() const = 0;
  // Whether the open view has a title list to open records from: a
  // sub-section or a view set its list's query since the start.
  virtual bool hasTitleList() const = 0;
  // Automatic browsing's record: the row with this code, whose eee holds,
  // of the open view's table. std::nullopt when the view names no table or
  // the table has no such row; throws store::Error when it cannot be read.
  virtual std::optional<BrowsedRecord> browsedRecord(const QString& code) const = 0;
  // The picture library's record: eee to hhh of the row with this code,
  // whose eee is not null, of the sub-section shown last (of the interface
  // library's table, jmzx, when none was). std::nullopt when there is no
  // such row; throws store::Error when the table cannot be read.
  virtual std::optional<store::locator::Columns> pictureRecord(const QString& code) const = 0;
  // While the open view names no table, the technology table is its table
  // (a table that cannot be attached is tried again at the next call).
  virtual void technologyTableWhenNone() = 0;
  // tree_change: TreeView1 from an open query with the columns xxbh and
  // name in code order, read to its end and closed; nodes 1 to 3 expanded
  // when asked. Returns the rows read (a failing read stops quietly).
  virtual int treeFromQuery(store::Statement& rows, bool expandFirstThree) = 0;
  // TreeView1 replaced by the nodes: a node whose key an earlier node has,
  // or whose parent was left out, is left out; every node with children
  // expanded when asked; the node at index `selected` made current (no
  // click). Returns the nodes in the tree.
  virtual int treeFromNodes(const std::vector<TreeNode>& nodes, bool expandAll, int selected) = 0;

  // ---- The navigation frame lent to the query views (search) ----
  // The tree shown or hidden; whether it shows.
  virtual void showTree(bool visible) = 0;
  virtual bool treeShown() const = 0;
  // The tree emptied.
  virtual void clearTree() = 0;
  // The tree's top and height in the navigation frame, in twips (a value
  // below 0 keeps that edge); they take effect with the form's next layout.
  virtual void placeTree(int top, int height) = 0;
  // The tree's place as the layout holds it (applied or not).
  virtual TreePlace treePlace() const = 0;
  // The tree back under the section caption (with the next layout).
  virtual void treeUnderCaption() = 0;
  // The nodes (a parent before its children, as for treeFromNodes) made
  // into tree items off the view; then the tree replaced by them, their
  // groups collapsed and the first node current (no click).
  virtual std::unique_ptr<PreparedTree> prepareTree(std::vector<TreeNode> nodes) = 0;
  virtual void putTree(PreparedTree& prepared) = 0;
  // The tree's nodes in order, node n the n-th from 1 (parents before
  // their children): how many; node n's key and text (empty out of range);
  // the place of the current node (0: none); node n made current (no
  // click), and scrolled into view when asked.
  virtual int treeNodeCount() const = 0;
  virtual TreeNode treeNode(int n) const = 0;
  virtual int currentTreeNode() const = 0;
  virtual void selectTreeNode(int n, bool scrollTo) = 0;
  // The buttons under the tree: the tree switch ("目录切换") on or off,
  // shown or hidden, back to its plain colours; the automatic run
  // ("自动执行") on or off, shown or hidden.
  virtual void enableTreeSwitch(bool on) = 0;
  virtual void showTreeSwitch(bool visible) = 0;
  virtual void plainTreeSwitch() = 0;
  virtual void enableAutoRun(bool on) = 0;
  virtual void showAutoRun(bool visible) = 0;
  // The navigation frame: on or off, shown, its busy pointer while a
  // search runs.
  virtual void enableNavigationFrame(bool on) = 0;
  virtual void showNavigationFrame() = 0;
  virtual void navigationBusy(bool busy) = 0;
  // The section titles on or off (the window lock of the wait bar).
  virtual void enableTitleRow(bool on) = 0;
  // ---- The tree and its buttons for automatic reading and the opener.
  // The node with this key: the selected node when it has the key, else the
  // first node with it; nothing when none has.
  virtual std::optional<NodeInfo> findNode(const QString& key) const = 0;
  // That node (found as findNode finds it) opens, or closes when open.
  virtual void toggleNode(const QString& key) = 0;
  // Automatic reading offers the run button under the tree: it shows (and
  // shows again after every section switch); a click on it is announced
  // (runButtonClicked).
  virtual void offerRunButton() = 0;
  // The run button's caption.
  virtual void setRunCaption(const QString& caption) = 0;
  // The catalogue switch under the tree is enabled.
  virtual bool catalogueSwitchEnabled() const = 0;
  // ---- The tree for the resources subsystem (the picture library) ----
  // The keys of the children of the node with this key (found as findNode
  // finds it), in sibling order; none when no node has it.
  virtual QStringList childKeys(const QString& key) const = 0;

 Q_SIGNALS:
  // A node of the tree was clicked (its key), after the record opener took
  // the click: the hit-count line closes, a plug-in's leaf shows its text.
  void nodeClicked(const QString& key);
  // The first step of a node click, before nodeClicked: the record opener
  // takes it (the node's key, and the node as findNode finds it).
  void nodeChosen(const QString& key, const std::optional<navigation::NodeInfo>& node);
  // The run button under the tree was clicked.
  void runButtonClicked();
  // A sub-section switch began (tab 0 to 3, -1 for none; the section's
  // title index): the menus are closed and the hover reset, the state still
  // names the section left. A listener puts its own controls back to a
  // section's start (a run it owns ends, the panels of the record left
  // close).
  void sectionSwitched(int tab, int section);
  // The section's tree is about to be built (before pending events run):
  // what must not be used while the tree fills closes.
  void sectionTreeBegun(int tab);
  // The tree is placed under the section caption (its height in twips),
  // before it is filled: the panels laid out around the tree follow it.
  void sectionTreePlaced(int tab, int treeHeight);

  // The navigation pane shows the tree again (a section's tree built, the
  // tree switch turned back to it): whatever a query view showed in the
  // tree's place goes.
  void treeShownInPane();
  // The tree switch gave the pane to the result list: the query views show
  // it where the tree was.
  void resultsShownInPane();

  // The tree was double-clicked (the key of the current node, empty when
  // none is): while automatic reading steps through the tree, the tool,
  // resource or record of that node opens.
  void nodeDoubleClicked(const QString& key);
  // The tree was pressed (before the node under the pointer, if any, is
  // clicked): the related links over the page go.
  void treePressed();
  // "添加插件" under the plug-in tab's tree was clicked: the plug-in manager
  // opens for the open group.
  void pluginManagerAsked();
};

}  // namespace navigation
