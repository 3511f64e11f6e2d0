#include "search/smart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "links/service.h"
#include "frame/mainframe.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "platform/privatecopy.h"
#include "search/advanced.h"
#include "search/executor.h"
#include "search/highlight.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/textfile.h"
#include "display/service.h"

namespace search {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The centre boxes.
    {"Check4", 0, Kind::Check, "Frame9", "技术资源", true},
    {"Check4", 1, Kind::Check, "Frame9", "实例资源", true},
    {"Check4", 2, Kind::Check, "Frame9", "项目资源", true},
    {"Check4", 3, Kind::Check, "Frame9", "方案资源", true},
    {"Check4", 4, Kind::Check, "Frame9", "技巧资源", true},
    {"Check4", 5, Kind::Check, "Frame9", "模块资源", true},
    {"Check4", 6, Kind::Check, "Frame9", "源码资源", true},
    {"Check4", 7, Kind::Check, "Frame9", "视频资源", true},
    {"Check4", 8, Kind::Check, "Frame9", "界面资源", true},
    {"Check4", 9, Kind::Check, "Frame9", "ruvir", true},
    {"Check4", 10, Kind::Check, "Frame9", "超级学堂", true},
    // The start panel.
    {"Label17", -1, Kind::Text, "Frame19", "数据智能检索", true},
    {"Combo5", -1, Kind::Combo, "Frame19", "", true},
    {"Command30", -1, Kind::Button, "Frame19", "数据智能检索", true},
    {"Command31", -1, Kind::Button, "Frame19", "返回查询中心", true},
    // The continue panel.
    {"Label18", -1, Kind::Text, "Frame20", "自动提取关键字", true},
    {"Text7", -1, Kind::Edit, "Frame20", "", true},
    {"Command34", -1, Kind::Button, "Frame20", "继续查询", true},
    {"Label19", -1, Kind::Text, "Frame20", "请选择历史查询", true},
    {"List2", -1, Kind::List, "Frame20", "", true},
    {"Text8", -1, Kind::Text, "Frame20",
     "单击“保存当前数据”按钮，可\n以将查询报表临时保存起来，想\n用时单击相应列表项即可。省去查询的等待时间。", true},
    {"Option6", -1, Kind::Radio, "Frame20", "当前查询", true},
    {"Command33", -1, Kind::Button, "Frame20", "保存当前数据", true},
    {"Command41", -1, Kind::Button, "Frame20", "内部结果中查询", true},
    {"Command32", -1, Kind::Button, "Frame20", "返回查询中心", true},
    // The report build, never shown.
    {"Command28", -1, Kind::Button, "Frame5", "Command28", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Check4(0)", {120, 300, 1080, 255}},   {"Check4(1)", {1230, 300, 1080, 255}},
    {"Check4(2)", {2340, 300, 1080, 255}},  {"Check4(3)", {120, 580, 1080, 255}},
    {"Check4(4)", {1230, 580, 1080, 255}},  {"Check4(5)", {2340, 580, 1080, 255}},
    {"Check4(6)", {120, 860, 1080, 255}},   {"Check4(7)", {1230, 860, 1080, 255}},
    {"Check4(8)", {2340, 860, 1080, 255}},  {"Check4(9)", {120, 1140, 1080, 255}},
    {"Check4(10)", {1230, 1140, 1080, 255}},
    {"Label17", {120, 150, 3000, 300}},     {"Combo5", {120, 540, 3420, 315}},
    {"Command30", {120, 1050, 1650, 400}},  {"Command31", {1890, 1050, 1650, 400}},
    {"Label18", {120, 300, 3000, 255}},     {"Text7", {120, 600, 2100, 315}},
    {"Command34", {2310, 570, 1050, 375}},  {"Label19", {120, 1050, 3000, 255}},
    {"List2", {120, 1350, 3240, 1100}},     {"Text8", {150, 1380, 3180, 1050}},
    {"Option6", {120, 2620, 1200, 285}},    {"Command33", {1400, 2580, 1960, 375}},
    {"Command41", {120, 3030, 1560, 375}},  {"Command32", {1800, 3030, 1560, 375}},
    {"Command28", {0, 0, 100, 100}},
};

const QString kTip = QStringLiteral("首先查询关键词的含义、讲解，然后给出相应应用");
const QString kTooShort = QStringLiteral("输入的查询内容应大于两个字节！！！");
const QString kNoHits = QStringLiteral("没有检索到数据!!");
const QString kNoTree = QStringLiteral("请先用“数据智能查询”查询一个关键字，再自动提取关键数据。");
const QString kViewQuestion = QStringLiteral("查看该记录内容吗?");
const QString kCurrentQuestion = QStringLiteral("返回当前查询内容吗?");
const QString kTemplate = QStringLiteral("5617890123/453673655535.htm");
const QString kPlaceholder = QStringLiteral("5999282828/001.jpg");
const QString kFrame20 = QStringLiteral("Frame20");
const QString kResultList = QStringLiteral("datalist2");
// The pictures of the result tree: a group is a book, a record a folder.
constexpr int kGroupImage = 1;
constexpr int kRecordImage = 2;
constexpr int kStep = 50;
// Record items made per turn of the event loop.
constexpr int kFillSlice = 4000;
// A page that has not loaded by then gives its title line only.
constexpr int kPageTimeoutMs = 8000;

bool isSmartGroup(const QString& key) {
  for (const Centre& c : smartCentres())
    if (key == c.titleKey || key == c.contentKey) return true;
  return false;
}

}  // namespace

std::span<const shell::ControlSpec> Smart::controls() { return kControls; }
std::span<const shell::RectSpec> Smart::rects() { return kRects; }

Smart::Smart(shell::Form& s, Advanced& adv, platform::Worker::Opener open)
    : QObject(s.window()),
      s_(s),
      adv_(adv),
      reportWorker_(std::make_unique<platform::Worker>()),
      worker_(std::make_unique<platform::Worker>(std::move(open))) {
  s.addRects(kRects);
  s.addControls(kControls);
  for (int i = 0; i <= 5; ++i) s.ctl<QCheckBox>(QStringLiteral("Check4"), i)->setChecked(true);
  for (const char* name : {"Command27", "Command29", "Command30", "Command31", "Command32", "Command33", "Command34"})
    s.control(QString::fromLatin1(name))->setToolTip(kTip);
  s.control(QStringLiteral("Command15"))
      ->setToolTip(QStringLiteral(
          "查询结果很多时，浏览这些文档要浪费很多宝贵时间，使用本功能，可以将查询关键字的关键内容形成报表，快速找到所需内容"));
  s.enable(QStringLiteral("Command41"), false);
  // Nothing to save before a run has finished.
  s.enable(QStringLiteral("Command33"), false);
  s.control(QStringLiteral("Command41"))->setToolTip(QStringLiteral("内部查询"));
  // A borderless box of three lines over the list; a click hides it.
  auto* hint = s.ctl<QLabel>(QStringLiteral("Text8"));
  hint->setWordWrap(true);
  hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  hint->setStyleSheet(QStringLiteral("QLabel{background:#FFFFFF;color:#000000;}"));
  for (const char* name : {"Frame19", "Frame20"})
    s.control(QString::fromLatin1(name))
        ->setStyleSheet(QStringLiteral("QFrame#%1{background:#FFFFFF;}").arg(QString::fromLatin1(name)));
  s.control(kFrame20)->installEventFilter(this);
  filler_ = new QTimer(this);
  filler_->setInterval(0);
  QObject::connect(filler_, &QTimer::timeout, this, [this] { fillSlice(); });
  pageTimeout_ = new QTimer(this);
  pageTimeout_->setObjectName(QStringLiteral("pageTimeout"));
  pageTimeout_->setSingleShot(true);
  pageTimeout_->setInterval(kPageTimeoutMs);
  QObject::connect(pageTimeout_, &QTimer::timeout, this, [this] {
    // The page never came: its title line stands alone.
    if (!waitingForPage_) return;
    waitingForPage_ = false;
    ++cursor_;
    step(stepwidth_);
    stepSoon();
  });
  wire();
}

Smart::~Smart() {
  worker_.reset();
  reportWorker_.reset();
}

QString Smart::reportPath() const { return tmp_ ? tmp_->filePath(QStringLiteral("report.htm")) : QString(); }

QString Smart::templatePath() const { return s_.globals().roots.dataFile(kTemplate); }

navigation::Sections& Smart::sections() const { return *s_.service<navigation::Sections>(); }

display::Pages& Smart::pages() const { return *s_.service<display::Pages>(); }

std::vector<navigation::TreeNode> resultNodes(const std::vector<SmartGroup>& groups) {
  std::size_t count = 0;
  for (const SmartGroup& g : groups) count += 1 + g.records.size();
  std::vector<navigation::TreeNode> out;
  out.reserve(count);
  for (const SmartGroup& g : groups) {
    const int group = int(out.size());
    out.push_back({g.key, g.text, kGroupImage, -1});
    for (const SmartNode& r : g.records) out.push_back({r.key, r.text, kRecordImage, group});
  }
  return out;
}

void Smart::wire() {
  using shell::Event;
  shell::Form& s = s_;
  QObject* ctx = this;
  s.on(Event::Click, QStringLiteral("Command27"), [this](const shell::Input&) { Command27_Click(); });
  s.on(Event::Click, QStringLiteral("Command30"), [this](const shell::Input&) { Command30_Click(); });
  s.on(Event::Click, QStringLiteral("Command31"), [this](const shell::Input&) { Command31_Click(); });
  s.on(Event::Click, QStringLiteral("Command32"), [this](const shell::Input&) { Command32_Click(); });
  s.on(Event::Click, QStringLiteral("Command29"), [this](const shell::Input&) { Command29_Click(); });
  s.on(Event::Click, QStringLiteral("Command34"), [this](const shell::Input&) { Command34_Click(); });
  s.on(Event::Click, QStringLiteral("Command33"), [this](const shell::Input&) { Command33_Click(); });
  s.on(Event::Click, QStringLiteral("Command28"), [this](const shell::Input&) { Command28_Click(); });
  s.on(Event::Click, QStringLiteral("Command15"), [this](const shell::Input&) { Command15_Click(); });
  s.on(Event::Click, QStringLiteral("Option6"), [this](const shell::Input&) { Option6_Click(); });
  s.on(Event::Click, QStringLiteral("Text8"), [this](const shell::Input&) { s_.hide(QStringLiteral("Text8")); });
  s.on(Event::Click, QStringLiteral("Check4"), [this](const shell::Input& in) { Check4_Click(in.index); });
  s.on(Event::Click, QStringLiteral("Combo5"), [this](const shell::Input&) { s_.hide(QStringLiteral("List5")); });
  auto* list2 = s.ctl<QListWidget>(QStringLiteral("List2"));
  QObject::connect(list2, &QListWidget::itemClicked, ctx,
                   [this, list2](QListWidgetItem* item) { list2index(list2->row(item)); });
  auto* combo5 = s.ctl<QComboBox>(QStringLiteral("Combo5"));
  QObject::connect(combo5->lineEdit(), &QLineEdit::returnPressed, ctx, [this] { Command30_Click(); });
  auto* text7 = s.ctl<QLineEdit>(QStringLiteral("Text7"));
  QObject::connect(text7, &QLineEdit::returnPressed, ctx, [this] { Command34_Click(); });
  QObject::connect(text7, &QLineEdit::textChanged, ctx, [this, text7](const QString& t) {
    if (strdeloption(t) != QLatin1String("exit")) return;
    s_.message(kRefusedText);
    text7->clear();
  });
  if (QTimer* t5 = s.timer(QStringLiteral("Timer5")))
    QObject::connect(t5, &QTimer::timeout, ctx, [this] { Timer5_Timer(); });
}

QList<int> Smart::checkedBoxes() const {
  QList<int> out;
  for (int i : s_.indexes(QStringLiteral("Check4")))
    if (s_.ctl<QCheckBox>(QStringLiteral("Check4"), i)->isChecked()) out << i;
  return out;
}

void Smart::Check4_Click(int) {
  if (checkedBoxes().isEmpty()) s_.ctl<QCheckBox>(QStringLiteral("Check4"), 0)->setChecked(true);
}

// ---- The panels ----

void Smart::Command27_Click() {
  shell::Layout& l = s_.layout();
  const shell::TwipRect f15 = l.r(QStringLiteral("Frame15"));
  l.setTop(QStringLiteral("Frame19"), f15.top);
  l.setLeft(QStringLiteral("Frame19"), 0);
  l.setHeight(QStringLiteral("Frame19"), f15.height);
  s_.applyLayout();
  s_.hide(QStringLiteral("Frame15"));
  for (const char* name : {"Command27", "Command14", "Command15"}) s_.hide(QString::fromLatin1(name));
  s_.show(QStringLiteral("Frame19"));
  s_.control(QStringLiteral("Combo5"))->setFocus();
}

void Smart::Command31_Click() {
  s_.hide(QStringLiteral("Frame19"));
  s_.show(QStringLiteral("Frame15"));
  sections().showTree(false);
  // The maintenance buttons are the maintenance shortcut's to show.
  for (const char* name : {"Command27", "Command14", "Command15"}) s_.show(QString::fromLatin1(name));
  s_.ctl<QComboBox>(QStringLiteral("Combo5"))->setEditText(QString());
}

void Smart::Command32_Click() {
  sections().showTree(false);
  s_.hide(kFrame20);
  sections().showNavigationFrame();
  for (const char* name : {"Command14", "Command15", "Command27"}) s_.show(QString::fromLatin1(name));
  s_.show(QStringLiteral("Frame9"));
  s_.hide(QStringLiteral("Command25"));
  // The query centre as the advanced view lays it out.
  s_.show(QStringLiteral("Frame15"));
}

void Smart::Command29_Click() {
  sections().showTree(false);
  s_.hide(QStringLiteral("Frame18"));
  sections().showNavigationFrame();
  for (const char* name : {"Command27", "Command14", "Command15"}) s_.show(QString::fromLatin1(name));
}

void Smart::showContinuePanel() {
  s_.hide(QStringLiteral("Frame19"));
  s_.hide(QStringLiteral("Frame9"));
  // The panel at the top of the pane and the result tree under it, however
  // another view left the tree (the batch retrieval's panel is shorter).
  shell::Layout& l = s_.layout();
  l.setTop(kFrame20, 330);
  l.setLeft(kFrame20, 10);
  const shell::TwipRect f20 = l.r(kFrame20);
  const int top = f20.top + f20.height + 100;
  const int height = std::max(0, frame::mainFrame(s_).navigationPaneHeight() - (f20.top + f20.height));
  sections().placeTree(top, height);
  // The result list as well, and the search history, which stands where the
  // list does: a search or "查询记录" while the panel stands shows its lines
  // under it. Their place before comes back when the panel goes.
  if (!listBefore_) listBefore_ = l.r(kResultList);
  placeResultList(top, height);
  s_.applyLayout();
  s_.show(kFrame20);
}

void Smart::placeResultList(int top, int height) {
  shell::Layout& l = s_.layout();
  l.setTop(kResultList, top);
  l.setHeight(kResultList, height);
  l.setTop(QStringLiteral("dataList6"), top);
  l.setTop(QStringLiteral("HScroll1"), top + height - 10);
}

bool Smart::eventFilter(QObject*, QEvent* e) {
  // The continue panel (the one object watched) hidden, on whichever road:
  // the result list and the history go back to their place before it.
  if (e->type() == QEvent::HideToParent && listBefore_) {
    const shell::TwipRect before = *listBefore_;
    listBefore_.reset();
    placeResultList(before.top, before.height);
    s_.applyLayout();
  }
  return false;
}

void Smart::Command30_Click() {
  auto* combo5 = s_.ctl<QComboBox>(QStringLiteral("Combo5"));
  const QString keyword = combo5->currentText();
  // The box takes the same characters as every other search box.
  if (strdeloption(keyword) == QLatin1String("exit")) {
    s_.message(kRefusedText);
    combo5->setEditText(QString());
    return;
  }
  if (keyword.isEmpty()) return;
  sections().showTree(false);
  combo5->addItem(keyword);
  setHighlightWords(s_.state(), {keyword});
  showContinuePanel();
  s_.setText(QStringLiteral("Text7"), keyword);
  Command34_Click();
  sections().showTree(true);
}

// ---- The query ----

void Smart::settle() {
  // A run whose timer was stopped elsewhere (a section switch, the window's
  // first activation) has ended.
  QTimer* t5 = s_.timer(QStringLiteral("Timer5"));
  if (extracting_ && !(t5 && t5->isActive())) cancelled();
}

void Smart::Command34_Click() {
  settle();
  // A new query ends the one still running.
  if (querying_ || extracting_) {
    s_.stopTimer(QStringLiteral("Timer5"));
    adv_.runStartedOrStopped();
    cancelled();
  }
  navigation::Sections& nav = sections();
  display::Pages& pane = pages();
  if (auto* l = s_.service<links::Links>()) l->hideLinkPanels();
  pane.showOffScreenPage();
  loadTemplate();
  pane.placeholderOverPage(s_.globals().roots.dataFile(kPlaceholder));
  pane.showPage(true);
  showContinuePanel();

  const QString keyword = s_.text(QStringLiteral("Text7"));
  if (keyword.isEmpty()) return;
  if (keyword.size() < 2) {
    s_.message(kTooShort);
    return;
  }
  if (const QString why = keywordRefusal(keyword); !why.isEmpty()) return s_.message(why, platform::MessageKind::Warning);
  // A flag left by an earlier cancel must not stop this query.
  s_.setTag(QStringLiteral("Command25"), QStringLiteral("yes"));
  frame::mainFrame(s_).holdMarking();
  adv_.batchmode = QStringLiteral("00");
  adv_.showBar();
  nav.showTree(true);

  // A keyword saved with its report is not queried again: that report
  // becomes the current one and shows at once.
  const int saved = slots_.find(keyword);
  if (saved >= 0) {
    option6Tag_ = QString::number(saved);
    report_ = *slots_.saved(saved);
    slots_.setCurrent(report_);
    showResultTree(report_.keyword);
    pruneTrees();
    setWhole(true);
    adv_.batchmode = QStringLiteral("11");
    s_.hide(QStringLiteral("Frame21"));
    s_.enable(kFrame20, true);
    Command28_Click();
    return;
  }

  nav.clearTree();
  report_ = Report{keyword, 0, {}};
  setWhole(false);
  querying_ = true;
  s_.enable(kFrame20, false);
  const QList<int> boxes = checkedBoxes();
  worker_->submit(
      [this, boxes, keyword](platform::Worker::Ticket& t) {
        Executor ex(t.db());
        const std::vector<SmartGroup> groups = smartQueryAll(
            ex, boxes, keyword, [&t] { return t.stale(); }, [&t, this] { t.post([this] { step(kStep); }); });
        if (t.stale()) return;
        // The tree's nodes are made here, off the window's thread.
        t.post([this, nodes = resultNodes(groups)]() mutable { queryDone(std::move(nodes)); });
      },
      [this](const platform::Worker::Failure& f) { queryFailed(f.file, f.reason); });
}

void Smart::queryFailed(const QString& file, const QString& reason) {
  querying_ = false;
  s_.hide(QStringLiteral("Frame21"));
  adv_.batchmode = QStringLiteral("11");
  adv_.formenable(QStringLiteral("no"));
  s_.enable(kFrame20, true);
  s_.message(store::failureMessage(QStringLiteral("查询"), file, reason),
             platform::MessageKind::Warning);
}

void Smart::queryDone(std::vector<navigation::TreeNode> nodes) {
  option6Tag_.clear();
  if (nodes.empty()) {
    querying_ = false;
    s_.hide(QStringLiteral("Frame21"));
    adv_.batchmode = QStringLiteral("11");
    frame::mainFrame(s_).allowMarking();
    s_.enable(kFrame20, true);
    s_.message(kNoHits);
    return;
  }
  // The tree comes back with the report (a saved one, and the extraction
  // after another view took the tree).
  trees_[report_.keyword] = std::make_shared<const std::vector<navigation::TreeNode>>(nodes);
  treeKeyword_.clear();
  // Still querying until the tree is in place.
  results_ = sections().prepareTree(std::move(nodes));
  if (!results_) {
    querying_ = false;
    return;
  }
  filler_->start();
}

void Smart::fillSlice() {
  if (!results_) return filler_->stop();
  if (!results_->make(kFillSlice)) return;
  filler_->stop();
  sections().putTree(*results_);
  results_.reset();
  treeKeyword_ = report_.keyword;
  pruneTrees();
  querying_ = false;
  startRun();
}

bool Smart::Command15_Click() {
  settle();
  navigation::Sections& nav = sections();
  if (querying_ || extracting_) return false;
  // The tree of the query in hand: node 1 is the first group of a
  // smart-query tree. Another view (the batch retrieval) may have taken the
  // tree meanwhile: the query's own comes back.
  if (report_.keyword.isEmpty() || !showResultTree(report_.keyword)) {
    s_.message(kNoTree);
    return false;
  }
  for (const char* name : {"Frame15", "Command27", "Command14", "Command15"}) s_.hide(QString::fromLatin1(name));
  s_.setText(QStringLiteral("Text7"), report_.keyword);
  setHighlightWords(s_.state(), {report_.keyword});
  frame::mainFrame(s_).holdMarking();
  adv_.batchmode = QStringLiteral("00");
  adv_.showBar();
  showContinuePanel();
  nav.showTree(true);
  nav.selectTreeNode(1, false);
  startRun();
  return true;
}

void Smart::startRun() {
  navigation::Sections& nav = sections();
  const int nodes = nav.treeNodeCount();
  if (nodes > 0) nav.selectTreeNode(1, false);
  report_.hitcount = 0;
  report_.lines.clear();
  setWhole(false);
  shell::Layout& l = s_.layout();
  const int free = l.r(QStringLiteral("Frame21")).width - l.r(QStringLiteral("Picture4")).width;
  stepwidth_ = free > 0 && nodes > 0 ? free / nodes : 1;
  if (stepwidth_ < 1) stepwidth_ = 1;
  s_.enable(kFrame20, true);
  nav.showTree(true);
  cursor_ = 1;
  lastWorked_ = 0;
  waitingForPage_ = false;
  ++run_;
  if (s_.isVisible(QStringLiteral("Frame21"))) {
    extracting_ = true;
    if (QTimer* t5 = s_.timer(QStringLiteral("Timer5"))) t5->start();
    adv_.runStartedOrStopped();
    stepSoon();
  }
  Command28_Click();
}

void Smart::stepSoon() {
  QTimer* t5 = s_.timer(QStringLiteral("Timer5"));
  if (!extracting_ || !t5 || !t5->isActive()) return;
  // The tick counts from now: it comes only when no node ends before it.
  t5->start();
  const unsigned run = run_;
  QTimer::singleShot(0, this, [this, run, t5] {
    // A run stopped meanwhile (the wait bar, a section switch) stays stopped.
    if (run == run_ && extracting_ && !waitingForPage_ && t5->isActive()) Timer5_Timer();
  });
}

// ---- The batch run ----

void Smart::step(int width) { adv_.grow(width); }

void Smart::Timer5_Timer() {
  if (s_.state().browsermode == QLatin1String("00")) return autoBrowse();
  if (!extracting_ || waitingForPage_) return;
  s_.hide(QStringLiteral("Frame13"));
  navigation::Sections& nav = sections();
  const int nodes = nav.treeNodeCount();
  // A node the user chose moves the walk on to the node after it.
  const int chosen = nav.currentTreeNode();
  if (lastWorked_ > 0 && chosen > 0 && chosen != lastWorked_) cursor_ = chosen + 1;
  if (cursor_ > nodes) return endRun();
  workOn(cursor_);
}

void Smart::autoBrowse() {
  shell::MainState& st = s_.state();
  navigation::Sections& nav = sections();
  if (nav.treeShown()) {
    const int n = nav.treeNodeCount();
    const int selected = nav.currentTreeNode();
    auto select = [&](int index) {
      if (index < 1 || index > n) return false;
      nav.selectTreeNode(index, false);
      return true;
    };
    if (selected > 1 && selected < n - 1) {
      if (select(selected + st.browsestep)) {
        st.nodekey = nav.treeNode(selected + st.browsestep).key;
        if (!st.nodekey.isEmpty())
          if (display::Records* r = s_.service<display::Records>()) r->gototree(st.nodekey.mid(1));
      }
    } else if (selected > 1) {
      select(2);
    } else {
      select(n - 2);
    }
  }
  step(stepwidth_);
}

void Smart::workOn(int index) {
  shell::MainState& st = s_.state();
  navigation::Sections& nav = sections();
  nav.selectTreeNode(index, true);
  lastWorked_ = index;
  const navigation::TreeNode node = nav.treeNode(index);
  st.nodekey = node.key;
  if (isGroupKey(st.nodekey)) {
    if (report_.lines.size() < kReportLines) report_.lines << groupHeading(node.text);
    ++cursor_;
    step(stepwidth_);
    return stepSoon();
  }
  st.nodekey = st.nodekey.mid(1);
  if (report_.lines.size() < kReportLines) report_.lines << recordHeading(node.text);
  // The record opener sends the page off-screen; the last page it asks
  // WebBrowser2 for is the record's.
  platform::PageView* off = pages().offScreenPage();
  sent_.clear();
  if (display::Records* r = s_.service<display::Records>()) r->gototree(st.nodekey);
  const QString sent = sent_;
  if (!off || sent.isEmpty()) {
    ++cursor_;
    step(stepwidth_);
    return stepSoon();
  }
  waitingForPage_ = true;
  pageTimeout_->start();
  // Only this wait's page answers it: a page whose wait has ended (its
  // timeout came first) may still arrive while the next record waits.
  const unsigned wait = ++wait_;
  whenLoaded(off, sent, [this, wait] { return wait == wait_ && waitingForPage_; },
             [this, off, wait] { off->bodyText([this, wait](const QString& text) { pageRead(wait, text); }); });
}

void Smart::whenLoaded(platform::PageView* page, const QString& path, std::function<bool()> live,
                       std::function<void()> then) {
  auto conn = std::make_shared<QMetaObject::Connection>();
  *conn = QObject::connect(page, &platform::PageView::loadFinished, this,
                           [page, path, live = std::move(live), then = std::move(then), conn](bool) {
                             if (!live()) return QObject::disconnect(*conn), void();
                             // An earlier page finishing, or this one still on its way.
                             if (page->loading() || page->location() != path) return;
                             QObject::disconnect(*conn);
                             then();
                           });
}

void Smart::pageRead(unsigned wait, const QString& text) {
  if (wait != wait_ || !waitingForPage_) return;
  pageTimeout_->stop();
  waitingForPage_ = false;
  addHits(report_, text);
  ++cursor_;
  step(stepwidth_);
  stepSoon();
}

void Smart::endRun() {
  extracting_ = false;
  ++run_;
  slots_.setCurrent(report_);
  setWhole(true);
  s_.stopTimer(QStringLiteral("Timer5"));
  adv_.runStartedOrStopped();
  adv_.batchmode = QStringLiteral("11");
  pages().showPage(true);
  s_.hide(QStringLiteral("Frame21"));
  Command28_Click(true);
  sections().showTree(true);
}

void Smart::cancelled() {
  worker_->cancel();
  filler_->stop();
  results_.reset();
  querying_ = false;
  extracting_ = false;
  waitingForPage_ = false;
  pageTimeout_->stop();
  ++run_;
  // What a cancelled run gathered is a part of a report.
  setWhole(false);
  s_.enable(kFrame20, true);
}

void Smart::setWhole(bool whole) {
  whole_ = whole;
  s_.enable(QStringLiteral("Command33"), whole);
}

void Smart::setautospeed(const QString& speed) {
  static const QList<QPair<QString, int>> kSpeeds = {
      {QStringLiteral("快速"), 500},   {QStringLiteral("较快"), 1000}, {QStringLiteral("中速"), 2000},
      {QStringLiteral("较慢"), 4000},  {QStringLiteral("慢速"), 6000}, {QStringLiteral("非常慢"), 15000},
  };
  QTimer* t5 = s_.timer(QStringLiteral("Timer5"));
  if (!t5) return;
  t5->stop();
  for (const auto& [word, ms] : kSpeeds)
    if (word == speed) t5->setInterval(ms);
  t5->start();
  adv_.runStartedOrStopped();
}

// ---- The report ----

void Smart::loadTemplate() {
  // A report is no record's page: the pane's owner takes the code view away.
  pages().navigate(templatePath());
}

void Smart::Command28_Click(bool again) {
  if (!again) reportFailureSaid_ = false;
  pages().showPage(false);
  reportShown_ = false;
  const unsigned built = ++reportBuilds_;
  // The page is made and written on a thread of its own (thousands of
  // lines take longer than the window may wait); a newer build drops it.
  const QString source = templatePath();
  // The report's folder goes with the window; those of a program that was
  // killed go when the next one is made.
  if (!tmp_) tmp_ = platform::makeTemporaryFolder(QString::fromLatin1(kReportFolderPrefix));
  const bool place = tmp_ != nullptr;
  const QString path = place ? reportPath() : QDir::tempPath();
  reportWorker_->submit([this, built, source, path, place, r = report_](platform::Worker::Ticket& t) {
    // The template is data: none of the program's stores becomes a report.
    QString unread;
    const std::optional<QByteArray> read = store::readDataBytes(source, &unread);
    if (!read) {
      t.post([this, source, unread] {
        reportFailed(store::failureMessage(QStringLiteral("读取报表模板"), source, unread));
      });
      return;
    }
    const QString templ = store::decodeText(*read);
    const QString base = platform::PageView::urlOf(QFileInfo(source).absolutePath() + u'/').toString();
    QString why = QStringLiteral("临时文件夹无法建立");
    if (!place || !store::writeFileAtomic(path, reportHtml(templ, r, base), &why)) throw store::Error(path, why);
    t.post([this, built, path, keyword = r.keyword] { showReport(built, path, keyword); });
  }, [this, path](const platform::Worker::Failure& f) {
    reportFailed(store::failureMessage(QStringLiteral("写入查询报表"), path, f.reason));
  });
  frame::mainFrame(s_).stopQuizFeedback();
  adv_.formenable(QStringLiteral("no"));
  pages().hidePlaceholder();
  for (const char* name : {"Command15", "Command27", "Command14"}) s_.hide(QString::fromLatin1(name));
  s_.enable(kFrame20, true);
  pages().showPage(true);
}

void Smart::reportFailed(const QString& message) {
  if (reportFailureSaid_) return;
  reportFailureSaid_ = true;
  s_.message(message, platform::MessageKind::Warning);
}

void Smart::showReport(unsigned built, const QString& path, const QString& keyword) {
  platform::PageView* page = pages().contentPage();
  if (!page || built != reportBuilds_) return;
  whenLoaded(page, path, [this, built] { return built == reportBuilds_; }, [this, page, built, keyword] {
    page->markText(keyword, QStringLiteral("RED"), [this, built](int) {
      if (built == reportBuilds_) reportShown_ = true;
    });
  });
  pages().navigate(path);
}

void Smart::Command33_Click() {
  if (!whole_ || !slots_.save(report_)) return;
  auto* list = s_.ctl<QListWidget>(QStringLiteral("List2"));
  list->clear();
  list->addItems(slots_.keywords());
  s_.hide(QStringLiteral("Text8"));
}

void Smart::list2index(int listindex) {
  s_.setChecked(QStringLiteral("Option6"), false);
  const Report* saved = slots_.saved(listindex);
  if (listindex < 0 || !saved) return;
  s_.show(QStringLiteral("Option6"));
  report_ = *saved;
  loadTemplate();
  const platform::Answer a = platform::ask(s_.window(), kViewQuestion, platform::Buttons::YesNoCancel);
  pages().showPage(false);
  // The current query instead; before the first run it is an empty report.
  if (a != platform::Answer::Yes) report_ = slots_.current();
  // A saved report, or the current query's (none before the first run),
  // with the result tree of its query.
  setWhole(!report_.keyword.isEmpty());
  if (!report_.keyword.isEmpty()) showResultTree(report_.keyword);
  Command28_Click();
}

bool Smart::showResultTree(const QString& keyword) {
  navigation::Sections& nav = sections();
  if (treeKeyword_ == keyword && isSmartGroup(nav.treeNode(1).key)) return true;
  const auto it = trees_.find(keyword);
  if (it == trees_.end() || !it->second) return false;
  nav.treeFromNodes(*it->second, false, 0);
  treeKeyword_ = keyword;
  return true;
}

void Smart::pruneTrees() {
  QStringList kept = slots_.keywords();
  kept << slots_.current().keyword << report_.keyword;
  for (auto it = trees_.begin(); it != trees_.end();)
    it = kept.contains(it->first) ? std::next(it) : trees_.erase(it);
}

void Smart::Option6_Click() {
  report_ = slots_.current();
  setWhole(!report_.keyword.isEmpty());
  loadTemplate();
  const platform::Answer a = platform::ask(s_.window(), kCurrentQuestion, platform::Buttons::YesNoCancel);
  pages().showPage(false);
  s_.setChecked(QStringLiteral("Option6"), a == platform::Answer::Yes);
  if (a != platform::Answer::Yes) return;
  if (option6Tag_.isEmpty()) {
    // The current query's report, with its result tree.
    if (!report_.keyword.isEmpty()) showResultTree(report_.keyword);
    return Command28_Click();
  }
  list2index(option6Tag_.toInt());
}

}  // namespace search
