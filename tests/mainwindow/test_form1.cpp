// Form1, the wait window.
#include <gtest/gtest.h>

#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "mainfixture.h"
#include "mainwindow/form1.h"
#include "platform/geometry.h"
#include "support/fakeshell.h"
#include "support/wait.h"

using mainwindow::Form1;

TEST(Form1, TheBarRestartsOnceWiderThanTheWindowAnd1000Twips) {
  struct Case {
    const char* name;
    int from;
    int restartStep;
  } cases[] = {{"from its width at creation", Form1::kBarStart, 11}, {"from nothing", 0, 31}};
  // The walk counts the calls until barStep returns 0, from each start width.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int w = c.from;
    int step = 0;
    do {
      w = Form1::barStep(w, Form1::kWidth);
      ++step;
    } while (w != 0 && step < 100);
    EXPECT_EQ(step, c.restartStep);
  }
  // Two fixed points beside the walks: one step from 8700 gives 9000, and one step from 9000 gives
  // 0.
  EXPECT_EQ(Form1::barStep(8700, Form1::kWidth), 9000);
  EXPECT_EQ(Form1::barStep(9000, Form1::kWidth), 0);
}

namespace {
// Mimics a batch run: the search shell is shown, its Timer5 started and the shell disabled before
// Form1 opens over it. The QPointer turns null once Form1 is deleted, which the tests check.
struct WaitWindow {
  testsupport::DataRoot root;
  store::Globals g = root.globals();
  testsupport::FakeShell main{g, mainwindow::PanelKind::Search};  // the batch run is search's
  QPointer<Form1> form;
  WaitWindow() {
    main.show();
    main.timer("Timer5")->start();
    main.enableWindow(false);
    form = new Form1(main);
    form->show();
    testsupport::require(QTest::qWaitForWindowExposed(form.data(), testsupport::waitBudgetMs()), "the window shown");
  }
  ~WaitWindow() {
    // If the form has already deleted itself, the QPointer is null and delete does nothing.
    delete form.data();
    // The double-clicks on the wait window leave the test's mouse with its
    // button down; the tests that come after move it.
    QTest::mouseRelease(&main, Qt::LeftButton);
  }
  // Delivers pending deferred deletes, so a form that scheduled its own deletion is gone before
  // the checks.
  void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};
}  // namespace

TEST(Form1, IsABorderlessCentredWindowWhoseBarRuns) {
  WaitWindow w;
  Form1& f = *w.form;
  EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(f.windowFlags() & Qt::WindowType_Mask, Qt::Tool);  // no taskbar button
  EXPECT_EQ(f.size(), QSize(platform::px(8025), platform::px(390)));
  EXPECT_EQ(f.text("Label1"), "请等候,正在查询!!!  取消本次操作,请双击进度条");
  // Allows two pixels of rounding between the window's centre and that of the screen's available
  // area.
  EXPECT_LE((f.frameGeometry().center() - f.screen()->availableGeometry().center()).manhattanLength(), 2);
  EXPECT_EQ(f.timer("Timer1")->interval(), 30);
  // The bar moves off kBarStart only once Timer1 has ticked; Shape1's pixel width then tracks
  // barWidth through platform::px.
  ASSERT_TRUE(maintest::waitFor([&] { return f.barWidth() != Form1::kBarStart; }));
  EXPECT_EQ(f.control("Shape1")->width(), platform::px(f.barWidth()));
}

// The double-click works while the main window is disabled: the wait
// window is no child of it.
TEST(Form1, ADoubleClickOnTheRightPartCancelsTheBatchRun) {
  WaitWindow w;
  // The point (5, 5) lies inside Label2 itself.
  QTest::mouseDClick(w.form->control("Label2"), Qt::LeftButton, {}, QPoint(5, 5));
  w.settle();
  EXPECT_TRUE(w.form.isNull());
  EXPECT_FALSE(w.main.timer("Timer5")->isActive());
  EXPECT_TRUE(w.main.isEnabled());
}

TEST(Form1, ADoubleClickLeftOfItsTargetDoesNothing) {
  WaitWindow w;
  // On the words, left of Label2.
  QTest::mouseDClick(w.form.data(), Qt::LeftButton, {}, QPoint(platform::px(3000), platform::px(200)));
  // Even after the deferred deletes are delivered, the form must still exist and the batch keep
  // running.
  w.settle();
  ASSERT_FALSE(w.form.isNull());
  EXPECT_TRUE(w.form->isVisible());
  EXPECT_TRUE(w.main.timer("Timer5")->isActive());
  EXPECT_FALSE(w.main.isEnabled());
}

// A close by any other path re-enables the main window but leaves Timer5 running.
TEST(Form1, ClosedAnotherWayItEnablesTheMainWindowAndLeavesTheBatchRunning) {
  WaitWindow w;
  w.form->close();
  w.settle();
  EXPECT_TRUE(w.form.isNull());
  EXPECT_TRUE(w.main.isEnabled());
  EXPECT_TRUE(w.main.timer("Timer5")->isActive());
}
