#include "shell/form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>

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
#include <QWindow>
#include <algorithm>
#include <QTreeWidget>

#include "platform/geometry.h"
#include "platform/pageview.h"
#include "platform/picturebutton.h"

namespace shell {

namespace {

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

QString handlerKey(Event e, const QString& name) { return QString::number(int(e)) + '|' + name; }

QString eventName(Event e) {
  switch (e) {
    case Event::Click: return QStringLiteral("Click");
    case Event::DblClick: return QStringLiteral("DblClick");
    case Event::MouseMove: return QStringLiteral("MouseMove");
    case Event::MouseDown: return QStringLiteral("MouseDown");
    case Event::MouseUp: return QStringLiteral("MouseUp");
    case Event::Key: return QStringLiteral("Key");
    case Event::NodeClick: return QStringLiteral("NodeClick");
  }
  return QString::number(int(e));
}

QWidget* make(Kind kind, const QString& text) {
  switch (kind) {
    case Kind::Pic: {
      auto* l = new QLabel;
      l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      l->setTextFormat(Qt::PlainText);
      return l;
    }
    case Kind::Frame: {
      QFrame* f = text.isEmpty() ? new QFrame : new CaptionFrame(text);
      f->setProperty("caption", text);
      return f;
    }
    case Kind::Text: {
      // Labels show text from data: never read as markup.
      auto* l = new QLabel(text);
      l->setTextFormat(Qt::PlainText);
      return l;
    }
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


// The program's windows in the order they were activated: which window the
// program came from when one of its windows becomes active. (Qt sends a
// window's activation event before it reports the focus window's change,
// so the record is taken at the activation event itself, by an application
// filter, which sees the event before the window's own filters do.)
class ActivationTracker : public QObject {
 public:
  static ActivationTracker& instance() {
    static ActivationTracker* t = new ActivationTracker;
    return *t;
  }
  // The window active before the current one, with the windows it belongs
  // to (its parents' windows), as seen when it was activated.
  const std::vector<QPointer<QWidget>>& previous() const { return previous_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() != QEvent::WindowActivate) return false;
    auto* top = qobject_cast<QWidget*>(o);
    if (!top || !top->isWindow()) return false;
    previous_ = current_;
    current_.clear();
    for (QWidget* p = top; p; p = p->parentWidget() ? p->parentWidget()->window() : nullptr) current_.push_back(p);
    return false;
  }

 private:
  ActivationTracker() { qApp->installEventFilter(this); }
  std::vector<QPointer<QWidget>> current_, previous_;
};

}  // namespace

class Form::Filter : public QObject {
 public:
  Filter(Form& f, QWidget* parent) : QObject(parent), f_(f) {}
  bool eventFilter(QObject* o, QEvent* e) override { return f_.filter(o, e); }

 private:
  Form& f_;
};

Form::Form(QWidget& widget, Services& services, std::span<const NotBuilt> notBuilt, std::unique_ptr<Layout> layout)
    : widget_(widget),
      services_(services),
      notBuilt_(notBuilt),
      layout_(layout ? std::move(layout) : std::make_unique<Layout>()),
      filter_(new Filter(*this, &widget)) {
  widget_.setMouseTracking(true);
  widget_.installEventFilter(filter_);
  layout_->isVisible = [this](const QString& key) {
    QWidget* w = controls_.value(key);
    return w && !w->isHidden();
  };
  layout_->setVisible = [this](const QString& key, bool v) {
    if (QWidget* w = controls_.value(key)) w->setVisible(v);
  };
  if (qGuiApp) ActivationTracker::instance();
}

Form::~Form() { detachHandlers(); }

void Form::detachHandlers() {
  handlers_.clear();
  shortcuts_.clear();
  resize_ = nullptr;
  activation_ = nullptr;
  whenShown_.clear();
}

void Form::whenShown(std::function<void()> f) {
  if (widget_.isVisible()) {
    f();
    return;
  }
  whenShown_.push_back(std::move(f));
}

void Form::runWhenShown() {
  if (QWindow* h = widget_.windowHandle()) h->removeEventFilter(filter_);
  const auto waiting = std::move(whenShown_);
  whenShown_.clear();
  for (const auto& f : waiting) f();
}

bool Form::isNotBuilt(const QString& name) const {
  return std::any_of(notBuilt_.begin(), notBuilt_.end(),
                     [&](const NotBuilt& n) { return name == QLatin1String(n.name); });
}

QWidget* Form::control(const QString& name, int index) const {
  const QString key = controlKey(name, index);
  if (QWidget* w = controls_.value(key)) return w;
  if (isNotBuilt(name)) return nullptr;
  // An array element that is not loaded is no error; an unknown name is.
  if (index >= 0 && !indexes(name).isEmpty()) return nullptr;
  reportUnknownName(key);
  return nullptr;
}

QList<int> Form::indexes(const QString& name) const {
  QList<int> out;
  const QString prefix = name + '(';
  for (auto it = controls_.cbegin(); it != controls_.cend(); ++it)
    if (it.key().startsWith(prefix)) out << it.value()->property(kIndex).toInt();
  std::sort(out.begin(), out.end());
  return out;
}

void Form::watch(QWidget* w, QWidget* target) {
  w->setMouseTracking(true);
  w->installEventFilter(filter_);
  if (w != target) w->setProperty(kTarget, QVariant::fromValue(static_cast<QObject*>(target)));
}

QWidget* Form::addControl(QWidget* w, const QString& name, int index, QWidget* parent) {
  const QString key = controlKey(name, index);
  Q_ASSERT(!controls_.contains(key));
  if (w->parentWidget() != (parent ? parent : &widget_)) w->setParent(parent ? parent : &widget_);
  w->setObjectName(name);
  if (index >= 0) w->setProperty(kIndex, index);
  controls_.insert(key, w);
  if (layout_->has(key)) {
    const TwipRect r = layout_->r(key);
    w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  // A move or click on a control is the control's own: it does not go on to
  // the controls below it, nor to the window.
  w->setAttribute(Qt::WA_NoMousePropagation);
  watch(w, w);
  if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) watch(area->viewport(), w);
  if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit()) watch(combo->lineEdit(), w);
  // What the controls' own click signals report: a left click on the element.
  const auto leftClick = [index] {
    Input in;
    in.index = index;
    in.button = Qt::LeftButton;
    return in;
  };
  if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    QObject::connect(tree, &QTreeWidget::itemClicked, filter_, [this, name, leftClick](QTreeWidgetItem* item) {
      Input in = leftClick();
      in.text = item ? item->data(0, kNodeKeyRole).toString() : QString();
      dispatch(Event::NodeClick, name, in);
    });
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // A combo box's click is the choice of an entry from its list.
    QObject::connect(combo, &QComboBox::activated, filter_, [this, name, leftClick] { dispatch(Event::Click, name, leftClick()); });
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    QObject::connect(button, &QAbstractButton::clicked, filter_, [this, name, leftClick] { dispatch(Event::Click, name, leftClick()); });
  }
  return w;
}

void Form::addControls(std::span<const ControlSpec> table) {
  for (const ControlSpec& c : table) {
    const QString parentName = QString::fromLatin1(c.parent);
    QWidget* parent = parentName.isEmpty() ? &widget_ : controls_.value(parentName);
    Q_ASSERT_X(parent, "addControls", c.parent);
    QWidget* w = make(c.kind, QString::fromUtf8(c.text));
    addControl(w, QString::fromLatin1(c.name), c.index, parent);
    w->setVisible(c.visible);
  }
}

void Form::removeControl(const QString& name, int index) {
  QWidget* w = controls_.take(controlKey(name, index));
  if (!w) return;
  w->hide();
  w->deleteLater();
}

void Form::addRects(std::span<const RectSpec> table) {
  for (const RectSpec& r : table) layout_->define(QString::fromLatin1(r.name), r.rect);
}

QTimer* Form::addTimer(const QString& name, int intervalMs, bool singleShot) {
  auto* t = new QTimer(&widget_);
  t->setObjectName(name);
  t->setInterval(intervalMs);
  t->setSingleShot(singleShot);
  timers_.insert(name, t);
  return t;
}

QTimer* Form::timer(const QString& name) const {
  if (QTimer* t = timers_.value(name)) return t;
  if (!isNotBuilt(name)) reportUnknownName(name);
  return nullptr;
}

bool Form::on(Event e, const QString& name, Handler h) {
  const QString key = handlerKey(e, name);
  // A handler may hand its own control and event to another while it runs
  // (the one handler changes); any other second handler is refused.
  if (handlers_.contains(key) && !running_.contains(key)) {
    reportSecondHandler(eventName(e) + '|' + name);
    return false;
  }
  handlers_.insert(key, std::move(h));
  return true;
}

bool Form::onShortcut(const QKeySequence& keys, std::function<void()> h) {
  const QString key = keys.toString();
  if (shortcuts_.contains(key)) {
    reportSecondHandler(QStringLiteral("Shortcut|") + key);
    return false;
  }
  // One key object per sequence, kept after the handlers were forgotten:
  // two for one sequence would make it ambiguous, and neither would fire.
  if (!shortcutKeys_.contains(key)) {
    shortcutKeys_.insert(key);
    auto* sc = new QShortcut(keys, &widget_);
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, filter_, [this, key] {
      // A copy: the handler may end the form's handlers while it runs.
      const auto h = shortcuts_.value(key);
      if (h) h();
    });
  }
  shortcuts_.insert(key, std::move(h));
  return true;
}

bool Form::dispatch(Event e, const QString& name, const Input& in) {
  const auto it = handlers_.constFind(handlerKey(e, name));
  if (it == handlers_.cend() || !*it) return false;
  // A copy: the handler may replace itself, unload its control or forget
  // the handlers.
  const Handler h = *it;
  const QString key = it.key();
  running_.append(key);
  const QPointer<QWidget> alive(&widget_);
  h(in);
  if (alive) running_.removeOne(key);
  return true;
}

bool Form::filter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::Expose && o == widget_.windowHandle() && widget_.windowHandle()->isExposed()) {
    o->removeEventFilter(filter_);
    // The frame is drawn as this event is delivered, after the filters; the
    // loop's next pass answers what waited meanwhile.
    QTimer::singleShot(0, &widget_, [this] { QTimer::singleShot(0, &widget_, [this] { runWhenShown(); }); });
    return false;
  }
  if (o == &widget_) {
    switch (e->type()) {
      case QEvent::Resize:
        if (resize_) resize_();
        return false;
      case QEvent::Show:
        shown_ = true;
        if (!whenShown_.empty()) {
          // Its first expose draws the first frame; a window never exposed
          // (minimised at once) runs them after a second.
          if (QWindow* h = widget_.windowHandle()) h->installEventFilter(filter_);
          QTimer::singleShot(1000, &widget_, [this] { runWhenShown(); });
        }
        return false;
      case QEvent::WindowActivate: {
        const bool first = !active_;
        active_ = true;
        if (!activation_) return false;
        bool fromOther = false;
        if (!first) {
          // From another of the program's windows: not the window itself,
          // nor one that belongs to it (its message boxes and dialogs).
          const auto& prev = ActivationTracker::instance().previous();
          fromOther = !prev.empty() && prev.front() &&
                      std::none_of(prev.begin(), prev.end(), [this](const QPointer<QWidget>& p) { return p == &widget_; });
        }
        if (first || fromOther) {
          const auto h = activation_;
          h();
        }
        return false;
      }
      case QEvent::MouseMove: {
        // A move on the window itself (its background): moves on its
        // controls stay theirs.
        auto* m = static_cast<QMouseEvent*>(e);
        Input in;
        in.pos = m->position().toPoint();
        in.modifiers = m->modifiers();
        dispatch(Event::MouseMove, widget_.objectName(), in);
        return false;
      }
      default: return false;
    }
  }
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
  // A greyed control takes no press, release, click or double-click (the
  // press still reaches it: its event filter sees it before it is refused).
  if (kind != Event::MouseMove && !w->isEnabled()) return false;
  auto* m = static_cast<QMouseEvent*>(e);
  in.button = m->button();
  in.modifiers = m->modifiers();
  in.pos = w->mapFromGlobal(m->globalPosition().toPoint());
  dispatch(kind, name, in);
  // A release over the control it was pressed on is its click (buttons and
  // combo boxes report theirs themselves).
  if (kind == Event::MouseUp && m->button() == Qt::LeftButton && !qobject_cast<QAbstractButton*>(w) &&
      !qobject_cast<QComboBox*>(w) && w->rect().contains(in.pos))
    dispatch(Event::Click, name, in);
  return false;
}

// ---- layout ----

bool Form::inLayout(const QString& key) {
  if (layout_->has(key)) return true;
  QWidget* w = controls_.value(key);
  if (!w) return false;
  const QRect g = w->geometry();
  layout_->r(key) =
      TwipRect{platform::twips(g.x()), platform::twips(g.y()), platform::twips(g.width()), platform::twips(g.height())};
  return true;
}

void Form::applyLayout() {
  if (applying_) return;
  applying_ = true;
  for (const QString& key : layout_->takeChanged()) {
    QWidget* w = controls_.value(key);
    if (!w) continue;
    const TwipRect r = layout_->r(key);
    w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  applying_ = false;
}

void Form::measure() {
  layout_->W = platform::twips(widget_.width()) + layout_->frameWidth;
  layout_->H = platform::twips(widget_.height()) + layout_->frameHeight;
}

void Form::relayout() {
  layout_->windowSizable =
      !(widget_.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  layout_->windowResizeRequested = false;
  measure();
  layout_->windowRules();
  if (layout_->windowResizeRequested && layout_->windowSizable)
    widget_.resize(platform::px(layout_->W - layout_->frameWidth), platform::px(layout_->H - layout_->frameHeight));
  applyLayout();
}

int Form::get(const QString& name, Edge edge) {
  if (!inLayout(name)) {
    if (!isNotBuilt(name)) reportUnknownName(name);
    return 0;
  }
  const TwipRect r = layout_->r(name);
  switch (edge) {
    case Edge::Left: return r.left;
    case Edge::Top: return r.top;
    case Edge::Width: return r.width;
    case Edge::Height: return r.height;
  }
  return 0;
}

void Form::set(const QString& name, Edge edge, int twips) {
  if (!inLayout(name)) {
    if (!isNotBuilt(name)) reportUnknownName(name);
    return;
  }
  Layout& l = *layout_;
  switch (edge) {
    case Edge::Left: l.setLeft(name, twips); break;
    case Edge::Top: l.setTop(name, twips); break;
    case Edge::Width: l.setWidth(name, std::max(0, twips)); break;
    case Edge::Height: l.setHeight(name, std::max(0, twips)); break;
  }
  applyLayout();
}

// ---- the window ----

void Form::enableWindow(bool on) { widget_.setEnabled(on); }

void Form::message(const QString& text, platform::MessageKind kind) { platform::showMessage(&widget_, text, kind); }

void Form::raise(QWidget* w) {
  if (!w) return;
  w->show();
  w->raise();
  w->activateWindow();
}

// ---- helpers ----

void Form::show(const QString& name, int index) const { setVisible(name, true, index); }
void Form::hide(const QString& name, int index) const { setVisible(name, false, index); }

void Form::setVisible(const QString& name, bool on, int index) const {
  if (QWidget* w = control(name, index)) w->setVisible(on);
}

void Form::enable(const QString& name, bool on, int index) const {
  if (QWidget* w = control(name, index)) w->setEnabled(on);
}

bool Form::isVisible(const QString& name, int index) const {
  const QWidget* w = control(name, index);
  return w && !w->isHidden();
}

void Form::setChecked(const QString& name, bool on, int index) const {
  auto* b = qobject_cast<QAbstractButton*>(control(name, index));
  if (!b) return;
  const bool exclusive = b->autoExclusive();
  b->setAutoExclusive(false);
  b->setChecked(on);
  b->setAutoExclusive(exclusive);
}

void Form::setText(const QString& name, const QString& text, int index) const {
  QWidget* w = control(name, index);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) {
    // Text from data is plain text, in a label added by its panel too.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
  }
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  // A multi-line box shows stored CR LF line ends as its line breaks.
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString Form::text(const QString& name, int index) const {
  const QWidget* w = control(name, index);
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  return {};
}

namespace {
const QObject* tagged(const Form& f, const QString& name, int index) {
  if (name.startsWith(QLatin1String("Timer"))) return f.timer(name);
  return f.control(name, index);
}

std::function<void(const QString&)>& unknownHandler() {
  static std::function<void(const QString&)> h;
  return h;
}

std::function<void(const QString&)>& missingHandler() {
  static std::function<void(const QString&)> h;
  return h;
}

std::function<void(const QString&)>& secondHandler() {
  static std::function<void(const QString&)> h;
  return h;
}
}  // namespace

QString Form::tag(const QString& name, int index) const {
  const QObject* o = tagged(*this, name, index);
  return o ? o->property("Tag").toString() : QString();
}

void Form::setTag(const QString& name, const QString& value, int index) const {
  if (auto* o = const_cast<QObject*>(tagged(*this, name, index))) o->setProperty("Tag", value);
}

void Form::stopTimer(const QString& name) const {
  if (QTimer* t = timer(name)) t->stop();
}

QString controlKey(const QString& name, int index) {
  return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

void setUnknownNameHandler(std::function<void(const QString&)> handler) { unknownHandler() = std::move(handler); }

void reportUnknownName(const QString& key) {
  if (unknownHandler()) unknownHandler()(key);
  else qWarning("no control or timer named %s", qUtf8Printable(key));
}

void setSecondHandlerHandler(std::function<void(const QString&)> handler) { secondHandler() = std::move(handler); }

void reportSecondHandler(const QString& key) {
  if (secondHandler()) secondHandler()(key);
  else qWarning("a second handler for %s refused: the first one stays", qUtf8Printable(key));
}

void setMissingServiceHandler(std::function<void(const QString&)> handler) { missingHandler() = std::move(handler); }

void reportMissingService(const QString& name) {
  if (missingHandler()) missingHandler()(name);
  else qWarning("no service %s", qUtf8Printable(name));
}

}  // namespace shell
