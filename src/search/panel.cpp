#include "search/panel.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "platform/geometry.h"
#include "search/advanced.h"
#include "search/batchoptions.h"
#include "search/bigbuttons.h"
#include "search/highlight.h"
#include "search/index.h"
#include "search/indexcheck.h"
#include "search/keywordsearch.h"
#include "search/optionbuttons.h"
#include "search/searchhistory.h"
#include "search/smart.h"
#include "store/globals.h"

namespace search {

namespace {

using shell::Kind;

// The controls the panel and its parts share; a part's own are in its table.
constexpr shell::ControlSpec kControls[] = {
    // The search row.
    {"Label13", -1, Kind::Text, "", "查询位置：", true},
    {"Combo3", -1, Kind::Combo, "", "", true},
    {"Label12", -1, Kind::Text, "", "查询文字：", true},
    {"Combo2", -1, Kind::Combo, "", "", true},
    {"Picture13", -1, Kind::Pic, "", "", true},
    {"Option4", 0, Kind::Radio, "Picture13", "标题查询", true},
    {"Option4", 1, Kind::Radio, "Picture13", "全文查询", true},
    {"Command3", -1, Kind::Button, "", "搜索", true},
    {"Command9", -1, Kind::Button, "", "高级", true},
    {"Command99", -1, Kind::Button, "", "查询记录", true},
    {"Command8", -1, Kind::Button, "", "查询设置", true},
    {"Label4", -1, Kind::Text, "", "", false},
    // Result lists and query panels in the navigation frame.
    {"HScroll1", -1, Kind::Scroll, "Frame5", "", false},
    {"dataList6", -1, Kind::List, "Frame5", "", false},
    {"Command25", -1, Kind::Button, "Frame5", "返回查询界面", false},
    {"Command14", -1, Kind::Button, "Frame5", "自动批量数据检索", false},
    {"Command15", -1, Kind::Button, "Frame5", "自动提取关键数据", false},
    {"Command27", -1, Kind::Button, "Frame5", "数据智能查询", false},
    {"Frame99", -1, Kind::Frame, "Frame5", "", false},
    {"Frame9", -1, Kind::Frame, "Frame5", "选择查询范围", false},
    {"Frame15", -1, Kind::Frame, "Frame5", " 多关键字查询", false},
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
    // The row fits a window of the design width (15240): "查询设置" ends
    // inside it.
    {"Combo2", {3735, 2115, 2500, 315}},
    {"Command3", {6340, 2110, 1005, 330}},
    {"Command9", {7435, 2110, 1005, 330}},
    {"Command8", {14110, 2110, 1000, 330}},
    {"Picture13", {8620, 2085, 4300, 375}},
    {"Command99", {13010, 2110, 1005, 330}},
    {"Option4(0)", {1425, 45, 1350, 285}},
    {"Option4(1)", {2850, 45, 1350, 285}},
    {"List5", {3735, 2450, 2500, 1800}},
    {"datalist2", {20, 420, 3460, 6000}},
    {"HScroll1", {0, 6410, 3460, 255}},
    {"dataList6", {10, 420, 3460, 5900}},
    {"Command25", {0, 6950, 3720, 345}},
    {"Command14", {30, 900, 3395, 600}},
    {"Command15", {30, 1600, 3395, 600}},
    {"Command27", {30, 2300, 3395, 600}},
    {"Frame99", {0, 6945, 3700, 375}},
    {"Frame9", {-50, 420, 3920, 1500}},
    {"Frame15", {-50, 420, 3920, 1800}},
    {"Frame18", {0, 420, 3720, 3000}},
    {"Command29", {2270, 60, 1395, 345}},
    {"Frame19", {0, 420, 3720, 3000}},
    {"Frame20", {0, 420, 3720, 3530}},
    {"Frame13", {0, 6700, 3720, 300}},
    {"Line6", {0, 0, 3465, 15}},
    {"Line9", {0, 0, 3465, 15}},
    {"Line10", {0, 0, 3465, 15}},
};

}  // namespace

Panel::Panel(shell::Form& s) : Batch(s.window()), s_(s) {
  s.addRects(kRects);
  s.addControls(kControls);
  // The smart query's batch run: its timer, and records on screen.
  s.addTimer(QStringLiteral("Timer5"), 2000);
  s.services().provide<Batch>(this);
  s.services().provide<Views>(this);
  s.ctl<QRadioButton>(QStringLiteral("Option4"), 1)->setChecked(true);

  store::Globals& g = s.globals();
  const platform::Worker::Opener reader = [&g] { return openSearchReader(g); };
  highlight_ = shell::partOf(this, new Highlight(s));
  options_ = shell::partOf(this, new OptionButtons(s));
  keywords_ = shell::partOf(this, new KeywordSearch(s, results_, *options_));
  history_ = shell::partOf(this, new SearchHistory(s, *keywords_));
  // The history counts each keyword searched.
  keywords_->searched = [this](const QString& keyword) { history_->recordKeyword(keyword); };
  bigButtons_ = shell::partOf(this, new BigButtons(s));
  indexCheck_ = shell::partOf(this, new IndexCheck(s));
  advanced_ = shell::partOf(this, new Advanced(s, results_, reader));
  smart_ = shell::partOf(this, new Smart(s, *advanced_, reader));
  batchOptions_ = shell::partOf(this, new BatchOptions(s, *advanced_, reader, [this] { return smart_->checkedBoxes(); }));
  advanced_->runTouched = [this] { announceRun(); };
  wire();
  // The section switch: each step resets this panel's own controls.
  if (auto* nav = s.service<navigation::Sections>()) {
    // A batch run ends with the section it ran in: records open on screen again.
    connect(nav, &navigation::Sections::sectionSwitched, this, [this] {
      stop();
      sectionSwitched();
    });
    connect(nav, &navigation::Sections::sectionTreeBegun, this, &Panel::sectionTreeBegun);
    connect(nav, &navigation::Sections::sectionTreePlaced, this, &Panel::sectionTreePlaced);
    // The pane between the tree and the result list, as navigation turns it.
    connect(nav, &navigation::Sections::treeShownInPane, this, &Panel::resultListClosed);
    connect(nav, &navigation::Sections::resultsShownInPane, this, &Panel::resultListShown);
    // A click in the tree closes the hit-count line.
    connect(nav, &navigation::Sections::nodeClicked, this, &Panel::hitCountClosed);
  }
  // The record opener is composed after this panel.
  s.services().whenProvided<display::Records>(this, [this](display::Records* records) {
    connect(records, &display::Records::recordOpened, this, &Panel::recordOpened);
  });
}

Panel::~Panel() {
  s_.services().withdraw<Batch>(this);
  s_.services().withdraw<Views>(this);
  // The last made first: a part may hold those made before it.
  delete batchOptions_;
  delete smart_;
  delete advanced_;
  delete indexCheck_;
  delete bigButtons_;
  delete history_;
  delete keywords_;
  delete options_;
  delete highlight_;
}

void Panel::wire() {
  shell::Form& s = s_;
  // The pointer over the search row puts the menus' and tabs' hover back.
  for (const char* name : {"Command3", "Command9", "Label12", "Label13", "Command99"})
    s.on(shell::Event::MouseMove, QString::fromLatin1(name), [&s](const shell::Input&) { frame::mainFrame(s).hoverReset(); });
}

// ---- The batch run ----

bool Panel::offScreen() const { return advanced_->batchmode == QLatin1String("00"); }

void Panel::pageSent(const QString& path) { smart_->pageSent(path); }

bool Panel::running() const {
  const QTimer* t = s_.timer(QStringLiteral("Timer5"));
  return t && t->isActive();
}

void Panel::stop() {
  s_.stopTimer(QStringLiteral("Timer5"));
  advanced_->batchmode = QStringLiteral("11");
  announceRun();
}

void Panel::announceRun() {
  const bool now = running();
  if (now == runAnnounced_) return;
  runAnnounced_ = now;
  Q_EMIT batchRunChanged(now);
}

void Panel::cancelWork() {
  smart_->cancelled();
  batchOptions_->cancelRetrieval();
}

// ---- The search row and the query panels changed for the other panels ----

void Panel::sectionSwitched() {
  s_.hide(QStringLiteral("datalist2"));
  // The hit count belongs to the page of the section left.
  s_.hide(QStringLiteral("Frame13"));
  s_.setTag(QStringLiteral("Command25"), QStringLiteral("sell"));
  s_.hide(QStringLiteral("Frame21"));
  s_.enable(QStringLiteral("Command3"), true);
  s_.show(QStringLiteral("Command9"));
  s_.hide(QStringLiteral("dataList6"));
  s_.setTag(QStringLiteral("Frame21"), QStringLiteral("NO"));
  s_.hide(QStringLiteral("Frame20"));
}

void Panel::sectionTreeBegun(int tab) {
  if (tab >= 2) s_.enable(QStringLiteral("Command3"), true);
  s_.hide(QStringLiteral("List5"));
  s_.hide(QStringLiteral("Frame99"));
}

void Panel::sectionTreePlaced(int tab, int treeHeight) {
  queryPanelsClosed();
  if (tab == 1) {
    // datalist2 sits inside the navigation pane, Combo2 on the window: the
    // Top is taken from Combo2's bottom moved into datalist2's container.
    int shift = 0;
    QWidget* combo = s_.control(QStringLiteral("Combo2"));
    QWidget* list = s_.control(QStringLiteral("datalist2"));
    if (combo && list) {
      auto origin = [](QWidget* w) {
        QWidget* c = w->parentWidget();
        return c ? c->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
      };
      shift = platform::twips(origin(combo).y() - origin(list).y());
    }
    const int underBox =
        s_.get(QStringLiteral("Combo2"), shell::Edge::Top) + s_.get(QStringLiteral("Combo2"), shell::Edge::Height) + 20 + shift;
    // The keyword box stands above the pane, not in it: the list never
    // starts above the tree's place under the section caption (its first
    // row, and the history's header, were cut off by the pane's top).
    const navigation::Sections* nav = s_.service<navigation::Sections>();
    s_.set(QStringLiteral("datalist2"), shell::Edge::Top, std::max(underBox, nav ? nav->treePlace().top : underBox));
  }
  s_.set(QStringLiteral("dataList6"), shell::Edge::Height, treeHeight - 300);
  s_.set(QStringLiteral("dataList6"), shell::Edge::Top, s_.get(QStringLiteral("datalist2"), shell::Edge::Top));
  s_.enable(QStringLiteral("Command8"), tab >= 2);
  if (tab >= 2) s_.enable(QStringLiteral("Command9"), true);
  for (const char* c : {"Command14", "Command15", "Command27", "Command28", "Command25"}) s_.hide(QString::fromLatin1(c));
}

void Panel::queryPanelsClosed() {
  for (const char* f : {"Frame13", "Frame20", "Frame19", "Frame18", "Frame9", "Frame15"}) s_.hide(QString::fromLatin1(f));
}

void Panel::resultListShown() { s_.show(QStringLiteral("datalist2")); }

void Panel::resultListScrollReset(int listWidth) {
  auto* bar = s_.ctl<QScrollBar>(QStringLiteral("HScroll1"));
  bar->setValue(0);
  bar->setMaximum(platform::cint(listWidth / 3.0));
  bar->setSingleStep(platform::cint(listWidth / 20.0));
  bar->setPageStep(platform::cint(listWidth / 10.0));
}

void Panel::resultListClosed() {
  s_.hide(QStringLiteral("datalist2"));
  s_.hide(QStringLiteral("HScroll1"));
}

void Panel::hitCountClosed() { s_.hide(QStringLiteral("Frame13")); }


void Panel::recordOpened(const display::OpenedRecord& r) {
  // A record without a technology keyword offers the advanced query.
  if (r.found && r.keywordless)
    if (const auto* sections = s_.service<navigation::Sections>(); sections && sections->catalogueSwitchEnabled())
      s_.enable(QStringLiteral("Command9"), true);
  // The picture or video opened, into the smart query's keyword box.
  if (r.mediaFile) s_.setText(QStringLiteral("Text7"), *r.mediaFile);
}

void Panel::clearKeywordBox() { s_.ctl<QComboBox>(QStringLiteral("Combo2"))->clear(); }

void Panel::chooseKeywordMode(int index) {
  if (auto* option = s_.ctl<QRadioButton>(QStringLiteral("Option4"), index)) option->setChecked(true);
}


void Panel::queryReturnClosed() {
  s_.hide(QStringLiteral("Command25"));
  s_.hide(QStringLiteral("Frame18"));
}

}  // namespace search
