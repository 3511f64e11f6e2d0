#include "preferences/frm_userset.h"

#include <QComboBox>
#include <QLineEdit>

#include "preferences/settingsfiles.h"
#include "store/secret.h"

namespace preferences {

namespace {

using shell::Kind;

constexpr int kWidth = 8400, kHeight = 3480;
constexpr int kPasswordLength = 8;

constexpr shell::ControlSpec kControls[] = {
    {"Frame1", -1, Kind::Frame, "", "启动模块", true},
    {"Combo1", -1, Kind::Combo, "Frame1", "", true},
    {"Frame2", -1, Kind::Frame, "", "使用登录密码", true},
    {"Text1", -1, Kind::Edit, "Frame2", "", true},
    {"Command4", -1, Kind::Button, "Frame2", "设置密码", true},
    {"Command5", -1, Kind::Button, "Frame2", "取消密码", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Frame1", {2550, 900, 5700, 720}},    {"Combo1", {150, 300, 2400, 330}},
    {"Frame2", {2550, 1740, 5700, 900}},   {"Text1", {150, 360, 2200, 330}},
    {"Command4", {2550, 330, 1400, 390}},  {"Command5", {4100, 330, 1400, 390}},
};

}  // namespace

frm_userset::frm_userset(shell::Form& host, QWidget* parent)
    : PreferenceDialog(host, parent, "frm_userset", QStringLiteral("Quorvix---用户信息设置"), QStringLiteral("用户信息设置"),
                       kWidth, kHeight) {
  addTables(kRects, kControls);
  fillCombo(QStringLiteral("Combo1"), {QStringLiteral("ruvir"), QStringLiteral("vododa"), QStringLiteral("Lumtrace")});
  auto* box = ctl<QLineEdit>(QStringLiteral("Text1"));
  box->setEchoMode(QLineEdit::Password);
  box->setMaxLength(kPasswordLength);
  QObject::connect(box, &QLineEdit::textEdited, this, [this] { edited_ = true; });
  // The password box is open for typing from the start; "取消密码" only
  // when a password line is stored.
  enable(QStringLiteral("Command5"), false);
  // "确认" stores what the dialog shows (the module, the password or its
  // cancelling), as "设置密码" does, and closes once it is written.
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) {
    if (save()) close();
  });
  on(shell::Event::Click, QStringLiteral("Command4"), [this](const shell::Input&) { save(); });
  on(shell::Event::Click, QStringLiteral("Command5"), [this](const shell::Input&) { Command5_Click(); });
  load();
}

void frm_userset::load() {
  const auto u = readUserSettings(userFilePath(globals().roots));
  if (!u) return;
  ctl<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(u->module);
  if (!u->passwordLine) return;
  stored_ = u->password;
  enable(QStringLiteral("Command5"), true);
  // A clear password (an older file) is the user's own text; the salted
  // form is never shown.
  if (!store::isSaltedSecretForm(stored_)) setText(QStringLiteral("Text1"), stored_);
}

bool frm_userset::save() {
  const int module = ctl<QComboBox>(QStringLiteral("Combo1"))->currentIndex();
  const QString typed = text(QStringLiteral("Text1")).trimmed();
  const bool cancelled = !control(QStringLiteral("Text1"))->isEnabled();
  QString password;
  if (!cancelled && !edited_ && !stored_.isEmpty()) {
    // The box untouched: the stored password is kept (a clear one, which
    // the box may show cut to its length, is salted whole).
    password = store::isSaltedSecretForm(stored_) ? stored_ : store::saltedSecretForm(stored_);
  } else if (!typed.isEmpty()) {
    password = store::saltedSecretForm(typed);
  }
  const QString path = userFilePath(globals().roots);
  QString why;
  if (!written(writeUserFile(path, module, password, &why), QStringLiteral("保存用户设置"), path, why)) return false;
  stored_ = password;
  edited_ = false;
  enable(QStringLiteral("Command5"), true);
  // After a cancelled password is saved, a new one can be typed again.
  enable(QStringLiteral("Text1"), true);
  return true;
}

void frm_userset::Command5_Click() {
  setText(QStringLiteral("Text1"), QString());
  enable(QStringLiteral("Text1"), false);
}

}  // namespace preferences
