#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>

#include "preferences/frm_picset.h"
#include "skinfixture.h"

using namespace preferences;
using prefstest::pictureColour;
using prefstest::pixelOf;
using prefstest::previewColour;
using testsupport::readFile;
using testsupport::writeFile;

namespace {

// The dialog's controls, as its form registers them.
QAbstractButton* button(frm_picset& d, const char* name, int index = -1) { return d.ctl<QAbstractButton>(name, index); }
QLabel* image(frm_picset& d) { return d.ctl<QLabel>("Image1"); }

void settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST(FrmPicset, ConfirmStoresTheSkinAndDressesTheWindow) {
  prefstest::SkinRoot r;
  QPointer<frm_picset> d = r.window->panels().preferences->openSkinChooser();
  settle();
  ASSERT_FALSE(d.isNull());
  EXPECT_EQ(d->windowTitle(), QStringLiteral("Halmeno---个人设置"));
  EXPECT_FALSE(d->isModal());
  ASSERT_EQ(d->indexes("Option1"), (QList<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(d->text("Option1", 4), QStringLiteral("蓝色天空  "));
  EXPECT_EQ(d->tag("Label1"), r.root.path("cadrum/"));
  // No skin file: the first skin and its preview.
  EXPECT_EQ(d->selectedOption(), 0);
  EXPECT_EQ(pixelOf(image(*d)), previewColour(0));
  // Opening again brings the same dialog to the front.
  EXPECT_EQ(r.window->panels().preferences->openSkinChooser(), d.data());

  button(*d, "Option1", 4)->click();
  EXPECT_EQ(pixelOf(image(*d)), previewColour(4));
  button(*d, "Command1")->click();
  settle();
  EXPECT_TRUE(d.isNull());
  EXPECT_EQ(readFile(r.skinFile()), "4\r\n");
  EXPECT_EQ(r.st.skinindex, 4);
  EXPECT_EQ(r.st.skinfold, "/cadrum/5765653477/");
  EXPECT_EQ(r.switches, std::vector<int>{0});
  EXPECT_EQ(pixelOf(r.w("Image9", 0)), pictureColour(4, 801));
}

TEST(FrmPicset, ActivationSelectsTheStoredSkin) {
  struct Case {
    const char* content;
    int option;
  } cases[] = {{"3\r\n", 3}, {"12\r\n", 1}, {"7\r\n", 0}, {"-1\r\n", 0}, {"", 0}};
  for (const Case& c : cases) {
    prefstest::SkinRoot r;
    writeFile(r.skinFile(), c.content);
    frm_picset d(r.host());
    button(d, "Option1", 2)->click();
    d.activation();
    EXPECT_EQ(d.selectedOption(), c.option) << c.content;
    EXPECT_EQ(pixelOf(image(d)), previewColour(c.option)) << c.content;
  }
}

TEST(FrmPicset, ReturnAndFailuresChangeNothing) {
  prefstest::SkinRoot r;
  writeFile(r.skinFile(), "2\r\n");
  r.st.skinindex = 2;
  {
    QPointer<frm_picset> d = new frm_picset(r.host());
    d->show();
    settle();
    button(*d, "Option1", 1)->click();
    button(*d, "Command3")->click();  // "默认" does nothing
    ASSERT_FALSE(d.isNull());
    button(*d, "Command2")->click();
    settle();
    EXPECT_TRUE(d.isNull());
  }
  EXPECT_EQ(readFile(r.skinFile()), "2\r\n");
  EXPECT_EQ(r.st.skinindex, 2);
  EXPECT_TRUE(r.switches.empty());

  // A preview that cannot be loaded leaves the preview box empty.
  QFile::remove(r.root.path("cadrum/5173982377/004.bmp"));
  {
    frm_picset d(r.host());
    button(d, "Option1", 3)->click();
    EXPECT_TRUE(image(d)->pixmap().isNull());
  }

  // A skin file that cannot be written: a message names it, the dialog stays
  // open with the pick, and the window keeps its skin.
  QDir(r.root.path("cadrum/5011087635")).removeRecursively();
  writeFile(r.root.path("cadrum/5011087635"), "a file in the folder's place");
  testsupport::MessageRecorder rec;
  QPointer<frm_picset> d = new frm_picset(r.host());
  d->show();
  settle();
  button(*d, "Option1", 4)->click();
  button(*d, "Command1")->click();
  settle();
  ASSERT_FALSE(d.isNull());
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_TRUE(rec.messages[0].text.contains("158758323177.htm")) << rec.messages[0].text.toStdString();
  // It reads like every other failed write: what could not be done, the file, the reason.
  const QString head = QStringLiteral("无法保存换肤设置：") + QDir::toNativeSeparators(r.skinFile()) + QStringLiteral("\n原因：");
  EXPECT_TRUE(rec.messages[0].text.startsWith(head)) << rec.messages[0].text.toStdString();
  EXPECT_GT(rec.messages[0].text.size(), head.size());
  EXPECT_EQ(rec.messages[0].kind, platform::MessageKind::Warning);
  EXPECT_EQ(d->selectedOption(), 4);
  EXPECT_EQ(r.st.skinindex, 2);
  EXPECT_TRUE(r.switches.empty());
  delete d;
}

TEST(FrmPicset, AnUnconfirmedPickSurvivesAnotherActivation) {
  prefstest::SkinRoot r;
  writeFile(r.skinFile(), "1\r\n");
  frm_picset d(r.host());
  d.show();
  settle();
  EXPECT_EQ(d.selectedOption(), 1);
  button(d, "Option1", 3)->click();
  // The user goes to the main window and comes back.
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(&d, &activate);
  d.hide();
  d.show();
  settle();
  EXPECT_EQ(d.selectedOption(), 3);
  EXPECT_EQ(pixelOf(image(d)), previewColour(3));
}
