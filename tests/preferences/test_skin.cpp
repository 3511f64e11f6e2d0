/*
 * Tests the skin preference from the stored skin file to the dressed window. The file holds one
 * decimal index, and reginpicis reads it at start. setpicisPlan turns a skin index into a list of
 * SkinStep entries, and setpicis applies such a plan to the window. Each test builds a
 * prefstest::SkinRoot, which supplies a data root, state st, globals g and a host window. Pixel
 * checks compare a widget's first pixel with pictureColour(skin, number), so every check shows
 * which skin's picture and which numbered picture landed on which widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

#include "platform/geometry.h"
#include "preferences/skin.h"
#include "skinfixture.h"

using namespace preferences;
using prefstest::pictureColour;
using prefstest::pixelOf;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// Matches kind, control and index exactly, so the default index -1 finds only unindexed steps, not
// any index. It returns the first match, or nullptr when none matches.
const SkinStep* findStep(const SkinPlan& p, SkinStep::Kind kind, const QString& control, int index = -1) {
  for (const SkinStep& s : p.steps)
    if (s.kind == kind && s.control == control && s.index == index) return &s;
  return nullptr;
}

qint64 colourOf(const SkinPlan& p, SkinStep::Kind kind, const QString& control, int index = -1) {
  const SkinStep* s = findStep(p, kind, control, index);
  // A result of -1 means the plan has no such step, which lets a row state "not touched" as -1.
  return s ? s->colour : -1;
}

}  // namespace

// Each index in range is written as its decimal digits plus CRLF and read back by both readers.
// The two out-of-range writes then return false and leave the file as the loop last wrote it,
// "4\r\n".
TEST(SkinFile, RoundTripAndBadIndexes) {
  prefstest::SkinRoot r;
  for (int i = 0; i < skinCount; ++i) {
    ASSERT_TRUE(writeSkinFile(r.skinFile(), i));
    EXPECT_EQ(readFile(r.skinFile()), QByteArray::number(i) + "\r\n");
    EXPECT_EQ(readSkinChoice(r.skinFile()), i);
    EXPECT_EQ(readSkinFileValue(r.skinFile()), i);
  }
  EXPECT_FALSE(writeSkinFile(r.skinFile(), 5));
  EXPECT_FALSE(writeSkinFile(r.skinFile(), -1));
  EXPECT_EQ(readFile(r.skinFile()), "4\r\n");
  // The path derived from the roots and the one under the cadrum folder must both be the fixture's
  // file.
  EXPECT_EQ(skinFilePath(r.g.roots), r.skinFile());
  EXPECT_EQ(skinFileIn(r.root.path("cadrum/")), r.skinFile());
}

TEST(SkinFile, ReginpicisAndChooserReadTheirBounds) {
  // reginpicis and the chooser read the file differently. "7" and "12" leave reginpicis at skin 0
  // with no folder and no pictures, while the chooser selects 0 and 1. "-1", empty, "abc" and
  // "99999" fall back to dressing skin 0. "4,9" reads as 4 for both. " 2 " gives reginpicis skin 2
  // but the chooser 0.
  struct Case {
    const char* content;  // nullptr: no file
    int startSkin;        // skinindex after reginpicis (from 0)
    const char* skinfold; // skinfold after reginpicis (from "")
    int choice;           // option the chooser selects
    bool dressed;         // reginpicis showed pictures
  } cases[] = {
      {nullptr, 0, "/cadrum/5765653177/", 0, true},
      {"3\r\n", 3, "/cadrum/5765653377/", 3, true},
      {"7\r\n", 0, "", 0, false},
      {"12\r\n", 0, "", 1, false},
      {"-1\r\n", 0, "/cadrum/5765653177/", 0, true},
      {"\r\n", 0, "/cadrum/5765653177/", 0, true},
      {"abc", 0, "/cadrum/5765653177/", 0, true},
      {"4,9", 4, "/cadrum/5765653477/", 4, true},
      {"99999", 0, "/cadrum/5765653177/", 0, true},
      {" 2 ", 2, "/cadrum/5765653277/", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(no file)");
    prefstest::SkinRoot r;
    if (c.content) writeFile(r.skinFile(), c.content);
    // Preset so that a value left from the fixture cannot pass for the one reginpicis read.
    r.st.skinindex = 0;
    r.st.activetab = "9";
    auto& host = r.host();
    reginpicis(host);
    EXPECT_EQ(r.st.skinindex, c.startSkin);
    EXPECT_EQ(r.st.skinfold, c.skinfold);
    EXPECT_EQ(readSkinChoice(r.skinFile()), c.choice);
    // Imagebar1 carries a picture only when reginpicis dressed the window.
    EXPECT_EQ(!r.label("Imagebar1")->pixmap().isNull(), c.dressed);
    EXPECT_TRUE(r.switches.empty());  // reginpicis opens no sub-section
  }
}

TEST(Reginpicis, ShowsTheStoredSkinsTabsAndBars) {
  prefstest::SkinRoot r;
  writeFile(r.skinFile(), "3\r\n");
  // Image9[2] is prefilled so the check below shows that reginpicis clears the tabs other than the
  // active one.
  r.label("Image9", 2)->setPixmap(QPixmap(2, 2));
  auto& host = r.host();
  const SkinResult res = reginpicis(host);
  EXPECT_TRUE(res.missingPictures.isEmpty()) << res.missingPictures.join(",").toStdString();
  EXPECT_EQ(pixelOf(r.w("Image9", 0)), pictureColour(3, 801));
  EXPECT_TRUE(r.label("Image9", 2)->pixmap().isNull());
  EXPECT_EQ(pixelOf(r.w("Imagebar")), pictureColour(3, 811));
  EXPECT_EQ(pixelOf(r.w("frmmain")), pictureColour(3, 701));
  EXPECT_EQ(pixelOf(r.w("Imagebar1")), pictureColour(3, 702));
  // reginpicis always returns to the first tab, whatever activetab held; setpicis keeps the tab
  // instead.
  EXPECT_EQ(r.st.activetab, "0");
  EXPECT_EQ(r.labelRows, 1);
}

// Skins 0 and 1 share one folder, and skin 4 alone moves the tabs, to left 2735 and top 600
// instead of 3120 and 525. Only skin 0 clears Imagebar2, takes picture 7031 on Imagebar3 and
// leaves the option text untouched.
TEST(Setpicis, SettingsBySkin) {
  using C = SkinStep;
  struct Row {
    int skin;
    const char* skinfold;
    const char* menutextcolor;
    qint64 menuTitles, searchBoxes, searchButtons, checks, searchLabels;
    qint64 optionText;     // -1: not touched
    bool imagebar2Cleared;
    int imagebar3;         // picture number on Imagebar3
    bool navButtons;       // Command4/Command91 get 709
    int tabLeft1, tabTop;
  } rows[] = {
      {0, "/cadrum/5765653177/", "14737632", colour::white, colour::orange, colour::paleYellow, colour::checkBlue,
       colour::highlightText, -1, true, 7031, false, 3120, 525},
      {1, "/cadrum/5765653177/", "14737632", colour::white, colour::white, colour::white, colour::checkDark,
       colour::buttonText, colour::buttonText, false, 7041, false, 3120, 525},
      {2, "/cadrum/5765653277/", "-2147483643", colour::white, colour::white, colour::white, colour::checkDark,
       colour::buttonText, colour::buttonText, false, 7041, true, 3120, 525},
      {3, "/cadrum/5765653377/", "0", colour::black, colour::white, colour::white, colour::checkDark,
       colour::buttonText, colour::buttonText, false, 7041, true, 3120, 525},
      {4, "/cadrum/5765653477/", "0", colour::black, colour::white, colour::white, colour::checkDark,
       colour::buttonText, colour::buttonText, false, 7041, true, 2735, 600},
  };
  prefstest::SkinRoot r;
  for (const Row& w : rows) {
    SCOPED_TRACE(w.skin);
    // The plan is built from the index alone, without widgets. It leaves skinindex unset, and
    // closing is true.
    const SkinPlan p = setpicisPlan(w.skin, r.g);
    EXPECT_EQ(*p.skinfold, w.skinfold);
    EXPECT_EQ(*p.menutextcolor, w.menutextcolor);
    EXPECT_FALSE(p.skinindex.has_value());
    EXPECT_TRUE(p.closing);
    // Label27 takes exactly indexes 0 to 4; the next line proves that no step exists for index 5.
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(colourOf(p, C::Foreground, "Label27", i), w.menuTitles);
    EXPECT_EQ(findStep(p, C::Foreground, "Label27", 5), nullptr);
    for (const char* c : {"Combo2", "Combo3", "Picture13", "Command8"})
      EXPECT_EQ(colourOf(p, C::Background, c), w.searchBoxes) << c;
    for (const char* c : {"Command3", "Command9"}) EXPECT_EQ(colourOf(p, C::Background, c), w.searchButtons) << c;
    for (const char* c : {"Label12", "Label13", "Label14"}) EXPECT_EQ(colourOf(p, C::Foreground, c), w.searchLabels);
    EXPECT_EQ(colourOf(p, C::Background, "check1", 0), w.checks);
    EXPECT_EQ(colourOf(p, C::Background, "check1", 1), w.checks);
    EXPECT_EQ(colourOf(p, C::Background, "Check6"), w.checks);
    EXPECT_EQ(colourOf(p, C::Foreground, "check6label"), colour::white);
    // The options take the colour of the box they stand in, on every skin.
    for (int i : {0, 1}) {
      EXPECT_EQ(colourOf(p, C::Background, "Option4", i), -1) << i;
      EXPECT_EQ(colourOf(p, C::Foreground, "Option4", i), w.optionText) << i;
    }
    EXPECT_EQ(findStep(p, C::ClearPicture, "Imagebar2") != nullptr, w.imagebar2Cleared);
    ASSERT_NE(findStep(p, C::Picture, "Imagebar3"), nullptr);
    EXPECT_EQ(findStep(p, C::Picture, "Imagebar3")->number, w.imagebar3);
    EXPECT_EQ(findStep(p, C::Picture, "Command4") != nullptr, w.navButtons);
    EXPECT_EQ(findStep(p, C::Picture, "Command91") != nullptr, w.navButtons);
    EXPECT_EQ(findStep(p, C::Place, "Image9", 1)->left, w.tabLeft1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(findStep(p, C::Place, "Image9", i)->top, w.tabTop);
    EXPECT_NE(findStep(p, C::LabelRow, ""), nullptr);
    EXPECT_NE(findStep(p, C::ClearPicture, "Image9", 3), nullptr);

    // Where each picture comes from.
    const SkinStep* tab = findStep(p, C::Picture, "Image9", 0);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->number, 801);
    // Skin 0 reads every built-in picture from the ":/skin0/" resources. The other skins read
    // their folder and fall back to skin 0's built-in picture of the same number. Numbers with no
    // built-in picture, such as 7041, get an empty fallback.
    if (w.skin == 0) {
      EXPECT_EQ(tab->source, ":/skin0/801.bmp");
      EXPECT_EQ(findStep(p, C::Picture, "frmmain")->source, ":/skin0/701.bmp");
    } else {
      EXPECT_EQ(tab->source, r.folderFile(w.skin, 801));
      EXPECT_EQ(tab->fallback, ":/skin0/801.bmp");  // a missing file falls back to skin 0's
      EXPECT_EQ(findStep(p, C::Picture, "Imagebar3")->fallback, "");  // no built-in 7041
    }
    for (int i = 0; i <= 4; ++i)
      EXPECT_EQ(findStep(p, C::Picture, "Picture16", i)->source, r.folderFile(w.skin == 0 ? 1 : w.skin, 200 + i));
    EXPECT_EQ(findStep(p, C::Picture, "Picture16", 5), nullptr);
    EXPECT_EQ(findStep(p, C::Picture, "Imagebar")->number, 811);
    EXPECT_EQ(findStep(p, C::Picture, "Command3")->number, 771);
  }
  // Index 5 lies past the last skin. The plan has no steps and sets no folder but still reports
  // closing.
  const SkinPlan outside = setpicisPlan(5, r.g);
  EXPECT_TRUE(outside.steps.empty());
  EXPECT_TRUE(outside.closing);
  EXPECT_FALSE(outside.skinfold.has_value());
}

// Skin 3 with tab "2" and section 4 open: the tab stays, and section 4 is switched to once.
TEST(Setpicis, DressesTheWindowAndKeepsTheOpenSection) {
  prefstest::SkinRoot r;
  r.st.skinindex = 3;
  r.st.activetab = "2";
  r.st.activesection = 4;
  auto& host = r.host();
  const SkinResult res = setpicis(host);
  EXPECT_TRUE(res.missingPictures.isEmpty()) << res.missingPictures.join(",").toStdString();
  EXPECT_EQ(r.st.skinfold, "/cadrum/5765653377/");
  EXPECT_EQ(r.st.menutextcolor, "0");
  // A skin change leaves the user on the tab and section open before.
  EXPECT_EQ(r.st.activetab, "2");
  EXPECT_EQ(r.labelRows, 1);
  EXPECT_EQ(r.switches, std::vector<int>{4});
  // Tab pictures follow the active tab, so tab 2 shows 801 + 2 = 803 and tab 0 is cleared.
  // Imagebar goes the same way, with 811 + 2 = 813, where reginpicis on tab 0 showed 811.
  EXPECT_EQ(pixelOf(r.w("Image9", 2)), pictureColour(3, 803));
  EXPECT_TRUE(r.label("Image9", 0)->pixmap().isNull());
  EXPECT_EQ(pixelOf(r.w("Imagebar")), pictureColour(3, 813));
  // Exactly one navigation, to 901.jpg in a folder other than the skin's.
  EXPECT_EQ(r.navigated(), QStringList{r.root.path("cadrum/5999282828/901.jpg")});

  EXPECT_EQ(pixelOf(r.w("frmmain")), pictureColour(3, 701));
  EXPECT_EQ(pixelOf(r.w("Imagebar2")), pictureColour(3, 7031));
  EXPECT_TRUE(r.label("Imagebar2")->hasScaledContents());
  EXPECT_EQ(pixelOf(r.w("Imagebar3")), pictureColour(3, 7041));
  EXPECT_EQ(pixelOf(r.w("Command4")), pictureColour(3, 709));
  EXPECT_EQ(pixelOf(r.w("Picture16", 2)), pictureColour(3, 202));
  EXPECT_EQ(pixelOf(r.w("Command9")), pictureColour(3, 771));
  // The search options show the box they stand in, their captions dark.
  EXPECT_FALSE(r.w("Option4", 0)->autoFillBackground());
  EXPECT_EQ(r.w("Option4", 0)->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::ButtonText));
  EXPECT_EQ(r.w("Label27", 0)->palette().color(QPalette::WindowText), QColor(Qt::black));
  // colour::checkDark shows on the widget as RGB 39, 39, 39, with its background filled.
  EXPECT_EQ(r.w("check1", 1)->palette().color(QPalette::Window), QColor(39, 39, 39));
  EXPECT_TRUE(r.w("check1", 1)->autoFillBackground());
  EXPECT_EQ(r.w("Image9", 1)->pos(), QPoint(platform::px(3120), platform::px(525)));

  // Skin 0 afterwards leaves nothing of skin 3 behind: the search options
  // get their own colours again, the navigation buttons lose skin 3's face.
  r.st.skinindex = 0;
  // The second call on the same host shows that the skin-0 plan undoes skin 3's option colours,
  // navigation faces and Imagebar2 picture.
  setpicis(host);
  EXPECT_EQ(r.st.skinfold, "/cadrum/5765653177/");
  EXPECT_EQ(r.st.menutextcolor, "14737632");
  EXPECT_EQ(r.w("Option4", 0)->palette().color(QPalette::Window), QPalette().color(QPalette::Window));
  EXPECT_FALSE(r.w("Option4", 0)->autoFillBackground());
  EXPECT_FALSE(pixelOf(r.w("Command4")).isValid());
  EXPECT_TRUE(r.label("Imagebar2")->pixmap().isNull());
  EXPECT_EQ(pixelOf(r.w("Picture16", 0)), pictureColour(1, 200));  // skin 1's folder
  // colour::orange is the value that colourFromNumber(33023) yields below, that is 255, 128, 0.
  EXPECT_EQ(r.w("Combo2", -1)->palette().color(QPalette::Window), QColor(255, 128, 0));
  EXPECT_EQ(r.w("Label27", 4)->palette().color(QPalette::WindowText), QColor(Qt::white));
  // The open section is switched to again on each setpicis call.
  EXPECT_EQ(r.switches, (std::vector<int>{4, 4}));
}

TEST(Setpicis, MissingPicturesAreSkippedAndTheDressingGoesOn) {
  prefstest::SkinRoot r;
  QFile::remove(r.folderFile(3, 811));
  QFile::remove(r.folderFile(3, 7041));
  // Imagebar is emptied so that a non-null pixmap afterwards can only come from the fallback.
  r.label("Imagebar")->setPixmap(QPixmap());
  QPixmap before(3, 3);
  before.fill(Qt::green);
  // Imagebar3 starts green to prove that a missing 7041 leaves the old picture in place.
  r.label("Imagebar3")->setPixmap(before);
  r.st.skinindex = 3;
  auto& host = r.host();
  const SkinResult res = setpicis(host);
  EXPECT_TRUE(res.missingPictures.contains(r.folderFile(3, 7041)));
  // 811 falls back to skin 0's built-in picture when the program carries it.
  if (QFile::exists(":/skin0/811.bmp")) EXPECT_FALSE(r.label("Imagebar")->pixmap().isNull());
  else EXPECT_TRUE(res.missingPictures.contains(r.folderFile(3, 811)));
  EXPECT_EQ(pixelOf(r.w("Imagebar3")), QColor(Qt::green));  // kept as it was
  // Everything after the missing pictures was still applied.
  EXPECT_EQ(r.labelRows, 1);
  EXPECT_EQ(r.w("Combo3")->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_EQ(pixelOf(r.w("Picture16", 4)), pictureColour(3, 204));
  // No activesection was set here, so the section switched to is 0.
  EXPECT_EQ(r.switches, std::vector<int>{0});
  EXPECT_EQ(r.navigated().size(), 1);

  // A data root without any skin pictures: skin 1 still ends on the first
  // section with its colours.
  prefstest::SkinRoot bare;
  // Removing the folder that skins 0 and 1 share leaves skin 1 with no pictures at all; its colour
  // steps still apply.
  QDir(bare.root.path("cadrum/5765653177")).removeRecursively();
  bare.st.skinindex = 1;
  auto& bareHost = bare.host();
  setpicis(bareHost);
  EXPECT_EQ(bare.switches, std::vector<int>{0});
  EXPECT_EQ(bare.w("check1", 0)->palette().color(QPalette::Window), QColor(39, 39, 39));
}

TEST(SkinPictures, LookupByNumberAndColours) {
  prefstest::SkinRoot r;
  r.st.skinindex = 0;
  r.st.skinfold = skinfoldFor(0);
  // For skin 0, numbered pictures come from the resources, but folder pictures come from skin 1's
  // folder.
  EXPECT_EQ(skinPictureSource(r.st, r.g, 823), ":/skin0/823.bmp");
  EXPECT_EQ(skinFolderPicture(r.st, r.g, 221), r.folderFile(1, 221));
  EXPECT_EQ(skinFolderPixmap(r.st, r.g, 221).toImage().pixelColor(0, 0), pictureColour(1, 221));
  r.st.skinindex = 2;
  r.st.skinfold = skinfoldFor(2);
  EXPECT_EQ(skinPictureSource(r.st, r.g, 802), r.folderFile(2, 802));
  EXPECT_EQ(skinPixmap(r.st, r.g, 802).toImage().pixelColor(0, 0), pictureColour(2, 802));
  // 936 has a built-in copy; 7041 and the Picture16 numbers from 200 up do not, so they come only
  // from folders.
  EXPECT_TRUE(hasBuiltinPicture(936));
  EXPECT_FALSE(hasBuiltinPicture(937));
  EXPECT_FALSE(hasBuiltinPicture(7041));
  EXPECT_FALSE(hasBuiltinPicture(200));

  // Numbers are read low byte first as red, then green, then blue. For example, 33023 is 0x0080FF,
  // giving 255, 128, 0, and 12648447 is 0xC0FFFF, giving 255, 255, 192.
  EXPECT_EQ(colourFromNumber(14737632), QColor(224, 224, 224));
  EXPECT_EQ(colourFromNumber(33023), QColor(255, 128, 0));
  EXPECT_EQ(colourFromNumber(12648447), QColor(255, 255, 192));
  EXPECT_EQ(menuTextColour("-2147483643"), QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(menuTextColour("0"), QColor(Qt::black));
  // An empty menu text colour yields an invalid QColor, not black.
  EXPECT_FALSE(menuTextColour("").isValid());
  EXPECT_EQ(skinName(4), QStringLiteral("蓝色天空  "));
  // Skin 2's preview is 003.bmp in its own folder, apart from the skin folders.
  EXPECT_EQ(previewPath(r.g.roots, 2), r.root.path("cadrum/5173982377/003.bmp"));
}
