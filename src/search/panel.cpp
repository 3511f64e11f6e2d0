#include "search/panel.h"

#include <QRadioButton>
#include <QWidget>

#include "platform/picturebutton.h"
#include "shell/skinpictures.h"

namespace search {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The search row.
    {"Label13", -1, Kind::Text, "", "查询位置：", true},
    {"Combo3", -1, Kind::Combo, "", "", true},
    {"Label12", -1, Kind::Text, "", "查询文字：", true},
    {"Combo2", -1, Kind::Combo, "", "", true},
    {"List5", -1, Kind::List, "", "", false},
    {"Picture13", -1, Kind::Pic, "", "", true},
    {"Label14", -1, Kind::Text, "Picture13", "设置查询范围", true},
    {"Option4", 0, Kind::Radio, "Picture13", "标题查询", true},
    {"Option4", 1, Kind::Radio, "Picture13", "全文查询", true},
    {"Command3", -1, Kind::Button, "", "搜索", true},
    {"Command9", -1, Kind::Button, "", "高级", true},
    {"Command8", -1, Kind::Button, "", "查询设置", false},
    {"Command16", -1, Kind::Button, "", "", false},
    {"Label4", -1, Kind::Text, "", "", false},
    {"Frame6", -1, Kind::Frame, "", "", false},
    // Result lists and query panels in the navigation frame.
    {"datalist2", -1, Kind::List, "Frame5", "", false},
    {"HScroll1", -1, Kind::Scroll, "Frame5", "", false},
    {"dataList6", -1, Kind::List, "Frame5", "", false},
    {"Command25", -1, Kind::Button, "Frame5", "返回查询界面", false},
    {"Command14", -1, Kind::Button, "Frame5", "自动批量数据检索", false},
    {"Command15", -1, Kind::Button, "Frame5", "自动提取关键数据", false},
    {"Command27", -1, Kind::Button, "Frame5", "数据智能查询", false},
    {"Frame99", -1, Kind::Frame, "Frame5", "", false},
    {"Combo99", -1, Kind::Combo, "Frame99", "", true},
    {"Option99", 0, Kind::Radio, "Frame99", "次数", true},
    {"Option99", 1, Kind::Radio, "Frame99", "日期", true},
    {"Frame9", -1, Kind::Frame, "Frame5", "选择查询范围", false},
    {"Frame15", -1, Kind::Frame, "Frame5", " 多关键字查询", false},
    {"Text1", -1, Kind::Edit, "Frame15", "", true},
    {"Text3", -1, Kind::Edit, "Frame15", "", true},
    {"Text4", -1, Kind::Edit, "Frame15", "", true},
    {"Command20", -1, Kind::Button, "Frame15", "查询", true},
    {"Command21", -1, Kind::Button, "Frame15", "查看结果", true},
    {"Frame18", -1, Kind::Frame, "Frame5", "", false},
    {"Command29", -1, Kind::Button, "Frame18", "返回查询中心", true},
    {"Frame19", -1, Kind::Frame, "Frame5", "", false},
    {"Frame20", -1, Kind::Frame, "Frame5", "数据智能检索", false},
    {"Frame13", -1, Kind::Frame, "Frame5", "", false},
    {"Line6", -1, Kind::Line, "Frame20", "", true},
    {"Line9", -1, Kind::Line, "Frame19", "", true},
    {"Line10", -1, Kind::Line, "Frame18", "", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Label4", {10700, 2130, 4080, 285}},
    {"Label13", {150, 2175, 975, 255}},
    {"Combo3", {1125, 2115, 1500, 315}},
    {"Label12", {2760, 2175, 975, 255}},
    {"Combo2", {3735, 2115, 3000, 315}},
    {"Command3", {6840, 2110, 1005, 330}},
    {"Command9", {7935, 2110, 1005, 330}},
    {"Command8", {9030, 2110, 1100, 330}},
    {"Picture13", {9120, 2085, 4500, 375}},
    {"Label14", {60, 75, 1350, 255}},
    {"Option4(0)", {1425, 45, 1350, 285}},
    {"Option4(1)", {2850, 45, 1350, 285}},
    {"List5", {3735, 2450, 3000, 1800}},
    {"Command16", {0, 2085, 3395, 345}},
    {"Frame6", {7730, 2600, 7110, 5200}},
    {"datalist2", {20, 420, 3460, 6000}},
    {"HScroll1", {0, 6410, 3460, 255}},
    {"dataList6", {10, 420, 3460, 5900}},
    {"Command25", {0, 6950, 3720, 345}},
    {"Command14", {30, 900, 3395, 600}},
    {"Command15", {30, 1600, 3395, 600}},
    {"Command27", {30, 2300, 3395, 600}},
    {"Frame99", {0, 6945, 3700, 375}},
    {"Combo99", {30, 30, 1500, 315}},
    {"Option99(0)", {1700, 45, 735, 255}},
    {"Option99(1)", {2550, 45, 765, 255}},
    {"Frame9", {-50, 420, 3920, 1500}},
    {"Frame15", {-50, 420, 3920, 2400}},
    {"Text1", {100, 300, 2600, 300}},
    {"Text3", {100, 700, 2600, 300}},
    {"Text4", {100, 1100, 2600, 300}},
    {"Command20", {2850, 300, 870, 345}},
    {"Command21", {2850, 1100, 870, 345}},
    {"Frame18", {0, 420, 3720, 3000}},
    {"Command29", {2270, 60, 1395, 345}},
    {"Frame19", {0, 420, 3720, 3000}},
    {"Frame20", {0, 420, 3720, 3000}},
    {"Frame13", {0, 6700, 3720, 300}},
    {"Line6", {0, 0, 3465, 15}},
    {"Line9", {0, 0, 3465, 15}},
    {"Line10", {0, 0, 3465, 15}},
};

}  // namespace

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Shell& s) : s_(s) {
  s.addRects(kRects);
  s.addControls(kControls);
  s.ctl<QRadioButton>(QStringLiteral("Option4"), 1)->setChecked(true);
  // The big buttons wear their picture at rest; the frame lights them on hover.
  for (const char* name : {"Command14", "Command15", "Command27"})
    platform::PictureButton::setFace(s.control(QString::fromLatin1(name)),
                                     shell::cachedBuiltinPixmap(shell::kBigButtonNormal));
  s.control(QStringLiteral("Combo2"))
      ->setToolTip(QStringLiteral("在输入框输入查询内容，回车或单击“搜索”按纽，即可进行查询。"));
  for (const char* name : {"Command3", "Command9", "Label12", "Label13"})
    s.on(shell::Event::MouseMove, QString::fromLatin1(name), [&s](const shell::Input&) { s.hoverReset(); });
}

}  // namespace search
