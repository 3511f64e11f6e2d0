// The main window's start-up: the creation step, the load step nested in it,
// activeform and the hand-over to the skin and the third tab.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <QScrollBar>

#include "mainwindow/frmmain.h"
#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "preferences/loadinfoset.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace mainwindow {

namespace {
int cint(double v) { return int(std::nearbyint(v)); }
}  // namespace

void frmmain::loadHandler() {
  WebBrowser1->show();
  st_.optionguard = 0;
  // The search options are read by the search panel once it exists.
  st_.optionguard = 1;
  control("Picture2")->show();
  layout_.r("Picture19").top = 0;
  Timer1->start();
  Timer3->start();
  control("Command4")->setStyleSheet(QStringLiteral("QPushButton{background:#3495BF; color:#FFFFFF;}"));

  const QString jszx = g_.sharedconn ? g_.sharedconn->tableRef(g_.contentDbPath(), g_.config.requirePassword("content"),
                                                                 QStringLiteral("jszx"))
                                     : QStringLiteral("jszx");
  st_.tableref = jszx;
  st_.treesql = "select  name,xxbh   from " + jszx + "  order by xxbh";
  st_.listsql = "select name,xxbh  from " + jszx + " where eee is not null ";
  st_.namesql = "select name,xxbh  from " + jszx + " where eee is not null order by name";
  st_.label5 = QStringLiteral("技术中心");
  ctl<QLabel>("Label5")->setText(st_.label5);
  layout_.r("HScroll1").left = 0;
  layout_.r("Frame15").left = -50;
  layout_.r("Frame5").top = 50;
  layout_.r("Frame5").left = 10;
  st_.tableref = jszx;
  st_.tableref2 = jszx;
  st_.listsql = QStringLiteral("select  name ,xxbh from ");
  control("Frame13")->hide();
  control("Picture14")->setStyleSheet(QStringLiteral("QLabel#Picture14{background:rgb(254,255,230);}"));
  control("Command4")->setProperty("Tag", QStringLiteral("mulu"));
  TwipRect& c4 = layout_.r("Command4");
  const TwipRect tv = layout_.r("TreeView1");
  c4.top = tv.top + tv.height + 10;
  layout_.r("Command91").top = c4.top;
  layout_.r("Commandcj1") = layout_.r("Command91");
  layout_.r("Command91").height = c4.height;
  // The window's own connection to the content database.
  formcnn_.reset();
  formcnn_ = store::Database::open(g_.contentDbPath(), g_.config.requirePassword("content"));
  st_.activetab = QStringLiteral("0");
}

void frmmain::activeform() {
  if (st_.formstarted != QLatin1String("ok")) {
    st_.menuopen = QStringLiteral("0");
    st_.label5 = QStringLiteral("查询中心");
    ctl<QLabel>("Label5")->setText(st_.label5);
    st_.tickercount = 0;
    st_.batchmode = QStringLiteral("11");
    st_.contentroot = g_.roots.fileroot + "/" + g_.datafoldname;
    st_.browsermode = QStringLiteral("11");
    st_.othernodeflag = QStringLiteral("0");
    st_.splitterdrag = 0;
    st_.browsestep = 1;
    st_.leftbarwidth = 0;
    st_.lastmenuindex = -1;  // no menu title has this index
    st_.historypos = 0;
    st_.historycount = 0;
    st_.hoverindex = 1;
    layout_.r("HScroll1").top = layout_.r("datalist2").top + layout_.r("datalist2").height - 10;
    // The note-button flag: its first item is 1 or 0.
    store::ItemReader flag(g_.roots.dataFile(QStringLiteral("1997258251/779809876576.htm")));
    if (flag.isOpen()) {
      const QString v = flag.next();
      if (v == QLatin1String("0") || v == QLatin1String("1")) {
        st_.notebtnflag = v;
        if (auto* o7 = qobject_cast<QCheckBox*>(control("option7"))) o7->setChecked(v == QLatin1String("1"));
      }
      st_.activetab = QStringLiteral("100");
    }

    // The layout part.
    auto* hs = ctl<QScrollBar>("HScroll1");
    hs->setValue(0);
    const int dw = layout_.r("datalist2").width;
    hs->setMaximum(cint(dw / 3.0));
    hs->setSingleStep(cint(dw / 20.0));
    hs->setPageStep(cint(dw / 10.0));
    layout_.r("Picture2").left = 10;
    layout_.r("datalist2").left = 20;
    layout_.r("TreeView1").left = 10;
    layout_.r("dataList6").left = layout_.r("TreeView1").left;
    layout_.r("Frame99").left = 0;
    layout_.r("Frame99").top = layout_.r("Command4").top + layout_.r("Command4").height;
    layout_.r("TreeView1").top = layout_.r("Image11").top + layout_.r("Image11").height;
    layout_.r("Frame9").left = -50;
    layout_.W = platform::twips(frameGeometry().width());
    layout_.H = platform::twips(frameGeometry().height());
    layout_.r("usekz").width = layout_.W - 175;
    layout_.r("usekz").height = layout_.H;
    layout_.r("Picture1").height = layout_.r("usekz").height;
    layout_.r("Picture2").height = layout_.r("usekz").height;
    layout_.r("Picture2").width = layout_.r("image1").left - 50;
    layout_.r("Frame12").width = 0;
    layout_.r("Picture11").left = -20;
    layout_.r("Picture11").top = layout_.r("WebBrowser1").top + layout_.r("WebBrowser1").height;
    layout_.r("Command91").width = layout_.r("Frame5").width - 10;
    layout_.r("Command91").left = 0;
    layout_.r("Image11").width = layout_.r("Frame5").width;
    layout_.r("Label5").width = layout_.r("Frame5").width;
    layout_.r("Picture2").top = 20;
    ctl<QLineEdit>("Text2")->setText(QStringLiteral("  "));
    const TwipRect combo = layout_.r("Combo2");
    layout_.r("List5") = TwipRect{combo.left, combo.top + combo.height + 20, combo.width, layout_.r("List5").height};

    // The menu part.
    ctl<QComboBox>("Combo2")->clear();
    if (layout_.W > layout_.r("Imagebar").width)
      layout_.r("Imagebar1").width = layout_.W - layout_.r("Imagebar").width + 200;
    Timer5->stop();
    st_.browsermode = QStringLiteral("11");
    // Every rectangle set above reaches its control now.
    for (const QString& n : layout_.names()) {
      QWidget* w = controls_.value(n);
      if (!w) continue;
      const TwipRect r = layout_.r(n);
      w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
    }
    startform11();
    st_.formstarted = QStringLiteral("ok");
    relayout();
    control("usekz")->show();
  }
  st_.activesection = 0;
  st_.activetab = QStringLiteral("0");
}

void frmmain::readTickerTexts() {
  store::ItemReader r(g_.roots.dataFile(QStringLiteral("5508974623/801108901036.ini")));
  if (!r.isOpen()) return;  // the message list's texts stay
  for (int k = 0; !r.atEnd(); ++k) {
    const QString item = r.next();
    if (k > 100) break;  // 101 slots
    if (!item.isEmpty()) st_.infolist[size_t(k)] = item;
  }
}

void frmmain::setlinknet() {
  store::ItemReader r(g_.roots.dataFile(QStringLiteral("5901278992/901131036287.ini")));
  auto* l = ctl<QLabel>("Label35");
  if (r.isOpen() && !r.atEnd()) {
    l->setText(r.next());
    l->setEnabled(true);
  } else {
    l->setEnabled(false);
  }
}

bool frmmain::startup(const MainHooks& hooks) {
  hooks_ = hooks;
  // Creation step; the load step runs at the first use of a control.
  auto* hs = ctl<QScrollBar>("HScroll1");
  hs->setMinimum(0);
  try {
    loadHandler();
  } catch (const store::Error& e) {
    platform::showMessage(this, QStringLiteral("无法打开内容数据库：%1\n原因：%2\n程序将退出。")
                                    .arg(QDir::toNativeSeparators(e.file), e.reason),
                          platform::MessageKind::Critical);
    return false;
  }
  hs->setMaximum(1000);
  hs->setPageStep(200);
  hs->setSingleStep(100);
  st_.sourcefold = store::joinPath(g_.roots.programFolder, QStringLiteral("源码文件夹"));
  WebBrowser1->navigate(g_.roots.dataFile(QStringLiteral("5999282828/901.jpg")));
  st_.activetab = QStringLiteral("7");
  preferences::SettingsHooks settings;
  settings.chooseSearchOption = [this](int i) {
    if (auto* o = qobject_cast<QRadioButton*>(control("Option4", i))) o->setChecked(true);
  };
  preferences::loadinfoset(st_, g_, settings);
  setlabelall();
  st_.typeaheadflag = QStringLiteral("1");
  loadjszx();
  activeform();
  st_.linkson = 0;
  st_.sectionstr = QStringLiteral("1");
  st_.scrolloff = 1;
  st_.scrollpos = 0;
  control("Picture14")->setProperty("Tag", QStringLiteral("0"));
  readTickerTexts();
  st_.tableref.clear();
  st_.skinindex = 0;
  st_.activetab = QStringLiteral("9");
  reginpicis();
  setpicis();
  Image9_Click(2);
  st_.activesection = 1;
  setlinknet();
  for (int i = 0; i < 6; ++i) control("Picture16", i)->setVisible(i == 3 || i == 4);
  Q_EMIT startupFinished();
  return true;
}

}  // namespace mainwindow
