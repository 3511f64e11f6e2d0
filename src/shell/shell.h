#pragma once
// The main window as every subsystem sees it. A subsystem brings one panel:
// the panel registers its controls (by name and index, as the window's
// procedures call them), their design rectangles and its handlers, and
// reaches the rest of the window only through this interface: controls by
// checked name, the shared state, geometry through the Layout, the page
// view, the window's messages and the procedures other subsystems offer.
#include <QKeySequence>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <vector>

#include "platform/messages.h"
#include "shell/layout.h"
#include "shell/mainstate.h"
#include "store/globals.h"

class QTimer;
class QWidget;

namespace shell {

// The kinds of control a table can create.
enum class Kind { Pic, Frame, Text, Button, Tree, List, Scroll, Combo, Check, Radio, Edit, Web, Line };

struct ControlSpec {
  const char* name;
  int index;           // -1: not an array element
  Kind kind;
  const char* parent;  // "" for the window itself, else a control created before
  const char* text;    // caption ("" none)
  bool visible;
};

struct RectSpec {
  const char* name;  // "Label2(3)" for an array element
  TwipRect rect;     // twips, relative to the control's container
};

// NodeClick: a click on a node of a tree control (the node key in Input::text).
enum class Event { Click, DblClick, MouseMove, MouseDown, MouseUp, Key, NodeClick };

// What a handler learns of the input.
struct Input {
  int index = -1;                // the control's index in its array, -1 for a single control
  Qt::MouseButton button = Qt::NoButton;
  Qt::KeyboardModifiers modifiers;
  QPoint pos;                    // pixels, in the control
  int key = 0;                   // Key: Qt::Key
  QString text;                  // Key: the text typed; NodeClick: the node's key
};
using Handler = std::function<void(const Input&)>;

enum class Edge { Left, Top, Width, Height };

// A node for the navigation tree: key (kind letter + code), text, picture
// (1 to 14 of the tree's pictures), and the index of its parent among the
// nodes given before it (-1 for a root).
struct TreeNode {
  QString key;
  QString text;
  int image = 0;
  int parent = -1;
};

// What the navigation subsystem offers the others.
class Sections {
 public:
  virtual ~Sections() = default;
  // The sub-section switch of the current tab (the click on its title).
  virtual void switchSection(int index) = 0;
  // The title row of a tab, rebuilt.
  virtual void showLabelRow(int tab) = 0;
  // tree_change: TreeView1 from an open query with the columns xxbh and
  // name in code order, read to its end and closed; nodes 1 to 3 expanded
  // when asked. Returns the rows read (a failing read stops quietly).
  virtual int treeFromQuery(store::Statement& rows, bool expandFirstThree) = 0;
  // TreeView1 replaced by the nodes: a node whose key an earlier node has,
  // or whose parent was left out, is left out; every node with children
  // expanded when asked; the node at index `selected` made current (no
  // click). Returns the nodes in the tree.
  virtual int treeFromNodes(const std::vector<TreeNode>& nodes, bool expandAll, int selected) = 0;
};

// What the display subsystem offers the others.
class Records {
 public:
  virtual ~Records() = default;
  // The record opener: opens and shows the record with this code.
  virtual void gototree(const QString& code) = 0;
};

// What the links subsystem offers the others.
class Links {
 public:
  virtual ~Links() = default;
  // golinknear: the related-link panels for the record just opened, from
  // its technology keyword (the label panel) and its instance keyword (the
  // list beside the page).
  virtual void golinknear(const QString& gonearstr, const QString& goslstr) = 0;
};

// The key of a control in tables and in the layout: "Name" or "Name(index)".
QString controlKey(const QString& name, int index);

class Shell {
 public:
  virtual ~Shell() = default;
  Shell() = default;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  virtual MainState& state() = 0;
  virtual store::Globals& globals() = 0;
  // The main window: the parent of dialogs and messages.
  virtual QWidget* window() = 0;

  // ---- Controls
  // A registered control, or nullptr for a control on the "not built yet"
  // list. Any other name is a programming error: it is reported (a test
  // fails) and nullptr is returned.
  virtual QWidget* control(const QString& name, int index = -1) const = 0;
  template <class T>
  T* ctl(const QString& name, int index = -1) const {
    return qobject_cast<T*>(control(name, index));
  }
  // The indexes of a control array that exist now, ascending.
  virtual QList<int> indexes(const QString& name) const = 0;
  // Creates the controls of a table, parents before children.
  virtual void addControls(std::span<const ControlSpec> table) = 0;
  // Registers a control a panel made itself (loaded array elements).
  virtual QWidget* addControl(QWidget* w, const QString& name, int index, QWidget* parent) = 0;
  // Unloads a loaded array element.
  virtual void removeControl(const QString& name, int index) = 0;
  virtual void addRects(std::span<const RectSpec> table) = 0;
  virtual QTimer* addTimer(const QString& name, int intervalMs, bool singleShot = false) = 0;
  // A registered timer; checked like control names.
  virtual QTimer* timer(const QString& name) const = 0;

  // ---- Handlers, dispatched by the control's objectName and index.
  // "frmmain" names the window itself.
  virtual void on(Event e, const QString& name, Handler h) = 0;
  // Entry n of the drop-down menus, and item n of the page toolbar.
  virtual void onMenuEntry(int n, std::function<void()> h) = 0;
  virtual void onToolbarItem(int n, std::function<void()> h) = 0;
  // Runs them; false when nothing is registered for n.
  virtual bool menuEntry(int n) = 0;
  virtual bool toolbarItem(int n) = 0;
  // A part of the hover reset; the parts run in the order they were added.
  virtual void onHoverReset(std::function<void()> h) = 0;
  // A key sequence anywhere in the main window (the maintenance shortcut).
  virtual void onShortcut(const QKeySequence& keys, std::function<void()> h) = 0;

  // ---- Services
  virtual Layout& layout() = 0;
  // Every rectangle the layout changed reaches its control.
  virtual void applyLayout() = 0;
  // Makes sure the layout holds a rectangle for the control (its current
  // one when no panel defined it); false when there is no such control.
  virtual bool inLayout(const QString& key) = 0;
  // Takes the window's outer size into the layout (W, H).
  virtual void measure() = 0;
  // WebBrowser1 shows a local path.
  virtual void navigate(const QString& path) = 0;
  virtual void enableWindow(bool on) = 0;
  // unenableall: menus closed, the lit tab and title marker back on the
  // open tab and section.
  virtual void hoverReset() = 0;
  virtual void message(const QString& text, platform::MessageKind kind = platform::MessageKind::Information) = 0;

  // Procedures other subsystems offer; nullptr until their panel is composed.
  virtual Sections* sections() const = 0;
  virtual void offer(Sections* s) = 0;
  virtual Records* records() const = 0;
  virtual void offer(Records* r) = 0;
  virtual Links* links() const = 0;
  virtual void offer(Links* l) = 0;

  // ---- Helpers over control(); each does nothing for a control not built yet.
  void show(const QString& name, int index = -1) const;
  void hide(const QString& name, int index = -1) const;
  void setVisible(const QString& name, bool on, int index = -1) const;
  void enable(const QString& name, bool on, int index = -1) const;
  bool isVisible(const QString& name, int index = -1) const;  // not hidden itself
  void setText(const QString& name, const QString& text, int index = -1) const;
  // A check box or option button on or off; an option button turned off
  // leaves its group with none on.
  void setChecked(const QString& name, bool on, int index = -1) const;
  QString text(const QString& name, int index = -1) const;
  // A control's Tag (its "Tag" property); a timer's Tag for Timer names.
  QString tag(const QString& name, int index = -1) const;
  void setTag(const QString& name, const QString& value, int index = -1) const;
  void stopTimer(const QString& name) const;
  // Geometry in twips through the layout.
  int get(const QString& name, Edge edge);
  void set(const QString& name, Edge edge, int twips);
  // The caption of the open section: label5 and the Label5 control.
  void setLabel5(const QString& caption);
  // The drop-down panels and the title highlight hidden; closeMenus also
  // leaves menu mode.
  void hideMenuPanels() const;
  void closeMenus();
  // Picture n of the current skin (see skinpictures.h), decoded once per
  // skin: the hover handlers ask for it on every pointer move.
  QPixmap skinPicture(int number);
};

// What a lookup of an unknown name does: by default a warning on the log;
// tests make it a failure.
void setUnknownNameHandler(std::function<void(const QString& key)> handler);
void reportUnknownName(const QString& key);

// Controls that a later subsystem builds: a lookup gives nullptr, quietly.
struct NotBuilt {
  const char* name;
  int subsystem;
};
std::span<const NotBuilt> notBuilt();
bool isNotBuilt(const QString& name);

// The maintenance controls of the program, hidden at start: the author's
// tools that the maintenance shortcut (Ctrl+Shift+F12) shows and hides.
std::span<const char* const> maintenanceControls();

}  // namespace shell
