#include "search/highlight.h"

#include <QComboBox>
#include <QLabel>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <algorithm>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "platform/pageview.h"

namespace search {

void setHighlightWords(shell::MainState& st, const QStringList& words) {
  st.highlight1 = words.value(0);
  st.highlight2 = words.value(1);
  st.highlight3 = words.value(2);
}


namespace {

using shell::Kind;

// The hit-count line in its panel, and a thin white strip along the top of
// the page that nothing shows (the start-up and every marking run leave it
// hidden at width 0).
constexpr shell::ControlSpec kControls[] = {
    {"Label7", -1, Kind::Text, "Frame13", "", true},
    {"Frame12", -1, Kind::Frame, "Picture1", "", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Label7", {60, 30, 3600, 240}},
    {"Frame12", {315, 1170, 6000, 105}},
};

// Back to the top of any page.
constexpr int kFarUp = -2000000;

}  // namespace

std::span<const shell::ControlSpec> Highlight::controls() { return kControls; }

Highlight::Highlight(shell::Form& s) : QObject(s.window()), s_(s) {
  s.addRects(kRects);
  s.addControls(kControls);
  if (auto* label = s.ctl<QLabel>(QStringLiteral("Label7"))) {
    label->setStyleSheet(QStringLiteral("color:#FF0000;"));
    label->setTextFormat(Qt::PlainText);  // it shows the keywords
  }
  if (QWidget* strip = s.control(QStringLiteral("Frame12")))
    strip->setStyleSheet(QStringLiteral("QFrame#Frame12{background:#FFFFFF;}"));
  connect(&frame::mainFrame(s), &frame::MainFrame::markingTick, this, [this] { Timer3_Timer(); });
  // The page and the page toolbar exist once every panel is composed.
  QMetaObject::invokeMethod(this, [this] { attach(); }, Qt::QueuedConnection);
}

Highlight::~Highlight() = default;

QString Highlight::caption(int count, const QStringList& keywords) {
  return QStringLiteral("   共找到 ") + QString::number(count) + QStringLiteral(" 个") + keywords.join(QStringLiteral("或"));
}

void Highlight::attach() {
  if (attached_) return;
  attached_ = true;
  display::Pages* pages = this->pages();
  if (!pages) return;
  page_ = pages->contentPage();
  if (!page_) return;
  QObject::connect(page_, &platform::PageView::navigating, this, [this] {
    pageChanging_ = true;
    // A run on the page that goes away ends here.
    if (marking_) finish();
  });
  QObject::connect(page_, &platform::PageView::loadFinished, this, [this] {
    pageChanging_ = false;
    // The 300 ms count from the moment the page has loaded: a tick that
    // came too early, or the timer started with the page, starts now.
    frame::MainFrame& frame = frame::mainFrame(s_);
    if (waitingForLoad_ || frame.markingTimerRunning()) {
      waitingForLoad_ = false;
      frame.startMarking();
    }
  });
}

display::Pages* Highlight::pages() const {
  // The pane is composed after this panel and goes before it.
  return s_.services().has<display::Pages>() ? s_.service<display::Pages>() : nullptr;
}

platform::PageView* Highlight::page() {
  attach();
  return page_;
}

void Highlight::Timer3_Timer() {
  // A run that waits for the page's answers ends by itself.
  if (marking_) return;
  frame::MainFrame& frame = frame::mainFrame(s_);
  count_ = 0;
  // Without the go-ahead, or without a mode, the timer keeps ticking.
  if (!frame.markingAllowed()) {
    frame.startMarking();
    return;
  }
  display::Pages* pages = this->pages();
  const bool quickOn = pages && pages->quickMarking();
  if (!quickOn && !(pages && pages->gradualMarking())) {
    frame.startMarking();
    return;
  }
  platform::PageView* p = page();
  if (p && (pageChanging_ || p->loading())) {
    // The page shown is not the one to mark yet.
    waitingForLoad_ = true;
    frame.stopMarkingTimer();
    return;
  }
  frame.stopMarkingTimer();
  quick_ = quickOn;
  if (quick_) pages->showPage(false);
  const shell::MainState& st = s_.state();
  passes_.clear();
  const QString slots[] = {st.highlight1, st.highlight2, st.highlight3};
  const char* colours[] = {"RED", "blue", "green"};
  for (int i = 0; i < 3; ++i)
    if (!slots[i].isEmpty()) passes_.push_back({slots[i], QString::fromLatin1(colours[i]), i + 1});
  keywords_ = {slots[0], slots[1], slots[2]};
  marking_ = true;
  ++run_;
  runPass(0);
}

void Highlight::runPass(std::size_t i) {
  if (i >= passes_.size() || !page_) return finish();
  const Pass pass = passes_[i];
  const unsigned run = run_;
  QPointer<QObject> alive = this;
  page_->markText(pass.keyword, pass.background, [this, alive, run, i, pass](int n) {
    if (!alive || run != run_ || !marking_) return;
    count_ += n;
    // The red pass always writes the line; the blue one when it found
    // something; the green one at its end.
    if (pass.slot == 1) {
      s_.setText(QStringLiteral("Label7"), caption(count_, keywords_.mid(0, 1)));
      showCount();
      if (quick_ && page_) page_->scrollBy(0, kFarUp);
    } else if (pass.slot == 2 && n > 0) {
      s_.setText(QStringLiteral("Label7"), caption(count_, keywords_.mid(0, 2)));
    } else if (pass.slot == 3) {
      s_.setText(QStringLiteral("Label7"), caption(count_, keywords_));
    }
    runPass(i + 1);
  });
}

void Highlight::showCount() {
  // The line stands under the list (or the tree) that fills the pane,
  // never over a row: a list reaching past the pane's foot ends above it.
  // The search history in the pane has no count, and its filter row
  // stands where the line would.
  if (s_.isVisible(QStringLiteral("Frame99"))) return;
  shell::Layout& l = s_.layout();
  const QString frame = QStringLiteral("Frame13");
  const QString list = QStringLiteral("datalist2");
  const QString bar = QStringLiteral("HScroll1");
  const int lineHeight = l.r(frame).height;
  // The foot of the pane, or the way back standing under the list.
  int pane = frame::mainFrame(s_).navigationPaneHeight();
  if (s_.isVisible(QStringLiteral("Command25"))) pane = std::min(pane, l.r(QStringLiteral("Command25")).top);
  navigation::Sections* nav = s_.service<navigation::Sections>();
  int top = 0;
  if (s_.isVisible(list) || !nav) {
    const shell::TwipRect r = l.r(list);
    const int barHeight = s_.isVisible(bar) ? l.r(bar).height - 10 : 0;
    const int bottom = std::max(r.top, std::min(r.top + r.height, pane - barHeight - lineHeight));
    l.setHeight(list, bottom - r.top);
    l.setTop(bar, bottom - 10);
    top = bottom + barHeight;
  } else {
    // Between the tree and the buttons under it.
    const navigation::TreePlace tree = nav->treePlace();
    const int bottom = std::max(tree.top, std::min(tree.top + tree.height, tree.buttonsTop - 10) - lineHeight);
    nav->placeTree(-1, bottom - tree.top);
    top = bottom;
  }
  l.setLeft(frame, 0);
  l.setWidth(frame, l.r(list).width);
  l.setTop(frame, top);
  s_.applyLayout();
  s_.show(frame);
  if (QWidget* w = s_.control(frame)) w->raise();
}

void Highlight::finish() {
  marking_ = false;
  ++run_;
  hits_ = count_;
  if (display::Pages* pages = this->pages()) pages->showPage(true);
  frame::mainFrame(s_).stopMarkingTimer();
  s_.set(QStringLiteral("Frame12"), shell::Edge::Width, 0);
  s_.hide(QStringLiteral("Frame12"));
  if (QWidget* w = s_.window()) w->update();
}

void Highlight::setbed() {
  display::Pages* pages = this->pages();
  const bool quick = pages && pages->quickMarking();
  if (quick) pages->showPage(false);
  auto* box = s_.ctl<QComboBox>(QStringLiteral("Combo2"));
  const QString keyword = box ? box->currentText() : QString();
  QPointer<QObject> alive = this;
  auto done = [this, alive] {
    if (!alive) return;
    if (page_) {
      page_->scrollBy(0, -kFarUp);
      page_->scrollBy(0, kFarUp);
    }
    if (display::Pages* pages = this->pages()) pages->showPage(true);
  };
  platform::PageView* p = page();
  if (keyword.isEmpty() || !p) return done();
  p->markText(keyword, QStringLiteral("RED"), [done](int) { done(); });
}

}  // namespace search
