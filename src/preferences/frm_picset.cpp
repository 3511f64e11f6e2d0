/*
 * Builds the skin chooser from two constant tables: one of controls and one of their rectangles,
 * keyed by name or "name(index)". It then wires clicks on the five options and on the confirm and
 * back buttons. On the first activation the stored choice is read from the skin file and selected,
 * which shows its preview. Later option clicks only swap the preview. The confirm handler writes
 * the file first, and only after a successful write does it set the host's skinindex, call
 * setpicis on the host and close.
 */
#include "preferences/frm_picset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QPixmap>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "store/failure.h"

namespace preferences {

using platform::px;

namespace {

using shell::Kind;

// Each entry gives a control name, an array index (-1 for a single control), a kind, the name of
// its container (empty for the dialog itself) and a caption. The five Option1 entries share one
// name and differ only by index, which is how ctl and option find them.
constexpr shell::ControlSpec kControls[] = {
    {"Label1", -1, Kind::Text, "", "个性换肤设置", true},
    {"Line1", -1, Kind::Line, "", "", true},
    {"Picture1", -1, Kind::Frame, "", "", true},
    {"Label3", -1, Kind::Text, "Picture1", "换肤选择窗口", true},
    {"Option1", 0, Kind::Radio, "Picture1", "", true},
    {"Option1", 1, Kind::Radio, "Picture1", "", true},
    {"Option1", 2, Kind::Radio, "Picture1", "", true},
    {"Option1", 3, Kind::Radio, "Picture1", "", true},
    {"Option1", 4, Kind::Radio, "Picture1", "", true},
    {"Image1", -1, Kind::Pic, "", "", true},
    {"Command3", -1, Kind::Button, "", "默认", true},
    {"Command1", -1, Kind::Button, "", "确认", true},
    {"Command2", -1, Kind::Button, "", "返回", true},
};
// The five radio entries and every loop over skinCount must agree, so a change to skinCount
// without the table stops the build.
static_assert(skinCount == 5, "one option a skin");

// Keys must match kControls exactly, with "(i)" appended for each member of the Option1 array.
constexpr shell::RectSpec kRects[] = {
    {"Label1", {3645, 120, 3225, 480}},
    {"Line1", {3540, 645, 2820, 30}},
    {"Picture1", {135, 870, 2970, 4800}},
    // Label3 is sized to its caption.
    {"Label3", {255, 165, 0, 0}},
    {"Option1(0)", {255, 690, 2580, 375}},
    {"Option1(1)", {255, 1200, 2580, 375}},
    {"Option1(2)", {255, 1725, 2580, 375}},
    {"Option1(3)", {255, 2265, 2580, 375}},
    {"Option1(4)", {255, 2835, 2580, 375}},
    {"Image1", {3300, 840, 6450, 4845}},
    {"Command3", {180, 5970, 1740, 480}},
    {"Command1", {5940, 5985, 1935, 525}},
    {"Command2", {7905, 5985, 1935, 525}},
};

}  // namespace

// The window flags keep a title bar with only a close box and ask for a fixed-size frame. The
// shell::Form base is given this dialog and the host's services, so lookups by name resolve among
// this dialog's controls.
frm_picset::frm_picset(shell::Form& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell::Form(*this, host.services()),
      host_(host) {
  setObjectName(QStringLiteral("frm_picset"));
  setAttribute(Qt::WA_DeleteOnClose);
  // Modeless, so the main window stays usable while the chooser is open; no caller waits on a
  // result.
  setModal(false);
  setWindowTitle(QStringLiteral("Halmeno---个人设置"));
  setFixedSize(px(9990), px(6585));

  addRects(kRects);
  addControls(kControls);
  auto* label1 = ctl<QLabel>(QStringLiteral("Label1"));
  label1->setFont(platform::songFont(21.75, true));
  // The data folder, with a trailing slash, is kept as Label1's Tag, and skinFile reads it back
  // from there on every call.
  label1->setProperty("Tag", store::joinPath(host_.globals().roots.dbroot, store::datafoldname) + "/");
  auto* line = static_cast<QFrame*>(control(QStringLiteral("Line1")));
  line->setFrameShadow(QFrame::Plain);
  line->setLineWidth(2);
  static_cast<QFrame*>(control(QStringLiteral("Picture1")))->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  control(QStringLiteral("Label3"))->adjustSize();
  // The group makes the options exclusive, with ids equal to their indexes 0..4. It is parented to
  // the dialog, so it is freed with it.
  auto* group = new QButtonGroup(this);
  for (int i = 0; i < skinCount; ++i) {
    auto* o = ctl<QRadioButton>(QStringLiteral("Option1"), i);
    o->setText(skinName(i));
    group->addButton(o, i);
  }
  // Option 0 is checked from the start, so a choice is on screen before the first activation
  // replaces it with the stored one.
  option(0)->setChecked(true);
  ctl<QLabel>(QStringLiteral("Image1"))->setScaledContents(true);

  // The click input carries the option's index, which selects the preview.
  on(shell::Event::Click, QStringLiteral("Option1"), [this](const shell::Input& in) { Option1_Click(in.index); });
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  on(shell::Event::Click, QStringLiteral("Command2"), [this](const shell::Input&) { Command2_Click(); });
  // The stored skin is selected when the dialog first shows; a pick not yet
  // confirmed stays when the dialog is activated again.
  onActivation([this] {
    if (shown_) return;
    shown_ = true;
    activation();
  });
  // "默认" has no action.
}

// The handlers registered above capture this, so they are detached before the dialog's members go
// away.
frm_picset::~frm_picset() { detachHandlers(); }

QRadioButton* frm_picset::option(int index) const { return ctl<QRadioButton>(QStringLiteral("Option1"), index); }

// Rebuilt from the Tag each call, so the write and its failure message in Command1_Click name the
// same path.
QString frm_picset::skinFile() const { return skinFileIn(tag(QStringLiteral("Label1"))); }

int frm_picset::selectedOption() const {
  // Returns the first checked option from 0 upward; the exclusive group leaves at most one
  // checked.
  for (int i = 0; i < skinCount; ++i)
    if (option(i)->isChecked()) return i;
  return -1;
}

void frm_picset::setpic(int picindex) {
  // An out-of-range index, such as -1, leaves the current preview as it was.
  if (picindex < 0 || picindex >= skinCount) return;
  const QPixmap pm(previewPath(host_.globals().roots, picindex));
  // A preview that cannot be loaded leaves the box empty rather than
  // showing another skin's preview.
  auto* image = ctl<QLabel>(QStringLiteral("Image1"));
  if (pm.isNull()) image->clear();
  else image->setPixmap(pm);
}

// setChecked alone shows no preview, so the click handler is called to do what a user's click
// would.
void frm_picset::selectOption(int index) {
  option(index)->setChecked(true);
  Option1_Click(index);
}

void frm_picset::activation() {
  const int index = readSkinChoice(skinFile());  // 0 for a missing file or no such option
  selectOption(index);
  setpic(index);
}

void frm_picset::Option1_Click(int index) { setpic(index); }

void frm_picset::Command1_Click() {
  const int index = selectedOption();
  // With no option checked there is nothing to store, and the dialog stays open.
  if (index < 0) return;
  QString why;
  // Writing comes before any state change, so a failed write leaves the host's skinindex untouched
  // and the dialog open for another try.
  if (!writeSkinFile(skinFile(), index, &why)) {
    message(store::failureMessage(QStringLiteral("保存换肤设置"), skinFile(), why), platform::MessageKind::Warning);
    return;
  }
  // The host's state is updated before setpicis is run on the host.
  host_.state().skinindex = index;
  setpicis(host_);
  close();
}

// Closes without writing; because the dialog deletes itself on close, the unconfirmed pick is
// discarded.
void frm_picset::Command2_Click() { close(); }

}  // namespace preferences
