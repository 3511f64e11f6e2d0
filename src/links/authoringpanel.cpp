/*
 * Builds the hidden keyword-link authoring panel and its buttons in the shell form, and routes
 * their clicks to the links authoring functions. Command56 and Command57 set author mode 1 or 2,
 * fill the keyword list and show the panel. The find, keyword-list and add actions then read the
 * form's boxes and call the matching links function with that mode. They fill the name list or
 * show a message. Each store::Error is caught and reported through sayFailure. Ctrl+Shift+F12
 * toggles a maintenance state that shows or hides the three mode buttons.
 */
#include "links/authoringpanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>

#include "display/service.h"
#include "links/authoring.h"
#include "links/messages.h"
#include "links/relatedpanel.h"
#include "navigation/service.h"
#include "resources/service.h"
#include "search/service.h"

namespace links {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The title of the record shown, for the authoring tools.
    {"Text17", -1, Kind::Edit, "", "", false},
    // The authoring tools' buttons.
    {"Command56", -1, Kind::Button, "", "导航技术关键字", false},
    {"Command57", -1, Kind::Button, "", "导航实例关键字", false},
    {"Command16", -1, Kind::Button, "", "修改文件夹", false},
};

// The authoring panel: built after the table above (its frame is a group box).
constexpr shell::ControlSpec kAuthoring[] = {
    {"authorTables", -1, Kind::List, "authorPanel", "", true},
    {"authorKeywords", -1, Kind::List, "authorPanel", "", true},
    {"authorNames", -1, Kind::List, "authorPanel", "", true},
    {"authorNameLabel", -1, Kind::Text, "authorPanel", "", true},
    {"authorName", -1, Kind::Edit, "authorPanel", "", true},
    {"authorKeywordLabel", -1, Kind::Text, "authorPanel", "关键字", true},
    {"authorKeyword", -1, Kind::Edit, "authorPanel", "", true},
    {"authorTechLabel", -1, Kind::Text, "authorPanel", "技术关键字", true},
    {"authorTechKeyword", -1, Kind::Edit, "authorPanel", "", true},
    {"authorInstLabel", -1, Kind::Text, "authorPanel", "实例关键字", true},
    {"authorInstKeyword", -1, Kind::Edit, "authorPanel", "", true},
    {"authorWrite", -1, Kind::Check, "authorPanel", "同时写入记录的关键字栏", true},
    {"authorFind", -1, Kind::Button, "authorPanel", "查看关联", true},
    {"authorAdd", -1, Kind::Button, "authorPanel", "添加关联", true},
    {"authorClose", -1, Kind::Button, "authorPanel", "关闭", true},
};

// The authoring controls fit inside the panel's 7200 by 5400. For example, authorClose reaches
// 5980 + 1100 = 7080.
constexpr shell::RectSpec kRects[] = {
    {"Text17", {0, 0, 1200, 285}},
    {"Command56", {11355, 90, 1725, 240}},
    {"Command57", {9960, 45, 1470, 240}},
    // In the menu row, clear of the menu titles and of the search row.
    {"Command16", {5700, 45, 3395, 285}},
    // The authoring panel and its controls.
    {"authorPanel", {4200, 2600, 7200, 5400}},
    {"authorTables", {120, 480, 1000, 4200}},
    {"authorKeywords", {1200, 480, 2100, 4200}},
    {"authorNames", {3400, 480, 3680, 1900}},
    {"authorNameLabel", {3400, 2520, 1300, 255}},
    {"authorName", {4700, 2480, 2380, 300}},
    {"authorKeywordLabel", {3400, 2900, 1300, 255}},
    {"authorKeyword", {4700, 2860, 2380, 300}},
    {"authorTechLabel", {3400, 3280, 1300, 255}},
    {"authorTechKeyword", {4700, 3240, 2380, 300}},
    {"authorInstLabel", {3400, 3660, 1300, 255}},
    {"authorInstKeyword", {4700, 3620, 2380, 300}},
    {"authorWrite", {3400, 4040, 3680, 255}},
    {"authorFind", {3400, 4440, 1100, 330}},
    {"authorAdd", {4600, 4440, 1100, 330}},
    {"authorClose", {5980, 4440, 1100, 330}},
};

const QString kPanel = QStringLiteral("authorPanel");
const QString kTechBox = QStringLiteral("authorTechKeyword");
const QString kInstBox = QStringLiteral("authorInstKeyword");
const QString kNames = QStringLiteral("authorNames");

}  // namespace

std::span<const shell::ControlSpec> AuthoringPanel::controls() { return kControls; }

// The group box must be added under kPanel before kAuthoring, because every entry of kAuthoring
// names authorPanel.
AuthoringPanel::AuthoringPanel(shell::Form& s, const RelatedPanel& related)
    : QObject(s.window()), s_(s), related_(&related) {
  using shell::Event;
  s.addRects(kRects);
  s.addControls(kControls);

  // The authoring panel, hidden until the author opens it.
  auto* author = new QGroupBox;
  s.addControl(author, kPanel, -1, s.window())->hide();
  author->setStyleSheet(QStringLiteral("QGroupBox#authorPanel{background:#F0F0F0; border:1px solid #808080; margin-top:6px;}"));
  s.addControls(kAuthoring);
  // The table list is filled once here. viewmaindec later reads all of its items back.
  s.ctl<QListWidget>(QStringLiteral("authorTables"))->addItems(linkTables());

  s.on(Event::Click, QStringLiteral("Command56"), [this](const shell::Input&) { Command56_Click(); });
  s.on(Event::Click, QStringLiteral("Command57"), [this](const shell::Input&) { Command57_Click(); });
  s.on(Event::Click, QStringLiteral("Command16"), [this](const shell::Input&) { Command16_Click(); });
  // Names are listed only when the click leaves a current item; a click that selects nothing does
  // nothing.
  s.on(Event::Click, QStringLiteral("authorKeywords"), [this](const shell::Input&) {
    if (auto* item = s_.ctl<QListWidget>(QStringLiteral("authorKeywords"))->currentItem()) viewlist7is(item->text());
  });
  s.on(Event::Click, QStringLiteral("authorFind"), [this](const shell::Input&) { findlinkdec(); });
  s.on(Event::Click, QStringLiteral("authorAdd"), [this](const shell::Input&) {
    // The mode is passed as text. Mode 1 writes the technology database, and any other mode, 3
    // included, writes the instance database.
    addmainlinkdec(QString::number(authormode_));
  });
  s.on(Event::Click, QStringLiteral("authorClose"), [this](const shell::Input&) { s_.hide(kPanel); });
  s.onShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), [this] { toggleMaintenance(); });
}

QString AuthoringPanel::techkeyword() const { return related_ ? related_->techkeyword() : QString(); }
QString AuthoringPanel::instkeyword() const { return related_ ? related_->instkeyword() : QString(); }

// Text17 receives the shown record's title, which addmainlinkdec later reads as setx.
void AuthoringPanel::recordShown() {
  s_.setText(QStringLiteral("Text17"), s_.state().recordtitle);
  s_.setText(kTechBox, techkeyword());
  s_.setText(kInstBox, instkeyword());
}

// The mode is stored before viewmaindec, which reads it. Both mode buttons are then disabled, so
// the mode cannot change while the panel is open.
void AuthoringPanel::authoringMode(int mode) {
  authormode_ = mode;
  viewmaindec();
  const bool technology = mode == 1;
  s_.setText(QStringLiteral("authorNameLabel"), technology ? QStringLiteral("关联技术名称") : QStringLiteral("关联实例名称"));
  if (auto* panel = s_.ctl<QGroupBox>(kPanel))
    panel->setTitle(technology ? QStringLiteral("技术关键字参数设置说明") : QStringLiteral("实例关键字参数设置说明"));
  s_.setText(kTechBox, techkeyword());
  s_.setText(kInstBox, instkeyword());
  s_.show(kPanel);
  s_.control(kPanel)->raise();
  s_.enable(QStringLiteral("Command56"), false);
  s_.enable(QStringLiteral("Command57"), false);
}

void AuthoringPanel::Command56_Click() { authoringMode(1); }
void AuthoringPanel::Command57_Click() { authoringMode(2); }

// In mode 3, modeDb gives no database, so the listing actions do nothing.
void AuthoringPanel::Command16_Click() {
  // Nothing edits in this mode: the buttons are only locked.
  authormode_ = 3;
  for (const char* b : {"Command56", "Command57", "Command16"}) s_.enable(QString::fromLatin1(b), false);
}

// Every table name in the list is passed, not only the selected one. The last row is selected only
// for display. The keyword list keeps its items when the mode has no database or the read throws,
// because clearing happens only after a result.
void AuthoringPanel::viewmaindec() {
  auto* tables = s_.ctl<QListWidget>(QStringLiteral("authorTables"));
  QStringList names;
  for (int i = 0; i < tables->count(); ++i) names << tables->item(i)->text();
  if (tables->count() > 0) tables->setCurrentRow(tables->count() - 1);
  try {
    const auto keywords = links::viewmaindec(s_.globals(), authormode_, names);
    if (!keywords) return;
    auto* list = s_.ctl<QListWidget>(QStringLiteral("authorKeywords"));
    list->clear();
    list->addItems(*keywords);
  } catch (const store::Error& e) {
    sayFailure(s_, QStringLiteral("读取关键字"), e);
  }
}

// The warning for more than ten rows is shown before the list is refilled. With no rows, the name
// list keeps its old items.
void AuthoringPanel::findlinkdec() {
  try {
    const auto found = links::findlinkdec(s_.globals(), authormode_, s_.text(QStringLiteral("authorKeyword")),
                                          s_.text(kTechBox), s_.text(kInstBox));
    if (!found) return;
    if (found->enough) s_.message(kLinksEnough);
    if (!found->names) return;
    auto* list = s_.ctl<QListWidget>(kNames);
    list->clear();
    list->addItems(*found->names);
  } catch (const store::Error& e) {
    sayFailure(s_, QStringLiteral("查找链接"), e);
  }
}

// The name list is replaced even when the result is empty, for example when the keyword has no
// named rows.
void AuthoringPanel::viewlist7is(const QString& isfromlist7) {
  try {
    const auto names = links::viewlist7is(s_.globals(), authormode_, isfromlist7);
    if (!names) return;
    auto* list = s_.ctl<QListWidget>(kNames);
    list->clear();
    list->addItems(*names);
  } catch (const store::Error& e) {
    sayFailure(s_, QStringLiteral("读取链接名称"), e);
  }
}

// Without the resources service Text16 is empty, so the call ends as EmptyInput with no database
// opened.
void AuthoringPanel::addmainlinkdec(const QString& howdec) {
  LinkAdd in;
  auto* resources = s_.service<resources::Resources>();
  in.text16 = resources ? resources->linkEditorText() : QString();
  in.nameBox = s_.text(QStringLiteral("authorName"));
  in.keywordBox = s_.text(QStringLiteral("authorKeyword"));
  in.text17 = s_.text(QStringLiteral("Text17"));
  in.writeKeyword = s_.ctl<QCheckBox>(QStringLiteral("authorWrite"))->isChecked();
  // The keyword goes into the record of the open centre's table.
  if (const auto* nav = s_.service<navigation::Sections>()) {
    const navigation::Sections::OpenView open = nav->openView();
    // centreTable stays empty unless a centre section is the open view.
    if (open.kind == navigation::Sections::OpenSection::Centre) in.centreTable = open.table;
  }
  LinkAddResult r;
  try {
    r = links::addmainlinkdec(s_.globals(), howdec, in);
  } catch (const store::Error& e) {
    // A store error shows the failure and returns before any outcome handling.
    return sayFailure(s_, QStringLiteral("写入链接"), e);
  }
  // EmptyInput only re-enables export. NoRecord also enables the page toolbar, shows the result
  // list and hides the tree.
  switch (r.outcome) {
    case LinkAddResult::Outcome::Added: return;
    case LinkAddResult::Outcome::EmptyInput:
      s_.message(r.message);
      if (resources) resources->enableExport(true);
      return;
    case LinkAddResult::Outcome::NoRecord:
      s_.message(r.message);
      s_.service<display::Pages>()->enablePageToolbar(true);
      if (resources) resources->enableExport(true);
      // The result list in the tree's place.
      s_.service<search::Views>()->resultListShown();
      s_.service<navigation::Sections>()->showTree(false);
      return;
  }
}

// Leaving maintenance also hides the authoring panel. The resources service and the
// maintenanceChanged signal both get the new state.
void AuthoringPanel::toggleMaintenance() {
  maintenance_ = !maintenance_;
  for (const char* name : {"Command56", "Command57", "Command16"}) s_.setVisible(QString::fromLatin1(name), maintenance_);
  if (!maintenance_) s_.hide(kPanel);
  if (auto* resources = s_.service<resources::Resources>()) resources->showMaintenanceTools(maintenance_);
  Q_EMIT maintenanceChanged(maintenance_);
}

}  // namespace links
