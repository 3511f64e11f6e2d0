/*
 * Lays out three radio groups on the shared PreferenceDialog, fills them from the system settings
 * file and saves them back. choices and showChoices translate between checked indexes and a
 * SystemSettings with optional fields. Option1 index 2 (title and content) becomes an absent
 * searchField, and an unchecked group becomes an absent interval. Command1_Click writes first and
 * only on success copies the two intervals into the host's state.
 */
#include "preferences/frm_sysset.h"

#include "store/textfile.h"

namespace preferences {

namespace {

using shell::Kind;

constexpr int kWidth = 8400, kHeight = 4740;

constexpr shell::ControlSpec kControls[] = {
    {"Frame1", -1, Kind::Frame, "", "查询字段设置", true},
    {"Option1", 0, Kind::Radio, "Frame1", "标题字段查询", true},
    {"Option1", 1, Kind::Radio, "Frame1", "内容字段查询", true},
    {"Option1", 2, Kind::Radio, "Frame1", "标题与内容字段查询", true},
    {"Frame2", -1, Kind::Frame, "", "自动执行阅读速率设置", true},
    {"Option2", 0, Kind::Radio, "Frame2", "5秒", true},
    {"Option2", 1, Kind::Radio, "Frame2", "10秒", true},
    {"Option2", 2, Kind::Radio, "Frame2", "20秒", true},
    {"Option2", 3, Kind::Radio, "Frame2", "30秒", true},
    {"Option2", 4, Kind::Radio, "Frame2", "40秒", true},
    {"Option2", 5, Kind::Radio, "Frame2", "50秒", true},
    {"Option2", 6, Kind::Radio, "Frame2", "60秒", true},
    {"Frame3", -1, Kind::Frame, "", "页码滚动翻阅时间设置", true},
    {"Option3", 0, Kind::Radio, "Frame3", "2秒", true},
    {"Option3", 1, Kind::Radio, "Frame3", "5秒", true},
    {"Option3", 2, Kind::Radio, "Frame3", "8秒", true},
    {"Option3", 3, Kind::Radio, "Frame3", "12秒", true},
    {"Option3", 4, Kind::Radio, "Frame3", "20秒", true},
    {"Option3", 5, Kind::Radio, "Frame3", "30秒", true},
};

// Four options a row in the interval groups.
constexpr shell::TwipRect gridPlace(int i) { return {150 + (i % 4) * 1380, 300 + (i / 4) * 360, 1200, 300}; }

// The interval options use gridPlace. Index 5 gives x = 150 + (5 % 4) * 1380 = 1530 and y = 300 +
// (5 / 4) * 360 = 660, the second column of the second row, so seven options fill a row of four
// and a row of three.
constexpr shell::RectSpec kRects[] = {
    {"Frame1", {2550, 900, 5700, 720}},
    {"Option1(0)", {150, 300, 1700, 300}},
    {"Option1(1)", {1900, 300, 1700, 300}},
    {"Option1(2)", {3650, 300, 2000, 300}},
    {"Frame2", {2550, 1740, 5700, 1080}},
    {"Option2(0)", gridPlace(0)},
    {"Option2(1)", gridPlace(1)},
    {"Option2(2)", gridPlace(2)},
    {"Option2(3)", gridPlace(3)},
    {"Option2(4)", gridPlace(4)},
    {"Option2(5)", gridPlace(5)},
    {"Option2(6)", gridPlace(6)},
    {"Frame3", {2550, 2940, 5700, 1080}},
    {"Option3(0)", gridPlace(0)},
    {"Option3(1)", gridPlace(1)},
    {"Option3(2)", gridPlace(2)},
    {"Option3(3)", gridPlace(3)},
    {"Option3(4)", gridPlace(4)},
    {"Option3(5)", gridPlace(5)},
};

}  // namespace

frm_sysset::frm_sysset(shell::Form& host, QWidget* parent)
    : PreferenceDialog(host, parent, "frm_sysset", QStringLiteral("系统设置"), QStringLiteral("系统设置"), kWidth,
                       kHeight) {
  addTables(kRects, kControls);
  // Option1 gets a checked index before load, which then replaces it with the file's choice.
  choose(QStringLiteral("Option1"), 0);
  on(shell::Event::Click, QStringLiteral("Command1"), [this](const shell::Input&) { Command1_Click(); });
  load();
}

SystemSettings frm_sysset::choices() const {
  SystemSettings s;
  const int field = checkedIndex(QStringLiteral("Option1"));
  // Only 0 and 1 are stored. Index 2, or none, leaves searchField empty, which showChoices maps
  // back to 2, so title and content round-trips as an absent field.
  if (field == 0 || field == 1) s.searchField = field;
  // An unchecked group leaves its interval unset, and Command1_Click then keeps the running
  // interval.
  if (const int i = checkedIndex(QStringLiteral("Option2")); i >= 0) s.autorunIndex = i;
  if (const int i = checkedIndex(QStringLiteral("Option3")); i >= 0) s.scrollIndex = i;
  return s;
}

void frm_sysset::showChoices(const SystemSettings& s) {
  choose(QStringLiteral("Option1"), s.searchField.value_or(2));
  // A missing interval shows the first option of its group, "5秒" or "2秒".
  choose(QStringLiteral("Option2"), s.autorunIndex.value_or(0));
  choose(QStringLiteral("Option3"), s.scrollIndex.value_or(0));
}

void frm_sysset::load() {
  const auto lines = store::readLines(systemSettingsPath(globals().roots));
  // At most the first six lines are passed on. An unreadable file becomes nullopt rather than an
  // empty list, so it reaches systemSettingsChoices distinctly from an empty file.
  showChoices(systemSettingsChoices(lines ? std::optional(lines->mid(0, 6)) : std::nullopt));
}

void frm_sysset::Command1_Click() {
  const SystemSettings s = choices();
  const QString path = systemSettingsPath(globals().roots);
  QString why;
  if (!written(writeSystemSettings(path, s, &why), QStringLiteral("保存系统设置"), path, why)) return;
  // The intervals take effect at once; the search field at the next start.
  shell::MainState& st = host_.state();
  // The entry of autorunChoices at the chosen index goes through readingInterval into the running
  // state; an unset index leaves the interval alone.
  if (s.autorunIndex) st.autoruninterval = readingInterval(autorunChoices[size_t(*s.autorunIndex)]);
  if (s.scrollIndex) st.autoscrollinterval = readingInterval(autoscrollChoices[size_t(*s.scrollIndex)]);
  close();
}

}  // namespace preferences
