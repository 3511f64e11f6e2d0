/*
 * The start-up settings dialog's code: five check boxes under two bold red headings, boxes 3 and 4
 * for the system's start and 0 to 2 for the main program's. Each activation unticks every box and
 * then ticks those the start-up actions file names, through startActionBoxes. 确认 writes the ticked
 * indices to the same file and closes only when the write succeeds.
 */
#include "preferences/frm_loginset.h"

#include <QLabel>

#include "preferences/settingsfiles.h"
#include "store/textfile.h"

namespace preferences {

namespace {

using shell::Kind;

constexpr int kWidth = 8400, kHeight = 4260;
constexpr int kBoxes = 5;

// The boxes are listed in their order on the form, not by index: 3 and 4 come first.
constexpr shell::ControlSpec kControls[] = {
    {"Label2", -1, Kind::Text, "", "系统启动时启动项", true},
    {"Label3", -1, Kind::Text, "", "勾选下面两项，操作系统启动时将同时启动任务栏控制程序和浮动查询窗口程序。", true},
    {"Check1", 3, Kind::Check, "", "任务栏控制程序", true},
    {"Check1", 4, Kind::Check, "", "浮动查询窗口程序", true},
    {"Label4", -1, Kind::Text, "", "主程序启动时启动项", true},
    {"Label5", -1, Kind::Text, "", "主程序运行时，系统可以同时启动以下辅助程序：Quorvix浮动窗口、任务栏控制程序和每日提醒。", true},
    {"Check1", 0, Kind::Check, "", "Quorvix浮动窗口", true},
    {"Check1", 1, Kind::Check, "", "任务栏控制程序", true},
    {"Check1", 2, Kind::Check, "", "每日提醒", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Label2", {2550, 900, 5700, 300}},   {"Label3", {2550, 1230, 5700, 480}},
    {"Check1(3)", {2700, 1770, 2600, 300}}, {"Check1(4)", {5400, 1770, 2700, 300}},
    {"Label4", {2550, 2250, 5700, 300}},  {"Label5", {2550, 2580, 5700, 480}},
    {"Check1(0)", {2700, 3120, 2000, 300}}, {"Check1(1)", {4750, 3120, 1900, 300}},
    {"Check1(2)", {6700, 3120, 1450, 300}},
};

}  // namespace

std::set<int> startActionBoxes(const QStringList& lines) {
  std::set<int> out;
  for (const QString& line : lines) {
    if (line.isEmpty()) continue;
    const double n = leadingNumber(line);
    // A negative, too large or fractional number ends the reading, so lines after it tick nothing:
    // lines "2", "", "0", "7", "1" give {0, 2}, because "7" stops the reading before "1".
    if (n < 0 || n >= kBoxes || n != int(n)) break;
    out.insert(int(n));
  }
  return out;
}

frm_loginset::frm_loginset(shell::Form& host, QWidget* parent)
    : PreferenceDialog(host, parent, "frm_loginset", QStringLiteral("Quorvix---程序启动设置"),
                       QStringLiteral("程序启动设置"), kWidth, kHeight) {
  addTables(kRects, kControls);
  for (const char* heading : {"Label2", "Label4"}) {
    auto* l = ctl<QLabel>(QString::fromLatin1(heading));
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color:#FF0000;"));
  }
  for (const char* text : {"Label3", "Label5"}) ctl<QLabel>(QString::fromLatin1(text))->setWordWrap(true);
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  // Each time the window becomes active (not on a return from its own
  // message box): the file read again.
  onActivation([this] { activation(); });
}

void frm_loginset::activation() {
  // Unticking first means a box the file no longer names ends up unticked, and a file that cannot
  // be read leaves every box unticked.
  for (int i = 0; i < kBoxes; ++i) setChecked(QStringLiteral("Check1"), false, i);
  const auto lines = store::readLines(startActionsPath(globals().roots));
  if (!lines) return;
  for (int i : startActionBoxes(*lines)) setChecked(QStringLiteral("Check1"), true, i);
}

std::set<int> frm_loginset::ticked() const { return tickedOf(QStringLiteral("Check1"), kBoxes); }

void frm_loginset::Command1_Click() {
  const QString path = startActionsPath(globals().roots);
  QString why;
  // A failed write keeps the dialog open with its boxes unchanged.
  if (!written(writeStartActions(path, ticked(), &why), QStringLiteral("保存启动设置"), path, why)) return;
  close();
}

}  // namespace preferences
