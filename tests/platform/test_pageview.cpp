#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "platform/pageview.h"
#include "support/fixture.h"

namespace {

QList<QWebEngineView*> parentlessEngineViews() {
  QList<QWebEngineView*> views;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = qobject_cast<QWebEngineView*>(w)) views << v;
  return views;
}

// Runs the event loop until done() holds or 20 s pass.
template <class F>
bool waitFor(F done) {
  QDeadlineTimer dl(20000);
  while (!done() && !dl.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

}  // namespace

TEST(PageView, TakesOverThePrewarmedViewAndShowsPagesWithIt) {
  platform::PageView::prewarm();
  const QList<QWebEngineView*> spare = parentlessEngineViews();
  ASSERT_EQ(spare.size(), 1);
  EXPECT_FALSE(spare[0]->isVisible());
  platform::PageView::prewarm();  // once per process
  EXPECT_EQ(parentlessEngineViews().size(), 1);

  platform::PageView pv;
  EXPECT_TRUE(parentlessEngineViews().isEmpty());
  EXPECT_EQ(spare[0]->parentWidget(), &pv);
  platform::PageView second;  // the next one makes its own view
  EXPECT_EQ(second.findChild<QWebEngineView*>()->parentWidget(), &second);

  QTemporaryDir d;
  testsupport::writeFile(d.path() + "/页.html", QStringLiteral("<html><body><p>第一页</p></body></html>").toUtf8());
  bool finished = false, ok = false;
  QObject::connect(&pv, &platform::PageView::loadFinished, [&](bool r) {
    finished = true;
    ok = r;
  });
  pv.resize(400, 300);
  pv.show();
  pv.navigate(d.path() + "/页.html");
  ASSERT_TRUE(waitFor([&] { return finished; }));
  EXPECT_TRUE(ok);
  QString text;
  bool answered = false;
  pv.bodyText([&](const QString& t) {
    text = t;
    answered = true;
  });
  ASSERT_TRUE(waitFor([&] { return answered; }));
  EXPECT_EQ(text.trimmed(), QStringLiteral("第一页"));
}
