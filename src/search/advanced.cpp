/*
 * Builds the advanced query view's controls and runs its multi-keyword search. The panel's three
 * boxes and and/or choices become a MultiQuery, which runs on the owned worker while a timer
 * widens the wait bar; finish or fail then unlocks the window and shows the result list or a
 * message. The view switches (Command9, Command25, Command8, Command21) hide, show and re-place
 * controls the form shares, so each one sets every control it relies on instead of assuming the
 * view before it. A click on the bar cancels the worker and any batch work, then returns to the
 * query view by one of two routes, chosen by Frame21's tag.
 */
#include "search/advanced.h"
#include "search/service.h"
#include "display/service.h"

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "search/catalogue.h"
#include "search/executor.h"
#include "search/highlight.h"
#include "store/failure.h"
#include "store/globals.h"
#include "links/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"

namespace search {

namespace {

using shell::Kind;

// Option3 has four indexed buttons: 0 and 1 choose the join between the first and second boxes,
// and 2 and 3 (inside Frame17) the join between the second and third. Positions in kRects are
// relative to each control's parent here, which is why Option3(2) and (3) sit at top 0.
constexpr shell::ControlSpec kControls[] = {
    // The multi-keyword panel (Frame15, the panel's): three keyword boxes,
    // "查询", "查看结果" and the and/or choices between the boxes.
    {"Text1", -1, Kind::Edit, "Frame15", "", true},
    {"Text3", -1, Kind::Edit, "Frame15", "", true},
    {"Text4", -1, Kind::Edit, "Frame15", "", true},
    {"Command20", -1, Kind::Button, "Frame15", "查询", true},
    {"Command21", -1, Kind::Button, "Frame15", "查看结果", false},
    {"Option3", 0, Kind::Radio, "Frame15", "与", true},
    {"Option3", 1, Kind::Radio, "Frame15", "或", true},
    {"Frame17", -1, Kind::Frame, "Frame15", "", true},
    {"Option3", 2, Kind::Radio, "Frame17", "与", true},
    {"Option3", 3, Kind::Radio, "Frame17", "或", true},
    // The wait bar: the backdrop under the bar, the bar, its words.
    {"Frame21", -1, Kind::Frame, "", "", false},
    {"Image8", -1, Kind::Pic, "Frame21", "", true},
    {"Picture4", -1, Kind::Pic, "Frame21", "", true},
    {"Label44", -1, Kind::Text, "Picture4", "请等候,正在查询!!!  取消本次操作,请单击进度条", true},
    {"Text6", 1, Kind::Edit, "Frame21", "请等候,正在查询!!!  取消本次操作,请单击进度条", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Text1", {200, 225, 2000, 300}},
    {"Option3(0)", {280, 570, 700, 255}},
    {"Option3(1)", {1015, 570, 700, 255}},
    {"Text3", {200, 780, 2000, 300}},
    {"Frame17", {195, 1110, 2100, 270}},
    {"Option3(2)", {90, 0, 700, 255}},
    {"Option3(3)", {825, 0, 700, 255}},
    {"Text4", {200, 1335, 2000, 300}},
    {"Command20", {2310, 1230, 870, 375}},
    // "查看结果" beside the first keyword box, clear of "查询" under it.
    {"Command21", {2310, 185, 870, 375}},
    {"Frame21", {2475, 4680, 11430, 660}},
    {"Picture4", {0, 30, 3600, 615}},
    {"Label44", {3195, 225, 4800, 255}},
    {"Image8", {-11790, -30, 22500, 675}},
    {"Text6(1)", {3195, 255, 5055, 240}},
};

const QString kFrame21 = QStringLiteral("Frame21");
const QString kPicture4 = QStringLiteral("Picture4");
// The bar starts 100 wide (showBar), and each 100 ms tick adds 500, so it passes this limit after
// 40 ticks: 100 + 40 × 500 = 20100.
constexpr int kBarLimit = 20000;
constexpr int kPulseMs = 100;
constexpr int kPulseStep = 500;

}  // namespace

std::span<const shell::ControlSpec> Advanced::controls() { return kControls; }
std::span<const shell::RectSpec> Advanced::rects() { return kRects; }

// Registers rects before controls, then sets the defaults: the And button of each pair checked,
// and the results button disabled and hidden until a search finishes.
Advanced::Advanced(shell::Form& s, ResultModel& results, platform::Worker::Opener open)
    : QObject(s.window()), s_(s), results_(results), worker_(std::make_unique<platform::Worker>(std::move(open))) {
  s.addRects(kRects);
  s.addControls(kControls);
  s.ctl<QRadioButton>(QStringLiteral("Option3"), 0)->setChecked(true);
  s.ctl<QRadioButton>(QStringLiteral("Option3"), 2)->setChecked(true);
  // wire() connects textChanged only later, at the end of the constructor, so this preset text
  // never goes through boxChanged's refusal check.
  s.setText(QStringLiteral("Text1"), QStringLiteral("group"));
  s.enable(QStringLiteral("Command21"), false);
  s.hide(QStringLiteral("Command21"));
  s.control(QStringLiteral("Frame15"))->setStyleSheet(QStringLiteral("QFrame#Frame15{background:#FFFFFF;}"));
  s.control(kFrame21)->setStyleSheet(QStringLiteral("QFrame#Frame21{background:#E0E0E0;}"));
  s.control(kPicture4)->setStyleSheet(QStringLiteral("QWidget#Picture4{background:#C0C0C0;}"));
  // The words on the bar: never focused, never clicked.
  auto* words = s.ctl<QLineEdit>(QStringLiteral("Text6"), 1);
  words->setReadOnly(true);
  words->setFrame(false);
  words->setEnabled(false);
  // A click on the words is a click on the bar under them.
  words->setAttribute(Qt::WA_TransparentForMouseEvents);
  words->setStyleSheet(QStringLiteral("QLineEdit{background:#C0C0C0;color:#000000;}"));
  s.control(QStringLiteral("Command9"))
      ->setToolTip(QStringLiteral("按技术的字母顺序对技术进行列表显示，适合快速检索"));
  // The title list is reached from the search row, right of the history
  // button; the skin gives it its colours.
  s.control(QStringLiteral("Command8"))->setToolTip(QStringLiteral("根据技术分类，形成循序渐进的技术列表，适合学习和查询"));
  // Parented to this object, so the timer goes with it; it runs only between mangysendkeylink and
  // finish, fail or a cancel.
  pulse_ = new QTimer(this);
  pulse_->setInterval(kPulseMs);
  QObject::connect(pulse_, &QTimer::timeout, this, [this] { grow(kPulseStep); });
  wire();
}

// Ending the worker in the body, before the members and the QObject base are destroyed, means no
// posted finish or fail can reach a half-destroyed object.
Advanced::~Advanced() { worker_.reset(); }

// The bar's three visible pieces all cancel on a click. A double-click on Frame21 also cancels,
// while a double-click on Picture4 is the partial stop.
void Advanced::wire() {
  using shell::Event;
  shell::Form& s = s_;
  QObject* ctx = this;
  for (const char* name : {"Text1", "Text3", "Text4"}) {
    const QString n = QString::fromLatin1(name);
    QObject::connect(s.ctl<QLineEdit>(n), &QLineEdit::textChanged, ctx, [this, n] { boxChanged(n); });
  }
  s.on(Event::Click, QStringLiteral("Command20"), [this](const shell::Input&) { mangysendkeylink(); });
  s.on(Event::Click, QStringLiteral("Command21"), [this](const shell::Input&) { Command21_Click(); });
  s.on(Event::Click, QStringLiteral("Command9"), [this](const shell::Input&) { Command9_Click(); });
  s.on(Event::Click, QStringLiteral("Command25"), [this](const shell::Input&) { Command25_Click(); });
  s.on(Event::Click, QStringLiteral("Command8"), [this](const shell::Input&) { Command8_Click(); });
  for (const char* name : {"Picture4", "Image8", "Label44"})
    s.on(Event::Click, QString::fromLatin1(name), [this](const shell::Input&) { Picture4_Click(); });
  s.on(Event::DblClick, QStringLiteral("Picture4"), [this](const shell::Input&) { Picture4_DblClick(); });
  s.on(Event::DblClick, kFrame21, [this](const shell::Input&) { Picture4_Click(); });
}

navigation::Sections& Advanced::sections() const { return *s_.service<navigation::Sections>(); }

// A box whose text is exactly "exit" after strdeloption is refused with kRefusedText and emptied;
// any other text is left alone.
void Advanced::boxChanged(const QString& name) {
  auto* box = s_.ctl<QLineEdit>(name);
  if (strdeloption(box->text()) != QLatin1String("exit")) return;
  s_.message(kRefusedText);
  box->clear();
}

// ---- The multi-keyword search ----

void Advanced::mangysendkeylink() {
  const QStringList boxes = {s_.text(QStringLiteral("Text1")), s_.text(QStringLiteral("Text3")),
                             s_.text(QStringLiteral("Text4"))};
  // Only the Or button of each pair is read, index 1 for the first join and 3 for the second; Or
  // unchecked always gives And.
  auto join = [this](int i) {
    return s_.ctl<QRadioButton>(QStringLiteral("Option3"), i)->isChecked() ? Join::Or : Join::And;
  };
  // Full text as the search row's mode buttons show it now.
  const bool fullText = !s_.ctl<QRadioButton>(QStringLiteral("Option4"), 0)->isChecked();
  const MultiQuery q = multiQuery(boxes, {join(1), join(3)}, fullText);
  // No keyword: nothing to search for.
  if (q.keywords.isEmpty()) return;
  // The first refused keyword shows one warning and returns before any state, list or bar is
  // touched.
  for (const QString& k : q.keywords)
    if (const QString why = keywordRefusal(k); !why.isEmpty()) return s_.message(why, platform::MessageKind::Warning);
  // The tag "yes" lets setsearchisno answer "ok", since it stops only on "no" or "sell".
  s_.setTag(QStringLiteral("Command25"), QStringLiteral("yes"));
  // The hits' pages are marked with the words searched (not the keyword
  // box's word of an earlier search).
  setHighlightWords(s_.state(), q.keywords);
  // The identity function leaves each text as it is. The statement is only stored in searchsql;
  // the worker below runs q itself.
  s_.state().searchsql = multiScanSql(q, [](const QString& t) { return t; });
  // The old hits, the count line and the results button all go before the bar shows, so nothing of
  // the earlier search stays visible during this one.
  results_.clear();
  s_.hide(QStringLiteral("datalist2"));
  // As at every new search: the count line of the record opened before goes
  // until a record of this one is opened.
  s_.hide(QStringLiteral("Frame13"));
  s_.enable(QStringLiteral("Command21"), false);
  s_.hide(QStringLiteral("Command21"));
  showBar();
  // Locks the panes and disables the title row until finish, fail or a cancel passes "no".
  formenable(QStringLiteral("ok"));
  searching_ = true;
  pulse_->start();
  // Runs with the ticket's own database. stale() is polled inside runMulti and checked again after
  // it, so a cancelled search never posts finish; only the moved rows travel back through post.
  worker_->submit(
      [this, q](platform::Worker::Ticket& t) {
        Executor ex(t.db());
        Hits rows = ex.runMulti(q, Path::Index, [&t] { return t.stale(); });
        if (t.stale()) return;
        t.post([this, rows = std::move(rows)] { finish(rows); });
      },
      [this](const platform::Worker::Failure& f) { fail(f.file, f.reason); });
}

// Ends the wait state in the same steps as fail, then fills the list. Setting listResults_ makes
// Command21_Click show the list, not the tree, even in the "zn" view.
void Advanced::finish(const Hits& rows) {
  searching_ = false;
  pulse_->stop();
  s_.hide(kFrame21);
  formenable(QStringLiteral("no"));
  results_.fill(rows, false, true);
  listResults_ = true;
  shell::Layout& l = s_.layout();
  // The list takes the tree's place under the section caption.
  sections().treeUnderCaption();
  const navigation::TreePlace tree = sections().treePlace();
  l.setTop(QStringLiteral("datalist2"), tree.top);
  l.setHeight(QStringLiteral("datalist2"), tree.height);
  s_.applyLayout();
  s_.show(QStringLiteral("Command21"));
  s_.enable(QStringLiteral("Command21"), true);
  Command21_Click();
  // The no-data message comes only after the empty list and the enabled results button are already
  // shown.
  if (rows.empty()) s_.message(QStringLiteral("没有检索到数据!!"));
}

void Advanced::fail(const QString& file, const QString& reason) {
  searching_ = false;
  pulse_->stop();
  s_.hide(kFrame21);
  formenable(QStringLiteral("no"));
  s_.message(store::failureMessage(QStringLiteral("查询"), file, reason),
             platform::MessageKind::Warning);
}

// Re-enables the tree switch and both view buttons and hides the panel. It shows the tree only in
// the "zn" view when no search list was filled; otherwise it shows datalist2. Command25 is then
// stacked under whichever one is visible.
void Advanced::Command21_Click() {
  navigation::Sections& nav = sections();
  nav.enableTreeSwitch(true);
  for (const char* name : {"Command8", "Command9"}) s_.enable(QString::fromLatin1(name), true);
  s_.hide(QStringLiteral("Frame15"));
  shell::Layout& l = s_.layout();
  // The multi-keyword hits are in the result list, whatever the view.
  if (s_.tag(kFrame21) == QLatin1String("zn") && !listResults_) {
    nav.treeUnderCaption();
    nav.showTree(true);
  } else {
    s_.show(QStringLiteral("datalist2"));
  }
  s_.show(QStringLiteral("Command25"));
  // Heights from the pane, never from the last ones: showing the results
  // again leaves the list and the way back where they were.
  const int height = std::max(0, frame::mainFrame(s_).navigationPaneHeight() - 550 - 450);
  const bool onList = s_.isVisible(QStringLiteral("datalist2"));
  nav.placeTree(-1, height);
  // The top comes from whichever of the list and the tree is showing, so the way back follows the
  // visible one.
  const int top = onList ? l.r(QStringLiteral("datalist2")).top : nav.treePlace().top;
  if (onList) l.setHeight(QStringLiteral("datalist2"), height);
  // The way back stands under the list, at the foot of the pane.
  l.setTop(QStringLiteral("Command25"), top + height + 60);
  s_.applyLayout();
  // Raised so the list, just resized under it, cannot cover it.
  s_.control(QStringLiteral("Command25"))->raise();
}

// ---- The query views ----

void Advanced::Command9_Click() {
  navigation::Sections& nav = sections();
  display::Pages& pages = *s_.service<display::Pages>();
  nav.showQueryView();
  // The suggestions of the keyword box close with the search row's view.
  s_.hide(QStringLiteral("List5"));
  pages.hideRecordBars();
  // The search history closes: the query panels take the frame it stood in.
  s_.hide(QStringLiteral("dataList6"));
  s_.hide(QStringLiteral("Frame99"));
  s_.show(QStringLiteral("Frame15"));
  s_.show(QStringLiteral("Command27"));
  nav.showAutoRun(false);
  s_.hide(QStringLiteral("datalist2"));
  nav.showTree(false);
  for (const char* name : {"Frame18", "Frame19", "Frame20"}) s_.hide(QString::fromLatin1(name));
  nav.clearTree();
  shell::Layout& l = s_.layout();
  l.setTop(QStringLiteral("Frame15"), 330);
  l.setLeft(QStringLiteral("Frame15"), -80);
  // Frame9 starts 100 below Frame15's foot: a Frame15 1700 high puts Frame9 at 330 + 1700 + 100 =
  // 2130.
  l.setTop(QStringLiteral("Frame9"), 330 + l.r(QStringLiteral("Frame15")).height + 100);
  l.setLeft(QStringLiteral("Frame9"), -30);
  // The entry buttons of the smart query and the extraction below the
  // centre boxes.
  int top = l.r(QStringLiteral("Frame9")).top + l.r(QStringLiteral("Frame9")).height + 100;
  // Each button's top is the previous top plus its height plus 100, starting 100 below Frame9, so
  // a change of height in one moves all the later ones.
  for (const char* name : {"Command27", "Command14", "Command15"}) {
    l.setTop(QString::fromLatin1(name), top);
    top += l.r(QString::fromLatin1(name)).height + 100;
  }
  s_.show(QStringLiteral("Command14"));
  s_.show(QStringLiteral("Command15"));
  // The "zn" tag marks the query view; Command21_Click and Picture4_Click both branch on it.
  s_.setTag(kFrame21, QStringLiteral("zn"));
  frame::mainFrame(s_).refitPanes();
  s_.show(QStringLiteral("Frame9"));
  pages.enablePageToolbar(true);
  s_.hide(QStringLiteral("HScroll1"));
  nav.showTreeSwitch(false);
  pages.showPage(true);
  pages.navigate(s_.globals().roots.dataFile(QStringLiteral("5999282828/001.jpg")));
  nav.showTree(false);
  s_.hide(QStringLiteral("Command25"));
  frame::mainFrame(s_).enableContentToolbar(false);
}

// Goes back to the query view from results or the batch panel. It disables the tree switch and
// Command8, hides Frame18 and Frame19, and shows the panel, Frame9, the entry buttons and all four
// Option3 buttons again.
void Advanced::Command25_Click() {
  navigation::Sections& nav = sections();
  nav.enableTreeSwitch(false);
  s_.enable(QStringLiteral("Command8"), false);
  s_.hide(QStringLiteral("Frame18"));
  for (const char* name : {"Command27", "Command14", "Command15"}) s_.show(QString::fromLatin1(name));
  nav.showTree(false);
  for (const char* name : {"datalist2", "Command25"}) s_.hide(QString::fromLatin1(name));
  s_.show(QStringLiteral("Frame15"));
  s_.show(QStringLiteral("Frame9"));
  s_.hide(QStringLiteral("Frame19"));
  s_.hide(QStringLiteral("HScroll1"));
  for (int i = 0; i <= 3; ++i) s_.show(QStringLiteral("Option3"), i);
}

// Shows the section's title list. A personal-code section is reloaded on every call. Any other
// section except the search list is filled only while listfilled is not 2, so once titles are
// loaded a second click keeps the list as it stands.
void Advanced::Command8_Click() {
  shell::MainState& st = s_.state();
  sections().enableAutoRun(false);
  s_.hide(QStringLiteral("dataList6"));
  s_.hide(QStringLiteral("Frame99"));
  s_.show(QStringLiteral("Combo2"));
  s_.show(QStringLiteral("Command3"));
  s_.enable(QStringLiteral("Command9"), true);
  s_.enable(QStringLiteral("Command8"), false);
  if (auto* l = s_.service<links::Links>()) l->enableAdding(false);
  s_.control(QStringLiteral("Combo2"))->setFocus();
  shell::Layout& l = s_.layout();
  // The list gets the pane height less 1270, clamped at 0: a 6000-twip pane gives 4730.
  l.setHeight(QStringLiteral("datalist2"), std::max(0, frame::mainFrame(s_).navigationPaneHeight() - 1270));
  s_.applyLayout();
  auto fillFrom = [](const std::vector<navigation::TitleRow>& titles) {
    // A row whose title is missing gets no line; an empty title does.
    Hits rows;
    for (const navigation::TitleRow& t : titles)
      if (t.name) rows.push_back({*t.name, t.code});
    return rows;
  };
  using Open = navigation::Sections::OpenSection;
  const Open open = sections().openSection();
  // A store::Error becomes a warning only. The list is still shown afterwards, and listfilled is
  // still set to 2.
  try {
    if (open == Open::PersonalCode) {
      // An empty table lists nothing: the lines of the list before never
      // stand as its titles.
      results_.fill(fillFrom(sections().personalCodeTitles()), false, false);
      listResults_ = true;
    } else if (open != Open::SearchList && st.listfilled != 2) {
      // No titles for the last section leaves the list and listResults_ as they were.
      if (const auto titles = sections().lastSectionTitles()) {
        results_.fill(fillFrom(*titles), false, false);
        listResults_ = true;
      }
    }
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取标题列表"), e),
               platform::MessageKind::Warning);
  }
  sections().showTree(false);
  s_.show(QStringLiteral("datalist2"));
  s_.show(QStringLiteral("HScroll1"));
  st.listfilled = 2;
}

// Runs the whole title-list switch, then re-places the list, the history and the scroll bar.
void Advanced::searchpanelreset() {
  Command8_Click();
  searchpanelrestore();
}

void Advanced::searchpanelrestore() {
  s_.show(QStringLiteral("Command3"));
  s_.show(QStringLiteral("Combo2"));
  shell::Layout& l = s_.layout();
  l.setHeight(QStringLiteral("datalist2"), std::max(0, frame::mainFrame(s_).navigationPaneHeight() - 1270));
  // The history shares the list's top and stands 300 shorter than the tree. The scroll bar
  // overlaps the list's foot by 10 twips.
  l.setTop(QStringLiteral("dataList6"), l.r(QStringLiteral("datalist2")).top);
  l.setHeight(QStringLiteral("dataList6"), std::max(0, sections().treePlace().height - 300));
  l.setTop(QStringLiteral("HScroll1"), l.r(QStringLiteral("datalist2")).top + l.r(QStringLiteral("datalist2")).height - 10);
  s_.applyLayout();
}

// ---- The wait bar, the lock and the cancel ----

void Advanced::formenable(const QString& formmm) {
  // on is true for unlocking; the panes are locked exactly when the title row is disabled.
  const bool on = formmm != QLatin1String("ok");
  frame::mainFrame(s_).lockPanes(!on);
  sections().enableTitleRow(on);
}

// Centres the bar's left edge in the navigation pane at half the layout height, as wide as the
// content pane less 500. Image8 is pinned to Frame21's right edge. Picture4 is reset to 100, so
// every run starts from a short bar.
void Advanced::showBar() {
  shell::Layout& l = s_.layout();
  frame::MainFrame& panes = frame::mainFrame(s_);
  const shell::TwipRect p2 = panes.navigationPane();
  l.setTop(kFrame21, l.H / 2);
  l.setLeft(kFrame21, p2.left + p2.width / 2);
  l.setWidth(kFrame21, std::max(0, panes.contentPane().width - 500));
  l.setLeft(QStringLiteral("Image8"), l.r(kFrame21).width - l.r(QStringLiteral("Image8")).width);
  l.setWidth(kPicture4, 100);
  s_.applyLayout();
  s_.control(kFrame21)->raise();
  s_.show(kFrame21);
}

// The width is checked before the step is added, so the bar can end up to one step past the limit:
// 19900 + 500 = 20400, and the next call stops.
void Advanced::grow(int step) {
  shell::Layout& l = s_.layout();
  const int w = l.r(kPicture4).width;
  if (w >= kBarLimit) return;
  l.setWidth(kPicture4, w + step);
  s_.applyLayout();
}

// Each call grows the bar by 500. A "no" tag re-enables the navigation frame and goes back through
// Command25_Click; "sell" only re-enables it. Any other tag, including mangysendkeylink's "yes",
// answers "ok".
QString Advanced::setsearchisno() {
  grow(500);
  const QString flag = s_.tag(QStringLiteral("Command25"));
  if (flag == QLatin1String("no")) {
    sections().enableNavigationFrame(true);
    s_.hide(QStringLiteral("Command25"));
    sections().showTree(false);
    Command25_Click();
    return QStringLiteral("no");
  }
  if (flag == QLatin1String("sell")) {
    sections().enableNavigationFrame(true);
    return QStringLiteral("no");
  }
  return QStringLiteral("ok");
}

void Advanced::cancelWork() {
  // With no Batch service registered, nothing is ended here.
  if (auto* b = s_.service<Batch>()) b->cancelWork();
}

// Both branches stop Timer5, announce it, unlock, stop the quiz feedback, show the page and reset
// batchmode. The "zn" branch also sets Command25's tag to "no", so a later setsearchisno stops,
// and returns through Command25_Click; the other branch reopens the query view.
void Advanced::Picture4_Click() {
  cancelWork();
  // The running search stops at once: its statement is interrupted and
  // whatever it would still post is dropped.
  worker_->cancel();
  searching_ = false;
  pulse_->stop();
  if (s_.tag(kFrame21) == QLatin1String("zn")) {
    s_.stopTimer(QStringLiteral("Timer5"));
  runStartedOrStopped();
    s_.hide(kFrame21);
    formenable(QStringLiteral("no"));
    frame::mainFrame(s_).stopQuizFeedback();
    s_.service<display::Pages>()->showPage(true);
    s_.hide(QStringLiteral("Frame20"));
    batchmode = QStringLiteral("11");
    sections().enableNavigationFrame(true);
    sections().showNavigationFrame();
    s_.setTag(QStringLiteral("Command25"), QStringLiteral("no"));
    s_.hide(QStringLiteral("Command25"));
    sections().showTree(false);
    Command25_Click();
    return;
  }
  s_.hide(kFrame21);
  s_.stopTimer(QStringLiteral("Timer5"));
  runStartedOrStopped();
  formenable(QStringLiteral("no"));
  frame::mainFrame(s_).stopQuizFeedback();
  s_.service<display::Pages>()->showPage(true);
  batchmode = QStringLiteral("11");
  sections().enableNavigationFrame(true);
  Command9_Click();
}

// Ends the batch work, Timer5 and the bar like the click, but does not cancel the worker, stop the
// pulse or clear searching_.
void Advanced::Picture4_DblClick() {
  cancelWork();
  s_.stopTimer(QStringLiteral("Timer5"));
  runStartedOrStopped();
  s_.hide(kFrame21);
  formenable(QStringLiteral("no"));
  frame::mainFrame(s_).stopQuizFeedback();
}

}  // namespace search
