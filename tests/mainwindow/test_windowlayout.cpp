// The main window's geometry as the user sees it: the window filled at any
// size, the menu titles' highlight over the whole caption.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include "mainfixture.h"
#include "mainwindow/menus.h"
#include "platform/geometry.h"

namespace {

using maintest::Window;

// A control's rectangle in window pixels.
QRect inWindow(Window& win, const QString& name, int index = -1) {
  QWidget* c = win.w->control(name, index);
  return QRect(c->mapTo(win.w.get(), QPoint(0, 0)), c->size());
}

}  // namespace

// The window is filled at any size: the status line and the update notice
// end on the window's bottom edge, the pane frame reaches down to them, and
// the content pane ends on the right edge (there was a band 40 px high under
// the status line and a strip right of the pane).
TEST(WindowLayout, TheWindowIsFilledAtEverySize) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  const struct {
    const char* what;
    int width, height;
  } sizes[] = {
      {"the design size", 1016, 740}, {"a 1280 x 1024 screen", 1280, 1024}, {"1600 x 1000", 1600, 1000},
      {"back to the design size", 1016, 740},
  };
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.what);
    win.w->resize(s.width, s.height);
    QCoreApplication::processEvents();
    ASSERT_EQ(win.w->size(), QSize(s.width, s.height));
    const QRect status = inWindow(win, "Picture15");
    const QRect notice = inWindow(win, "Picture20");
    const QRect frame = inWindow(win, "usekz");
    const QRect pane = inWindow(win, "Picture1");
    EXPECT_EQ(status.bottom(), s.height - 1);
    EXPECT_EQ(notice.bottom(), s.height - 1);
    EXPECT_EQ(inWindow(win, "Text2").bottom(), s.height - 1);
    EXPECT_EQ(frame.bottom() + 1, status.top());
    EXPECT_EQ(pane.right(), s.width - 1);
    // The notice bar ends no more than 2 px short of the right edge.
    EXPECT_GE(notice.right(), s.width - 3);
    EXPECT_LE(notice.right(), s.width - 1);
    // The bar under the page ends on the pane's bottom, above the status line.
    EXPECT_LE(inWindow(win, "Picture11").bottom(), status.top() - 1);
  }
}

// The title highlight covers the whole caption of the title under the
// pointer, also over the title clicked last ("Taverin网(M)" was wider than
// its highlight), and no title's area runs into the next one.
TEST(WindowLayout, TheTitleHighlightCoversTheWholeCaption) {
  Window win;
  ASSERT_TRUE(win.start());
  win.showForInput();
  const auto titles = mainwindow::menuTitles();
  const struct {
    const char* what;
    int clickedFirst;  // -1: no title clicked
  } rounds[] = {{"no title clicked", -1}, {"after a click on Taverin网(M)", 2}, {"after a click on 系统(X)", 0}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.what);
    if (round.clickedFirst >= 0) win.click("Label8", round.clickedFirst);
    int lastRight = -1;
    for (int i = 0; i < int(titles.size()); ++i) {
      if (!titles[i].visible) continue;
      SCOPED_TRACE(titles[i].caption);
      QTest::mouseMove(win.w.get(), win.centre("Label8", i));
      ASSERT_TRUE(win.shown("Image24"));
      auto* caption = win.w->ctl<QLabel>("Label27", i);
      // The caption's letters, without its leading and trailing blanks.
      const QString words = caption->text();
      const QString leading = words.left(words.size() - QString(words).remove(QRegularExpression("^\\s+")).size());
      const QFontMetrics fm = caption->fontMetrics();
      const int textLeft = inWindow(win, "Label27", i).left() + fm.horizontalAdvance(leading);
      const int textRight = textLeft + fm.horizontalAdvance(words.trimmed()) - 1;
      const QRect lit = inWindow(win, "Image24");
      EXPECT_LE(lit.left(), textLeft);
      EXPECT_GE(lit.right(), textRight);
      const QRect area = inWindow(win, "Label8", i);
      EXPECT_GT(area.left(), lastRight);
      lastRight = area.right();
    }
    win.clickBare("Imagebar");
  }
}
