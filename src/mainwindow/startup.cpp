// The main window's start-up: the creation step, the load step nested in it,
// activeform and the hand-over to the skin and the third tab.
#include <QDir>
#include <QLineEdit>
#include <QTimer>

#include "mainwindow/frmmain.h"

#include "display/service.h"
#include "links/service.h"
#include "resources/service.h"
#include "search/service.h"
#include "platform/geometry.h"
#include "preferences/settingsfiles.h"
#include "store/failure.h"
#include "store/paths.h"

namespace mainwindow {

namespace {
const QString kStartPicture = QStringLiteral("5999282828/901.jpg");
}  // namespace

// Runs first in startup, inside its try, so a store::Error thrown by any step here ends start-up.
// The rectangle changes below only touch layout values; activeform's first pass copies every
// layout rectangle to its widget.
void frmmain::loadHandler() {
  shell::MainState& st = state();
  frame::MainLayout& l = mainLayout();
  if (auto* pages = service<display::Pages>()) pages->showPage(true);
  st.optionguard = 0;
  // The search options are read by the search panel once it exists.
  st.optionguard = 1;
  shell::Form::show(QStringLiteral("Picture2"));
  l.r(QStringLiteral("Picture19")).top = 0;
  timer(QStringLiteral("Timer1"))->start();
  timer(QStringLiteral("Timer3"))->start();
  panels_->navigation->startOnTechnologyCentre();
  l.r(QStringLiteral("HScroll1")).left = 0;
  l.r(QStringLiteral("Frame15")).left = -50;
  l.r(QStringLiteral("Frame5")).top = 50;
  l.r(QStringLiteral("Frame5")).left = 10;
  shell::TwipRect& c4 = l.r(QStringLiteral("Command4"));
  const shell::TwipRect tv = l.r(QStringLiteral("TreeView1"));
  // Command4 goes 10 twips under the tree's bottom: a tree at top 500 with height 3000 puts it at
  // 3510.
  c4.top = tv.top + tv.height + 10;
  l.r(QStringLiteral("Command91")).top = c4.top;
  // The copy is taken before the next line changes Command91's height, so Commandcj1 shares
  // Command91's new top but keeps its old height.
  l.r(QStringLiteral("Commandcj1")) = l.r(QStringLiteral("Command91"));
  l.r(QStringLiteral("Command91")).height = c4.height;
  st.activetab = QStringLiteral("0");
}

// The reset and layout block runs only while formstarted is not "ok", so later calls only reset
// the active section and tab.
void frmmain::activeform() {
  shell::MainState& st = state();
  store::Globals& g = globals();
  frame::MainLayout& l = mainLayout();
  auto r = [&l](const char* name) -> shell::TwipRect& { return l.r(QString::fromLatin1(name)); };
  if (st.formstarted != QLatin1String("ok")) {
    st.menuopen = QStringLiteral("0");
    panels_->navigation->setLabel5(QStringLiteral("查询中心"));
    st.tickercount = 0;
    st.contentroot = g.roots.fileroot + "/" + g.datafoldname;
    st.browsermode = QStringLiteral("11");
    st.othernodeflag = QStringLiteral("0");
    st.splitterdrag = 0;
    st.browsestep = 1;
    st.leftbarwidth = 0;
    st.lastmenuindex = -1;  // no menu title has this index
    st.historypos = 0;
    st.historycount = 0;
    st.hoverindex = 1;
    // HScroll1's top sits 10 above datalist2's bottom, so the two overlap slightly.
    r("HScroll1").top = r("datalist2").top + r("datalist2").height - 10;
    // The note-button flag, read by its owner.
    if (auto* links = service<links::Links>(); links && links->loadNoteFlag()) st.activetab = shell::kTabAfterNoteFlag;

    // The layout part.
    service<search::Views>()->resultListScrollReset(r("datalist2").width);
    r("Picture2").left = 10;
    r("datalist2").left = 20;
    r("TreeView1").left = 10;
    r("dataList6").left = r("TreeView1").left;
    r("Frame99").left = 0;
    r("Frame99").top = r("Command4").top + r("Command4").height;
    r("TreeView1").top = r("Image11").top + r("Image11").height;
    r("Frame9").left = -50;
    // Measured before the usekz lines read l.W and l.H, and measured again after the widgets get
    // their geometry.
    measure();
    r("usekz").width = l.W - 175;
    r("usekz").height = l.H;
    r("Picture1").height = r("usekz").height;
    r("Picture2").height = r("usekz").height;
    r("Picture2").width = r("image1").left - 50;
    r("Frame12").width = 0;
    r("Frame12").left = r("WebBrowser1").left;
    r("Picture11").left = -20;
    r("Picture11").top = r("WebBrowser1").top + r("WebBrowser1").height;
    r("Command91").width = r("Frame5").width - 10;
    r("Command91").left = 0;
    r("Image11").width = r("Frame5").width;
    r("Label5").width = r("Frame5").width;
    r("Picture2").top = 20;
    ctl<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("  "));
    const shell::TwipRect combo = r("Combo2");
    r("List5") = shell::TwipRect{combo.left, combo.top + combo.height + 20, combo.width, r("List5").height};

    // The menu part.
    service<search::Views>()->clearKeywordBox();
    // Imagebar1 is widened only when the window is wider than Imagebar; otherwise it keeps its
    // width.
    if (l.W > r("Imagebar").width) r("Imagebar1").width = l.W - r("Imagebar").width + 200;
    if (auto* b = service<search::Batch>()) b->stop();
    st.browsermode = QStringLiteral("11");
    // Every rectangle set above reaches its control now.
    for (const QString& key : l.names()) {
      QWidget* w = controlByKey(key);
      // Layout names with no matching control are skipped.
      if (!w) continue;
      const shell::TwipRect rect = l.r(key);
      w->setGeometry(platform::twipsRect(rect.left, rect.top, rect.width, rect.height));
    }
    measure();
    l.startform11();
    applyLayout();
    // Set before relayout and the final show, so any later call skips this block.
    st.formstarted = QStringLiteral("ok");
    relayout();
    shell::Form::show(QStringLiteral("usekz"));
  }
  st.activesection = 0;
  st.activetab = QStringLiteral("0");
}

// Passes the slot count from infolist's own size, so the read cannot go past its end.
void frmmain::readTickerTexts() {
  // The ticker texts go into all 101 slots; a missing file leaves them.
  preferences::readMessageList(globals().roots.dataFile(QStringLiteral("5508974623/801108901036.ini")), state().infolist,
                               int(state().infolist.size()));
}

// Returns false, after a critical message, only when loadHandler throws store::Error; the steps
// after it are outside the try. activetab moves to kTabBeforeSettings, is reset to "0" by
// activeform, then moves to kTabBeforeSkin.
bool frmmain::startup() {
  shell::MainState& st = state();
  store::Globals& g = globals();
  // Creation step; the load step runs at the first use of a control. Its
  // store work is the technology centre's table, attached to the shared
  // connection.
  try {
    loadHandler();
  } catch (const store::Error& e) {
    message(store::failureMessage(QStringLiteral("打开内容数据库"), e) + QStringLiteral("\n程序将退出。"),
            platform::MessageKind::Critical);
    return false;
  }
  st.sourcefold = store::joinPath(g.roots.programFolder, QStringLiteral("源码文件夹"));
  service<display::Pages>()->navigate(g.roots.dataFile(kStartPicture));
  st.activetab = shell::kTabBeforeSettings;
  panels_->preferences->loadinfoset();
  panels_->navigation->setlabelall();
  st.typeaheadflag = QStringLiteral("1");
  panels_->navigation->loadjszx();
  activeform();
  st.linkson = 0;
  st.sectionstr = QStringLiteral("1");
  st.scrolloff = 1;
  st.scrollpos = 0;
  readTickerTexts();
  st.tableref.clear();
  st.skinindex = 0;
  st.activetab = shell::kTabBeforeSkin;
  panels_->preferences->reginpicis();
  panels_->preferences->setpicis();
  panels_->navigation->Image9_Click(2);
  st.activesection = 1;
  panels_->frame->setlinknet();
  // Resources is looked up each time and may be absent when its panel was not composed; both calls
  // are then skipped.
  if (auto* r = service<resources::Resources>()) r->toolbarAtStart();
  // The source download folder checked last (resources).
  if (auto* r = service<resources::Resources>()) r->markfoldis(st.sourcefold);
  // Emitted only when every step above has run; a failed load returns before it.
  Q_EMIT startupFinished();
  return true;
}

}  // namespace mainwindow
