/*
 * Runs the batch retrieval over the words of Combo2 and shows its result as a panel of radio
 * buttons. The worker calls smartQueryAll once per keyword, and batchRecords cuts each keyword's
 * groups down to at most kRows hits. showRetrieval copies the hits into the BatchHits table and
 * makes one Option5 button per keyword; a click on a button builds a tree from that keyword's
 * columns. The panel shares the wait bar, the window lock and batchmode with Advanced. Frame18's
 * tag "1", set once a retrieval is shown, is what Option5_Click requires.
 */
#include "search/batchoptions.h"
#include "display/service.h"

#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <algorithm>

#include "search/advanced.h"
#include "search/catalogue.h"
#include "search/highlight.h"
#include "platform/plaintext.h"
#include "store/database.h"
#include "store/failure.h"
#include "store/globals.h"
#include "frame/mainframe.h"
#include "navigation/service.h"

namespace search {

namespace {

using shell::Kind;

// Option5(0) exists from the start and is reused; showRetrieval adds and removes the others.
constexpr shell::ControlSpec kControls[] = {
    // The caption of the search row's mode buttons (in Picture13, the
    // panel's): the pointer over it stops a batch run.
    {"Label14", -1, Kind::Text, "Picture13", "设置查询范围", true},
    {"Label16", -1, Kind::Text, "Frame18", "自动批量检索", true},
    // The first keyword button; the others are loaded per retrieval.
    {"Option5", 0, Kind::Radio, "Frame18", "", true},
};

// The buttons in two columns under the title, one row every 400 twips.
constexpr int kButtonsTop = 300;
constexpr int kRowHeight = 400;
constexpr int kButtonHeight = 300;
constexpr int kMargin = 120;
constexpr int kPanelTop = 330;

constexpr shell::RectSpec kRects[] = {
    {"Label14", {60, 75, 1350, 255}},
    {"Label16", {kMargin, 40, 2000, 255}},
    {"Option5(0)", {kMargin, kButtonsTop, 1700, kButtonHeight}},
};

const QString kFrame18 = QStringLiteral("Frame18");
const QString kOption5 = QStringLiteral("Option5");
const QString kTimer5 = QStringLiteral("Timer5");
// The Tag of a keyword button: this letter, then the hit count.
const QString kTagLetter = QStringLiteral("k");
// The keyword a choice button stands for.
constexpr const char* kKeywordProperty = "keyword";
// Given to the keyword's root node and to each hit node in Option5_Click.
constexpr int kRootImage = 6;
constexpr int kHitImage = 9;

}  // namespace

// ---- The hit table ----

QString BatchHits::cell(int row, int column) const {
  // Out-of-range cells read as an empty string. Cells are row-major, kColumns to a row, so cell
  // (2, 3) is entry 2 × kColumns + 3.
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  return cells_[size_t(row) * kColumns + column];
}

void BatchHits::set(int row, int column, const QString& text) {
  // Writes out of range are dropped without notice.
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return;
  cells_[size_t(row) * kColumns + column] = text;
}

void BatchHits::clear() { std::fill(cells_.begin(), cells_.end(), QString()); }

// Whitespace is collapsed and the text split on spaces; a repeated word keeps only its first
// place. "  a b  a c" gives a, b, c, and the list stops at kKeywords words.
QStringList batchKeywords(const QString& text) {
  QStringList out;
  for (const QString& k : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
    if (out.contains(k)) continue;
    out << k;
    if (out.size() == BatchHits::kKeywords) break;
  }
  return out;
}

// Keys starting with 'n' are taken first across all groups, then those with 'm'. The code is the
// key without its letter, and a code already taken under either letter is skipped, so n12 and m12
// give one hit. The result stops at kRows.
Hits batchRecords(const std::vector<SmartGroup>& groups) {
  Hits out;
  QSet<QString> seen;
  for (QChar letter : {u'n', u'm'})
    for (const SmartGroup& g : groups)
      for (const SmartNode& n : g.records) {
        if (n.key.isEmpty() || n.key[0] != letter) continue;
        const QString code = n.key.mid(1);
        if (seen.contains(code)) continue;
        if (int(out.size()) == BatchHits::kRows) return out;
        seen.insert(code);
        out.push_back({n.text, code});
      }
  return out;
}

// Two buttons to a row plus one row and 200: 3 buttons give 2 × 400 + 200 = 1000, and 4 give 1400,
// since an even count gets a spare row.
int batchPanelHeight(int buttons) { return (buttons / 2 + 1) * kRowHeight + 200; }

// ---- The panel ----

std::span<const shell::ControlSpec> BatchOptions::controls() { return kControls; }
std::span<const shell::RectSpec> BatchOptions::rects() { return kRects; }

// boxes may be empty; the retrieval then passes an empty box list.
BatchOptions::BatchOptions(shell::Form& s, Advanced& adv, platform::Worker::Opener open, Boxes boxes)
    : s_(s), adv_(adv), boxes_(std::move(boxes)), worker_(std::make_unique<platform::Worker>(std::move(open))) {
  s.addRects(kRects);
  s.addControls(kControls);
  s.control(kFrame18)->setStyleSheet(QStringLiteral("QFrame#Frame18{background:#CCE6FF;}"));
  // The panel's own way back is never shown: the query view's button is.
  s.hide(QStringLiteral("Command29"));
  s.control(QStringLiteral("Command14"))
      ->setToolTip(QStringLiteral("设置好10个以内关键字，计算机将查找包含这些关键字的信息，按关键字输入顺序显示查询结果"));
  wire();
}

// Ends the worker before the other members, so no posted grow or finish can reach them.
BatchOptions::~BatchOptions() { worker_.reset(); }

// Only the worker and the flag: the bar, the lock and the shown panel stay as they are.
void BatchOptions::cancelRetrieval() {
  worker_->cancel();
  retrieving_ = false;
}

void BatchOptions::wire() {
  using shell::Event;
  s_.on(Event::Click, QStringLiteral("Command14"), [this](const shell::Input&) { Command14_Click(); });
  s_.on(Event::Click, kOption5, [this](const shell::Input& in) { Option5_Click(in.index); });
  s_.on(Event::MouseMove, QStringLiteral("Label14"), [this](const shell::Input&) { Label14_MouseMove(); });
  // The hit-count line is a caption: a click on it leaves the list, the
  // section and the page as they are (the filtered technology tree would
  // replace the user's results).
}

// ---- The batch retrieval ----

void BatchOptions::Command14_Click() {
  // While a retrieval runs, further clicks are ignored.
  if (retrieving_) return;
  const QStringList keywords = batchKeywords(s_.ctl<QComboBox>(QStringLiteral("Combo2"))->currentText());
  // The checks run in order: no words, "exit", words shorter than 2 characters, then
  // keywordRefusal. The first failure shows one message and starts nothing.
  if (keywords.isEmpty()) return s_.message(kNoKeywordsText);
  for (const QString& k : keywords)
    if (strdeloption(k) == QLatin1String("exit")) return s_.message(kRefusedText);
  for (const QString& k : keywords)
    if (k.size() < 2) return s_.message(kShortKeywordText);
  for (const QString& k : keywords)
    if (const QString why = keywordRefusal(k); !why.isEmpty()) return s_.message(why, platform::MessageKind::Warning);
  const QList<int> boxes = boxes_ ? boxes_() : QList<int>{};
  adv_.showBar();
  adv_.formenable(QStringLiteral("ok"));
  retrieving_ = true;
  shell::Layout& l = s_.layout();
  // The bar's free width is divided by the keyword count, at least 1. With Frame21 10930 wide,
  // Picture4 at 100 (showBar just set it) and 3 keywords, each step is 3610.
  const int step = std::max(1, (l.r(QStringLiteral("Frame21")).width - l.r(QStringLiteral("Picture4")).width) /
                                   int(keywords.size()));
  worker_->submit(
      [this, keywords, boxes, step](platform::Worker::Ticket& t) {
        Executor ex(t.db());
        std::vector<KeywordHits> results;
        for (const QString& k : keywords) {
          const std::vector<SmartGroup> groups = smartQueryAll(ex, boxes, k, [&t] { return t.stale(); });
          if (t.stale()) return;
          results.push_back({k, batchRecords(groups)});
          t.post([this, step] { adv_.grow(step); });
        }
        t.post([this, results = std::move(results)] { finish(results); });
      },
      [this](const platform::Worker::Failure& f) { fail(f.file, f.reason); });
}

// Hides the bar directly, not through Advanced, then shows what was found.
void BatchOptions::finish(const std::vector<KeywordHits>& results) {
  retrieving_ = false;
  s_.hide(QStringLiteral("Frame21"));
  adv_.formenable(QStringLiteral("no"));
  showRetrieval(results);
}

void BatchOptions::fail(const QString& file, const QString& reason) {
  retrieving_ = false;
  s_.hide(QStringLiteral("Frame21"));
  adv_.formenable(QStringLiteral("no"));
  s_.message(store::failureMessage(QStringLiteral("完成批量检索"), file, reason),
             platform::MessageKind::Warning);
}

// Empties the table and removes every Option5 but index 0. For keyword i, row k gets the hit's
// name in column i + 1 and "m" plus its code in column i + 11. The button's tag keeps the hit
// count, which Option5_Click uses to know how many rows to read.
void BatchOptions::showRetrieval(const std::vector<KeywordHits>& results) {
  hits_.clear();
  for (int i : s_.indexes(kOption5))
    if (i > 0) s_.removeControl(kOption5, i);
  QWidget* frame = s_.control(kFrame18);
  const int n = std::min<int>(int(results.size()), BatchHits::kKeywords);
  for (int i = 0; i < n; ++i) {
    const KeywordHits& r = results[size_t(i)];
    const int count = std::min<int>(int(r.hits.size()), BatchHits::kRows);
    for (int k = 0; k < count; ++k) {
      hits_.set(k, i + 1, r.hits[size_t(k)].name);
      // The "m" is stripped again by mid(1) in Option5_Click and put back on each node's key.
      hits_.set(k, i + 11, QStringLiteral("m") + r.hits[size_t(k)].code);
    }
    if (i > 0) s_.addControl(new QRadioButton, kOption5, i, frame);
    auto* button = s_.ctl<QRadioButton>(kOption5, i);
    // No keyword is chosen yet.
    s_.setChecked(kOption5, false, i);
    // The keyword is data: its caption and tooltip show it as it stands.
    button->setProperty(kKeywordProperty, r.keyword);
    button->setText(platform::plainCaption(r.keyword));
    platform::setPlainToolTip(button, r.keyword);
    s_.setTag(kOption5, kTagLetter + QString::number(count), i);
    button->show();
  }
  // Marks that a retrieval is shown; until then Option5_Click does nothing.
  s_.setTag(kFrame18, QStringLiteral("1"));
  for (const char* name : {"Frame15", "Frame9", "Command27", "Command14", "Command15", "Frame19", "Frame20",
                           "datalist2", "HScroll1"})
    s_.hide(QString::fromLatin1(name));
  navigation::Sections& nav = *s_.service<navigation::Sections>();
  nav.showTree(false);
  nav.clearTree();
  layoutPanel(n);
  frame->raise();
  s_.show(kFrame18);
  s_.hide(QStringLiteral("Command29"));
  s_.show(QStringLiteral("Command25"));
}

// Button i goes to column i % 2 and row i / 2. In a Frame18 3000 wide each column is (3000 − 240)
// / 2 = 1380, so button 3 lands at left 1500, top 700, width 1320.
void BatchOptions::layoutPanel(int buttons) {
  shell::Layout& l = s_.layout();
  l.setTop(kFrame18, kPanelTop);
  const int height = batchPanelHeight(buttons);
  l.setHeight(kFrame18, height);
  l.setTop(QStringLiteral("Command29"), height - 400);
  const int column = std::max(0, (l.r(kFrame18).width - 2 * kMargin) / 2);
  for (int i : s_.indexes(kOption5)) {
    const QString key = shell::controlKey(kOption5, i);
    l.setLeft(key, kMargin + (i % 2) * column);
    l.setTop(key, kButtonsTop + (i / 2) * kRowHeight);
    l.setWidth(key, std::max(0, column - 60));
    l.setHeight(key, kButtonHeight);
  }
  // The way back at the foot of the pane, the tree between it and the panel.
  const int back =
      std::max(0, frame::mainFrame(s_).navigationPaneHeight() - l.r(QStringLiteral("Command25")).height - 60);
  l.setTop(QStringLiteral("Command25"), back);
  const int treeTop = kPanelTop + height + 100;
  s_.service<navigation::Sections>()->placeTree(treeTop, std::max(0, back - 10 - treeTop));
  s_.applyLayout();
}

// Needs a shown retrieval and the button's tag; a count that does not parse gives no nodes. The
// root's key is the first code without its last 4 characters, so "00120034" gives "0012". A first
// code shorter than 4 characters leaves the tree empty.
void BatchOptions::Option5_Click(int index) {
  if (s_.tag(kFrame18) != QLatin1String("1")) return;
  auto* button = s_.ctl<QRadioButton>(kOption5, index);
  if (!button) return;
  navigation::Sections* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  sections->showTree(false);
  const QString tag = s_.tag(kOption5, index);
  bool ok = false;
  const int h = tag.mid(1).toInt(&ok);
  std::vector<navigation::TreeNode> nodes;
  for (int k = 0; ok && k < std::min(h, BatchHits::kRows); ++k) {
    const QString c = hits_.cell(k, index + 11).mid(1);
    if (k == 0) {
      // The level above the first hit holds them all.
      if (c.size() < 4) break;
      nodes.push_back({c.left(c.size() - 4), button->property(kKeywordProperty).toString(), kRootImage, -1});
    }
    nodes.push_back({QStringLiteral("m") + c, hits_.cell(k, index + 1), kHitImage, 0});
  }
  // The button is checked and the panel re-laid even when the tree comes out empty.
  const int shown = sections->treeFromNodes(nodes, true, 0);
  button->setChecked(true);
  layoutPanel(int(s_.indexes(kOption5).size()));
  // An empty tree has no node to select: the rest waits for hits.
  if (shown == 0) return;
  // Only this keyword is marked, replacing the words of any earlier search.
  setHighlightWords(s_.state(), {button->property(kKeywordProperty).toString()});
  sections->showTree(true);
}

// ---- The automatic run ----

void BatchOptions::Label14_MouseMove() {
  // Every move stops and announces Timer5, even one that was not running. Only a run that was
  // active also ends the batch work, hides the bar, unlocks and resets batchmode.
  QTimer* timer = s_.timer(kTimer5);
  const bool running = timer && timer->isActive();
  s_.stopTimer(kTimer5);
  adv_.runStartedOrStopped();
  if (!running) return;
  // A stopped run leaves neither its bar nor the off-screen page mode, and
  // the run itself hears that it ended.
  adv_.cancelWork();
  s_.hide(QStringLiteral("Frame21"));
  adv_.formenable(QStringLiteral("no"));
  adv_.batchmode = QStringLiteral("11");
}

// ---- The filtered technology tree ----

void BatchOptions::clearTree() {
  if (navigation::Sections* sections = s_.service<navigation::Sections>()) sections->clearTree();
}

// Narrows the tree by the keyword box's whole text for the study centre, then opens that data page
// and refits the panes.
void BatchOptions::Label7_Click() {
  navigation::Sections* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  sections->narrowTechnologyTree(keywordBoxText(), navigation::Sections::Narrowed::StudyCentre);
  s_.service<display::Pages>()->navigate(s_.globals().roots.dataFile(QStringLiteral("5999282828/0000001.jpg")));
  frame::mainFrame(s_).refitPanes();
}

void BatchOptions::tyb() {
  navigation::Sections* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  // Nothing to narrow while the technology centre is open.
  const navigation::Sections::OpenView open = sections->openView();
  // Returns while the technology centre view on table "jszx" is open.
  if (open.kind == navigation::Sections::OpenSection::Centre && open.table == QLatin1String("jszx")) return;
  const int rows = sections->narrowTechnologyTree(keywordBoxText(), navigation::Sections::Narrowed::TechnologyCentre);
  // A narrowing with no rows empties the tree instead of showing it; otherwise the tree replaces
  // the list and its scroll bar.
  if (rows == 0) return clearTree();
  frame::mainFrame(s_).refitPanes();
  sections->showTree(true);
  s_.hide(QStringLiteral("datalist2"));
  s_.hide(QStringLiteral("HScroll1"));
}

// The raw text, not split or trimmed the way batchKeywords does it.
QString BatchOptions::keywordBoxText() const { return s_.ctl<QComboBox>(QStringLiteral("Combo2"))->currentText(); }

}  // namespace search
