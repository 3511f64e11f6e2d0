#include "preferences/skin.h"
#include "display/service.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <tuple>

#include "platform/geometry.h"
#include "platform/picturebutton.h"
#include "preferences/settingsfiles.h"
#include "store/textfile.h"
#include "navigation/service.h"

namespace preferences {

namespace {

const QString kSkinFile = QStringLiteral("5011087635/158758323177.htm");

// Places of the top tabs Image9(0..3), twips.
constexpr int kTabLefts[4] = {285, 3120, 6165, 8895};
constexpr int kTabLeftsSkin4[4] = {290, 2735, 5620, 8105};
constexpr int kTabTop = 525;
constexpr int kTabTopSkin4 = 600;

// Builds a plan's steps.
class PlanBuilder {
 public:
  PlanBuilder(const store::Globals& g, QString skinfold, bool builtin)
      : g_(g), skinfold_(std::move(skinfold)), builtin_(builtin) {}

  // Picture n of the skin (built-in for skin 0, else its folder's file).
  void picture(const QString& control, int index, int n, bool stretch = false) {
    if (builtin_) add(control, index, n, builtinPicture(n), QString(), stretch);
    else add(control, index, n, folderFile(n), hasBuiltinPicture(n) ? builtinPicture(n) : QString(), stretch);
  }
  // A file of the skin folder, whatever the skin.
  void folderPicture(const QString& control, int index, int n) { add(control, index, n, folderFile(n), QString(), false); }
  void clear(const QString& control, int index = -1) {
    SkinStep s;
    s.kind = SkinStep::ClearPicture;
    s.control = control;
    s.index = index;
    steps.push_back(s);
  }
  void colour(SkinStep::Kind kind, const QString& control, int index, qint64 c) {
    SkinStep s;
    s.kind = kind;
    s.control = control;
    s.index = index;
    s.colour = c;
    steps.push_back(s);
  }
  void background(const QString& control, int index, qint64 c) { colour(SkinStep::Background, control, index, c); }
  void foreground(const QString& control, int index, qint64 c) { colour(SkinStep::Foreground, control, index, c); }
  void labelRow() {
    SkinStep s;
    s.kind = SkinStep::LabelRow;
    steps.push_back(s);
  }
  void tabPlaces(bool skin4) {
    for (int i = 0; i < 4; ++i) {
      SkinStep s;
      s.kind = SkinStep::Place;
      s.control = QStringLiteral("Image9");
      s.index = i;
      s.left = skin4 ? kTabLeftsSkin4[i] : kTabLefts[i];
      s.top = skin4 ? kTabTopSkin4 : kTabTop;
      steps.push_back(s);
    }
  }

  std::vector<SkinStep> steps;

 private:
  QString folderFile(int n) const {
    return store::joinPath(g_.roots.fileroot, skinfold_ + QString::number(n) + QStringLiteral(".bmp"));
  }
  void add(const QString& control, int index, int n, const QString& source, const QString& fallback, bool stretch) {
    SkinStep s;
    s.kind = SkinStep::Picture;
    s.control = control;
    s.index = index;
    s.number = n;
    s.source = source;
    s.fallback = fallback;
    s.stretch = stretch;
    steps.push_back(s);
  }
  const store::Globals& g_;
  QString skinfold_;
  bool builtin_;
};

const QString kWindow = QStringLiteral("frmmain");

// The captions of the marking modes stand beside the automatic-scrolling
// caption on the page toolbar's picture: they take its colour (left black,
// they could not be read on the dark pictures).
void markingCaptions(PlanBuilder& b) {
  for (int i = 0; i <= 1; ++i) b.foreground("Label25", i, colour::white);
}

// The dressing of skins 1 to 4 (steps 2 to 13).
void litTab(PlanBuilder& b, int tab) {
  for (int i = 0; i <= 3; ++i) {
    if (i == tab) b.picture("Image9", i, 801 + i);
    else b.clear("Image9", i);
  }
  b.picture("Imagebar", -1, 811 + tab);
}

void skinSteps(PlanBuilder& b, int skin, int tab) {
  // 2. Banner and bars.
  b.picture(kWindow, -1, 701);
  b.picture("Imagebar1", -1, 702, true);
  if (skin == 1) {
    b.picture("Imagebar2", -1, 7031, true);
    b.picture("Imagebar3", -1, 7041, true);
    b.picture("Image5", -1, 703);
    b.picture("Picture11", -1, 704);
  } else if (skin == 4) {
    b.picture("Image5", -1, 703);
    b.picture("Imagebar2", -1, 7031, true);
    b.picture("Picture11", -1, 704);
    b.picture("Imagebar3", -1, 7041, true);
  } else {
    b.picture("Imagebar2", -1, 7031, true);
    b.picture("Image5", -1, 703);
    b.picture("Picture11", -1, 704);
    b.picture("Imagebar3", -1, 7041, true);
  }
  // 3, 4. The open tab lit, the others cleared; the sub-section bar.
  litTab(b, tab);
  // 5. The label row of the open tab.
  b.labelRow();
  // 6, 7. The search row.
  for (const char* c : {"Command3", "Command9", "Command99"}) b.background(c, -1, colour::white);
  for (const char* c : {"Command3", "Command9", "Command99"}) b.picture(c, -1, 771);
  for (const char* c : {"Combo2", "Combo3", "Picture13", "Command8"}) b.background(c, -1, colour::white);
  // 8. Search options and the search row's labels. The options show the
  // colour of the box they stand in, as on skin 0: an orange background of
  // their own stood out as a block on the white row of these skins.
  for (int i = 0; i <= 1; ++i) b.foreground("Option4", i, colour::buttonText);
  for (const char* c : {"Label12", "Label13", "Label14"}) b.foreground(c, -1, colour::buttonText);
  // 9. The automatic-scrolling controls.
  b.background("check1", 0, colour::checkDark);
  b.background("check1", 1, colour::checkDark);
  b.background("Check6", -1, colour::checkDark);
  b.foreground("check6label", -1, colour::white);
  markingCaptions(b);
  // 10. The navigation pane's buttons.
  if (skin >= 2) {
    b.picture("Command4", -1, 709);
    b.picture("Command91", -1, 709);
    // The face is pale in every one of these skins: dark captions on it.
    b.foreground("Command4", -1, colour::black);
    b.foreground("Command91", -1, colour::black);
  }
  // 11. The bottom-bar buttons.
  for (int i = 0; i <= 4; ++i) b.folderPicture("Picture16", i, 200 + i);
  // 12. The menu titles.
  for (int i = 0; i <= 4; ++i) b.foreground("Label27", i, skin <= 2 ? colour::white : colour::black);
  // 13. The top tabs' places.
  b.tabPlaces(skin == 4);
}

// The dressing of skin 0 (steps 2 to 9).
void skin0Steps(PlanBuilder& b, int tab) {
  b.picture(kWindow, -1, 701);
  b.picture("Imagebar1", -1, 702, true);
  b.clear("Imagebar2");
  b.picture("Imagebar3", -1, 7031, true);
  b.picture("Image5", -1, 703);
  b.picture("Picture11", -1, 704);
  b.tabPlaces(false);
  litTab(b, tab);
  b.labelRow();
  for (const char* c : {"Combo2", "Combo3", "Picture13", "Command8"}) b.background(c, -1, colour::orange);
  for (const char* c : {"Command3", "Command9", "Command99"}) b.background(c, -1, colour::paleYellow);
  for (const char* c : {"Command3", "Command9", "Command99"}) b.picture(c, -1, 771);
  for (int i = 0; i <= 4; ++i) b.folderPicture("Picture16", i, 200 + i);
  for (const char* c : {"Label12", "Label13", "Label14"}) b.foreground(c, -1, colour::highlightText);
  b.background("check1", 0, colour::checkBlue);
  b.background("check1", 1, colour::checkBlue);
  b.background("Check6", -1, colour::checkBlue);
  b.foreground("check6label", -1, colour::white);
  markingCaptions(b);
  for (int i = 0; i <= 4; ++i) b.foreground("Label27", i, colour::white);
}

QString menuColourFor(int skin) {
  switch (skin) {
    case 2: return QString::number(colour::windowBackground);
    case 3:
    case 4: return QString::number(colour::black);
    default: return QString::number(colour::menuGrey);
  }
}

bool isTab(const QString& activetab) {
  return activetab.size() == 1 && activetab[0] >= '0' && activetab[0] <= '3';
}

QColor systemColour(int index) {
  const QPalette p = QApplication::palette();
  switch (index) {
    case 5: return p.color(QPalette::Base);             // window background
    case 8: return p.color(QPalette::Text);             // window text
    case 13: return p.color(QPalette::Highlight);
    case 14: return p.color(QPalette::HighlightedText);
    case 15: return p.color(QPalette::Button);          // button face
    case 18: return p.color(QPalette::ButtonText);
    default: return p.color(QPalette::WindowText);
  }
}

void setPicture(QWidget* w, const QPixmap& pm, bool stretch) {
  if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setScaledContents(stretch);
    l->setPixmap(pm);
  } else if (qobject_cast<QAbstractButton*>(w)) {
    // The picture is the button's face; its caption stays on top.
    platform::PictureButton::setFace(w, pm);
  }
}

void setBackground(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  // A check box's or option button's background lies behind its box and
  // caption; the box itself stays light, so its mark can be seen.
  const bool box = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
  for (auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
    if (!(box && role == QPalette::Base)) p.setColor(role, c);
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// The contrast of two colours, 1 (none) to 21 (black on white), by their
// relative luminance.
double contrastRatio(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A greyed caption on `back`: the caption's own colour faded toward the
// background as far as it can still be read there (a contrast of 3.5 : 1),
// so a greyed control looks greyed on every skin's colour and stays
// readable.
QColor greyedOn(const QColor& text, const QColor& back) {
  constexpr double kReadable = 3.5;
  for (int step = 14; step > 0; --step) {
    const double t = step / 20.0;
    const QColor c = QColor::fromRgbF(float(text.redF() * (1 - t) + back.redF() * t),
                                      float(text.greenF() * (1 - t) + back.greenF() * t),
                                      float(text.blueF() * (1 - t) + back.blueF() * t));
    if (contrastRatio(c, back) >= kReadable) return c;
  }
  return text;
}

// The greyed captions of a control whose colours the skin set follow them.
void fitGreyedCaptions(QWidget* w) {
  QPalette p = w->palette();
  const QColor back = p.color(QPalette::Active, qobject_cast<QAbstractButton*>(w) ? QPalette::Button : QPalette::Window);
  for (auto role : {QPalette::WindowText, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, greyedOn(p.color(QPalette::Active, role), back));
  w->setPalette(p);
}

void setForeground(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, c);
  w->setPalette(p);
}

}  // namespace

// ---- Names and files ----

QString skinName(int index) {
  static const QStringList names = {QStringLiteral("黄金沙漠"), QStringLiteral("红色时代"), QStringLiteral("黑金属"),
                                    QStringLiteral("绿色庄园"), QStringLiteral("蓝色天空  ")};
  return index >= 0 && index < skinCount ? names[index] : QString();
}

QString skinFilePath(const store::Roots& r) { return r.dataFile(kSkinFile); }

QString skinFileIn(const QString& dataFolder) { return store::joinPath(dataFolder, kSkinFile); }

int readSkinFileValue(const QString& path) {
  store::ItemReader in(path);
  if (!in.isOpen() || in.atEnd()) return 0;
  return wholeNumber16(in.next()).value_or(0);
}

int readSkinChoice(const QString& path) {
  const QString line = store::readfileline(path, 1);
  if (line.isEmpty()) return 0;
  const QChar c = line[0];
  return (c >= '0' && c <= '4') ? c.digitValue() : 0;
}

bool writeSkinFile(const QString& path, int index, QString* error) {
  if (index < 0 || index >= skinCount) {
    if (error) *error = QStringLiteral("没有这一种皮肤");
    return false;
  }
  return writeSettingsLines(path, {QString::number(index)}, error);
}

QString previewPath(const store::Roots& r, int index) {
  return r.dataFile(QStringLiteral("5173982377/%1.bmp").arg(index + 1, 3, 10, QChar('0')));
}

QString startPicturePath(const store::Roots& r) { return r.dataFile(QStringLiteral("5999282828/901.jpg")); }

// ---- Colours ----

QColor colourFromNumber(qint64 number) {
  if (number < 0) return systemColour(int(number - colour::systemBase));
  return QColor(int(number & 0xff), int((number >> 8) & 0xff), int((number >> 16) & 0xff));
}

QColor menuTextColour(const QString& menutextcolor) {
  bool ok = false;
  const qint64 n = menutextcolor.trimmed().toLongLong(&ok);
  return ok ? colourFromNumber(n) : QColor();
}

// ---- Plans ----

namespace {

std::vector<SkinStep> dressing(int skin, const store::Globals& g, int tab) {
  PlanBuilder b(g, skinfoldFor(skin), skin == 0);
  if (skin == 0) skin0Steps(b, tab);
  else skinSteps(b, skin, tab);
  return std::move(b.steps);
}

// What a skin's dressing touches: the same for every data root and tab, so
// it is worked out once per skin rather than at every dressing.
struct Touch {
  SkinStep::Kind kind;
  QString control;
  int index;
};

const std::vector<Touch>& touchedBy(int skin, const store::Globals& g) {
  static std::array<std::optional<std::vector<Touch>>, skinCount> cache;
  std::optional<std::vector<Touch>>& touched = cache[size_t(skin)];
  if (!touched) {
    touched.emplace();
    for (const SkinStep& s : dressing(skin, g, 0)) touched->push_back({s.kind, s.control, s.index});
  }
  return *touched;
}

// The colours and button faces that some skin sets and this one does not go
// back to the controls' own, so that nothing of the skin worn before stays.
void resetOthers(std::vector<SkinStep>& steps, int skin, const store::Globals& g) {
  using Key = std::tuple<SkinStep::Kind, QString, int>;
  std::set<Key> own;
  std::set<std::pair<QString, int>> ownControls;
  for (const SkinStep& s : steps) {
    own.insert({s.kind, s.control, s.index});
    ownControls.insert({s.control, s.index});
  }
  std::set<Key> added;
  for (int other = 0; other < skinCount; ++other) {
    if (other == skin) continue;
    for (const Touch& t : touchedBy(other, g)) {
      SkinStep reset;
      reset.control = t.control;
      reset.index = t.index;
      if (t.kind == SkinStep::Background || t.kind == SkinStep::Foreground) {
        if (own.count({t.kind, t.control, t.index})) continue;
        reset.kind = SkinStep::DefaultColours;
      } else if (t.kind == SkinStep::Picture) {
        if (ownControls.count({t.control, t.index})) continue;
        reset.kind = SkinStep::ClearPicture;
      } else {
        continue;
      }
      if (added.insert({reset.kind, reset.control, reset.index}).second) steps.push_back(reset);
    }
  }
}

}  // namespace

SkinPlan setpicisPlan(int skinindex, const store::Globals& g, int tab, int section) {
  SkinPlan plan;
  plan.closing = true;
  plan.tab = tab >= 0 && tab <= 3 ? tab : 0;
  plan.section = section;
  if (skinindex < 0 || skinindex >= skinCount) return plan;
  plan.skinfold = skinfoldFor(skinindex);
  plan.menutextcolor = menuColourFor(skinindex);
  plan.steps = dressing(skinindex, g, plan.tab);
  resetOthers(plan.steps, skinindex, g);
  return plan;
}

SkinPlan reginpicisPlan(int value, const store::Globals& g) {
  SkinPlan plan;
  if (value > 4) return plan;
  const int skin = value < 0 ? 0 : value;
  plan.skinindex = skin;
  plan.skinfold = skinfoldFor(skin);
  PlanBuilder b(g, *plan.skinfold, skin == 0);
  if (skin == 0) {
    b.picture(kWindow, -1, 701);
    b.picture("Imagebar1", -1, 702, true);
  } else {
    litTab(b, 0);
    b.labelRow();
    b.picture(kWindow, -1, 701);
    b.picture("Imagebar1", -1, 702, true);
  }
  plan.steps = std::move(b.steps);
  return plan;
}

// ---- Applying ----

SkinResult applySkinPlan(shell::Form& host, const SkinPlan& plan) {
  SkinResult result;
  shell::MainState& st = host.state();
  if (plan.skinindex) st.skinindex = *plan.skinindex;
  if (plan.skinfold) st.skinfold = *plan.skinfold;
  if (plan.menutextcolor) st.menutextcolor = *plan.menutextcolor;
  for (const SkinStep& s : plan.steps) {
    if (s.kind == SkinStep::LabelRow) {
      if (!isTab(st.activetab)) st.activetab = QString::number(plan.tab);
      if (navigation::Sections* sections = host.service<navigation::Sections>()) sections->showLabelRow(plan.tab);
      continue;
    }
    QWidget* w = host.control(s.control, s.index);
    switch (s.kind) {
      case SkinStep::Picture: {
        QPixmap pm(s.source);
        if (pm.isNull() && !s.fallback.isEmpty()) pm.load(s.fallback);
        if (pm.isNull()) {
          result.missingPictures << s.source;
          break;
        }
        if (w) setPicture(w, pm, s.stretch);
        break;
      }
      case SkinStep::ClearPicture:
        if (w) setPicture(w, QPixmap(), false);
        break;
      case SkinStep::Background:
        if (w) setBackground(w, colourFromNumber(s.colour));
        if (w) fitGreyedCaptions(w);
        break;
      case SkinStep::Foreground:
        if (w) setForeground(w, colourFromNumber(s.colour));
        if (w) fitGreyedCaptions(w);
        break;
      case SkinStep::DefaultColours:
        if (w) {
          w->setPalette(QPalette());
          w->setAutoFillBackground(false);
        }
        break;
      case SkinStep::Place:
        if (w) w->move(platform::px(s.left), platform::px(s.top));
        break;
      case SkinStep::LabelRow:
        break;
    }
  }
  if (plan.closing) {
    if (navigation::Sections* sections = host.service<navigation::Sections>()) sections->switchSection(plan.section);
    host.service<display::Pages>()->navigate(startPicturePath(host.globals().roots));
  }
  return result;
}

SkinResult reginpicis(shell::Form& host) {
  return applySkinPlan(host, reginpicisPlan(readSkinFileValue(skinFilePath(host.globals().roots)), host.globals()));
}

SkinResult setpicis(shell::Form& host) {
  // The hover pictures decoded for the skin that was on.
  frame::clearPictureCache();
  const shell::MainState& st = host.state();
  const bool open = isTab(st.activetab);
  return applySkinPlan(host, setpicisPlan(st.skinindex, host.globals(), open ? st.activetab.toInt() : 0,
                                          open ? st.activesection : 0));
}

}  // namespace preferences
