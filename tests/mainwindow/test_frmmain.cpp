#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>
#include <cmath>
#include <functional>

#include "display/service.h"
#include "frame/mainframe.h"
#include "resources/panel.h"
#include "resources/service.h"
#include "resources/toolbar.h"
#include "search/service.h"
#include "mainwindow/frmmain.h"
#include "navigation/sections.h"
#include "navigation/service.h"
#include "platform/geometry.h"
#include "platform/pageview.h"
#include "preferences/frm_picset.h"
#include "skinrender/skinrender.h"
#include "support/fixture.h"
#include "mainfixture.h"

namespace {

using maintest::Window;

// Every section's rows: the trees have something to show.
void fillSome(testsupport::DataRoot& r) {
  auto& b = r.builder();
  for (const auto& [table, code, name] : std::vector<std::tuple<QString, QString, QString>>{
           {"jszx", "10264101", "技术总览"}, {"slzx", "10264501", "入门实例"},
           {"slzx", "102645010001", "输出与变量"}, {"slzx", "1026450100010001", "显示服务器信息"},
           {"slzx", "10264502", "表单实例"}, {"study", "10261107", "从零开始"}, {"fazx", "10266501", "函数一览"}})
    b.addRecord(table, code, name);
}

QColor averageColour(const QImage& img) {
  double r = 0, g = 0, b = 0;
  const int n = img.width() * img.height();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      r += c.redF();
      g += c.greenF();
      b += c.blueF();
    }
  return QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b) {
  const auto lum = [](const QColor& c) {
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
  };
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a control's caption with its face as drawn: the face is
// the colour most pixels around the caption have, the caption the colour
// that stands out most from it.
double drawnCaptionContrast(QAbstractButton* b) {
  const QImage img = b->grab().toImage();
  const qreal dpr = img.devicePixelRatio();
  const QFontMetrics fm = b->fontMetrics();
  QRect caption(0, 0, fm.horizontalAdvance(b->text()) + 4, fm.height());
  caption.moveCenter(b->rect().center());
  caption &= b->rect().adjusted(3, 3, -3, -3);  // not the frame
  const QRect at(caption.topLeft() * dpr, caption.size() * dpr);
  QHash<QRgb, int> counts;
  for (int y = at.top(); y <= at.bottom(); ++y)
    for (int x = at.left(); x <= at.right(); ++x) ++counts[img.pixel(x, y)];
  QRgb face = 0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    if (it.value() > counts.value(face)) face = it.key();
  double most = 1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) most = std::max(most, contrast(QColor(it.key()), QColor(face)));
  return most;
}

}  // namespace

TEST(Frmmain, StartupEndsOnTheThirdTab) {
  Window win([](testsupport::DataRoot& r) {
    r.builder().writeDataFile("5508974623/801108901036.ini", {"\"第一条\",\"\",\"第三条\""});
    r.builder().writeDataFile("1997258251/779809876576.htm", {"1"});
    r.builder().writeDataFile("5901278992/901131036287.ini", {"\"新版本已发布\""});
  });
  ASSERT_TRUE(win.start());
  const auto& st = win.st();
  EXPECT_EQ(st.activetab, "2");
  EXPECT_EQ(st.activesection, 1);
  EXPECT_EQ(st.label5, QStringLiteral("实例资源库"));
  EXPECT_EQ(st.browsermode, "11");
  EXPECT_FALSE(win.w->service<search::Batch>()->offScreen());
  EXPECT_EQ(st.formstarted, "ok");
  EXPECT_EQ(st.menuopen, "0");
  EXPECT_TRUE(st.lastmenuindex < 0 || st.lastmenuindex > 5);
  EXPECT_EQ(st.hoverindex, 9);
  EXPECT_EQ(st.historycount, 0);
  EXPECT_EQ(st.historypos, 0);
  EXPECT_EQ(st.linkson, 0);
  EXPECT_EQ(st.sectionstr, "1");
  EXPECT_EQ(st.scrolloff, 1);
  EXPECT_EQ(st.typeaheadflag, "1");
  EXPECT_EQ(st.othernodeflag, "0");
  EXPECT_EQ(st.leftbarwidth, 0);
  EXPECT_EQ(st.notebtnflag, "1");
  EXPECT_TRUE(win.w->ctl<QCheckBox>("option7")->isChecked());
  EXPECT_EQ(st.contentroot, win.root.root() + "/cadrum");
  EXPECT_EQ(st.sourcefold, win.root.root() + "/源码文件夹");
  EXPECT_EQ(st.infolist[0], QStringLiteral("第一条"));
  EXPECT_EQ(st.infolist[1], QString());
  EXPECT_EQ(st.infolist[2], QStringLiteral("第三条"));
  EXPECT_EQ(st.hoverbase, "901");  // the marker on the open section
  EXPECT_EQ(win.nav().label1Count(), 9);
  EXPECT_EQ(win.w->control("Label1", 8)->x(), platform::px(11350));
  EXPECT_FALSE(win.w->control("Commandcj1")->isVisibleTo(win.w.get()));
  // The automatic run beside the tree's Command4, never over it; quick
  // marking ticked as created.
  EXPECT_TRUE(win.w->control("Command91")->isVisibleTo(win.w.get()));
  EXPECT_FALSE(win.w->control("Command91")->geometry().intersects(win.w->control("Command4")->geometry()));
  EXPECT_TRUE(win.w->ctl<QCheckBox>("check1", 0)->isChecked());
  EXPECT_EQ(win.w->ctl<QLabel>("Label35")->text(), QStringLiteral("新版本已发布"));
  EXPECT_TRUE(win.w->ctl<QLabel>("Label35")->isEnabled());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(win.w->control("Picture16", i)->isVisibleTo(win.w.get()), i == 3 || i == 4);
  // The strip along the top of the page: hidden, at width 0.
  QWidget* strip = win.w->control("Frame12");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->isHidden());
  EXPECT_EQ(strip->width(), 0);
  EXPECT_TRUE(win.w->notBuilt().empty());
  EXPECT_TRUE(win.w->ctl<platform::PageView>("WebBrowser1")->location().endsWith("5999282828/555.jpg"));
  EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
}

TEST(Frmmain, StartupBuildsTheExamplesTree) {
  Window win(fillSome);
  testsupport::MessageRecorder rec;
  ASSERT_TRUE(win.start());
  EXPECT_TRUE(rec.messages.empty());
  const auto& st = win.st();
  EXPECT_EQ(st.activetab, "2");
  EXPECT_EQ(st.activesection, 1);
  EXPECT_EQ(st.label5, QStringLiteral("实例资源库"));
  EXPECT_EQ(win.w->ctl<QLabel>("Label5")->text(), QStringLiteral("实例资源库"));
  auto* tree = win.w->ctl<QTreeWidget>("TreeView1");
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("入门实例"));
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("输出与变量"));
  EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
  EXPECT_FALSE(win.lit(2) == false);
}

TEST(Frmmain, TabClicksSwitchPicturesLabelsAndSection) {
  Window win(fillSome);
  ASSERT_TRUE(win.start());
  auto& nav = win.nav();
  auto& st = win.st();
  struct Case {
    int tab;
    int labels;
    int section;
    const char* hoverbase;
    bool plugins;
  } cases[] = {{0, 8, 0, "820", false}, {1, 9, 0, "850", false}, {3, 7, 0, "930", true}, {2, 9, 1, "901", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    nav.Image9_Click(c.tab);
    EXPECT_EQ(st.activetab, QString::number(c.tab));
    EXPECT_EQ(st.activesection, c.section);
    EXPECT_EQ(nav.label1Count(), c.labels);
    EXPECT_EQ(st.hoverindex, 9);
    EXPECT_EQ(st.hoverbase, QString(c.hoverbase));
    for (int t = 0; t < 4; ++t) EXPECT_EQ(win.lit(t), t == c.tab) << t;
    EXPECT_EQ(win.w->control("Commandcj1")->isVisibleTo(win.w.get()), c.plugins);
    if (c.plugins) {
      EXPECT_EQ(win.w->control("Commandcj1")->geometry(), win.w->control("Command91")->geometry());
    }
    EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
  }
  // The current tab again: nothing is rebuilt or opened.
  st.label5 = "unchanged";
  nav.Image9_Click(2);
  EXPECT_EQ(st.label5, "unchanged");
  EXPECT_EQ(nav.label1Count(), 9);
}

TEST(Frmmain, EverySkinFindsAllItsPictures) {
  for (int skin = 0; skin <= 4; ++skin) {
    Window win([skin](testsupport::DataRoot& r) {
      QString error;
      ASSERT_TRUE(skinrender::writeProgramFolder(r.root(), &error)) << error.toStdString();
      r.builder().writeDataFile("5011087635/158758323177.htm", {QString::number(skin)});
    });
    ASSERT_TRUE(win.start());
    EXPECT_EQ(win.st().skinindex, skin);
    const QStringList missing = win.w->preferences().missingSkinPictures();
    EXPECT_TRUE(missing.isEmpty()) << skin << ": " << missing.join(", ").toStdString();
    EXPECT_FALSE(win.w->ctl<QLabel>("Imagebar")->pixmap().isNull());
    EXPECT_FALSE(win.w->ctl<QLabel>("frmmain")->pixmap().isNull());
    // The navigation pane's buttons can be read on their faces (or on the
    // tree switch's own blue where a skin gives it none).
    for (const char* name : {"Command4", "Command91"}) {
      QWidget* b = win.w->control(name);
      const QPixmap face = b->property("face").value<QPixmap>();
      if (face.isNull() && QLatin1String(name) == QLatin1String("Command91")) continue;
      const QColor back = face.isNull() ? QColor(0x34, 0x95, 0xBF) : averageColour(face.toImage());
      const QColor text = b->palette().color(QPalette::ButtonText);
      EXPECT_GE(contrast(text, back), 3.0) << skin << " " << name << ": " << text.name().toStdString() << " on "
                                            << back.name().toStdString();
    }
    // On the first tab the title list's button is greyed: its caption can
    // still be read on the skin's colour (it was grey on orange). The
    // search options show the colour of their box (they stood as orange
    // blocks on the white row).
    win.showForInput();
    win.click("Image9", 0);
    auto* titles = win.w->ctl<QAbstractButton>("Command8");
    ASSERT_FALSE(titles->isEnabled());
    EXPECT_GE(drawnCaptionContrast(titles), 3.0) << skin;
    QWidget* box = win.w->control("Picture13");
    const QImage row = box->grab().toImage();
    const QColor boxColour = row.pixelColor(box->width() - 3, box->height() / 2);
    for (int i : {0, 1}) {
      QWidget* option = win.w->control("Option4", i);
      const QPoint margin = option->mapTo(box, QPoint(option->width() - 3, option->height() / 2));
      EXPECT_EQ(row.pixelColor(margin).name().toStdString(), boxColour.name().toStdString()) << skin << " option " << i;
    }
  }
}

TEST(Frmmain, MissingSkinFolderStillStarts) {
  Window win([](testsupport::DataRoot& r) { r.builder().writeDataFile("5011087635/158758323177.htm", {"3"}); });
  ASSERT_TRUE(win.start());
  EXPECT_EQ(win.st().activetab, "2");
  EXPECT_FALSE(win.w->preferences().missingSkinPictures().isEmpty());
  // Skin 0's built-in pictures stand in for the missing files.
  EXPECT_FALSE(win.w->ctl<QLabel>("Imagebar")->pixmap().isNull());
}

// Input as the user gives it, through the window's one dispatch.
TEST(FrmmainInput, HoverLightsTabsAndTitlesUntilThePointerLeaves) {
  Window win(fillSome);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto& st = win.st();
  ASSERT_EQ(st.activetab, "2");

  // Over the first tab: it lights, the open tab goes dark.
  QTest::mouseMove(win.w.get(), win.centre("Image9", 0));
  EXPECT_TRUE(win.lit(0));
  EXPECT_FALSE(win.lit(2));
  EXPECT_EQ(st.hovertab, "0");
  // Over the fourth title of the open tab: the marker stands on it, lit.
  QTest::mouseMove(win.w.get(), win.centre("Label1", 4));
  EXPECT_EQ(st.hoverbase, "904");
  EXPECT_EQ(win.w->control("Image3")->x(), platform::px(win.nav().rows().labellefts[2][4] - 10));
  // Over the tree: the hover resets to the open tab and section.
  QTest::mouseMove(win.w.get(), win.centre("TreeView1"));
  EXPECT_TRUE(win.lit(2));
  EXPECT_FALSE(win.lit(0));
  EXPECT_EQ(st.hoverbase, "901");
  EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
}

TEST(FrmmainInput, AClickOnATitleOpensAndLightsThatSection) {
  Window win(fillSome);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto& st = win.st();
  for (int section : {0, 4, 2}) {
    SCOPED_TRACE(section);
    QTest::mouseMove(win.w.get(), win.centre("Label1", section));
    win.click("Label1", section);
    EXPECT_EQ(st.activesection, section);
    EXPECT_EQ(st.label5, navigation::findSection("2", section)->caption);
    // The lit title is the one just opened, also once the pointer leaves.
    EXPECT_EQ(st.hoverbase, QString::number(900 + section));
    QTest::mouseMove(win.w.get(), win.centre("TreeView1"));
    EXPECT_EQ(st.hoverbase, QString::number(900 + section));
    EXPECT_EQ(win.w->control("Image3")->x(), platform::px(win.nav().rows().labellefts[2][section] - 10));
    EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
  }
  // A click on a tab opens it.
  win.click("Image9", 0);
  EXPECT_EQ(st.activetab, "0");
  EXPECT_EQ(st.hoverbase, "820");
  EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
}

// The record shown last takes its code view, source and video buttons along
// when another section or tab opens (a click on them acted on it); the quiz
// record bar covers the page toolbar whole, not its captions' upper half.
TEST(FrmmainInput, ASectionSwitchTakesTheRecordsButtonsAlongAndTheQuizBarCoversTheToolbar) {
  Window win(fillSome);
  ASSERT_TRUE(win.start());
  win.showForInput();
  auto* r = win.w->service<resources::Resources>();
  ASSERT_NE(r, nullptr);
  const auto recordShown = [&] {
    win.w->panels().resources->toolbar().showButton(0, true);
    // A record opened with a source and a video: their buttons show.
    display::OpenedRecord rec;
    rec.code = "1026410101";
    rec.found = true;
    rec.source = "1026810101";
    rec.video = "1026710101";
    Q_EMIT win.w->service<display::Records>()->recordOpened(rec);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> switches = {
      {"a sub-section", [&] { win.click("Label1", 4); }},
      {"the same again", [&] { win.click("Label1", 2); }},
      {"a tab", [&] { win.click("Image9", 0); }},
  };
  for (const auto& [name, act] : switches) {
    SCOPED_TRACE(name);
    recordShown();
    act();
    for (int i : {0, 1, 2}) EXPECT_FALSE(win.shown("Picture16", i)) << i;
    EXPECT_EQ(win.w->panels().resources->toolbar().linkedSource(), "");
    EXPECT_EQ(win.w->panels().resources->toolbar().linkedVideo(), "");
  }
  // The test tree: its record bar over the page toolbar.
  win.click("Image9", 2);
  win.click("Picture16", 3);
  ASSERT_TRUE(win.shown("Picture19"));
  QWidget* bar = win.w->control("Picture19");
  const QRect over = bar->geometry();
  for (QWidget* c : win.w->control("Frame4")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The toolbar's background pictures run under everything.
    if (!c->isVisible() || c->objectName() == "Image5" || c->objectName() == "Imagebar2") continue;
    const QRect place(c->mapTo(bar->parentWidget(), QPoint(0, 0)), c->size());
    EXPECT_TRUE(!over.intersects(place) || over.contains(place))
        << c->objectName().toStdString() << " shows partly under the quiz bar";
  }
}

TEST(FrmmainInput, SystemMenuOpensAndTheSkinEntryOpensTheChooser) {
  Window win(fillSome);
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.click("Label8", 0);
  EXPECT_EQ(win.st().menuopen, "1");
  ASSERT_TRUE(win.w->control("Picture5")->isVisible());
  win.click("Label28", 4);
  // The panel closes; the row stays in menu mode.
  EXPECT_EQ(win.st().menuopen, "1");
  EXPECT_FALSE(win.w->control("Picture5")->isVisible());
  QWidget* chooser = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->objectName() == "frm_picset" && t->isVisible()) chooser = t;
  ASSERT_NE(chooser, nullptr);
  chooser->close();
}

TEST(FrmmainInput, AChosenSkinKeepsTheOpenTabAndItsTitles) {
  Window win([](testsupport::DataRoot& r) {
    fillSome(r);
    QString error;
    ASSERT_TRUE(skinrender::writeProgramFolder(r.root(), &error)) << error.toStdString();
  });
  ASSERT_TRUE(win.start());
  win.showForInput();
  win.click("Label1", 6);
  ASSERT_EQ(win.st().activesection, 6);
  for (int skin = 1; skin <= 4; ++skin) {
    SCOPED_TRACE(skin);
    ASSERT_TRUE(frame::mainFrame(*win.w).menuEntry(4));
    preferences::frm_picset* chooser = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<preferences::frm_picset*>(t); d && d->isVisible()) chooser = d;
    ASSERT_NE(chooser, nullptr);
    QWidget* option = chooser->control("Option1", skin);
    testsupport::click(option, QPoint(8, option->height() / 2));
    EXPECT_EQ(chooser->selectedOption(), skin);
    testsupport::click(chooser->control("Command1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(win.st().skinindex, skin);
    EXPECT_EQ(win.st().activetab, "2");
    EXPECT_EQ(win.st().activesection, 6);
    EXPECT_EQ(win.nav().label1Count(), 9);
    EXPECT_EQ(win.st().hoverbase, "906");
    EXPECT_TRUE(win.lit(2));
    EXPECT_FALSE(win.lit(0));
    EXPECT_INVARIANTS(win.st(), win.g.sharedconn.get());
  }
}

TEST(FrmmainInput, AClickOnATreeNodeReachesItsHandlerWithTheKey) {
  Window win(fillSome);
  ASSERT_TRUE(win.start());
  win.showForInput();
  QStringList keys;
  // The tree's node click is navigation's; the key reaches its announcement.
  QObject listener;
  QObject::connect(&win.nav(), &navigation::Sections::nodeClicked, &listener, [&](const QString& key) { keys << key; });
  auto* tree = win.w->ctl<QTreeWidget>("TreeView1");
  QTreeWidgetItem* node = tree->topLevelItem(0)->child(0);
  testsupport::click(tree->viewport(), tree->visualItemRect(node).center());
  EXPECT_EQ(keys, QStringList{"a102645010001"});
}

TEST(Shell, UnknownControlNamesAreReported) {
  Window win;
  testsupport::NameRecorder names;
  EXPECT_EQ(win.w->control("Command999"), nullptr);
  EXPECT_EQ(win.w->control("Label1", 40), nullptr);  // an element not loaded: quiet
  EXPECT_NE(win.w->control("Label1", 0), nullptr);
  EXPECT_EQ(win.w->timer("Timer99"), nullptr);
  EXPECT_EQ(names.unknownNames, (QStringList{"Command999", "Timer99"}));
}
