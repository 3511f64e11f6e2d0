#include "shell/shell.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "platform/geometry.h"
#include "shell/menus.h"
#include "shell/skinpictures.h"

namespace shell {

namespace {

std::function<void(const QString&)>& unknownHandler() {
  static std::function<void(const QString&)> h;
  return h;
}

// Controls the code already names whose subsystem is not built yet, with
// that subsystem. The list shrinks as the subsystems land.
constexpr NotBuilt kNotBuilt[] = {
    {"Frame12", 4},      // hit highlighting
    {"Command49", 6},    // thumbnails: previous page
    {"Command50", 6},    // thumbnails: next page
    {"Text16", 6},       // source-link editor: the record code
    {"Command17", 6},    // the export tool's button
    {"Image7", 6},       // thumbnails
    // Dialogs of the system menu (the menu entry of each stays unregistered
    // until its dialog is built).
    {"frm_sysset", 8},     // entry 0
    {"frm_picupdate", 8},  // entry 1
    {"frm_updatei", 8},    // entry 2
    {"frm_loginset", 8},   // entry 3
    {"frm_userset", 8},    // entry 5
};

// The link tools' two buttons, the source folder button, the export tool's
// button and the note-button check box of the notes panel. (The source-link
// editor joins them when it is built.)
constexpr const char* kMaintenance[] = {"Command56", "Command57", "Command16", "Command17", "option7"};

}  // namespace

QString controlKey(const QString& name, int index) {
  return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

void setUnknownNameHandler(std::function<void(const QString&)> handler) { unknownHandler() = std::move(handler); }

void reportUnknownName(const QString& key) {
  if (unknownHandler()) unknownHandler()(key);
  else qWarning("no control or timer named %s", qUtf8Printable(key));
}

std::span<const NotBuilt> notBuilt() { return kNotBuilt; }

std::span<const char* const> maintenanceControls() { return kMaintenance; }

bool isNotBuilt(const QString& name) {
  return std::any_of(std::begin(kNotBuilt), std::end(kNotBuilt),
                     [&](const NotBuilt& n) { return name == QLatin1String(n.name); });
}

void Shell::show(const QString& name, int index) const { setVisible(name, true, index); }
void Shell::hide(const QString& name, int index) const { setVisible(name, false, index); }

void Shell::setVisible(const QString& name, bool on, int index) const {
  if (QWidget* w = control(name, index)) w->setVisible(on);
}

void Shell::enable(const QString& name, bool on, int index) const {
  if (QWidget* w = control(name, index)) w->setEnabled(on);
}

bool Shell::isVisible(const QString& name, int index) const {
  const QWidget* w = control(name, index);
  return w && !w->isHidden();
}

void Shell::setChecked(const QString& name, bool on, int index) const {
  auto* b = qobject_cast<QAbstractButton*>(control(name, index));
  if (!b) return;
  const bool exclusive = b->autoExclusive();
  b->setAutoExclusive(false);
  b->setChecked(on);
  b->setAutoExclusive(exclusive);
}

void Shell::setText(const QString& name, const QString& text, int index) const {
  QWidget* w = control(name, index);
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
  // A multi-line box shows stored CR LF line ends as its line breaks.
  else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

QString Shell::text(const QString& name, int index) const {
  const QWidget* w = control(name, index);
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
  if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
  return {};
}

namespace {
const QObject* tagged(const Shell& s, const QString& name, int index) {
  if (name.startsWith(QLatin1String("Timer"))) return s.timer(name);
  return s.control(name, index);
}
}  // namespace

QString Shell::tag(const QString& name, int index) const {
  const QObject* o = tagged(*this, name, index);
  return o ? o->property("Tag").toString() : QString();
}

void Shell::setTag(const QString& name, const QString& value, int index) const {
  if (auto* o = const_cast<QObject*>(tagged(*this, name, index))) o->setProperty("Tag", value);
}

void Shell::stopTimer(const QString& name) const {
  if (QTimer* t = timer(name)) t->stop();
}

int Shell::get(const QString& name, Edge edge) {
  if (!inLayout(name)) {
    if (!isNotBuilt(name)) reportUnknownName(name);
    return 0;
  }
  const TwipRect r = layout().r(name);
  switch (edge) {
    case Edge::Left: return r.left;
    case Edge::Top: return r.top;
    case Edge::Width: return r.width;
    case Edge::Height: return r.height;
  }
  return 0;
}

void Shell::set(const QString& name, Edge edge, int twips) {
  if (!inLayout(name)) {
    if (!isNotBuilt(name)) reportUnknownName(name);
    return;
  }
  Layout& l = layout();
  switch (edge) {
    case Edge::Left: l.setLeft(name, twips); break;
    case Edge::Top: l.setTop(name, twips); break;
    case Edge::Width: l.setWidth(name, std::max(0, twips)); break;
    case Edge::Height: l.setHeight(name, std::max(0, twips)); break;
  }
  applyLayout();
}

void Shell::hideMenuPanels() const {
  hide(QStringLiteral("Image24"));
  for (const MenuPanelPlace& p : menuPanels()) hide(QString::fromLatin1(p.control));
}

void Shell::closeMenus() {
  state().menuopen = QStringLiteral("0");
  hideMenuPanels();
}

QPixmap Shell::skinPicture(int number) { return cachedSkinPixmap(state(), globals(), number); }

void Shell::setLabel5(const QString& caption) {
  state().label5 = caption;
  setText(QStringLiteral("Label5"), caption);
}

}  // namespace shell
