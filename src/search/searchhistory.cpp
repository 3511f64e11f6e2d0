#include "search/searchhistory.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

#include "display/service.h"
#include "navigation/service.h"
#include "search/history.h"
#include "search/historyview.h"
#include "search/keywordsearch.h"
#include "store/failure.h"
#include "store/globals.h"

namespace search {

namespace {

using shell::Kind;

// The filter row's box and order; the row itself (Frame99) and the list are
// the panel's.
constexpr shell::ControlSpec kControls[] = {
    {"Combo99", -1, Kind::Combo, "Frame99", "", true},
    {"Option99", 0, Kind::Radio, "Frame99", "次数", true},
    {"Option99", 1, Kind::Radio, "Frame99", "日期", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Combo99", {30, 30, 1500, 315}},
    {"Option99(0)", {1700, 45, 735, 255}},
    {"Option99(1)", {2550, 45, 765, 255}},
};

}  // namespace

SearchHistory::SearchHistory(shell::Form& s, KeywordSearch& keywords) : s_(s), keywords_(keywords) {
  s.addRects(kRects);
  s.addControls(kControls);
  s.ctl<QRadioButton>(QStringLiteral("Option99"), 1)->setChecked(true);
  auto* combo99 = s.ctl<QComboBox>(QStringLiteral("Combo99"));
  combo99->setToolTip(kKeywordBoxTip);
  combo99->setInsertPolicy(QComboBox::NoInsert);
  combo99->setStyleSheet(QStringLiteral("QComboBox{background:#CCFFFF;}"));
  // The history lines show in columns at fixed places.
  showHistoryColumns(s.ctl<QListWidget>(QStringLiteral("dataList6")));
  wire();
}

void SearchHistory::wire() {
  using shell::Event;
  s_.on(Event::Click, QStringLiteral("Command99"), [this](const shell::Input&) { Command99_Click(); });
  connect(s_.ctl<QComboBox>(QStringLiteral("Combo99")), &QComboBox::editTextChanged, this, [this] { combo299free(); });
  s_.on(Event::Click, QStringLiteral("Option99"), [this](const shell::Input&) { combo299free(); });
  s_.on(Event::DblClick, QStringLiteral("dataList6"), [this](const shell::Input& in) {
    auto* list = s_.ctl<QListWidget>(QStringLiteral("dataList6"));
    const QModelIndex idx = list->indexAt(list->viewport()->mapFrom(list, in.pos));
    dataList6_DblClick(idx.isValid() ? idx.row() : -1);
  });
}

QString SearchHistory::historyRef() {
  store::Globals& g = s_.globals();
  return store::sharedConnection(g).tableRef(historyDbPath(g.roots), g.config.requirePassword(QStringLiteral("content")),
                                             QStringLiteral("howsearch"));
}

void SearchHistory::recordKeyword(const QString& keyword) {
  if (keyword.isEmpty()) return;
  try {
    const QString ref = historyRef();
    recordSearch(store::sharedConnection(s_.globals()), ref, keyword, QDateTime::currentDateTime());
  } catch (const store::Error& e) {
    // Said once, not at every search (a data root that cannot be written).
    // The file is the history's: a statement on the attached file names
    // the connection's own.
    if (historyWriteShown_) return;
    historyWriteShown_ = true;
    s_.message(store::failureMessage(QStringLiteral("写入查询记录"), historyDbPath(s_.globals().roots), e.reason),
               platform::MessageKind::Warning);
  }
}

void SearchHistory::Command99_Click() {
  navigation::Sections* nav = s_.service<navigation::Sections>();
  if (s_.isVisible(QStringLiteral("Frame99"))) {
    s_.hide(QStringLiteral("Frame99"));
    s_.hide(QStringLiteral("dataList6"));
    nav->showTree(treeBeforeHistory_);
    s_.setVisible(QStringLiteral("datalist2"), !treeBeforeHistory_);
    s_.setVisible(QStringLiteral("Frame13"), countBeforeHistory_);
    for (const QString& name : madeWay_) s_.show(name);
    madeWay_.clear();
    return;
  }
  // The advanced query's panels and buttons that stand in the frame make
  // way for the history, which takes the frame as the tree or the list did,
  // and come back when it closes (the smart query's continue panel stays:
  // the history stands under it).
  madeWay_.clear();
  for (const char* name : {"Frame15", "Frame9", "Command27", "Command14", "Command15", "Command25", "HScroll1"}) {
    const QString control = QString::fromLatin1(name);
    if (!s_.isVisible(control)) continue;
    s_.hide(control);
    madeWay_ << control;
  }
  treeBeforeHistory_ = !s_.isVisible(QStringLiteral("datalist2"));
  // The hit count stands under the list it counts for, where the filter
  // row now stands: it goes and comes back with that list.
  countBeforeHistory_ = s_.isVisible(QStringLiteral("Frame13"));
  s_.hide(QStringLiteral("Frame13"));
  // The filter row just above the button under the tree, the list down to it.
  shell::Layout& l = s_.layout();
  const int filterTop = nav->treePlace().buttonsTop - l.r(QStringLiteral("Frame99")).height;
  l.setTop(QStringLiteral("Frame99"), filterTop);
  l.setHeight(QStringLiteral("dataList6"), std::max(0, filterTop - l.r(QStringLiteral("dataList6")).top));
  s_.applyLayout();
  nav->showTree(false);
  s_.hide(QStringLiteral("datalist2"));
  s_.hide(QStringLiteral("List5"));
  s_.show(QStringLiteral("dataList6"));
  s_.show(QStringLiteral("Frame99"));
  historyErrorShown_ = false;
  combo299free();
}

void SearchHistory::combo299free() {
  const bool byCount = s_.ctl<QRadioButton>(QStringLiteral("Option99"), 0)->isChecked();
  const QString filter = s_.ctl<QComboBox>(QStringLiteral("Combo99"))->currentText();
  std::vector<HistoryEntry> rows;
  try {
    const QString ref = historyRef();
    rows = readHistory(store::sharedConnection(s_.globals()), ref, filter, byCount);
  } catch (const store::Error& e) {
    if (!historyErrorShown_)
      s_.message(store::failureMessage(QStringLiteral("读取查询记录"), e), platform::MessageKind::Warning);
    historyErrorShown_ = true;
    return;
  }
  if (rows.empty()) return;
  auto* list = s_.ctl<QListWidget>(QStringLiteral("dataList6"));
  list->clear();
  auto* header = new QListWidgetItem(historyHeader());
  setHistoryCells(header, QStringLiteral("查询记录"), QStringLiteral("次数"), QStringLiteral("最后查询时间"));
  header->setToolTip(QString());
  list->addItem(header);
  for (const HistoryEntry& r : rows) {
    auto* item = new QListWidgetItem(r.line);
    setHistoryCells(item, r.keyword, r.count, r.date);
    list->addItem(item);
  }
}

void SearchHistory::dataList6_DblClick(int row) {
  s_.service<display::Pages>()->hideCodeView();
  auto* list = s_.ctl<QListWidget>(QStringLiteral("dataList6"));
  if (row <= 0 || row >= list->count()) return;
  const QString keyword = list->item(row)->data(Qt::UserRole).toString();
  s_.hide(QStringLiteral("dataList6"));
  s_.setTag(QStringLiteral("Command25"), QStringLiteral("yes"));
  keywords_.searchAgain(keyword);
  s_.service<navigation::Sections>()->plainTreeSwitch();
  s_.show(QStringLiteral("Command3"));
  s_.show(QStringLiteral("Combo2"));
  s_.hide(QStringLiteral("Frame99"));
  s_.state().listfilled = 2;
}

}  // namespace search
