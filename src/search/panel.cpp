#include "search/panel.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "platform/picturebutton.h"
#include "frame/skinpictures.h"
#include "platform/geometry.h"
#include "platform/pageview.h"
#include "search/advanced.h"
#include "search/smart.h"
#include "search/batchoptions.h"
#include "search/catalogue.h"
#include "search/executor.h"
#include "search/highlight.h"
#include "search/history.h"
#include "search/historyview.h"
#include "search/options.h"
#include "search/index.h"
#include "store/failure.h"
#include "store/globals.h"
#include "frame/mainframe.h"
#include "display/service.h"
#include "navigation/service.h"

namespace search {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The search row.
    {"Label13", -1, Kind::Text, "", "查询位置：", true},
    {"Combo3", -1, Kind::Combo, "", "", true},
    {"Label12", -1, Kind::Text, "", "查询文字：", true},
    {"Combo2", -1, Kind::Combo, "", "", true},
    {"Picture13", -1, Kind::Pic, "", "", true},
    {"Label14", -1, Kind::Text, "Picture13", "设置查询范围", true},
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
    {"Combo99", -1, Kind::Combo, "Frame99", "", true},
    {"Option99", 0, Kind::Radio, "Frame99", "次数", true},
    {"Option99", 1, Kind::Radio, "Frame99", "日期", true},
    {"Frame9", -1, Kind::Frame, "Frame5", "选择查询范围", false},
    {"Frame15", -1, Kind::Frame, "Frame5", " 多关键字查询", false},
    {"Text1", -1, Kind::Edit, "Frame15", "", true},
    {"Text3", -1, Kind::Edit, "Frame15", "", true},
    {"Text4", -1, Kind::Edit, "Frame15", "", true},
    {"Command20", -1, Kind::Button, "Frame15", "查询", true},
    {"Command21", -1, Kind::Button, "Frame15", "查看结果", false},
    {"Frame18", -1, Kind::Frame, "Frame5", "", false},
    {"Command29", -1, Kind::Button, "Frame18", "返回查询中心", true},
    {"Frame19", -1, Kind::Frame, "Frame5", "", false},
    {"Frame20", -1, Kind::Frame, "Frame5", "数据智能检索", false},
    {"Frame13", -1, Kind::Frame, "Frame5", "", false},
    {"Line6", -1, Kind::Line, "Frame20", "", true},
    {"Line9", -1, Kind::Line, "Frame19", "", true},
    {"Line10", -1, Kind::Line, "Frame18", "", true},
    // The scope and location options, never shown.
    {"Frame8", 1, Kind::Frame, "Frame5", "设置范围选择", false},
    {"Option8", -1, Kind::Radio, "Frame8(1)", "技术中心", true},
    {"Option9", -1, Kind::Radio, "Frame8(1)", "所有中心", true},
    {"Frame8", 3, Kind::Frame, "Frame5", "查询结果包含关键字设置", false},
    {"Option1", -1, Kind::Radio, "Frame8(3)", "显示位置", true},
    {"Option2", -1, Kind::Radio, "Frame8(3)", "不显示位置", true},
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
    {"Label14", {60, 75, 1350, 255}},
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
    {"Combo99", {30, 30, 1500, 315}},
    {"Option99(0)", {1700, 45, 735, 255}},
    {"Option99(1)", {2550, 45, 765, 255}},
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
    {"Frame8(1)", {0, 420, 3720, 700}},
    {"Option8", {120, 300, 1500, 255}},
    {"Option9", {1800, 300, 1500, 255}},
    {"Frame8(3)", {0, 1200, 3720, 700}},
    {"Option1", {120, 300, 1500, 255}},
    {"Option2", {1800, 300, 1500, 255}},
};

const QString kNoHits = QStringLiteral("没有检索到数据!!");
const QString kPersonalDb = QStringLiteral("个人资源管理/per.mdb");
const QString kBoxTip = QStringLiteral("在输入框输入查询内容，回车或单击“搜索”按纽，即可进行查询。");
// Rows the result list shows before the rest of a search arrives, and the
// suggestions under the keyword box.
constexpr int kFirstRows = 100;
constexpr int kSuggestions = 10;
// A build that another program's lock stopped is tried again after this.
constexpr int kIndexRetryMs = 60000;

// List5: Enter on an entry is its own event.
class SuggestionList : public QListWidget {
 public:
  std::function<void(int key)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onKey) {
      onKey(e->key());
      return;
    }
    QListWidget::keyPressEvent(e);
  }
};

QString password(store::Globals& g) { return g.config.requirePassword(QStringLiteral("content")); }

// A worker's read connection on the content database, with the tokenizer
// of the search index.
std::unique_ptr<store::Database> openReader(store::Globals& g) {
  std::unique_ptr<store::Database> db = store::Database::open(g.contentDbPath(), password(g));
  registerTokenizer(*db);
  db->exec(QStringLiteral("pragma query_only = 1"));
  db->exec(QStringLiteral("pragma cache_size = -65536"));
  return db;
}

// The big buttons of the navigation frame, by number.
constexpr int kBigButtons[] = {27, 14, 15};
QString bigButton(int number) { return QStringLiteral("Command%1").arg(number); }

bool lockedOut(const store::Error& e) {
  return e.reason.startsWith(QStringLiteral("数据库正被其他程序使用")) ||
         e.reason.startsWith(QStringLiteral("数据库表已被锁定"));
}

}  // namespace

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Form& s) : Batch(s.window()), s_(s) {
  s.addRects(kRects);
  s.addControls(kControls);
  // The smart query's batch run: its timer, and records on screen.
  s.addTimer(QStringLiteral("Timer5"), 2000);
  s.services().provide<Batch>(this);
  s.services().provide<Views>(this);
  highlight_ = shell::partOf(this, new Highlight(s));
  // The result list over its model, and the suggestion list, made here.
  datalist2_ = new QListView;
  datalist2_->setModel(&results_);
  datalist2_->setUniformItemSizes(true);
  datalist2_->setSelectionMode(QAbstractItemView::SingleSelection);
  datalist2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  datalist2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  s.addControl(datalist2_, QStringLiteral("datalist2"), -1, s.control(QStringLiteral("Frame5")))->hide();
  auto* list5 = new SuggestionList;
  list5->onKey = [this](int key) { List5_KeyDown(key); };
  list5->setStyleSheet(QStringLiteral("QListWidget{background:#CCFFFF;}"));
  list5->setFocusPolicy(Qt::ClickFocus);
  list5_ = list5;
  s.addControl(list5_, QStringLiteral("List5"), -1, nullptr)->hide();

  s.ctl<QRadioButton>(QStringLiteral("Option4"), 1)->setChecked(true);
  // The big buttons wear their picture at rest, and the lit one on hover.
  for (int number : kBigButtons)
    platform::PictureButton::setFace(s.control(bigButton(number)), frame::cachedBuiltinPixmap(frame::kBigButtonNormal));
  s.ctl<QRadioButton>(QStringLiteral("Option9"))->setChecked(true);
  s.ctl<QRadioButton>(QStringLiteral("Option2"))->setChecked(true);
  for (const char* o : {"Option1", "Option2", "Option8", "Option9"}) s.enable(QString::fromLatin1(o), false);
  s.ctl<QRadioButton>(QStringLiteral("Option99"), 1)->setChecked(true);
  s.control(QStringLiteral("Option1"))->setToolTip(QStringLiteral("查询结果包含记录来源位置"));
  s.control(QStringLiteral("Option8"))->setToolTip(QStringLiteral("查询结果包含记录来源位置"));
  s.control(QStringLiteral("Option2"))->setToolTip(QStringLiteral("查询结果中不显示记录来源位置"));
  s.control(QStringLiteral("Option9"))->setToolTip(QStringLiteral("查询结果中不显示记录来源位置"));

  auto* combo2 = s.ctl<QComboBox>(QStringLiteral("Combo2"));
  combo2->setToolTip(kBoxTip);
  combo2->setInsertPolicy(QComboBox::NoInsert);
  auto* combo3 = s.ctl<QComboBox>(QStringLiteral("Combo3"));
  combo3->addItems(scopes());
  combo3->setCurrentIndex(0);
  auto* combo99 = s.ctl<QComboBox>(QStringLiteral("Combo99"));
  combo99->setToolTip(kBoxTip);
  combo99->setInsertPolicy(QComboBox::NoInsert);
  combo99->setStyleSheet(QStringLiteral("QComboBox{background:#CCFFFF;}"));
  // The history lines show in columns at fixed places.
  showHistoryColumns(s.ctl<QListWidget>(QStringLiteral("dataList6")));

  store::Globals& g = s.globals();
  searchWorker_ = std::make_unique<platform::Worker>([&g] { return openReader(g); });
  suggestWorker_ = std::make_unique<platform::Worker>([&g] { return openReader(g); });
  indexWorker_ = std::make_unique<platform::Worker>([&g] {
    std::unique_ptr<store::Database> db = store::Database::open(g.contentDbPath(), password(g));
    db->exec(QStringLiteral("pragma busy_timeout = 10000"));
    return db;
  });

  advanced_ = shell::partOf(this, new Advanced(s, results_, [&g] { return openReader(g); }));
  smart_ = shell::partOf(this, new Smart(s, *advanced_, [&g] { return openReader(g); }));
  batchOptions_ = shell::partOf(this, new BatchOptions(s, *advanced_, [&g] { return openReader(g); },
                                                       [this] { return smart_->checkedBoxes(); }));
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
  // The options are read at start, while the option handlers are idle.
  if (s.state().optionguard == 0) datalistviewhow();
  QTimer::singleShot(0, this, [this] { checkIndex(); });
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (s_.state().formstarted == QLatin1String("ok")) saveKeywordList();
  });
}

Panel::~Panel() {
  s_.services().withdraw<Batch>(this);
  s_.services().withdraw<Views>(this);
  delete batchOptions_;
  delete smart_;
  delete advanced_;
  searchWorker_.reset();
  suggestWorker_.reset();
  indexWorker_.reset();
  delete highlight_;
}

void Panel::wire() {
  using shell::Event;
  shell::Form& s = s_;
  QObject* ctx = this;
  for (const char* name : {"Command3", "Command9", "Label12", "Label13", "Command99"})
    s.on(Event::MouseMove, QString::fromLatin1(name), [&s](const shell::Input&) { frame::mainFrame(s).hoverReset(); });
  s.on(Event::Click, QStringLiteral("Command3"), [this](const shell::Input&) { searchbtmarkno(searchwhere_); });
  for (int number : kBigButtons)
    s.on(Event::MouseMove, bigButton(number), [this, number](const shell::Input&) { bigButtonHover(number); });
  QObject::connect(&frame::mainFrame(s), &frame::MainFrame::panesHovered, ctx, [this] { setcommandchange(); });
  auto* combo2 = s.ctl<QComboBox>(QStringLiteral("Combo2"));
  QObject::connect(combo2->lineEdit(), &QLineEdit::returnPressed, ctx, [this] { searchbtmarkno(searchwhere_); });
  QObject::connect(combo2, &QComboBox::editTextChanged, ctx, [this] { Combo2_Change(); });
  auto* combo3 = s.ctl<QComboBox>(QStringLiteral("Combo3"));
  auto browse = [this, combo3] {
    s_.state().browsestep = combo3->currentText() == QStringLiteral("向下") ? 1 : -1;
  };
  QObject::connect(combo3, &QComboBox::editTextChanged, ctx, browse);
  QObject::connect(combo3, &QComboBox::activated, ctx, browse);
  // Selecting a mode button, by a click or by the program, runs its handler.
  for (int i = 0; i < 2; ++i)
    QObject::connect(s.ctl<QRadioButton>(QStringLiteral("Option4"), i), &QRadioButton::toggled, ctx, [this, i](bool on) {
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
    s.on(Event::Click, QString::fromLatin1(o.name), [this, o](const shell::Input&) {
      if (s_.state().optionguard != 1) return;
      *o.value = QString::fromLatin1(o.text);
      setdatalistviewhow(o.line, o.number);
    });
  // The line under the pointer of a list's input.
  auto lineAt = [](QAbstractItemView* view, const shell::Input& in) {
    const QModelIndex idx = view->indexAt(view->viewport()->mapFrom(view, in.pos));
    return idx.isValid() ? idx.row() : -1;
  };
  auto rowAt = [this, lineAt](const shell::Input& in) { return lineAt(datalist2_, in); };
  s.on(Event::Click, QStringLiteral("datalist2"), [this, rowAt](const shell::Input& in) {
    if (in.button == Qt::LeftButton) datalist2_Click(rowAt(in));
  });
  s.on(Event::DblClick, QStringLiteral("datalist2"), [this, rowAt](const shell::Input& in) { datalist2_DblClick(rowAt(in)); });
  // The scroll bar's range as drawn; the start sets it for the list's width.
  if (auto* bar = s.ctl<QScrollBar>(QStringLiteral("HScroll1"))) {
    bar->setMinimum(0);
    bar->setMaximum(1000);
    bar->setPageStep(200);
    bar->setSingleStep(100);
  }
  QObject::connect(s.ctl<QScrollBar>(QStringLiteral("HScroll1")), &QScrollBar::valueChanged, ctx,
                   [this] { HScroll1_Change(); });
  s.on(Event::DblClick, QStringLiteral("List5"), [this](const shell::Input&) { List5_DblClick(); });
  s.on(Event::Click, QStringLiteral("Command99"), [this](const shell::Input&) { Command99_Click(); });
  QObject::connect(s.ctl<QComboBox>(QStringLiteral("Combo99")), &QComboBox::editTextChanged, ctx,
                   [this] { combo299free(); });
  s.on(Event::Click, QStringLiteral("Option99"), [this](const shell::Input&) { combo299free(); });
  s.on(Event::DblClick, QStringLiteral("dataList6"), [this, lineAt](const shell::Input& in) {
    dataList6_DblClick(lineAt(s_.ctl<QListWidget>(QStringLiteral("dataList6")), in));
  });
}

// ---- The keyword search ----

void Panel::searchbtmarkno(const QString& searchbtmarknotype) {
  Q_UNUSED(searchbtmarknotype);  // the location labels are empty: every line is the title
  shell::MainState& st = s_.state();
  const bool fullText = !s_.ctl<QRadioButton>(QStringLiteral("Option4"), 0)->isChecked();
  const QString keyword = s_.ctl<QComboBox>(QStringLiteral("Combo2"))->currentText();
  const QString scope = s_.ctl<QComboBox>(QStringLiteral("Combo3"))->currentText();
  if (const QString why = keywordRefusal(keyword); !why.isEmpty()) return s_.message(why, platform::MessageKind::Warning);
  suggestWorker_->cancel();
  suggesting_ = false;
  s_.hide(QStringLiteral("List5"));
  // The count line counts the record opened from the list before: it shows
  // again with the next record opened, its caption kept till then.
  s_.hide(QStringLiteral("Frame13"));
  setHighlightWords(st, {keyword});
  resultsShown_ = false;
  const std::optional<Query> q = keywordQuery(scope, fullText);
  if (!q) {
    // A scope that is no entry runs no query: no hits.
    searchWorker_->cancel();
    searchRows({}, true);
    return;
  }
  st.searchsql = scanSql(*q, [](const QString& t) { return t; });
  recordKeyword(keyword);
  searching_ = true;
  setBusy(true);
  store::Globals& g = s_.globals();
  const QString personal = store::joinPath(g.roots.dbroot, kPersonalDb);
  const Query query = *q;
  searchWorker_->submit(
      [this, query, keyword, personal](platform::Worker::Ticket& t) {
        Executor ex(t.db(), personal);
        ex.stream(
            query, keyword, kFirstRows,
            [&](Hits rows, bool last) { t.post([this, rows = std::move(rows), last] { searchRows(rows, last); }); },
            [&] { return t.stale(); });
      },
      [this](const platform::Worker::Failure& f) { searchFailed(f.file, f.reason); });
}

void Panel::searchRows(const Hits& rows, bool last) {
  if (!resultsShown_) {
    if (last && rows.empty()) {
      searching_ = false;
      setBusy(false);
      s_.message(kNoHits);
      results_.clear();
      showResults();
      return;
    }
    results_.fill(rows, false, true);
    showResults();
  } else {
    results_.fill(rows, true, true);
  }
  if (last) {
    searching_ = false;
    setBusy(false);
  }
}

void Panel::searchFailed(const QString& file, const QString& reason) {
  searching_ = false;
  setBusy(false);
  s_.message(store::failureMessage(QStringLiteral("完成查询"), file, reason),
             platform::MessageKind::Warning);
  results_.clear();
  showResults();
}

void Panel::showResults() {
  resultsShown_ = true;
  datalist2_->scrollToTop();
  s_.service<navigation::Sections>()->showTree(false);
  s_.hide(QStringLiteral("dataList6"));
  s_.hide(QStringLiteral("Frame99"));
  s_.enable(QStringLiteral("Command3"), true);
  s_.show(QStringLiteral("datalist2"));
  if (display::Pages* pages = s_.service<display::Pages>()) pages->enablePageToolbar(true);
}

void Panel::setBusy(bool on) {
  if (navigation::Sections* nav = s_.service<navigation::Sections>()) nav->navigationBusy(on);
}

// ---- The result list ----

void Panel::datalist2_Click(int row) {
  frame::mainFrame(s_).allowMarking();
  datalist2_DblClick(row);
}

void Panel::datalist2_DblClick(int row) {
  if (results_.rowCount() == 0 || s_.state().listsql.isEmpty() || row < 0 || row >= results_.rowCount()) return;
  // The click before a double-click opened the line already: one open for
  // the gesture.
  if (row == lastOpened_ && openedAt_.isValid() && openedAt_.elapsed() < QApplication::doubleClickInterval()) return;
  openRow(row);
}

void Panel::openRow(int row) {
  display::Records* records = s_.service<display::Records>();
  if (!records) return;
  shell::MainState& st = s_.state();
  lastOpened_ = row;
  openedAt_.start();
  st.recordtitle = results_.line(row);
  st.nodekey = results_.code(row);
  records->gototree(st.nodekey);
  if (display::Pages* pages = s_.service<display::Pages>()) pages->showPageFromTop();
}

void Panel::HScroll1_Change() {
  auto* bar = s_.ctl<QScrollBar>(QStringLiteral("HScroll1"));
  shell::Layout& l = s_.layout();
  const int value = bar->value();
  l.setWidth(QStringLiteral("datalist2"), l.r(QStringLiteral("HScroll1")).width + value + 30);
  l.setLeft(QStringLiteral("datalist2"), -value);
  s_.applyLayout();
}

// ---- The search options ----

void Panel::setdatalistviewhow(int setdatalistviewhowis, int setdatalistviewhowwhere) {
  auto checked = [this](const char* name, int index = -1) {
    auto* b = s_.ctl<QRadioButton>(QString::fromLatin1(name), index);
    return b && b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
  };
  const std::array<QString, 3> current = {checked("Option9"), checked("Option2"), checked("Option4", 1)};
  const QString path = optionsPath(s_.globals().syspath);
  QString error;
  if (!search::setdatalistviewhow(path, setdatalistviewhowis, setdatalistviewhowwhere, current, &error))
    s_.message(store::failureMessage(QStringLiteral("保存查询设置"), path, error),
               platform::MessageKind::Warning);
}

void Panel::datalistviewhow() {
  if (s_.globals().syspath.isEmpty()) return;
  const std::optional<QChar> scope = search::datalistviewhow(optionsPath(s_.globals().syspath));
  if (!scope) return;
  searchscope_ = *scope;
  s_.ctl<QRadioButton>(*scope == u'a' ? QStringLiteral("Option9") : QStringLiteral("Option8"))->setChecked(true);
}

// ---- Type-ahead ----

void Panel::setKeyword(const QString& text) {
  suppressSuggest_ = true;
  s_.ctl<QComboBox>(QStringLiteral("Combo2"))->setEditText(text);
  suppressSuggest_ = false;
}

void Panel::Combo2_Change() {
  auto* combo2 = s_.ctl<QComboBox>(QStringLiteral("Combo2"));
  const QString text = combo2->currentText();
  if (strdeloption(text) == QLatin1String("exit")) {
    s_.message(kRefusedText);
    combo2->setEditText(QString());
    return;
  }
  shell::MainState& st = s_.state();
  using Open = navigation::Sections::OpenSection;
  const navigation::Sections* nav = s_.service<navigation::Sections>();
  const Open open = nav ? nav->openSection() : Open::Tree;
  const Branch branch = open == Open::Search ? Branch::Titles : open == Open::PersonalCode ? Branch::Personal : Branch::None;
  if (branch == Branch::None) st.linkson = 1;
  const bool suggest = !suppressSuggest_ && !text.isEmpty();
  if (!suggest) s_.hide(QStringLiteral("List5"));
  if (branch == Branch::None && !suggest) {
    suggestWorker_->cancel();
    suggesting_ = false;
    return;
  }
  store::Globals& g = s_.globals();
  const QString personal = store::joinPath(g.roots.dbroot, kPersonalDb);
  QString pw;
  try {
    pw = password(g);
  } catch (const store::Error& e) {
    // Without the password neither the lookup nor the personal database
    // opens: the user hears why, and nothing is looked up.
    suggestWorker_->cancel();
    suggesting_ = false;
    s_.hide(QStringLiteral("List5"));
    s_.message(store::failureMessage(QStringLiteral("查询"), e), platform::MessageKind::Warning);
    return;
  }
  suggesting_ = true;
  suggestWorker_->submit([this, branch, text, suggest, personal, pw](platform::Worker::Ticket& t) {
    Hits list, suggestions;
    try {
      Executor ex(t.db(), personal, pw);
      if (branch == Branch::Titles) list = ex.run(typeaheadQuery(), text);
      if (branch == Branch::Personal) list = ex.run(personalQuery(), text);
      if (suggest) {
        if (branch == Branch::Titles) suggestions.assign(list.begin(), list.begin() + std::min<size_t>(list.size(), kSuggestions));
        else suggestions = ex.run(typeaheadQuery(), text, Path::Index, kSuggestions);
      }
    } catch (const store::Error&) {
      // A failing lookup while typing shows nothing; the search says why.
    }
    if (t.stale()) return;
    t.post([this, branch, list, suggest, suggestions] { typeaheadRows(branch, list, suggest, suggestions); });
  }, [this](const platform::Worker::Failure& f) {
    suggesting_ = false;
    s_.message(store::failureMessage(QStringLiteral("查询"), f.file, f.reason),
               platform::MessageKind::Warning);
  });
}

void Panel::typeaheadRows(Branch branch, const Hits& list, bool suggest, const Hits& suggestions) {
  suggesting_ = false;
  if (branch != Branch::None && !list.empty()) {
    results_.fill(list, false, false);
    s_.show(QStringLiteral("datalist2"));
  }
  if (!suggest) return;
  list5_->clear();
  for (const Hit& h : suggestions)
    if (!h.name.isEmpty()) list5_->addItem(h.name);
  if (list5_->count() == 0) return s_.hide(QStringLiteral("List5"));
  list5_->setCurrentRow(0);
  list5_->raise();
  s_.show(QStringLiteral("List5"));
}

void Panel::List5_DblClick() {
  s_.hide(QStringLiteral("List5"));
  const QListWidgetItem* item = list5_->currentItem();
  setKeyword(item ? item->text() : QString());
  searchbtmarkno(searchwhere_);
}

void Panel::List5_KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const QListWidgetItem* item = list5_->currentItem();
  setKeyword(item ? item->text() : QString());
  searchbtmarkno(searchwhere_);
  s_.hide(QStringLiteral("List5"));
}

// ---- The search history ----

QString Panel::historyRef() {
  store::Globals& g = s_.globals();
  return store::sharedConnection(g).tableRef(historyDbPath(g.roots), password(g), QStringLiteral("howsearch"));
}

void Panel::recordKeyword(const QString& keyword) {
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

void Panel::Command99_Click() {
  if (s_.isVisible(QStringLiteral("Frame99"))) {
    s_.hide(QStringLiteral("Frame99"));
    s_.hide(QStringLiteral("dataList6"));
    s_.service<navigation::Sections>()->showTree(treeBeforeHistory_);
    s_.setVisible(QStringLiteral("datalist2"), !treeBeforeHistory_);
    s_.setVisible(QStringLiteral("Frame13"), countBeforeHistory_);
    return;
  }
  treeBeforeHistory_ = !s_.isVisible(QStringLiteral("datalist2"));
  // The hit count stands under the list it counts for, where the filter
  // row now stands: it goes and comes back with that list.
  countBeforeHistory_ = s_.isVisible(QStringLiteral("Frame13"));
  s_.hide(QStringLiteral("Frame13"));
  // The filter row just above the button under the tree, the list down to it.
  shell::Layout& l = s_.layout();
  const int filterTop =
      s_.service<navigation::Sections>()->treePlace().buttonsTop - l.r(QStringLiteral("Frame99")).height;
  l.setTop(QStringLiteral("Frame99"), filterTop);
  l.setHeight(QStringLiteral("dataList6"), std::max(0, filterTop - l.r(QStringLiteral("dataList6")).top));
  s_.applyLayout();
  s_.service<navigation::Sections>()->showTree(false);
  s_.hide(QStringLiteral("datalist2"));
  s_.hide(QStringLiteral("List5"));
  s_.show(QStringLiteral("dataList6"));
  s_.show(QStringLiteral("Frame99"));
  historyErrorShown_ = false;
  combo299free();
}

void Panel::combo299free() {
  const bool byCount = s_.ctl<QRadioButton>(QStringLiteral("Option99"), 0)->isChecked();
  const QString filter = s_.ctl<QComboBox>(QStringLiteral("Combo99"))->currentText();
  std::vector<HistoryEntry> rows;
  try {
    const QString ref = historyRef();
    rows = readHistory(store::sharedConnection(s_.globals()), ref, filter, byCount);
  } catch (const store::Error& e) {
    if (!historyErrorShown_)
      s_.message(store::failureMessage(QStringLiteral("读取查询记录"), e),
                 platform::MessageKind::Warning);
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

void Panel::dataList6_DblClick(int row) {
  s_.service<display::Pages>()->hideCodeView();
  auto* list = s_.ctl<QListWidget>(QStringLiteral("dataList6"));
  if (row <= 0 || row >= list->count()) return;
  setKeyword(list->item(row)->data(Qt::UserRole).toString());
  s_.hide(QStringLiteral("dataList6"));
  s_.setTag(QStringLiteral("Command25"), QStringLiteral("yes"));
  searchbtmarkno(searchwhere_);
  s_.service<navigation::Sections>()->plainTreeSwitch();
  s_.show(QStringLiteral("Command3"));
  s_.show(QStringLiteral("Combo2"));
  s_.hide(QStringLiteral("Frame99"));
  s_.state().listfilled = 2;
}

void Panel::saveKeywordList() {
  const store::Roots& roots = s_.globals().roots;
  if (roots.fileroot.isEmpty()) return;
  auto* combo2 = s_.ctl<QComboBox>(QStringLiteral("Combo2"));
  QStringList entries;
  for (int i = 0; i < combo2->count(); ++i) entries << combo2->itemText(i);
  const QString path = keywordListPath(roots);
  QString error;
  if (!writeKeywordList(path, entries, &error))
    s_.message(store::failureMessage(QStringLiteral("保存关键字列表"), path, error),
               platform::MessageKind::Warning);
}

// ---- The big buttons' hover ----

void Panel::setcommandchange() {
  if (litBigButton_ == 0) return;
  const QPixmap normal = frame::cachedBuiltinPixmap(frame::kBigButtonNormal);
  if (QWidget* b = s_.control(bigButton(litBigButton_)); b && !normal.isNull()) platform::PictureButton::setFace(b, normal);
  litBigButton_ = 0;
}

void Panel::bigButtonHover(int number) {
  setcommandchange();
  const QPixmap hover = frame::cachedBuiltinPixmap(frame::kBigButtonHover);
  if (QWidget* b = s_.control(bigButton(number)); b && !hover.isNull()) platform::PictureButton::setFace(b, hover);
  litBigButton_ = number;
}

// ---- The search index ----

void Panel::checkIndex() {
  checkingIndex_ = true;
  indexWorker_->submit([this](platform::Worker::Ticket& t) {
    store::Database* db = nullptr;
    try {
      db = &t.db();
    } catch (const store::Error&) {
      // No content database: the window has said so; searches will too.
      t.post([this] { checkingIndex_ = false; });
      return;
    }
    try {
      refreshIndex(*db, [&] { return t.stale(); });
      t.post([this] { checkingIndex_ = false; });
    } catch (const store::Error& e) {
      if (!lockedOut(e)) throw;
      if (t.stale()) return;
      t.post([this] {
        checkingIndex_ = false;
        QTimer::singleShot(kIndexRetryMs, this, [this] { checkIndex(); });
      });
    }
  }, [this](const platform::Worker::Failure& f) {
    checkingIndex_ = false;
    s_.message(store::failureMessage(QStringLiteral("建立搜索索引"), f.file, f.reason) +
                   QStringLiteral("\n搜索仍可使用，但会慢一些。"),
               platform::MessageKind::Warning);
  });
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
