/*
 * Implements the Shell on a plain QWidget. Panels register controls into a map keyed "Name" or
 * "Name(index)", define twip rectangles in the Layout, and register handlers keyed by event and
 * name. The window filters the events of every registered control, and of a scroll view's viewport
 * or an editable combo's line edit. It turns raw mouse and key events, button clicks, combo
 * choices and tree node clicks into dispatch calls. Geometry changes go through the Layout and
 * reach the widgets only in applyLayout.
 */
#include "shell/window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>

#include "platform/geometry.h"
#include "platform/pageview.h"
#include "platform/picturebutton.h"

namespace shell {

namespace {

// Dynamic property holding an array element's index; indexes() and eventFilter read it back, and a
// widget without it counts as a single control (-1).
const char* kIndex = "index";
// On a widget that stands for a registered control (a view's viewport, an
// editable combo's line edit): the control.
const char* kTarget = "shellTarget";

// A frame with a caption: a thin border whose top line is broken by the
// caption at the top left.
class CaptionFrame : public QFrame {
 public:
  explicit CaptionFrame(const QString& caption) : caption_(caption) {}

 protected:
  // Paints the border over the base frame. The top line runs at half the font height and breaks
  // for a caption box that starts 8 pixels in and is 6 pixels wider than the text. With a 16-pixel
  // font and a 40-pixel caption, the gap spans x 8 to 53 at y 8.
  void paintEvent(QPaintEvent* e) override {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QFontMetrics fm = fontMetrics();
    const int mid = fm.height() / 2;
    p.setPen(palette().color(QPalette::Mid));
    const QRect text(8, 0, fm.horizontalAdvance(caption_) + 6, fm.height());
    const int right = width() - 2, bottom = height() - 2;
    p.drawLine(1, mid, text.left(), mid);
    p.drawLine(text.right(), mid, right, mid);
    p.drawLine(right, mid, right, bottom);
    p.drawLine(right, bottom, 1, bottom);
    p.drawLine(1, bottom, 1, mid);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(text, Qt::AlignCenter, caption_);
  }

 private:
  QString caption_;
};

// Handlers are keyed by event and objectName only, so every element of a control array shares one
// handler and learns its element from Input::index; Click on Command5 is "0|Command5".
QString handlerKey(Event e, const QString& name) { return QString::number(int(e)) + '|' + name; }

// Builds the bare widget for a table row. A kind outside the enum gives a plain QWidget.
QWidget* make(Kind kind, const QString& text) {
  switch (kind) {
    case Kind::Pic: {
      auto* l = new QLabel;
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return l;
    }
    case Kind::Frame: {
      QFrame* f = text.isEmpty() ? new QFrame : new CaptionFrame(text);
      f->setProperty("caption", text);
      return f;
    }
    case Kind::Text: return new QLabel(text);
    case Kind::Button: return new platform::PictureButton(text);
    case Kind::Tree: {
      auto* t = new QTreeWidget;
      t->setHeaderHidden(true);
      t->setColumnCount(1);
      return t;
    }
    case Kind::List: return new QListWidget;
    case Kind::Scroll: return new QScrollBar(Qt::Horizontal);
    case Kind::Combo: {
      auto* cb = new QComboBox;
      // Being editable gives the combo a line edit, which addControl watches too.
      cb->setEditable(true);
      return cb;
    }
    case Kind::Check: return new QCheckBox(text);
    case Kind::Radio: return new QRadioButton(text);
    case Kind::Edit: return new QLineEdit(text);
    case Kind::Web: return new platform::PageView;
    case Kind::Line: {
      auto* f = new QFrame;
      f->setFrameShape(QFrame::HLine);
      return f;
    }
  }
  return new QWidget;
}

}  // namespace

Window::Window(store::Globals& g, QWidget* parent) : QWidget(parent), g_(g) {
  setObjectName(QStringLiteral("frmmain"));
  setWindowTitle(platform::programTitle);
  setMouseTracking(true);
  // These let the Layout read and switch a control's visibility by key; a key with no control
  // reads as hidden, and setting it does nothing.
  layout_.isVisible = [this](const QString& key) {
    QWidget* w = controls_.value(key);
    return w && !w->isHidden();
  };
  layout_.setVisible = [this](const QString& key, bool v) {
    if (QWidget* w = controls_.value(key)) w->setVisible(v);
  };
}

// Clears every callback and service pointer first; the controls are children of the window and go
// with it.
Window::~Window() { detachPanels(); }

void Window::detachPanels() {
  handlers_.clear();
  menuEntries_.clear();
  toolbarItems_.clear();
  hoverParts_.clear();
  shortcuts_.clear();
  sections_ = nullptr;
  records_ = nullptr;
  links_ = nullptr;
}

QWidget* Window::control(const QString& name, int index) const {
  const QString key = controlKey(name, index);
  if (QWidget* w = controls_.value(key)) return w;
  if (isNotBuilt(name)) return nullptr;
  // An array element that is not loaded is no error; an unknown name is.
  if (index >= 0 && !indexes(name).isEmpty()) return nullptr;
  reportUnknownName(key);
  return nullptr;
}

// Matches by the prefix "name(", so Label2 never picks up Label20(1). The numbers come from each
// widget's index property and are sorted, since the hash keeps no order.
QList<int> Window::indexes(const QString& name) const {
  QList<int> out;
  const QString prefix = name + '(';
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
    if (it.key().startsWith(prefix)) out << it.value()->property(kIndex).toInt();
  std::sort(out.begin(), out.end());
  return out;
}

// The watched widget reports moves with no button held. A helper widget such as a viewport carries
// kTarget, so its events dispatch under the control's name.
void Window::watch(QWidget* w, QWidget* target) {
  w->setMouseTracking(true);
  w->installEventFilter(this);
  if (w != target) w->setProperty(kTarget, QVariant::fromValue(static_cast<QObject*>(target)));
}

// The key must be new, which debug builds assert. The widget gets a layout rectangle only if a
// panel defined one first; otherwise it keeps its own geometry until inLayout reads it.
QWidget* Window::addControl(QWidget* w, const QString& name, int index, QWidget* parent) {
  const QString key = controlKey(name, index);
  Q_ASSERT(!controls_.contains(key));
  w->setParent(parent ? parent : this);
  w->setObjectName(name);
  if (index >= 0) w->setProperty(kIndex, index);
  controls_.insert(key, w);
  if (layout_.has(key)) {
    const TwipRect r = layout_.r(key);
    w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  // A move or click on a control is the control's own: it does not go on to
  // the controls below it, nor to the window.
  w->setAttribute(Qt::WA_NoMousePropagation);
  watch(w, w);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) watch(area->viewport(), w);
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) watch(combo->lineEdit(), w);
  if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    // The node key is kept in the item's first user role.
    connect(tree, &QTreeWidget::itemClicked, this, [this, name, index](QTreeWidgetItem* item) {
      Input in;
      in.index = index;
      in.button = Qt::LeftButton;
      in.text = item ? item->data(0, Qt::UserRole).toString() : QString();
      dispatch(Event::NodeClick, name, in);
    });
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A combo box's click is the choice of an entry from its list.
    connect(combo, &QComboBox::activated, this, [this, name, index] {
      Input in;
      in.index = index;
      in.button = Qt::LeftButton;
      dispatch(Event::Click, name, in);
    });
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    connect(button, &QAbstractButton::clicked, this, [this, name, index] {
      Input in;
      in.index = index;
      in.button = Qt::LeftButton;
      dispatch(Event::Click, name, in);
    });
  }
  return w;
}

void Window::addControls(std::span<const ControlSpec> table) {
  for (const ControlSpec& c : table) {
    const QString parentName = QString::fromLatin1(c.parent);
    // The parent is looked up by its key, so a table must list it before its children unless it is
    // already registered.
    QWidget* parent = parentName.isEmpty() ? this : controls_.value(parentName);
    Q_ASSERT_X(parent, "addControls", c.parent);
    QWidget* w = make(c.kind, QString::fromUtf8(c.text));
    addControl(w, QString::fromLatin1(c.name), c.index, parent);
    // setParent in addControl leaves the widget hidden, so the row's visibility is applied
    // afterwards.
    w->setVisible(c.visible);
  }
}

// The key leaves the map at once, so lookups and indexes stop seeing the element. The widget is
// hidden and deleted only after the current event, which lets a handler unload its own control.
void Window::removeControl(const QString& name, int index) {
  QWidget* w = controls_.take(controlKey(name, index));
  if (!w) return;
  w->hide();
  w->deleteLater();
}

void Window::addRects(std::span<const RectSpec> table) {
  for (const RectSpec& r : table) layout_.define(QString::fromLatin1(r.name), r.rect);
}

// The timer belongs to the window and is not started here; a second timer with the same name
// replaces the first in the map.
QTimer* Window::addTimer(const QString& name, int intervalMs, bool singleShot) {
  auto* t = new QTimer(this);
  t->setObjectName(name);
  t->setInterval(intervalMs);
  t->setSingleShot(singleShot);
  timers_.insert(name, t);
  return t;
}

QTimer* Window::timer(const QString& name) const {
  if (QTimer* t = timers_.value(name)) return t;
  if (!isNotBuilt(name)) reportUnknownName(name);
  return nullptr;
}

void Window::on(Event e, const QString& name, Handler h) { handlers_.insert(handlerKey(e, name), std::move(h)); }

void Window::onMenuEntry(int n, std::function<void()> h) { menuEntries_.insert(n, std::move(h)); }
void Window::onToolbarItem(int n, std::function<void()> h) { toolbarItems_.insert(n, std::move(h)); }

// For an unregistered n, value() gives an empty function, so nothing runs and the caller gets
// false.
bool Window::menuEntry(int n) {
  const auto h = menuEntries_.value(n);
  if (!h) return false;
  h();
  return true;
}

bool Window::toolbarItem(int n) {
  const auto h = toolbarItems_.value(n);
  if (!h) return false;
  h();
  return true;
}

void Window::onHoverReset(std::function<void()> h) { hoverParts_.push_back(std::move(h)); }

// Keeps one QShortcut per key text. Later calls only replace the handler, which the slot looks up
// at each activation.
void Window::onShortcut(const QKeySequence& keys, std::function<void()> h) {
  const QString key = keys.toString();
  if (!shortcuts_.contains(key)) {
    auto* sc = new QShortcut(keys, this);
    sc->setContext(Qt::WindowShortcut);
    connect(sc, &QShortcut::activated, this, [this, key] {
      // A copy: the handler may replace itself.
      const auto h = shortcuts_.value(key);
      if (h) h();
    });
  }
  shortcuts_.insert(key, std::move(h));
}

void Window::hoverReset() {
  for (const auto& part : hoverParts_) part();
}

// Returns false when no handler, or an empty one, is registered for the event and name.
bool Window::dispatch(Event e, const QString& name, const Input& in) {
  const auto it = handlers_.constFind(handlerKey(e, name));
  if (it == handlers_.cend() || !*it) return false;
  // A copy: the handler may replace itself or unload its control.
  const Handler h = *it;
  h(in);
  return true;
}

// Always returns false, so each event still reaches its widget after dispatch. The event is
// credited to the kTarget control when one is set, else to the watched widget itself.
bool Window::eventFilter(QObject* o, QEvent* e) {
  Event kind;
  switch (e->type()) {
    case QEvent::MouseMove: kind = Event::MouseMove; break;
    case QEvent::MouseButtonPress: kind = Event::MouseDown; break;
    case QEvent::MouseButtonRelease: kind = Event::MouseUp; break;
    case QEvent::MouseButtonDblClick: kind = Event::DblClick; break;
    case QEvent::KeyPress: kind = Event::Key; break;
    default: return false;
  }
  QObject* target = o->property(kTarget).value<QObject*>();
  auto* w = qobject_cast<QWidget*>(target ? target : o);
  if (!w) return false;
  // A scroll area's mouse input arrives at its viewport; what the viewport
  // leaves reaches the area again and is not dispatched twice.
  if (!target && kind != Event::Key && qobject_cast<QAbstractScrollArea*>(w)) return false;
  const QString name = w->objectName();
  Input in;
  const QVariant idx = w->property(kIndex);
  in.index = idx.isValid() ? idx.toInt() : -1;
  if (kind == Event::Key) {
    auto* k = static_cast<QKeyEvent*>(e);
    in.key = k->key();
    in.text = k->text();
    in.modifiers = k->modifiers();
    // The key goes on to the control after its handler (typing into a box
    // whose keys are watched still types).
    dispatch(kind, name, in);
    return false;
  }
  auto* m = static_cast<QMouseEvent*>(e);
  in.button = m->button();
  in.modifiers = m->modifiers();
  // Mapping from the global point gives coordinates in the registered control, even when a
  // viewport or line edit received the event.
  in.pos = w->mapFromGlobal(m->globalPosition().toPoint());
  dispatch(kind, name, in);
  // A release over the control it was pressed on is its click (buttons and
  // combo boxes report theirs themselves).
  if (kind == Event::MouseUp && m->button() == Qt::LeftButton && !qobject_cast<QAbstractButton*>(w) &&
      !qobject_cast<QComboBox*>(w) && w->rect().contains(in.pos))
    dispatch(Event::Click, name, in);
  return false;
}

// Only moves over the window's own surface arrive here, since controls stop propagation; they
// dispatch under "frmmain".
void Window::mouseMoveEvent(QMouseEvent* e) {
  Input in;
  in.pos = e->position().toPoint();
  in.modifiers = e->modifiers();
  dispatch(Event::MouseMove, objectName(), in);
  QWidget::mouseMoveEvent(e);
}

void Window::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // Resizes before formstarted is "ok" leave the layout alone.
  if (st_.formstarted == QLatin1String("ok")) relayout();
}

// ---- layout ----

bool Window::inLayout(const QString& key) {
  // A control no panel gave a rectangle gets its current geometry, converted to twips, so later
  // get and set start from where it stands now.
  if (layout_.has(key)) return true;
  QWidget* w = controls_.value(key);
  if (!w) return false;
  const QRect g = w->geometry();
  layout_.r(key) =
      TwipRect{platform::twips(g.x()), platform::twips(g.y()), platform::twips(g.width()), platform::twips(g.height())};
  return true;
}

void Window::applyLayout() {
  // A nested call while the loop runs returns at once; the outer pass applies the keys it took.
  if (applying_) return;
  applying_ = true;
  for (const QString& key : layout_.takeChanged()) {
    QWidget* w = controls_.value(key);
    if (!w) continue;
    const TwipRect r = layout_.r(key);
    w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  applying_ = false;
}

void Window::measure() {
  // Uses the frame geometry, so W and H include the window's border and title bar.
  layout_.W = platform::twips(frameGeometry().width());
  layout_.H = platform::twips(frameGeometry().height());
}

void Window::relayout() {
  const QSize outer = frameGeometry().size();
  // A maximized, minimized or full-screen window is not sizable, so a size the rules ask for is
  // not applied then.
  layout_.windowSizable = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  layout_.windowResizeRequested = false;
  layout_.W = platform::twips(outer.width());
  layout_.H = platform::twips(outer.height());
  layout_.windowRules();
  if (layout_.windowResizeRequested && layout_.windowSizable) {
    // The rules work on the outer size but resize takes the inner one, so the frame's share is
    // subtracted. With outer 1000×800 and inner 984×761, the frame is 16×39, and a rule asking for
    // 1200 pixels wide resizes to 1184.
    const QSize frame = outer - size();
    resize(platform::px(layout_.W) - frame.width(), platform::px(layout_.H) - frame.height());
  }
  applyLayout();
}

// ---- services ----

void Window::navigate(const QString& path) {
  // Does nothing when WebBrowser1 is not registered or is not a PageView.
  if (auto* page = ctl<platform::PageView>(QStringLiteral("WebBrowser1"))) page->navigate(path);
}

void Window::enableWindow(bool on) { setEnabled(on); }

void Window::message(const QString& text, platform::MessageKind kind) { platform::showMessage(this, text, kind); }

}  // namespace shell
