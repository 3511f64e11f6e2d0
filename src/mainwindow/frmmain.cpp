#include "mainwindow/frmmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include "platform/geometry.h"
#include "platform/messages.h"
#include "platform/pageview.h"
#include "platform/picturebutton.h"
#include "navigation/navhost.h"
#include "navigation/subsection.h"
#include "preferences/frm_picset.h"
#include "preferences/skin.h"
#include "skinrender/skin0.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace mainwindow {

namespace {

enum class Kind { Pic, Frame, Text, Button, Tree, List, Scroll, Combo, Check, Radio, Edit, Web, Line };

struct ControlSpec {
  const char* name;
  int index;  // -1: not an array element
  Kind kind;
  const char* parent;  // "" for the window itself
  const char* text;
  bool visible;
};

// The window's controls, parents before children; rectangles come from the
// layout's design table.
const ControlSpec kControls[] = {
    // The window's background picture, behind the menu, tab and search rows.
    {"frmmain", -1, Kind::Pic, "", "", true},
    // Menu row.
    {"Image24", -1, Kind::Pic, "", "", false},
    {"Label27", 0, Kind::Text, "", "  系统(X)", true},
    {"Label27", 1, Kind::Text, "", "  升级(S)", true},
    {"Label27", 2, Kind::Text, "", " Taverin网(M)", true},
    {"Label27", 3, Kind::Text, "", "  论坛(L)", true},
    {"Label27", 4, Kind::Text, "", "  帮助(H) ", true},
    {"Label27", 5, Kind::Text, "", "  帮助(H) ", false},
    // Top tabs and the sub-section bar.
    {"Image9", 0, Kind::Pic, "", "", true},
    {"Image9", 1, Kind::Pic, "", "", true},
    {"Image9", 2, Kind::Pic, "", "", true},
    {"Image9", 3, Kind::Pic, "", "", true},
    {"Imagebar", -1, Kind::Pic, "", "", true},
    {"Imagebar1", -1, Kind::Pic, "", "", true},
    {"Image3", -1, Kind::Pic, "Imagebar", "", true},
    // Search row.
    {"Label13", -1, Kind::Text, "", "查询位置：", true},
    {"Combo3", -1, Kind::Combo, "", "", true},
    {"Label12", -1, Kind::Text, "", "查询文字：", true},
    {"Combo2", -1, Kind::Combo, "", "", true},
    {"List5", -1, Kind::List, "", "", false},
    {"Picture13", -1, Kind::Pic, "", "", true},
    {"Label14", -1, Kind::Text, "Picture13", "设置查询范围", true},
    {"Option4", 0, Kind::Radio, "Picture13", "标题查询", true},
    {"Option4", 1, Kind::Radio, "Picture13", "全文查询", true},
    {"Command3", -1, Kind::Button, "", "搜索", true},
    {"Command9", -1, Kind::Button, "", "高级", true},
    {"Command8", -1, Kind::Button, "", "查询设置", false},
    {"Command16", -1, Kind::Button, "", "", false},
    {"Label4", -1, Kind::Text, "", "", false},
    {"Frame6", -1, Kind::Frame, "", "", false},
    // The frame of the two panes.
    {"usekz", -1, Kind::Frame, "", "", false},
    {"Picture2", -1, Kind::Pic, "usekz", "", true},
    {"image1", -1, Kind::Button, "usekz", "", false},
    {"Picture1", -1, Kind::Pic, "usekz", "", true},
    {"Command45", -1, Kind::Button, "usekz", "查看心得", false},
    // Navigation frame.
    {"Frame5", -1, Kind::Frame, "Picture2", "", true},
    {"Image11", -1, Kind::Pic, "Frame5", "", true},
    {"Label5", -1, Kind::Text, "Frame5", "", true},
    {"TreeView1", -1, Kind::Tree, "Frame5", "", true},
    {"datalist2", -1, Kind::List, "Frame5", "", false},
    {"HScroll1", -1, Kind::Scroll, "Frame5", "", false},
    {"dataList6", -1, Kind::List, "Frame5", "", false},
    {"Command4", -1, Kind::Button, "Frame5", "目录切换", true},
    {"Command91", -1, Kind::Button, "Frame5", "自动执行", true},
    {"Commandcj1", -1, Kind::Button, "Frame5", "添加插件", false},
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
    {"Command21", -1, Kind::Button, "Frame15", "查看结果", true},
    {"Frame18", -1, Kind::Frame, "Frame5", "", false},
    {"Command29", -1, Kind::Button, "Frame18", "返回查询中心", true},
    {"Frame19", -1, Kind::Frame, "Frame5", "", false},
    {"Frame20", -1, Kind::Frame, "Frame5", "数据智能检索", false},
    {"Frame13", -1, Kind::Frame, "Frame5", "", false},
    {"Line6", -1, Kind::Line, "Frame20", "", true},
    {"Line9", -1, Kind::Line, "Frame19", "", true},
    {"Line10", -1, Kind::Line, "Frame18", "", true},
    // Content pane.
    {"Frame4", -1, Kind::Frame, "Picture1", "", true},
    {"Image5", -1, Kind::Pic, "Frame4", "", true},
    {"Imagebar2", -1, Kind::Pic, "Frame4", "", true},
    {"Shape9", -1, Kind::Frame, "Frame4", "", false},
    {"check1", 0, Kind::Check, "Frame4", "", false},
    {"check1", 1, Kind::Check, "Frame4", "", false},
    {"Label25", 0, Kind::Text, "Frame4", "", false},
    {"Label25", 1, Kind::Text, "Frame4", "", false},
    {"Check6", -1, Kind::Check, "Frame4", "", true},
    {"check6label", -1, Kind::Text, "Frame4", "自动滚动阅读", true},
    {"WebBrowser1", -1, Kind::Web, "Picture1", "", false},
    {"Flash1", -1, Kind::Pic, "Picture1", "", false},
    {"Picture11", -1, Kind::Pic, "Picture1", "", true},
    {"Imagebar3", -1, Kind::Pic, "Picture11", "", true},
    {"Picture12", -1, Kind::Pic, "Picture1", "", false},
    {"Picture14", -1, Kind::Pic, "Picture1", "", false},
    {"Picture18", -1, Kind::Pic, "Picture1", "", false},
    {"Command48", -1, Kind::Button, "Picture18", "缩略图显示", true},
    {"Command51", -1, Kind::Button, "Picture18", "恢复缩略图", false},
    {"Label15", 1, Kind::Text, "Picture18", "", true},
    {"Label33", -1, Kind::Pic, "Picture18", "", true},
    {"Picture19", -1, Kind::Pic, "Picture1", "", false},
    {"Label15", 0, Kind::Text, "Picture19", "测试记录台：", true},
    {"Frame22", -1, Kind::Frame, "Picture1", "", false},
    {"Frame24", -1, Kind::Frame, "Picture1", "", false},
    {"option7", -1, Kind::Check, "Frame24", "查询时是否显示心得查看按钮", true},
    // Bottom bars.
    {"Picture15", -1, Kind::Pic, "", "", true},
    {"Text2", -1, Kind::Edit, "Picture15", "", false},
    {"Picture20", -1, Kind::Pic, "", "", true},
    {"Label35", -1, Kind::Text, "Picture20", "", true},
    // The hidden left bar.
    {"Frame1", -1, Kind::Frame, "", "", false},
    {"Image2", -1, Kind::Pic, "Frame1", "", false},
    {"Picture3", -1, Kind::Pic, "Frame1", "", false},
};

const char* kPageToolbar[9] = {"后退", "前进", "复制", "收藏", "搜索", "心得", "页首", "切换", "书签"};

const char* kSystemMenu[7] = {"   系统设置", "   下载设置", "   升级设置", "   启动设置",
                              "   个性设置", "   用户设置", "      个性设置"};
const int kSystemMenuTops[7] = {150, 480, 825, 1170, 1650, 1980, 2310};

QString key(const QString& name, int index) {
  return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

}  // namespace

frmmain::frmmain(store::Globals& g, QWidget* parent) : QWidget(parent), g_(g) {
  skinrender::initSkin0Resources();
  setObjectName(QStringLiteral("frmmain"));
  setWindowTitle(platform::programTitle);
  setMouseTracking(true);
  createControls();
  layout_.isVisible = [this](const QString& n) {
    QWidget* w = controls_.value(n);
    return w && !w->isHidden();
  };
  layout_.setVisible = [this](const QString& n, bool v) {
    if (QWidget* w = controls_.value(n)) w->setVisible(v);
  };
  makeNavHost();
  resize(platform::px(15240), platform::px(11010));
}

frmmain::~frmmain() = default;

QWidget* frmmain::add(QWidget* w, const QString& name, int index, QWidget* parent) {
  w->setParent(parent);
  w->setObjectName(name);
  if (index >= 0) w->setProperty("index", index);
  controls_.insert(key(name, index), w);
  const QString k = key(name, index);
  if (layout_.has(k)) {
    const TwipRect r = layout_.r(k);
    w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  return w;
}

QWidget* frmmain::control(const QString& name, int index) const { return controls_.value(key(name, index)); }

void frmmain::createControls() {
  for (const ControlSpec& c : kControls) {
    QWidget* parent = *c.parent ? controls_.value(QString::fromLatin1(c.parent)) : this;
    const QString text = QString::fromUtf8(c.text);
    QWidget* w = nullptr;
    switch (c.kind) {
      case Kind::Pic: {
        auto* l = new QLabel;
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        w = l;
        break;
      }
      case Kind::Frame: {
        auto* f = new QFrame;
        f->setProperty("caption", text);
        w = f;
        break;
      }
      case Kind::Text: w = new QLabel(text); break;
      case Kind::Button: w = new platform::PictureButton(text); break;
      case Kind::Tree: {
        auto* t = new QTreeWidget;
        t->setHeaderHidden(true);
        t->setColumnCount(1);
        w = t;
        break;
      }
      case Kind::List: w = new QListWidget; break;
      case Kind::Scroll: w = new QScrollBar(Qt::Horizontal); break;
      case Kind::Combo: {
        auto* cb = new QComboBox;
        cb->setEditable(true);
        w = cb;
        break;
      }
      case Kind::Check: w = new QCheckBox(text); break;
      case Kind::Radio: w = new QRadioButton(text); break;
      case Kind::Edit: w = new QLineEdit(text); break;
      case Kind::Web: w = new platform::PageView; break;
      case Kind::Line: {
        auto* f = new QFrame;
        f->setFrameShape(QFrame::HLine);
        w = f;
        break;
      }
    }
    add(w, QString::fromLatin1(c.name), c.index, parent);
    w->setVisible(c.visible);
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }

  // The sub-section label row: Label1(0) exists at design; the rest are
  // loaded for each tab.
  auto* l0 = new QLabel(QStringLiteral("    "));
  add(l0, QStringLiteral("Label1"), 0, control("Imagebar"));
  l0->setCursor(Qt::ArrowCursor);
  l0->setMouseTracking(true);
  l0->installEventFilter(this);
  label1_.push_back(l0);

  // The page toolbar: caption, hover icon, and the click area over both.
  QWidget* frame4 = control("Frame4");
  for (int i = 0; i < 9; ++i) {
    auto* icon = new QLabel;
    add(icon, QStringLiteral("Image6"), i, frame4)->hide();
    auto* cap = new QLabel(QString::fromUtf8(kPageToolbar[i]));
    cap->setAlignment(Qt::AlignCenter);
    cap->setStyleSheet(QStringLiteral("color:#FFFFFF; background:transparent;"));
    add(cap, QStringLiteral("Label30"), i, frame4)->show();
    cap->setMouseTracking(true);
    cap->installEventFilter(this);
  }
  for (int i = 0; i < 9; ++i) {
    auto* area = new QLabel;
    area->setStyleSheet(QStringLiteral("background:transparent;"));
    add(area, QStringLiteral("Label2"), i, frame4)->show();
    area->setCursor(Qt::PointingHandCursor);
    area->setMouseTracking(true);
    area->installEventFilter(this);
  }
  for (int i = 0; i < 6; ++i) {
    auto* p = new QLabel;
    add(p, QStringLiteral("Picture16"), i, control("Picture11"))->setVisible(i >= 3 && i <= 4);
    p->setCursor(Qt::PointingHandCursor);
    p->setMouseTracking(true);
    p->installEventFilter(this);
  }

  // The menu titles' click areas and the system menu's panel.
  const int label8Lefts[6] = {210, 1260, 2295, 3480, 4575, 5775};
  const int label8Widths[6] = {960, 1020, 1005, 1020, 1050, 270};
  const int label27Pos[6][2] = {{180, 75}, {1260, 90}, {2295, 90}, {3480, 90}, {4575, 90}, {6840, 60}};
  for (int i = 0; i < 6; ++i) {
    QWidget* cap = control("Label27", i);
    cap->move(platform::px(label27Pos[i][0]), platform::px(label27Pos[i][1]));
    QPalette pal = cap->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    cap->setPalette(pal);
    cap->adjustSize();
    auto* area = new QLabel;
    add(area, QStringLiteral("Label8"), i, this)->setVisible(i < 5);
    area->setGeometry(platform::twipsRect(label8Lefts[i], 0, label8Widths[i], 330));
    area->setCursor(Qt::PointingHandCursor);
    area->installEventFilter(this);
  }
  const char* panels[6] = {"Picture5", "Picture6", "Picture7", "Picture8", "Picture9", "Picture10"};
  const int panelSizes[6][2] = {{1710, 2325}, {1755, 1815}, {1740, 2430}, {1740, 2415}, {1755, 2475}, {1760, 2520}};
  for (int k = 0; k < 6; ++k) {
    auto* p = new QLabel;
    p->setStyleSheet(QStringLiteral("QLabel#%1{background:#E0E0E0; border-top:1px solid #808080;}").arg(panels[k]));
    add(p, QString::fromLatin1(panels[k]), -1, this)->hide();
    p->setGeometry(platform::twipsRect(0, 310, panelSizes[k][0], panelSizes[k][1]));
  }
  for (int i = 0; i < 7; ++i) {
    auto* e = new QLabel(QString::fromUtf8(kSystemMenu[i]));
    add(e, QStringLiteral("Label28"), i, control("Picture5"))->show();
    e->setGeometry(platform::twipsRect(300, kSystemMenuTops[i], 1530, 225));
    e->setCursor(Qt::PointingHandCursor);
    e->installEventFilter(this);
  }

  ctl<QRadioButton>("Option4", 1)->setChecked(true);
  for (const char* stretched : {"Imagebar1", "Imagebar2", "Imagebar3"}) ctl<QLabel>(stretched)->setScaledContents(true);
  control("frmmain")->setGeometry(0, 0, 1016, 172);
  control("frmmain")->lower();
  setStyleSheet(QStringLiteral("QWidget#frmmain{background:#C0C0C0;}"));
  WebBrowser1 = ctl<platform::PageView>("WebBrowser1");
  TreeView1 = ctl<QTreeWidget>("TreeView1");
  control("image1")->setCursor(Qt::SizeHorCursor);
  control("image1")->setToolTip(QStringLiteral("6765  60"));
  control("Combo2")->setToolTip(QStringLiteral("在输入框输入查询内容，回车或单击“搜索”按纽，即可进行查询。"));
  control("usekz")->setStyleSheet(QStringLiteral("QFrame#usekz{background:#FFFFFF;}"));
  control("Picture2")->setStyleSheet(QStringLiteral("QLabel#Picture2{background:#C0C0C0; border:1px solid #808080;}"));
  control("Picture1")->setStyleSheet(QStringLiteral("QLabel#Picture1{background:#FFFFFF;}"));
  control("Frame4")->setStyleSheet(QStringLiteral("QFrame#Frame4{background:#000000;}"));
  control("Shape9")->setStyleSheet(QStringLiteral("QFrame#Shape9{border:1px solid #FFFFFF;}"));
  ctl<QLabel>("Label5")->setAlignment(Qt::AlignCenter);
  ctl<QLabel>("Label5")->setFont(platform::songFont(10.5, true));

  auto timer = [this](QTimer*& t, const char* name, int ms) {
    t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(name));
    t->setInterval(ms);
  };
  timer(Timer1, "Timer1", 300);
  timer(Timer2, "Timer2", 1500);
  timer(Timer3, "Timer3", 300);
  timer(Timer4, "Timer4", 300);
  timer(Timer5, "Timer5", 2000);
  timer(Timer6, "Timer6", 500);
  timer(Timer7, "Timer7", 50);
  Timer3->setSingleShot(true);
  Timer7->setSingleShot(true);
  connect(Timer1, &QTimer::timeout, this, &frmmain::Timer1_Timer);

  connect(ctl<QPushButton>("image1"), &QPushButton::pressed, this, [this] {
    layout_.splitterDown(mapFromGlobal(QCursor::pos()).x());
  });
  connect(ctl<QPushButton>("image1"), &QPushButton::released, this, [this] { layout_.splitterUp(); });
}

// ---- pictures ----

QPixmap frmmain::skinPicture(int number) const { return preferences::skinPixmap(st_, g_, number); }

preferences::SkinHost frmmain::skinHost() {
  return preferences::SkinHost{
      st_, g_, [this](const QString& name, int index) { return control(name, index); },
      [this] { buildLabelRow(0); }, [this](int index) { Label1_Click(index); },
      [this](const QString& path) { WebBrowser1->navigate(path); }};
}

void frmmain::reginpicis() {
  preferences::SkinHost h = skinHost();
  missingSkinPictures_ = preferences::reginpicis(h).missingPictures;
}

void frmmain::setpicis() {
  preferences::SkinHost h = skinHost();
  missingSkinPictures_ += preferences::setpicis(h).missingPictures;
}

void frmmain::openSkinChooser() { preferences::frm_picset::open(skinHost(), this); }

void frmmain::Label1_Click(int index) {
  if (hooks_.subsectionSwitch) {
    hooks_.subsectionSwitch(index);
    return;
  }
  navigation::Label1_Click(*nav_, index);
}

void frmmain::loadjszx() { navigation::loadjszx(*nav_); }

void frmmain::makeNavHost() {
  nav_ = std::make_unique<navigation::NavHost>(st_, g_);
  navigation::NavHost& h = *nav_;
  h.TreeView1 = TreeView1;
  h.window = this;
  h.control = [this](const QString& name, int index) { return control(name, index); };
  h.timer = [this](const QString& name) { return findChild<QTimer*>(name, Qt::FindDirectChildrenOnly); };
  h.navigate = [this](const QString& path) { WebBrowser1->navigate(path); };
  h.hoverReset = [this] { unenableall(); };
  h.startform = [this] { startform(); };
  h.enableWindow = [this](bool on) { setEnabled(on); };
  h.restorePanes = [this] {
    layout_.W = platform::twips(frameGeometry().width());
    layout_.restorePanes();
    applyLayout();
  };
  h.unloadThumbnails = [] {};
  // Geometry goes through the layout for the controls it places.
  // Geometry goes through the layout, which takes over a control it does
  // not place yet from the control's current rectangle.
  h.geometry = [this](const QString& name, navigation::Edge e) {
    if (!adoptIntoLayout(name)) return 0;
    const TwipRect r = layout_.r(name);
    switch (e) {
      case navigation::Edge::Left: return r.left;
      case navigation::Edge::Top: return r.top;
      case navigation::Edge::Width: return r.width;
      case navigation::Edge::Height: return r.height;
    }
    return 0;
  };
  h.setGeometry = [this](const QString& name, navigation::Edge e, int v) {
    adoptIntoLayout(name);
    switch (e) {
      case navigation::Edge::Left: layout_.setLeft(name, v); break;
      case navigation::Edge::Top: layout_.setTop(name, v); break;
      case navigation::Edge::Width: layout_.setWidth(name, v); break;
      case navigation::Edge::Height: layout_.setHeight(name, v); break;
    }
    applyLayout();
  };
}

// ---- layout ----

bool frmmain::adoptIntoLayout(const QString& name) {
  if (layout_.has(name)) return true;
  QWidget* w = control(name);
  if (!w) return false;
  const QRect g = w->geometry();
  layout_.r(name) =
      TwipRect{platform::twips(g.x()), platform::twips(g.y()), platform::twips(g.width()), platform::twips(g.height())};
  return true;
}

void frmmain::applyLayout() {
  if (applying_) return;
  applying_ = true;
  for (const QString& name : layout_.takeChanged()) {
    QWidget* w = controls_.value(name);
    if (!w) continue;
    const TwipRect r = layout_.r(name);
    w->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  applying_ = false;
}

void frmmain::relayout() {
  const QSize outer = frameGeometry().size();
  layout_.windowSizable = !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
  layout_.windowResizeRequested = false;
  layout_.W = platform::twips(outer.width());
  layout_.H = platform::twips(outer.height());
  layout_.windowRules();
  if (layout_.windowResizeRequested && layout_.windowSizable) {
    const QSize frame = outer - size();
    resize(platform::px(layout_.W) - frame.width(), platform::px(layout_.H) - frame.height());
  }
  applyLayout();
}

void frmmain::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (st_.formstarted == QLatin1String("ok")) relayout();
}

void frmmain::startform11() {
  layout_.W = platform::twips(frameGeometry().width());
  layout_.H = platform::twips(frameGeometry().height());
  layout_.startform11();
  applyLayout();
}

void frmmain::startform() {
  layout_.startform();
  applyLayout();
}

void frmmain::Timer1_Timer() {
  // A drag step, then the selection capture.
  if (layout_.splitterdrag == 1) {
    layout_.splitterTick(mapFromGlobal(QCursor::pos()).x());
    applyLayout();
  }
  if (st_.browsermode == QLatin1String("11") && WebBrowser1) {
    const QString t = WebBrowser1->selectedText();
    if (!t.isEmpty()) st_.pageseltext = t;
  }
}


// ---- tabs and labels ----

void frmmain::setlabelall() {
  rows = mainwindow::setlabelall();
  for (int t = 0; t < 4; ++t)
    if (QWidget* w = control("Image9", t)) w->setProperty("Tag", rows.tags[t]);
}

void frmmain::unloadlabel1() {
  while (label1_.size() > 1) {
    QLabel* l = label1_.back();
    label1_.pop_back();
    controls_.remove(key(QStringLiteral("Label1"), int(label1_.size())));
    l->hide();
    l->deleteLater();
  }
}

void frmmain::buildLabelRow(int tab) {
  unloadlabel1();
  QLabel* l0 = label1_[0];
  TwipRect r0 = layout_.r("Label1(0)");
  r0.left = rows.labellefts[tab][0];
  layout_.r("Label1(0)") = r0;
  l0->setGeometry(platform::twipsRect(r0.left, r0.top, r0.width, r0.height));
  for (int i = 1; i <= rows.labelcounts[tab]; ++i) {
    auto* l = new QLabel(l0->text());
    add(l, QStringLiteral("Label1"), i, control("Imagebar"));
    l->setGeometry(platform::twipsRect(rows.labellefts[tab][i], r0.top, r0.width, r0.height));
    l->setCursor(Qt::ArrowCursor);
    l->setMouseTracking(true);
    l->installEventFilter(this);
    l->show();
    label1_.push_back(l);
  }
  control("Image3")->lower();
}

void frmmain::lightTab(int t) {
  for (int i = 0; i < 4; ++i) {
    auto* tab = ctl<QLabel>("Image9", i);
    if (i != t) {
      tab->clear();
      continue;
    }
    // A picture that cannot be read leaves the tab as it was.
    const QPixmap p = skinPicture(tabPicture(t));
    if (!p.isNull()) tab->setPixmap(p);
  }
}

void frmmain::hideMenuPanels() {
  control("Image24")->hide();
  for (const char* p : {"Picture5", "Picture6", "Picture7", "Picture8", "Picture9", "Picture10"}) control(p)->hide();
}

void frmmain::closeMenus() {
  st_.menuopen = QStringLiteral("0");
  hideMenuPanels();
}

void frmmain::Image9_Click(int t) {
  QLabel* marker = ctl<QLabel>("Image3");
  marker->hide();
  st_.hoverindex = 9;
  if (t >= 0 && t <= 3 && st_.activetab != QString::number(t)) {
    lightTab(t);
    const QPixmap bar = skinPicture(subbarPicture(t));
    if (!bar.isNull()) ctl<QLabel>("Imagebar")->setPixmap(bar);
    st_.activetab = QString::number(t);
    st_.hovertab = st_.activetab;
    buildLabelRow(t);
    st_.hoverbase = QString::number(hoverBaseOf(st_.activetab));
    Label1_Click(firstSectionOf(t));
    // The switch resets the hover state before it sets the new section;
    // once more now, so that the marker stands on the section just opened.
    unenableall();
    WebBrowser1->navigate(g_.roots.dataFile(QStringLiteral("5999282828/555.jpg")));
    control("Commandcj1")->setVisible(t == 3);
    if (t == 2 && st_.skinindex == 0) control("Command91")->setEnabled(true);
  }
  marker->lower();
  layout_.r("Command91").top = layout_.r("Command4").top;
  layout_.r("Commandcj1").top = layout_.r("Command91").top;
  layout_.r("Commandcj1").left = layout_.r("Command91").left;
  layout_.r("Commandcj1").width = layout_.r("Command91").width;
  for (const char* n : {"Command91", "Commandcj1"}) {
    const TwipRect r = layout_.r(n);
    control(n)->setGeometry(platform::twipsRect(r.left, r.top, r.width, r.height));
  }
  marker->show();
}

void frmmain::Image9_MouseMove(int t) {
  if (t >= 0 && t <= 3 && st_.hovertab != QString::number(t)) {
    lightTab(t);
    st_.hovertab = QString::number(t);
  }
  closeMenus();
}

void frmmain::Label1_MouseMove(int i) {
  QLabel* marker = ctl<QLabel>("Image3");
  marker->setProperty("Tag", QString::number(i));
  if (i > 5) closeMenus();
  const int base = hoverBaseOf(st_.activetab);
  if (base > 0) st_.hoverbase = QString::number(base + i);
  if (i != st_.hoverindex) {
    st_.hoverredraw = QStringLiteral("ok");
    st_.hoverindex = i;
  } else {
    st_.hoverredraw = QStringLiteral("no");
  }
  if (i < 0 || i >= int(label1_.size())) return;
  const int x = (i == 0 ? layout_.r("Label1(0)").left : rows.labellefts[st_.activetab.toInt()][i]) -
                hoverMarkerOffset(st_.activetab);
  TwipRect& m = layout_.r("Image3");
  m.left = x;
  marker->setGeometry(platform::twipsRect(m.left, m.top, m.width, m.height));
  const QPixmap p = skinPicture(st_.hoverbase.toInt());
  if (p.isNull()) return;  // a missing picture leaves the marker as it was
  marker->setPixmap(p);
  marker->show();
}

void frmmain::Image3_Click() {
  const QString tag = control("Image3")->property("Tag").toString();
  if (tag.isEmpty()) return;  // no title pointed at yet
  Label1_Click(tag.toInt());
}

void frmmain::unenableall() {
  hideMenuPanels();
  control("Flash1")->hide();
  const int hb = st_.hoverbase.toInt();
  if (st_.hoverindex != st_.activesection && hb > 0) {
    st_.hoverbase = QString::number(rebuildHoverBase(hb, st_.activesection));
    QLabel* marker = ctl<QLabel>("Image3");
    const QPixmap p = skinPicture(st_.hoverbase.toInt());
    if (!p.isNull()) marker->setPixmap(p);
    const int tab = st_.activetab.toInt();
    if (tab >= 0 && tab <= 3 && st_.activesection >= 0 && st_.activesection < 51) {
      TwipRect& m = layout_.r("Image3");
      m.left = rows.labellefts[tab][st_.activesection] - resetMarkerOffset(st_.activetab);
      marker->setGeometry(platform::twipsRect(m.left, m.top, m.width, m.height));
    }
    marker->show();
  }
  const int active = st_.activetab.toInt();
  if (QString::number(active) != st_.hovertab) {
    lightTab(active);
    st_.hovertab = QString::number(active);
  }
}

// ---- menus ----

void frmmain::onMenuTitleClick(int index) {
  st_.menuopen = QStringLiteral("1");
  st_.lastmenuindex = index;
  const char* panels[6] = {"Picture5", "Picture10", "Picture7", "Picture8", "Picture9", "Picture6"};
  for (const char* p : panels) control(p)->hide();
  QWidget* panel = control(QString::fromLatin1(panels[index]));
  const QRect area = control("Label8", index)->geometry();
  panel->move(area.left(), panel->y());
  panel->raise();
  panel->show();
}

void frmmain::onMenuEntryClick(int index) {
  closeMenus();
  if (index == 4) openSkinChooser();
}

// ---- page toolbar and content-pane toolbar ----

void frmmain::Label2_MouseMove(int index) {
  if (index != st_.hoverindex) st_.hoverredraw = QStringLiteral("ok");
  if (st_.hoverredraw != QLatin1String("ok")) return;
  plainPageToolbar();
  QWidget* shape = control("Shape9");
  const TwipRect item = layout_.r(QStringLiteral("Label2(%1)").arg(index));
  const TwipRect s9 = layout_.r("Shape9");
  shape->setGeometry(platform::twipsRect(item.left, s9.top, s9.width, s9.height));
  shape->setStyleSheet(QStringLiteral("QFrame#Shape9{border:1px solid %1;}")
                           .arg(palette().color(QPalette::Button).name()));
  shape->show();
  control("Label30", index)->setStyleSheet(QStringLiteral("color:#FFFF00; background:transparent;"));
  control("Image6", index)->show();
}

void frmmain::plainPageToolbar() {
  for (int i = 0; i < 9; ++i) {
    control("Label30", i)->setStyleSheet(QStringLiteral("color:#FFFFFF; background:transparent;"));
    control("Image6", i)->hide();
  }
}

void frmmain::Label30_MouseMove() {
  plainPageToolbar();
  control("Shape9")->hide();
  st_.hoverredraw = QStringLiteral("ok");
}

void frmmain::Label2_Click(int index) {
  closeMenus();
  if (index == 2) {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    cb->setText(st_.pageseltext);
  } else if (index == 7) {
    layout_.W = platform::twips(frameGeometry().width());
    layout_.togglePanes();
    applyLayout();
  }
}

void frmmain::Picture16_MouseMove(int index) {
  for (int i = 0; i < 6; ++i) {
    const QPixmap p = preferences::skinFolderPixmap(st_, g_, 200 + i);
    if (!p.isNull()) ctl<QLabel>("Picture16", i)->setPixmap(p);
  }
  const QPixmap hover = preferences::skinFolderPixmap(st_, g_, 220 + index);
  if (!hover.isNull()) ctl<QLabel>("Picture16", index)->setPixmap(hover);
}

// ---- events ----

void frmmain::mouseMoveEvent(QMouseEvent* e) {
  unenableall();
  QWidget::mouseMoveEvent(e);
}

bool frmmain::eventFilter(QObject* o, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(o);
  if (!w) return false;
  const QString name = w->objectName();
  const int index = w->property("index").isValid() ? w->property("index").toInt() : -1;
  if (e->type() == QEvent::MouseMove) {
    if (name == QLatin1String("Image9")) Image9_MouseMove(index);
    else if (name == QLatin1String("Label1")) Label1_MouseMove(index);
    else if (name == QLatin1String("Label2")) Label2_MouseMove(index);
    else if (name == QLatin1String("Label30")) Label30_MouseMove();
    else if (name == QLatin1String("Picture16")) Picture16_MouseMove(index);
    else if (name == QLatin1String("TreeView1") || name == QLatin1String("Command3") ||
             name == QLatin1String("Command9") || name == QLatin1String("Label12") ||
             name == QLatin1String("Label13") || name == QLatin1String("Picture11") ||
             name == QLatin1String("Picture19") || name == QLatin1String("Label15"))
      unenableall();
  } else if (e->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(e);
    if (me->button() != Qt::LeftButton) return false;
    if (name == QLatin1String("Image9")) Image9_Click(index);
    else if (name == QLatin1String("Label1")) Label1_Click(index);
    else if (name == QLatin1String("Image3")) Image3_Click();
    else if (name == QLatin1String("Label8")) onMenuTitleClick(index);
    else if (name == QLatin1String("Label2")) Label2_Click(index);
    else if (name == QLatin1String("Label28")) onMenuEntryClick(index);
  }
  return false;
}

}  // namespace mainwindow
