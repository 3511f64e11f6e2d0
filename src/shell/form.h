#pragma once
// A window of the program as its code sees it: the registry of its controls
// (by name and index, as the window's procedures call them), their design
// rectangles in twips, its timers and its handlers, with the one place
// where input on the window is dispatched. The main window is a form, and
// so is every dialog; panels and dialogs reach the program-wide values and
// the other subsystems' procedures through services().
//
// A class that is a window and a form derives from its widget class first,
// then from Form, and hands the form itself: `class X : public QDialog,
// public shell::Form { X(Services& s) : shell::Form(*this, s) ... }`.
#include <QHash>
#include <QKeySequence>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/messages.h"
#include "shell/layout.h"
#include "shell/services.h"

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

// The item data role of a tree node that holds the node's key.
inline constexpr int kNodeKeyRole = Qt::UserRole;

// The key of a control in tables and in the layout: "Name" or "Name(index)".
QString controlKey(const QString& name, int index);

// Controls of a form that a later subsystem builds: a lookup gives nullptr,
// quietly.
struct NotBuilt {
  const char* name;
  int subsystem;
};

class Form {
 public:
  // widget: the window this form is; its objectName names it in handlers.
  // notBuilt: names of the controls still to come. layout: the form's
  // geometry rules (plain rectangles when none).
  Form(QWidget& widget, Services& services, std::span<const NotBuilt> notBuilt = {},
       std::unique_ptr<Layout> layout = nullptr);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  Services& services() { return services_; }
  MainState& state() { return services_.state(); }
  store::Globals& globals() { return services_.globals(); }
  // The form's window: the parent of its panels, dialogs and messages.
  QWidget* window() const { return &widget_; }
  // Asks for a service (see Services::get).
  template <class T>
  T* service() const {
    return services_.get<T>();
  }

  // ---- Controls
  // A registered control, or nullptr for a control on the "not built yet"
  // list. Any other name is a programming error: it is reported (a test
  // fails) and nullptr is returned.
  QWidget* control(const QString& name, int index = -1) const;
  template <class T>
  T* ctl(const QString& name, int index = -1) const {
    return qobject_cast<T*>(control(name, index));
  }
  // The indexes of a control array that exist now, ascending.
  QList<int> indexes(const QString& name) const;
  // Creates the controls of a table, parents before children.
  void addControls(std::span<const ControlSpec> table);
  // Registers a control a panel made itself (loaded array elements, a
  // dialog's hand-made controls).
  QWidget* addControl(QWidget* w, const QString& name, int index, QWidget* parent);
  // Unloads a loaded array element.
  void removeControl(const QString& name, int index);
  void addRects(std::span<const RectSpec> table);
  QTimer* addTimer(const QString& name, int intervalMs, bool singleShot = false);
  // A registered timer; checked like control names.
  QTimer* timer(const QString& name) const;
  bool isNotBuilt(const QString& name) const;
  // The controls still to come.
  std::span<const NotBuilt> notBuilt() const { return notBuilt_; }
  // Every registered control key ("Name", "Name(3)").
  QStringList controlKeys() const { return controls_.keys(); }
  // A registered control by key, unchecked (nullptr when none).
  QWidget* controlByKey(const QString& key) const { return controls_.value(key); }

  // ---- Handlers, dispatched by the control's objectName and index. The
  // form's own objectName names the window itself.
  // One handler per control and event (for an array, one for all its
  // elements): the first registered keeps it. A second is a programming
  // fault: it is reported (a test fails) and refused, and false returned.
  // Only the handler itself, while it runs, may hand its control and event
  // to another.
  bool on(Event e, const QString& name, Handler h);
  // A key sequence anywhere in the window: one handler per sequence, the
  // first registered keeps it; a second is refused and reported as a second
  // handler of a control is ("Shortcut|Ctrl+Shift+F12"), and false returned.
  bool onShortcut(const QKeySequence& keys, std::function<void()> h);
  // The window's own size changed (after its first show).
  void onResize(std::function<void()> h) { resize_ = std::move(h); }
  // The window became the program's active window: on its first show, and
  // on a return from another of the program's windows. A return from one
  // of its own message boxes or file dialogs is not one.
  void onActivation(std::function<void()> h) { activation_ = std::move(h); }
  // Runs f once the window is on screen: at once when it is, else once its
  // first frame is drawn and the loop has gone round once more (so that the
  // window shows, and answers, before anything f opens over it). The main
  // window runs its start-up before it shows.
  void whenShown(std::function<void()> f);
  // Forgets every handler: the panels go before the window's widgets do.
  void detachHandlers();

  // ---- Geometry
  Layout& layout() { return *layout_; }
  // Every rectangle the layout changed reaches its control.
  void applyLayout();
  // Makes sure the layout holds a rectangle for the control (its current
  // one when no table defined it); false when there is no such control.
  bool inLayout(const QString& key);
  // Takes the window's outer size into the layout (W, H).
  void measure();
  // Runs the window rules for the current size.
  void relayout();
  int get(const QString& name, Edge edge);
  void set(const QString& name, Edge edge, int twips);

  // ---- The window
  virtual void enableWindow(bool on);
  virtual void message(const QString& text, platform::MessageKind kind = platform::MessageKind::Information);
  // A window that exists once: made by make the first time, shown and
  // brought to the front each time it is asked for.
  template <class W, class Make>
  static W* showOnce(QPointer<W>& slot, Make make) {
    if (!slot) slot = make();
    raise(slot.data());
    return slot.data();
  }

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

  // Dispatches e for the control name (tests of the dispatcher; the form's
  // own input arrives here too). False when no handler is registered.
  bool dispatch(Event e, const QString& name, const Input& in);

 private:
  class Filter;
  static void raise(QWidget* w);
  void watch(QWidget* w, QWidget* target);
  bool filter(QObject* o, QEvent* e);

  QWidget& widget_;
  Services& services_;
  std::span<const NotBuilt> notBuilt_;
  std::unique_ptr<Layout> layout_;
  Filter* filter_;  // a child of the widget
  QHash<QString, QWidget*> controls_;
  QHash<QString, QTimer*> timers_;
  QHash<QString, Handler> handlers_;
  QStringList running_;  // the keys of the handlers running now
  QHash<QString, std::function<void()>> shortcuts_;  // by QKeySequence::toString()
  QSet<QString> shortcutKeys_;  // the sequences that have their key object
  std::function<void()> resize_, activation_;
  std::vector<std::function<void()>> whenShown_;
  void runWhenShown();
  bool applying_ = false;
  bool shown_ = false;
  bool active_ = false;
};

// A panel's part, made a QObject child of its panel (its constructor may
// have made it the window's): it goes with the panel, and has no other owner.
template <class Part>
Part* partOf(QObject* panel, Part* part) {
  part->setParent(panel);
  return part;
}

// What a lookup of an unknown name does: by default a warning on the log;
// tests make it a failure.
void setUnknownNameHandler(std::function<void(const QString& key)> handler);
void reportUnknownName(const QString& key);

// What a second handler for a control and event does (Form::on refuses it):
// by default a warning on the log; tests make it a failure. The key names
// the event and the control ("Click|Command1").
void setSecondHandlerHandler(std::function<void(const QString& key)> handler);
void reportSecondHandler(const QString& key);

}  // namespace shell
