/*
 * Creates the hidden scope and location radio buttons and connects them, and the two Option4 mode
 * buttons, to handlers that each rewrite one line of the search options file. The constructor sets
 * default choices before the handlers are connected, then at start reads the scope back from the
 * file. Each handler acts only while state().optionguard is 1. An accepted click on a hidden
 * button also stores its letter in searchwhere_ or searchscope_, which the keyword search reads.
 */
#include "search/optionbuttons.h"

#include <QRadioButton>
#include <array>

#include "search/options.h"
#include "store/failure.h"
#include "store/globals.h"

namespace search {

namespace {

using shell::Kind;

// The scope and location options, never shown.
constexpr shell::ControlSpec kControls[] = {
    {"Frame8", 1, Kind::Frame, "Frame5", "设置范围选择", false},
    {"Option8", -1, Kind::Radio, "Frame8(1)", "技术中心", true},
    {"Option9", -1, Kind::Radio, "Frame8(1)", "所有中心", true},
    {"Frame8", 3, Kind::Frame, "Frame5", "查询结果包含关键字设置", false},
    {"Option1", -1, Kind::Radio, "Frame8(3)", "显示位置", true},
    {"Option2", -1, Kind::Radio, "Frame8(3)", "不显示位置", true},
};

// Each button's rect is given within its frame, which is named with its index as Frame8(1) or
// Frame8(3).
constexpr shell::RectSpec kRects[] = {
    {"Frame8(1)", {0, 420, 3720, 700}},
    {"Option8", {120, 300, 1500, 255}},
    {"Option9", {1800, 300, 1500, 255}},
    {"Frame8(3)", {0, 1200, 3720, 700}},
    {"Option1", {120, 300, 1500, 255}},
    {"Option2", {1800, 300, 1500, 255}},
};

}  // namespace

OptionButtons::OptionButtons(shell::Form& s) : s_(s) {
  s.addRects(kRects);
  s.addControls(kControls);
  s.ctl<QRadioButton>(QStringLiteral("Option9"))->setChecked(true);
  // Defaults before the file is read: all centres and no location shown.
  s.ctl<QRadioButton>(QStringLiteral("Option2"))->setChecked(true);
  // Disabled as well as hidden, so only the program changes them.
  for (const char* o : {"Option1", "Option2", "Option8", "Option9"}) s.enable(QString::fromLatin1(o), false);
  s.control(QStringLiteral("Option1"))->setToolTip(QStringLiteral("查询结果包含记录来源位置"));
  s.control(QStringLiteral("Option8"))->setToolTip(QStringLiteral("查询结果包含记录来源位置"));
  s.control(QStringLiteral("Option2"))->setToolTip(QStringLiteral("查询结果中不显示记录来源位置"));
  s.control(QStringLiteral("Option9"))->setToolTip(QStringLiteral("查询结果中不显示记录来源位置"));
  wire();
  // The options are read at start, while the option handlers are idle.
  if (s.state().optionguard == 0) datalistviewhow();
}

void OptionButtons::wire() {
  // Selecting a mode button, by a click or by the program, runs its handler.
  for (int i = 0; i < 2; ++i)
    QObject::connect(s_.ctl<QRadioButton>(QStringLiteral("Option4"), i), &QRadioButton::toggled, this, [this, i](bool on) {
      if (on && s_.state().optionguard == 1) setdatalistviewhow(2, i);
    });
  struct OptionEffect {
    const char* name;
    QString* value;
    const char* text;
    int line, number;
  };
  for (const OptionEffect& o : {OptionEffect{"Option1", &searchwhere_, "v", 1, 0},
                                OptionEffect{"Option2", &searchwhere_, "n", 1, 1},
                                OptionEffect{"Option8", &searchscope_, "s", 0, 0},
                                OptionEffect{"Option9", &searchscope_, "a", 0, 1}})
    s_.on(shell::Event::Click, QString::fromLatin1(o.name), [this, o](const shell::Input&) {
      if (s_.state().optionguard != 1) return;
      *o.value = QString::fromLatin1(o.text);
      setdatalistviewhow(o.line, o.number);
    });
}

void OptionButtons::setdatalistviewhow(int setdatalistviewhowis, int setdatalistviewhowwhere) {
  auto checked = [this](const char* name, int index = -1) {
    auto* b = s_.ctl<QRadioButton>(QString::fromLatin1(name), index);
    // A missing button counts as unchecked, so each value is "0" or "1".
    return b && b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  };
  // Ordered as the file's lines: scope, location, mode. With Option9 and Option2 checked and title
  // search chosen, this gives 1, 1, 0; these become every line when the file cannot be read.
  const std::array<QString, 3> current = {checked("Option9"), checked("Option2"), checked("Option4", 1)};
  const QString path = optionsPath(s_.globals().syspath);
  QString error;
  if (!search::setdatalistviewhow(path, setdatalistviewhowis, setdatalistviewhowwhere, current, &error))
    s_.message(store::failureMessage(QStringLiteral("保存查询设置"), path, error), platform::MessageKind::Warning);
}

void OptionButtons::datalistviewhow() {
  // Without a system folder there is no file to read, and the defaults stay.
  if (s_.globals().syspath.isEmpty()) return;
  const std::optional<QChar> scope = search::datalistviewhow(optionsPath(s_.globals().syspath));
  if (!scope) return;
  searchscope_ = *scope;
  // The letter a checks Option9 (all centres); any other letter checks Option8.
  s_.ctl<QRadioButton>(*scope == u'a' ? QStringLiteral("Option9") : QStringLiteral("Option8"))->setChecked(true);
}

}  // namespace search
