// The main window's geometry as the user sees it: the window filled at any
// size, the menu titles' highlight over the whole caption.
#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>
#include <utility>
#include <QRegularExpression>
#include <QTest>

#include "mainfixture.h"
#include "frame/menus.h"
#include "platform/geometry.h"
#include "skinrender/skinrender.h"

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
  const auto titles = frame::menuTitles();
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

namespace {

// Relative luminance and contrast ratio of two colours (1 to 21).
double luminance(const QColor& c) {
  const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The mean colour of what the toolbar's picture shows under a control.
QColor pictureUnder(Window& win, const QString& name, int index = -1) {
  const QImage picture = win.w->ctl<QLabel>("Image5")->grab().toImage();
  const QRect r = inWindow(win, name, index).translated(-inWindow(win, "Image5").topLeft()) & picture.rect();
  double red = 0, green = 0, blue = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor p = picture.pixelColor(x, y);
      red += p.redF();
      green += p.greenF();
      blue += p.blueF();
    }
  const double n = std::max(1, r.width() * r.height());
  return QColor::fromRgbF(float(red / n), float(green / n), float(blue / n));
}

}  // namespace

// The page toolbar's captions can be read on every skin's picture ("快速描红"
// and "逐渐描红" were black on the red skin's dark picture), and the check
// boxes show whole on that picture (they were cut at their right and foot),
// their marks seen on a light box.
TEST(WindowLayout, ThePageToolbarsBoxesAndCaptionsShowOnEverySkin) {
  for (int skin = 0; skin <= 4; ++skin) {
    SCOPED_TRACE(skin);
    Window win([skin](testsupport::DataRoot& r) {
      QString error;
      ASSERT_TRUE(skinrender::writeProgramFolder(r.root(), &error)) << error.toStdString();
      r.builder().writeDataFile("5011087635/158758323177.htm", {QString::number(skin)});
    });
    ASSERT_TRUE(win.start());
    win.showForInput();
    const QRect picture = inWindow(win, "Image5");
    for (const auto& [name, index] : {std::pair{"Label25", 0}, {"Label25", 1}, {"check6label", -1}}) {
      SCOPED_TRACE(std::string(name) + (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
      auto* caption = win.w->ctl<QLabel>(name, index);
      EXPECT_GE(contrast(caption->palette().color(QPalette::WindowText), pictureUnder(win, name, index)), 3.0);
      // The caption's letters fit its label, which lies on the picture.
      EXPECT_GE(caption->width(), caption->indent() + caption->fontMetrics().horizontalAdvance(caption->text()));
      EXPECT_TRUE(picture.contains(inWindow(win, name, index)));
    }
    for (const auto& [name, index] : {std::pair{"check1", 0}, {"check1", 1}, {"Check6", -1}}) {
      SCOPED_TRACE(std::string(name) + (index >= 0 ? "(" + std::to_string(index) + ")" : ""));
      QWidget* box = win.w->control(name, index);
      EXPECT_GE(box->width(), box->sizeHint().width());
      EXPECT_GE(box->height(), box->sizeHint().height());
      // The mark stands out of the box (the skin's background is behind it).
      EXPECT_GE(contrast(box->palette().color(QPalette::Base), box->palette().color(QPalette::Text)), 3.0);
      EXPECT_TRUE(picture.contains(inWindow(win, name, index)));
    }
  }
}
