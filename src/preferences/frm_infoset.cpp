/*
 * The message categories dialog's code: nine check boxes, three in each of three frames, ticked
 * from the line read from the message categories file when the dialog is made, and written back as
 * box indices on 确认. messageCategoryBoxes turns that line into indices; load and Command1_Click
 * both get the file's path from the settings roots.
 */
#include "preferences/frm_infoset.h"

#include "preferences/settingsfiles.h"

namespace preferences {

namespace {

using shell::Kind;

constexpr int kWidth = 9000, kHeight = 4140;
// The box count: load skips any index from 9 on, so a '9' in the file ticks nothing, and ticked
// reads indices 0 to 8 only.
constexpr int kBoxes = 9;

constexpr shell::ControlSpec kControls[] = {
    {"Frame1", -1, Kind::Frame, "", "Quorvix信息提示", true},
    {"Check1", 0, Kind::Check, "Frame1", "在线学习内容", true},
    {"Check1", 1, Kind::Check, "Frame1", "Quorvix活动", true},
    {"Check1", 2, Kind::Check, "Frame1", "数字插件信息", true},
    {"Frame2", -1, Kind::Frame, "", "升级相关提示", true},
    {"Check1", 3, Kind::Check, "Frame2", "重要升级信息", true},
    {"Check1", 4, Kind::Check, "Frame2", "常规升级信息", true},
    {"Check1", 5, Kind::Check, "Frame2", "数字插件升级信息", true},
    {"Frame3", -1, Kind::Frame, "", "Taverin科技相关提示", true},
    {"Check1", 6, Kind::Check, "Frame3", "Taverin科技最新活动", true},
    {"Check1", 7, Kind::Check, "Frame3", "软件产品信息", true},
    {"Check1", 8, Kind::Check, "Frame3", "图书产品信息", true},
};

// Three boxes a group, side by side.
constexpr shell::TwipRect boxPlace(int i) {
  // The column comes from i % 3: box 4 gives column 1, left 2600 and width 1800; every box has top
  // 300 and height 300.
  constexpr int lefts[] = {150, 2600, 4450};
  constexpr int widths[] = {2400, 1800, 1800};
  return {lefts[i % 3], 300, widths[i % 3], 300};
}

constexpr shell::RectSpec kRects[] = {
    {"Frame1", {2550, 900, 6300, 720}},  {"Check1(0)", boxPlace(0)}, {"Check1(1)", boxPlace(1)},
    {"Check1(2)", boxPlace(2)},          {"Frame2", {2550, 1740, 6300, 720}},
    {"Check1(3)", boxPlace(3)},          {"Check1(4)", boxPlace(4)}, {"Check1(5)", boxPlace(5)},
    {"Frame3", {2550, 2580, 6300, 720}}, {"Check1(6)", boxPlace(6)}, {"Check1(7)", boxPlace(7)},
    {"Check1(8)", boxPlace(8)},
};

}  // namespace

std::set<int> messageCategoryBoxes(const QString& line) {
  std::set<int> out;
  // Only ASCII digits keep their value; any other character ticks box 0, and a repeated digit
  // counts once, so "17x7" gives {0, 1, 7}.
  for (QChar c : line) out.insert(c >= '0' && c <= '9' ? c.digitValue() : 0);
  return out;
}

frm_infoset::frm_infoset(shell::Form& host, QWidget* parent)
    : PreferenceDialog(host, parent, "frm_infoset", QStringLiteral("软件服务信息提示"),
                       QStringLiteral("软件服务信息提示"), kWidth, kHeight) {
  addTables(kRects, kControls);
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  load();
}

void frm_infoset::load() {
  for (int i : messageCategoryBoxes(readMessageCategories(messageCategoriesPath(globals().roots))))
    if (i < kBoxes) setChecked(QStringLiteral("Check1"), true, i);
}

std::set<int> frm_infoset::ticked() const { return tickedOf(QStringLiteral("Check1"), kBoxes); }

void frm_infoset::Command1_Click() {
  const QString path = messageCategoriesPath(globals().roots);
  QString why;
  // When the write fails, written gives false and the dialog stays open with its boxes as they
  // were.
  if (!written(writeMessageCategories(path, ticked(), &why), QStringLiteral("保存信息提示设置"), path, why)) return;
  close();
}

}  // namespace preferences
