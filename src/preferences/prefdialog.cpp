/*
 * Builds the common frame of the preference dialogs: a modeless, fixed-size window whose side
 * picture, heading, rule and two buttons are placed from its twip size. Subclasses then use the
 * helpers to add their own tables, fill combo boxes, read and set button arrays, and report failed
 * writes. The helpers find controls by name among those that the constructor and addTables create.
 */
#include "preferences/prefdialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "platform/geometry.h"
#include "store/failure.h"

namespace preferences {

namespace {

// The picture at the left of every preference dialog.
QPixmap sidePicture(QSize size) {
  QPixmap pm(size);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The vertical gradient covers the whole pixmap, so none of its uninitialised contents show. The
  // ring's radius is a third of the width, and it sits a third of the way down with the first
  // caption inside it.
  QLinearGradient bg(0, 0, 0, size.height());
  bg.setColorAt(0, QColor(0x2f, 0x5f, 0xa8));
  bg.setColorAt(1, QColor(0x12, 0x2a, 0x55));
  p.fillRect(pm.rect(), bg);
  p.setPen(QPen(QColor(255, 255, 255, 60), 10));
  const int r = size.width() / 3;
  p.drawEllipse(QPoint(size.width() / 2, size.height() / 3), r, r);
  p.setPen(QColor(0xff, 0xf0, 0xc8));
  p.setFont(platform::songFont(15, true));
  p.drawText(QRect(0, size.height() / 3 - r, size.width(), 2 * r), Qt::AlignCenter, QStringLiteral("PHP"));
  p.setFont(platform::songFont(11, true));
  p.drawText(QRect(0, size.height() * 2 / 3, size.width(), 40), Qt::AlignHCenter, QStringLiteral("Lumtrace"));
  return pm;
}

}  // namespace

PreferenceDialog::PreferenceDialog(shell::Form& host, QWidget* parent, const char* name, const QString& caption,
                                   const QString& heading, int width, int height, const QString& closeCaption)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell::Form(*this, host.services()),
      host_(host) {
  setObjectName(QString::fromLatin1(name));
  // Closing deletes the dialog, so a QPointer holding it becomes null and no choice outlives a
  // close.
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(caption);
  setFixedSize(platform::px(width), platform::px(height));

  // The parts every dialog has, placed for its size.
  const int headingLeft = 2550;
  // For a 7000 by 5000 dialog, Label1 and Line1 are 4300 wide. Command1 runs from 4330 to 5545 and
  // Command2 starts at 5635. Both buttons span 4400 to 4820.
  layout().define(QStringLiteral("Picture1"), {120, 120, 2250, height - 240});
  layout().define(QStringLiteral("Label1"), {headingLeft, 150, width - headingLeft - 150, 540});
  layout().define(QStringLiteral("Line1"), {headingLeft, 720, width - headingLeft - 150, 30});
  layout().define(QStringLiteral("Command1"), {width - 2 * 1215 - 240, height - 600, 1215, 420});
  layout().define(QStringLiteral("Command2"), {width - 1215 - 150, height - 600, 1215, 420});
  using shell::Kind;
  const shell::ControlSpec common[] = {
      {"Picture1", -1, Kind::Pic, "", "", true},
      {"Label1", -1, Kind::Text, "", "", true},
      {"Line1", -1, Kind::Line, "", "", true},
      {"Command1", -1, Kind::Button, "", "确认", true},
  };
  addControls(common);
  // Command2's caption differs between the dialogs.
  const QByteArray closeText = closeCaption.toUtf8();
  // The spec is built from closeText's bytes, and closeText is a named local, so those bytes stay
  // alive while addControls reads them.
  const shell::ControlSpec command2[] = {{"Command2", -1, Kind::Button, "", closeText.constData(), true}};
  addControls(command2);

  auto* picture = ctl<QLabel>(QStringLiteral("Picture1"));
  // This is drawn only after addControls, so it uses the label's laid-out size.
  picture->setPixmap(sidePicture(picture->size()));
  auto* label = ctl<QLabel>(QStringLiteral("Label1"));
  label->setText(heading);
  label->setFont(platform::songFont(21.75, true));
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) { close(); });
}

PreferenceDialog::~PreferenceDialog() { detachHandlers(); }

void PreferenceDialog::addTables(std::span<const shell::RectSpec> rects, std::span<const shell::ControlSpec> controls) {
  // The rectangles are added first, so the controls can be placed by the names they define.
  addRects(rects);
  addControls(controls);
}

void PreferenceDialog::fillCombo(const QString& name, const QStringList& entries) {
  auto* combo = ctl<QComboBox>(name);
  // A text that is none of the entries cannot be typed.
  combo->setEditable(false);
  combo->addItems(entries);
}

bool PreferenceDialog::written(bool ok, const QString& doing, const QString& file, const QString& reason) {
  if (!ok) message(store::failureMessage(doing, file, reason), platform::MessageKind::Warning);
  return ok;
}

int PreferenceDialog::checkedIndex(const QString& name) const {
  // Returns the first checked index in the array's own order.
  for (int i : indexes(name))
    if (isChecked(name, i)) return i;
  return -1;
}

bool PreferenceDialog::isChecked(const QString& name, int index) const {
  // A missing control, or one that is not a button, counts as unchecked.
  const auto* b = qobject_cast<const QAbstractButton*>(control(name, index));
  return b && b->isChecked();
}

std::set<int> PreferenceDialog::tickedOf(const QString& name, int count) const {
  std::set<int> out;
  // For example, count 4 with boxes 0 and 2 ticked gives {0, 2}.
  for (int i = 0; i < count; ++i)
    if (isChecked(name, i)) out.insert(i);
  return out;
}

void PreferenceDialog::choose(const QString& name, int index) const {
  // A missing index is skipped.
  if (auto* b = ctl<QAbstractButton>(name, index)) b->setChecked(true);
}

}  // namespace preferences
