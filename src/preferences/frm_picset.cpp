#include "preferences/frm_picset.h"

#include <QApplication>
#include <QDir>
#include <QButtonGroup>
#include <QEvent>
#include <QPixmap>
#include <QTimer>

#include "platform/geometry.h"
#include "platform/messages.h"

namespace preferences {

using platform::px;
using platform::twipsRect;

namespace {
constexpr int kOptionTops[skinCount] = {690, 1200, 1725, 2265, 2835};
}

frm_picset::frm_picset(shell::Form& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      shell::Form(*this, host.services()),
      host_(host) {
  setObjectName(QStringLiteral("frm_picset"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QStringLiteral("Halmeno---个人设置"));
  setFixedSize(px(9990), px(6585));

  // The dialog's controls, registered with its form.
  auto make = [this](auto* w, const char* name, int index = -1) {
    addControl(w, QString::fromLatin1(name), index, w->parentWidget());
    return w;
  };

  Label1 = make(new QLabel(QStringLiteral("个性换肤设置"), this), "Label1");
  Label1->setFont(platform::songFont(21.75, true));
  Label1->setGeometry(twipsRect(3645, 120, 3225, 480));
  Label1->setProperty("Tag", store::joinPath(host_.globals().roots.dbroot, store::datafoldname) + "/");

  Line1 = make(new QFrame(this), "Line1");
  Line1->setFrameShape(QFrame::HLine);
  Line1->setFrameShadow(QFrame::Plain);
  Line1->setLineWidth(2);
  Line1->setGeometry(px(3540), px(660) - 1, px(6360 - 3540), 2);

  Picture1 = make(new QFrame(this), "Picture1");
  Picture1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Picture1->setGeometry(twipsRect(135, 870, 2970, 4800));

  Label3 = make(new QLabel(QStringLiteral("换肤选择窗口"), Picture1), "Label3");
  Label3->move(px(255), px(165));
  Label3->adjustSize();

  auto* group = new QButtonGroup(this);
  for (int i = 0; i < skinCount; ++i) {
    auto* o = new QRadioButton(skinName(i), Picture1);
    make(o, "Option1", i);
    o->setGeometry(twipsRect(255, kOptionTops[i], 2580, 375));
    group->addButton(o, i);
    Option1.push_back(o);
  }
  Option1[0]->setChecked(true);

  Image1 = make(new QLabel(this), "Image1");
  Image1->setScaledContents(true);
  Image1->setGeometry(twipsRect(3300, 840, 6450, 4845));

  Command3 = make(new QPushButton(QStringLiteral("默认"), this), "Command3");
  Command3->setGeometry(twipsRect(180, 5970, 1740, 480));
  Command1 = make(new QPushButton(QStringLiteral("确认"), this), "Command1");
  Command1->setGeometry(twipsRect(5940, 5985, 1935, 525));
  Command2 = make(new QPushButton(QStringLiteral("返回"), this), "Command2");
  Command2->setGeometry(twipsRect(7905, 5985, 1935, 525));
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

frm_picset::~frm_picset() { detachHandlers(); }

frm_picset* frm_picset::open(QPointer<frm_picset>& slot, shell::Form& host, QWidget* parent) {
  return shell::Form::showOnce(slot, [&] { return new frm_picset(host, parent); });
}

QString frm_picset::skinFile() const { return skinFileIn(Label1->property("Tag").toString()); }

int frm_picset::selectedOption() const {
  for (int i = 0; i < int(Option1.size()); ++i)
    if (Option1[i]->isChecked()) return i;
  return -1;
}

void frm_picset::setpic(int picindex) {
  if (picindex < 0 || picindex >= skinCount) return;
  const QPixmap pm(previewPath(host_.globals().roots, picindex));
  // A preview that cannot be loaded leaves the box empty rather than
  // showing another skin's preview.
  if (pm.isNull()) Image1->clear();
  else Image1->setPixmap(pm);
}

void frm_picset::selectOption(int index) {
  Option1[index]->setChecked(true);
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
  if (index < 0) return;
  QString why;
  if (!writeSkinFile(skinFile(), index, &why)) {
    platform::showMessage(this, QStringLiteral("无法保存换肤设置，请检查文件是否可写：\n%1\n原因：%2")
                                    .arg(QDir::toNativeSeparators(skinFile()), why),
                          platform::MessageKind::Warning);
    return;
  }
  host_.state().skinindex = index;
  setpicis(host_);
  close();
}

void frm_picset::Command2_Click() { close(); }

}  // namespace preferences
