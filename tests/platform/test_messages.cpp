/*
 * Tests the message boxes. testsupport::MessageRecorder hands ask() its replies from rec.answers
 * in order and keeps in rec.messages what each box showed: title, kind, buttons, text and place.
 * messageBox() builds a real QMessageBox, which is checked for plain-text display and title.
 * installTranslations() loads Qt's Chinese strings for the standard buttons. The placement test
 * shows boxes for windows on and off the screen and checks the recorded rectangle.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "platform/messages.h"
#include "platform/translations.h"
#include "support/fixture.h"
#include "support/wait.h"

using platform::Answer;
using platform::Buttons;

TEST(Messages, QuestionsCarryTheTitleAndTheirButtonsAndReturnTheAnswer) {
  testsupport::MessageRecorder rec;
  // One queued reply per case, in the same order; each ask() takes the next, so the queue is empty
  // at the end.
  rec.answers = {Answer::Yes, Answer::No, Answer::Cancel, Answer::Yes, Answer::Cancel, Answer::Ok};
  struct Case {
    const char* name;
    Buttons buttons;
    Answer expected;
  } cases[] = {
      {"yes of yes/no", Buttons::YesNo, Answer::Yes},
      {"no of yes/no", Buttons::YesNo, Answer::No},
      {"cancel of yes/no/cancel", Buttons::YesNoCancel, Answer::Cancel},
      {"yes of yes/no/cancel", Buttons::YesNoCancel, Answer::Yes},
      // An answer the box does not offer counts as closing it.
      {"cancel given to yes/no", Buttons::YesNo, Answer::No},
      {"ok given to yes/no/cancel", Buttons::YesNoCancel, Answer::Cancel},
  };
  // The case's name is passed as the question's text.
  for (const auto& c : cases) EXPECT_EQ(platform::ask(nullptr, c.name, c.buttons), c.expected) << c.name;
  platform::showMessage(nullptr, "done");
  // Six questions plus the one showMessage() make seven records.
  ASSERT_EQ(rec.messages.size(), 7u);
  // The title is compared exactly, including its two spaces.
  EXPECT_EQ(rec.messages[0].title, "PHP  Lumtrace");
  EXPECT_EQ(rec.messages[0].kind, platform::MessageKind::Question);
  EXPECT_EQ(rec.messages[2].buttons, Buttons::YesNoCancel);
  // showMessage() records a box with only an Ok button.
  EXPECT_EQ(rec.messages[6].buttons, Buttons::Ok);
  EXPECT_EQ(rec.messages[6].text, "done");
  EXPECT_TRUE(rec.answers.empty());
}

TEST(Messages, StandardButtonsReadInChinese) {
  const QString qm = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_zh_CN.qm";
  if (!QFileInfo::exists(qm))
    GTEST_SKIP() << "Qt's Chinese translation is not installed (" << qm.toStdString()
                 << "); scripts/setup installs qt6-translations-l10n";
  // The translations are installed into the running application, and the OK string of the
  // QPlatformTheme context checks that they took effect.
  ASSERT_TRUE(platform::installTranslations(*qApp));
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("确定"));
  // What the user sees: the buttons of a real box.
  QMessageBox box(QMessageBox::Question, "t", "x", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // contains() rather than equality, so extra characters around the word still pass.
  EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains(QStringLiteral("是")));
  EXPECT_TRUE(box.button(QMessageBox::No)->text().contains(QStringLiteral("否")));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
  QMessageBox ok(QMessageBox::Information, "t", "x", QMessageBox::Ok);
  EXPECT_EQ(ok.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
}

TEST(Messages, TextsAreShownAsTheyAreNeverAsMarkup) {
  // A note's title, a file name, a record's name: data, whatever it holds.
  const QString text = QStringLiteral("确实要删除“<font color=red>假</font><img src=/etc/x.png>” 心得吗 ?");
  for (Buttons b : {Buttons::Ok, Buttons::YesNo, Buttons::YesNoCancel}) {
    // The braced value gives the kind, title, text and buttons.
    const auto box = platform::messageBox(nullptr, {platform::MessageKind::Question, platform::programTitle, text, b});
    // With plain text, the markup in the string is shown as typed and is not interpreted.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), text);
    EXPECT_EQ(box->windowTitle(), platform::programTitle);
  }
}

// A box stands centred over the window it is shown for while that window
// is on the screen (also when it is shown for a control inside it), centred
// on the screen otherwise, and never past the screen's edges.
TEST(Messages, ABoxStandsOverItsWindowOrCentredOnTheScreen) {
  testsupport::MessageRecorder rec;
  // availableGeometry() leaves out the desktop's panels, and boxes must stay inside it.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget shown, hidden, corner;
  shown.setGeometry(screen.left() + 40, screen.top() + 60, 500, 320);
  auto* control = new QPushButton(QStringLiteral("登陆"), &shown);
  control->setGeometry(10, 10, 80, 24);
  shown.show();
  // This window starts 120 pixels from the right edge and is 200 wide, so it runs past the edge; a
  // box centred over it would too, so only containment is checked for it.
  corner.setGeometry(screen.right() - 120, screen.bottom() - 60, 200, 100);
  corner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown, testsupport::waitBudgetMs()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&corner, testsupport::waitBudgetMs()));
  struct Case {
    const char* name;
    QWidget* parent;
    QPoint centre;  // null: only inside the screen
  } cases[] = {
      {"over a window on the screen", &shown, shown.frameGeometry().center()},
      {"for a control of that window", control, shown.frameGeometry().center()},
      {"for a window that is not shown", &hidden, screen.center()},
      {"for no window", nullptr, screen.center()},
      {"over a window at the screen's corner", &corner, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so messages[0] is always this case's box.
    rec.messages.clear();
    platform::showMessage(c.parent, QStringLiteral("密码输入错误，请重新输入！！！"));
    ASSERT_EQ(rec.messages.size(), 1u);
    const QRect box = rec.messages[0].place;
    ASSERT_FALSE(box.isEmpty());
    // A null centre means only the screen test below applies.
    if (!c.centre.isNull()) {
      // Allows two pixels in all for rounding when centring.
      EXPECT_LE((box.center() - c.centre).manhattanLength(), 2);
    }
    EXPECT_TRUE(screen.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
  }
}
