/*
 * Runs the page toolbar's back, forward, search and page-top items, and gives the Label2 items
 * their pressed look. The constructor claims items 0, 1, 4 and 6 from the main frame and routes
 * toolbarItemChosen to the matching method. Back and forward work out one step over the history
 * fields of the shared main state with the window-free rules of toolbarlogic, then open the entry
 * through the opener. A search advances the colour index and marks the text in WebBrowser1
 * asynchronously, optionally scrolling once the marks are made.
 */
#include "display/toolbar.h"
#include "display/service.h"

#include <QAbstractButton>

#include "display/opener.h"
#include "display/toolbarlogic.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "store/paths.h"
#include "frame/mainframe.h"

namespace display {

namespace {

const QString kLabel30 = QStringLiteral("Label30");
const QString kSearchTitle = QStringLiteral("TaverinQuorvix");
const QString kSearchPrompt = QStringLiteral("请输入要查询的内容");
// The quick marking scrolls the page to its end and back after a search.
constexpr int kQuickScroll = 2000000;
constexpr int kPageTopScroll = 20000;

// The claim in the constructor and its dispatch switch both use these numbers, so a change here
// must keep them matched.
constexpr int kBack = 0, kForward = 1, kSearch = 4, kPageTop = 6;

}  // namespace

PageToolbar::PageToolbar(shell::Form& s, Opener& opener) : QObject(s.window()), s_(s), opener_(opener) {
  using shell::Event;
  frame::MainFrame& frame = frame::mainFrame(s);
  frame.claimToolbarItems(this, {kBack, kForward, kSearch, kPageTop});
  connect(&frame, &frame::MainFrame::toolbarItemChosen, this, [this](int item) {
    switch (item) {
      case kBack: back(); break;
      case kForward: forward(); break;
      case kSearch: search(); break;
      case kPageTop: pageTop(); break;
      default: break;
    }
  });
  // Label2 is an indexed control; the event's index picks which item takes the pressed look.
  s.on(Event::MouseDown, QStringLiteral("Label2"), [this](const shell::Input& in) { Label2_MouseDown(in.index); });
  s.on(Event::MouseUp, QStringLiteral("Label2"), [this](const shell::Input& in) { Label2_MouseUp(in.index); });
}

PageToolbar::~PageToolbar() = default;

// For a face colour #c0c0c0, pressed gives a #c0c0c0 border on a dark grey fill; released fills
// with the border colour itself, so the frame reads as flat.
QString PageToolbar::shape9Style(const QColor& face, bool pressed) {
  return pressed ? QStringLiteral("QFrame#Shape9{border:1px solid %1; background:rgb(64,64,64);}").arg(face.name())
                 : QStringLiteral("QFrame#Shape9{border:1px solid %1; background:%1;}").arg(face.name());
}

// ---- the history walk ----

void PageToolbar::back() { walk(false); }
void PageToolbar::forward() { walk(true); }

void PageToolbar::walk(bool forward) {
  shell::MainState& st = s_.state();
  // While the walk opens an entry nothing is pushed.
  st.historynav = QStringLiteral("ok");
  // Example: forward at pos 3 with count 3 keeps pos 3, shows nothing and disables Label30(1);
  // back at pos 2 moves to row 1, shows it, enables Label30(1) and disables Label30(0).
  const WalkStep step =
      forward ? stepForward(st.historypos, st.historycount, st.historylist) : stepBack(st.historypos, st.historylist);
  st.historypos = step.pos;
  if (!step.entry.isEmpty()) showEntry(step.entry);
  if (step.forward) s_.enable(kLabel30, *step.forward, kForward);
  if (step.back) s_.enable(kLabel30, *step.back, kBack);
  st.historynav = QStringLiteral("no");
}

void PageToolbar::showEntry(const QString& entry) {
  const EntryTarget t = entryTarget(entry);
  switch (t.kind) {
    case EntryTarget::Kind::None: return;
    case EntryTarget::Kind::Opener: return opener_.gototree(t.code);
    case EntryTarget::Kind::RecordPage: {
      // Another page is shown: the node clicked last opens again at its next click.
      s_.state().lastnodekey.clear();
      return opener_.showRecordPage(t.code);
    }
  }
}

// ---- search in the page ----

void PageToolbar::search() { searchInPage(platform::askText(s_.window(), kSearchPrompt, kSearchTitle, QString())); }

void PageToolbar::searchInPage(const QString& text, std::function<void(int)> done) {
  // An empty text returns before the colour index moves, so it uses up no colour.
  if (text.isEmpty()) return;
  // The index moves before WebBrowser1 is looked up, so a search with no page still advances the
  // cycle.
  findcolorindex_ = nextFindColorIndex(findcolorindex_);
  auto* page = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser1"));
  if (!page) return;
  // check1(0) turns the scroll on; a missing control, or one that is not a button, leaves it off.
  auto* quick = qobject_cast<QAbstractButton*>(s_.control(QStringLiteral("check1"), 0));
  const bool scroll = quick && quick->isChecked();
  const QString colour = findColour(findcolorindex_);
  // The text reaches the page's script as a JSON string (markText); the
  // answer is dropped when the toolbar has gone meanwhile.
  const auto mark = [page, text, colour, scroll, self = QPointer<PageToolbar>(this), done = std::move(done)] {
    page->markText(text, colour, [page, scroll, self, done](int marked) {
      if (!self) return;
      if (scroll) {
        page->scrollBy(0, kQuickScroll);
        page->scrollBy(0, -kQuickScroll);
      }
      if (done) done(marked);
    });
  };
  // A page that is loading is marked once it is there.
  if (page->loading())
    connect(page, &platform::PageView::loadFinished, this, mark, Qt::SingleShotConnection);
  else
    mark();
}

// ---- page top, and the pressed look ----

void PageToolbar::pageTop() {
  if (auto* page = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser1"))) page->scrollBy(0, -kPageTopScroll);
}

void PageToolbar::Label2_MouseDown(int index) {
  if (QWidget* item = s_.control(QStringLiteral("Label2"), index))
    item->setStyleSheet(QStringLiteral("color:#0000FF; background:transparent;"));
  // Shape9 is a single control, not an item of Label2, so a press on any item restyles the same
  // frame.
  if (QWidget* shape = s_.control(QStringLiteral("Shape9")))
    shape->setStyleSheet(shape9Style(s_.window()->palette().color(QPalette::Button), true));
}

void PageToolbar::Label2_MouseUp(int index) {
  if (QWidget* item = s_.control(QStringLiteral("Label2"), index))
    item->setStyleSheet(QStringLiteral("color:#000000; background:transparent;"));
  if (QWidget* shape = s_.control(QStringLiteral("Shape9")))
    shape->setStyleSheet(shape9Style(s_.window()->palette().color(QPalette::Button), false));
}

}  // namespace display
