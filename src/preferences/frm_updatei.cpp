/*
 * Builds the update-settings dialog with a mode combo (0 no update, 1 on each start, 2 staged) and
 * a weekday combo that is enabled only for the staged mode. The defaults, mode 1 and Monday, stay
 * on screen until an activation finds a readable file. Every activation rereads the file, so an
 * unsaved choice is replaced when the window becomes active again. Command1_Click saves both
 * indexes and closes only after a successful write.
 */
#include "preferences/frm_updatei.h"

#include <QComboBox>

namespace preferences {

namespace {

using shell::Kind;

constexpr int kWidth = 8400, kHeight = 4400;
// This is Combo1's index for the staged mode, the only mode for which Combo2 is enabled.
constexpr int kStaged = 2;  // "阶段升级"

constexpr shell::ControlSpec kControls[] = {
    {"Label2", -1, Kind::Text, "", "升级方式：", true},
    {"Combo1", -1, Kind::Combo, "", "", true},
    {"Label3", -1, Kind::Text, "", "升级时间：", true},
    {"Combo2", -1, Kind::Combo, "", "", true},
    {"Label4", -1, Kind::Text, "", "升级说明：", true},
    {"Label5", -1, Kind::Text, "",
     "即时升级：每次启动程序时检查并升级。\n阶段升级：在设定的时间检查并升级。\n不升级：程序不会自行升级，只能手动升级。", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Label2", {2550, 1000, 1200, 300}}, {"Combo1", {3750, 950, 2000, 330}},
    {"Label3", {2550, 1500, 1200, 300}}, {"Combo2", {3750, 1450, 2000, 330}},
    {"Label4", {2550, 2050, 1200, 300}}, {"Label5", {2700, 2400, 5550, 1050}},
};

}  // namespace

frm_updatei::frm_updatei(shell::Form& host, QWidget* parent)
    : PreferenceDialog(host, parent, "frm_updatei", QStringLiteral("Quorvix---升级设置"), QStringLiteral("升级设置"),
                       kWidth, kHeight) {
  addTables(kRects, kControls);
  fillCombo(QStringLiteral("Combo1"), {QStringLiteral("不升级"), QStringLiteral("即时升级"), QStringLiteral("阶段升级")});
  fillCombo(QStringLiteral("Combo2"), {QStringLiteral("星期日"), QStringLiteral("星期一"), QStringLiteral("星期二"),
                                       QStringLiteral("星期三"), QStringLiteral("星期四"), QStringLiteral("星期五"),
                                       QStringLiteral("星期六")});
  ctl<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
  ctl<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(1);
  // Disabled to match the default mode 1, which is not kStaged.
  enable(QStringLiteral("Combo2"), false);
  on(shell::Event::Click, QStringLiteral("Combo1"), [this](const shell::Input&) { Combo1_Click(); });
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  // Each time the window becomes active (not on a return from its own
  // message box): the file read again.
  onActivation([this] { activation(); });
}

void frm_updatei::activation() {
  const auto s = readUpdateSettings(updateSettingsPath(globals().roots));
  if (!s) return;
  // The file's mode and weekday are used directly as combo indexes; Combo1_Click then sets the
  // weekday box for the mode just read.
  ctl<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(s->mode);
  ctl<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(s->weekday);
  Combo1_Click();
}

UpdateSettings frm_updatei::choice() const {
  // Built from the current indexes on each call, so it matches the screen at the moment of the
  // click.
  return {ctl<QComboBox>(QStringLiteral("Combo1"))->currentIndex(), ctl<QComboBox>(QStringLiteral("Combo2"))->currentIndex()};
}

void frm_updatei::Combo1_Click() { enable(QStringLiteral("Combo2"), choice().mode == kStaged); }

void frm_updatei::Command1_Click() {
  // The weekday is written whether its box is enabled or not.
  const QString path = updateSettingsPath(globals().roots);
  QString why;
  // On a failed write the dialog stays open with the choice still on screen.
  if (!written(writeUpdateSettings(path, choice(), &why), QStringLiteral("保存升级设置"), path, why)) return;
  close();
}

}  // namespace preferences
