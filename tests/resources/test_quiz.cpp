// The quiz run through the window: ten questions drawn without repeats, the
// record line and the score, "上一题" and back, the ungraded test, the
// question to give up, a test too short for ten questions, the feedback.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <csignal>
#include <unistd.h>

#include "display/panel.h"
#include "navigation/service.h"
#include "platform/animation.h"
#include "platform/pageview.h"
#include "windowfixture.h"
#include "support/failuretext.h"

using namespace restest;

namespace {

const QString kTest = "703100010001", kUngraded = "703100210003", kShort = "703100610001", kEmpty = "703100010002";

QString bh(const QString& test, int n) { return test + QStringLiteral("%1").arg(n, 2, 10, QChar('0')); }

void quizRows(databuilder::DataRootBuilder& b) {
  const std::pair<QString, QString> tests[] = {
      {"70310001", "基础"}, {kTest, "测验"}, {kEmpty, "空测验"}, {"70310021", "综合"}, {kUngraded, "不评分"},
      {"70310061", "数据库"}, {kShort, "九题"}};
  for (const auto& [code, name] : tests) b.addRecord("test", code, name);
  store::Database& db = b.content();
  const auto add = [&](const QString& test, int rows, const QString& folder) {
    for (int n = 1; n <= rows; ++n) {
      db.run("insert into ques (bh, topic, ans, type) values (?, ?, ?, ?)", bh(test, n), test, "A", n == 4 ? "4" : "1");
      testsupport::writeFile(b.dataPath(folder + "/" + bh(test, n) + ".html"), "<form><input name=da></form>");
    }
  };
  add(kTest, 12, "5287903763");
  // A row without an answer is no question.
  db.run("insert into ques (bh, topic, ans, type) values (?, ?, ?, ?)", bh(kTest, 99), kTest, "", "1");
  add(kUngraded, 12, "5287903765");
  add(kShort, 9, "5287903767");
}

struct Quiz : Window {
  // What the page answers for each question; right unless listed.
  QMap<QString, QString> answers;
  int draws = 0;
  Quiz() : Window(quizRows) {
    panel->quiz().setRandom([this](int all) { return draws++ % all; });
    panel->quiz().setChoiceReader([this](std::function<void(const QString&)> done) {
      done(answers.value(panel->quiz().questionShown(), "您选择的是：A"));
    });
    showWindow();
    click("Picture16", 3);
  }
  void prepare(const QString& test) {
    select("a" + test);
    shell->panels().display->treeClick().TreeView1_NodeClick("a" + test, std::nullopt);
  }
  QString page() { return navigated().isEmpty() ? QString() : navigated().last(); }
};

TEST(Quiz, TenQuestionsToTheScore) {
  testsupport::MessageRecorder m;
  Quiz w;
  w.answers[bh(kTest, 3)] = "您选择的是：B";  // the third is wrong
  for (int round = 0; round < 2; ++round) {
    w.draws = 0;
    w.prepare(kTest);
    EXPECT_TRUE(w.page().endsWith("5999282828/701.jpg"));
    EXPECT_EQ(w.text("Command50"), "开始测试");
    EXPECT_FALSE(w.enabled("Command49"));
    w.click("Command50");
    EXPECT_TRUE(w.page().endsWith("5287903763/" + bh(kTest, 1) + ".html"));
    QStringList pages = {w.page()};
    for (int q = 1; q <= 10; ++q) {
      w.click("Command50");
      if (q == 3) {
        EXPECT_EQ(w.text("Label33"), "本次测试正确率：66%");
        EXPECT_EQ(w.text("Label15", 0), "1(√)，2(√)，3(×)");
        EXPECT_TRUE(w.text("Label15", 1).contains("你选择的是：B"));
        EXPECT_TRUE(w.shown("Flash1"));
      }
      if (q == 4) {
        EXPECT_EQ(w.text("Label15", 1), " ");  // counted right, no line
      }
      if (q < 10) pages << w.page();
    }
    pages.removeDuplicates();
    EXPECT_EQ(pages.size(), 10);  // no question twice
    EXPECT_EQ(w.text("Label33"), "本次测试正确率：90%");
    EXPECT_EQ(w.text("Label15", 0).count("("), 10);
    ASSERT_FALSE(m.messages.empty());
    EXPECT_EQ(m.messages.back().text, "测试结束！！");
    EXPECT_FALSE(w.enabled("Command50"));
    EXPECT_EQ(w.st().quizcount, 11);
    m.messages.clear();
  }
}

// Questions that cannot be read are said, naming the file, at each test
// chosen; nothing starts.
TEST(Quiz, QuestionsThatCannotBeReadAreSaidNamingTheFile) {
  testsupport::MessageRecorder m;
  Quiz w;
  store::sharedConnection(w.g).exec("drop table ques");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    w.prepare(kTest);
    ASSERT_EQ(m.messages.size(), size_t(round));
    EXPECT_TRUE(testsupport::saysFailure(m.messages.back().text, "读取测试题", w.g.contentDbPath()));
    EXPECT_FALSE(w.enabled("Command50"));
  }
}

TEST(Quiz, PreviousQuestionAndBackWithoutGrading) {
  testsupport::MessageRecorder m;
  Quiz w;
  w.prepare(kTest);
  w.click("Command50");  // start
  w.click("Command50");  // 1 graded
  const QString current = w.page(), previous = w.data("5287903763/" + bh(kTest, 1) + ".html");
  w.click("Command49");
  EXPECT_EQ(w.page(), previous);
  EXPECT_EQ(w.tag("Command49"), "恢复");
  EXPECT_FALSE(w.enabled("Command49"));
  w.click("Command50");
  EXPECT_EQ(w.page(), current);
  EXPECT_EQ(w.text("Label15", 0), "1(√)");  // nothing graded
  EXPECT_EQ(w.tag("Command49"), "");
  w.click("Command50");
  EXPECT_EQ(w.text("Label15", 0), "1(√)，2(√)");
}

TEST(Quiz, NoOrCancelKeepsTheQuestion) {
  testsupport::MessageRecorder m;
  Quiz w;
  w.prepare(kTest);
  w.click("Command50");
  w.answers[bh(kTest, 1)] = "您选择的是：";
  for (auto answer : {platform::Answer::No, platform::Answer::Cancel}) {
    m.answers.push_back(answer);
    w.click("Command50");
    EXPECT_EQ(w.panel->quiz().questionShown(), bh(kTest, 1));
    EXPECT_EQ(w.text("Label15", 0), "");
    EXPECT_EQ(w.text("Label33"), "");
    EXPECT_EQ(w.st().quizcount, 1);
  }
  // Yes gives it up: graded wrong.
  m.answers.push_back(platform::Answer::Yes);
  w.click("Command50");
  EXPECT_EQ(w.text("Label15", 0), "1(×)");
  EXPECT_TRUE(w.text("Label15", 1).endsWith("你选择的是：放弃"));
}

TEST(Quiz, TheUngradedTestCountsWithoutScore) {
  testsupport::MessageRecorder m;
  Quiz w;
  w.prepare(kUngraded);
  w.click("Command50");
  for (int q = 1; q <= 10; ++q) w.click("Command50");
  EXPECT_EQ(w.text("Label33"), "");
  EXPECT_EQ(w.text("Label15", 0), "4(√)");  // only the question counted without grading
  EXPECT_FALSE(w.shown("Flash1"));
  EXPECT_EQ(m.messages.back().text, "测试结束！！");
}

TEST(Quiz, ANineRowTestEndsAndTheNextClickStartsAnew) {
  testsupport::MessageRecorder m;
  Quiz w;
  w.prepare(kShort);
  w.click("Command50");
  for (int q = 1; q <= 9; ++q) w.click("Command50");
  EXPECT_EQ(m.messages.back().text, "测试结束！！");
  EXPECT_EQ(w.st().quizcount, 11);
  EXPECT_FALSE(w.enabled("Command50"));
  // No question "cancel this test?": it ended.
  w.prepare(kTest);
  EXPECT_EQ(w.text("Command50"), "开始测试");
  EXPECT_TRUE(w.enabled("Command50"));
  // A test without questions cannot be started.
  w.prepare(kEmpty);
  EXPECT_FALSE(w.enabled("Command50"));
}

TEST(Quiz, TheFeedbackEndsAtTheFourthTickOrUnderAnotherSection) {
  testsupport::MessageRecorder m;
  Quiz w;
  w.prepare(kTest);
  w.click("Command50");
  w.click("Command50");
  QTimer* t6 = w.shell->timer("Timer6");
  EXPECT_TRUE(t6->isActive());
  EXPECT_TRUE(w.shown("Flash1"));
  for (int i = 0; i < 3; ++i) w.panel->quiz().Timer6_Timer();
  EXPECT_TRUE(w.shown("Flash1"));
  w.panel->quiz().Timer6_Timer();
  EXPECT_FALSE(t6->isActive());
  EXPECT_FALSE(w.shown("Flash1"));
  w.click("Command50");
  w.st().label5 = "实例资源库";
  w.panel->quiz().Timer6_Timer();
  EXPECT_FALSE(t6->isActive());
  EXPECT_FALSE(w.shown("Flash1"));
}

// A sub-section switch, as the user makes it, leaves the quiz: its bars go,
// the feedback stops and the button reads "下一页" again. Twice.
TEST(Quiz, ASectionSwitchLeavesTheQuiz) {
  testsupport::MessageRecorder m;
  Quiz w;
  QTimer* t6 = w.shell->timer("Timer6");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round > 0) w.click("Picture16", 3);  // the quiz tree again
    w.prepare(kTest);
    w.click("Command50");  // start
    w.click("Command50");  // the first answer: its feedback plays
    ASSERT_TRUE(t6->isActive());
    ASSERT_TRUE(w.shown("Picture18"));
    ASSERT_TRUE(w.shown("Picture19"));
    w.switchSection();
    EXPECT_FALSE(t6->isActive());
    EXPECT_FALSE(w.shown("Picture18"));
    EXPECT_FALSE(w.shown("Picture19"));
    EXPECT_EQ(w.text("Command50"), "下一页");
  }
}

// Question pages as the quiz folders hold them: the page's own script
// writes the choice into the first form's field da.
const QString kReal = "703100010003";

QByteArray questionPage(bool fillIn) {
  // (The texts of da in \u escapes: the page stays ASCII whatever it is read as.)
  const QByteArray chosen = "\\u60a8\\u9009\\u62e9\\u7684\\u662f\\uff1a", typed = "\\u60a8\\u7684\\u7b54\\u6848\\u662f\\uff1a";
  QByteArray body = fillIn
      ? "<p>isset</p><input type=text id=blank style='width:200px;height:30px' "
        "oninput=\"document.forms[0].da.value='" + typed + "'+this.value\">"
      : "<label><input type=radio name=c id=A style='width:30px;height:30px' "
        "onclick=\"document.forms[0].da.value='" + chosen + "A'\">A</label><br>"
        "<label><input type=radio name=c id=B style='width:30px;height:30px' "
        "onclick=\"document.forms[0].da.value='" + chosen + "B'\">B</label>";
  return "<html><body><form><input type=hidden name=da value=''>" + body + "</form></body></html>";
}

// A test whose question pages give no answer: their field da spins when
// the quiz reads it.
const QString kSpin = "703100010004";
const QByteArray kSpinningQuestion =
    "<html><body><form><input type=hidden name=da value=''><p>spin</p></form><script>"
    "Object.defineProperty(document.forms[0].da, 'value', {get: function() { for (;;) {} }});"
    "</script></body></html>";

void realQuestionRows(databuilder::DataRootBuilder& b) {
  b.addRecord("test", "70310001", "基础");
  b.addRecord("test", kReal, "真题");
  b.addRecord("test", kSpin, "卡住的题");
  store::Database& db = b.content();
  for (int n = 1; n <= 3; ++n) {
    db.run("insert into ques (bh, topic, ans, type) values (?, ?, ?, ?)", bh(kSpin, n), kSpin, "B", "1");
    testsupport::writeFile(b.dataPath("5287903763/" + bh(kSpin, n) + ".html"), kSpinningQuestion);
  }
  for (int n = 1; n <= 10; ++n) {
    const bool fillIn = n % 2 == 0;
    db.run("insert into ques (bh, topic, ans, type) values (?, ?, ?, ?)", bh(kReal, n), kReal, fillIn ? "ISSET" : "B", "1");
    testsupport::writeFile(b.dataPath("5287903763/" + bh(kReal, n) + ".html"), questionPage(fillIn));
  }
}

// The real question pages in the page view, answered as the user does.
struct PageQuiz : Window {
  platform::PageView* page = nullptr;
  QWidget* drawn = nullptr;  // what takes the pointer and the keys in the page
  int draws = 0;
  PageQuiz() : Window(realQuestionRows) {
    shell->showPages = true;
    panel->quiz().setRandom([this](int all) { return draws++ % all; });
    showWindow();
    click("Picture16", 3);
    page = c<platform::PageView>("WebBrowser1");
    auto* view = page ? page->findChild<QWebEngineView*>() : nullptr;
    drawn = view ? view->focusProxy() : nullptr;
  }
  // The page of question n loaded, with its field da (asked of the page
  // itself: the view's own flags change only when the engine reports).
  // The page before may be one that spins: its renderer answers nothing
  // until the view has ended it, which a busy machine makes slow.
  bool shows(int n) { return showsQuestion(bh(kReal, n)); }
  bool showsQuestion(const QString& question) {
    const QString script = QStringLiteral("document.readyState=='complete'&&location.href.endsWith('%1.html')&&"
                                          "document.forms.length>0&&!!document.forms[0].da")
                               .arg(question);
    const int budget = testsupport::afterHangBudgetMs();
    return testsupport::waitFor(
        [&] { return !page->loading() && testsupport::evaluate(*page, script, budget)->toBool(); }, budget);
  }
  qint64 renderer() { return page->findChild<QWebEngineView*>()->page()->renderProcessPid(); }
  // A click at the page element's place in the view (through what draws
  // it now: a new renderer brings a widget of its own).
  void clickElement(const QString& id) {
    if (auto* view = page->findChild<QWebEngineView*>()) drawn = view->focusProxy();
    const QStringList r = testsupport::evaluate(*page, QStringLiteral("(function(){var e=document.getElementById('%1');"
                                                                      "var r=e.getBoundingClientRect();return Math.round(r.left+r.width/2)+','+"
                                                                      "Math.round(r.top+r.height/2);})()").arg(id))
                              ->toString()
                              .split(',');
    ASSERT_EQ(r.size(), 2);
    testsupport::click(drawn, QPoint(r[0].toInt(), r[1].toInt()));
  }
  bool daIs(const QString& text) {
    return testsupport::waitFor([&] { return testsupport::evaluate(*page, "document.forms[0].da.value")->toString() == text; });
  }
  // The record line reads `line` once the answer is graded, and the
  // feedback over the page has gone before the next answer.
  bool graded(const QString& line) {
    return testsupport::waitFor([&] { return text("Label15", 0) == line; }) &&
           testsupport::waitFor([&] { return !shown("Flash1"); });
  }
};

// What a label draws, and what a twin of it (same place, style and text)
// draws when it reads the text as `format`.
QImage drawing(QLabel* label) { return label->grab().toImage(); }
QImage drawingAs(QLabel* label, Qt::TextFormat format) {
  QLabel twin(label->parentWidget());
  twin.setObjectName(label->objectName());
  twin.setStyleSheet(label->styleSheet());
  twin.setFont(label->font());
  twin.setAlignment(label->alignment());
  twin.setGeometry(label->geometry());
  twin.setTextFormat(format);
  twin.setText(label->text());
  twin.show();
  return twin.grab().toImage();
}

}  // namespace

// The page's answer is data: markup typed into a question page shows in
// the answer line as its own text, drawn as plain text is drawn (never as
// bold text or a picture); twice in a row.
TEST(Quiz, MarkupInTheAnswerShowsAsText) {
  testsupport::MessageRecorder m;
  PageQuiz w;
  ASSERT_TRUE(w.drawn);
  const QString markup = "<b>isset</b>";
  w.clickNode("a" + kReal);
  w.click("Command50");  // start
  QString record;
  for (const int question : {2, 4}) {
    SCOPED_TRACE(question);
    // The choice before it, right.
    ASSERT_TRUE(w.shows(question - 1));
    w.clickElement("B");
    ASSERT_TRUE(w.daIs("您选择的是：B"));
    w.click("Command50");
    record += QStringLiteral("%1%2(√)").arg(record.isEmpty() ? "" : "，").arg(question - 1);
    ASSERT_TRUE(w.graded(record)) << w.text("Label15", 0).toStdString();
    // The blank, with markup typed into it.
    ASSERT_TRUE(w.shows(question));
    w.clickElement("blank");
    QTest::keyClicks(w.drawn, markup);
    ASSERT_TRUE(w.daIs("您的答案是：" + markup));
    w.click("Command50");
    record += QStringLiteral("，%1(×)").arg(question);
    ASSERT_TRUE(w.graded(record)) << w.text("Label15", 0).toStdString();
    auto* line = w.c<QLabel>("Label15", 1);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().endsWith(markup)) << line->text().toStdString();
    const QImage shown = drawing(line);
    EXPECT_TRUE(shown == drawingAs(line, Qt::PlainText)) << "the answer line is not drawn as its plain text";
    // (Read as markup the line would be drawn otherwise.)
    EXPECT_FALSE(shown == drawingAs(line, Qt::RichText)) << "the answer line is drawn as markup";
  }
}

// The quiz tree and the story tree take the pane from the smart query's
// panel: nothing of it stays drawn over them.
TEST(Quiz, TheQuizAndStoryTreesComeOutFromUnderTheQueryPanels) {
  testsupport::MessageRecorder m;
  Window w(
      [](databuilder::DataRootBuilder& b) {
        quizRows(b);
        b.addRecord("lzgs", "70410001", "一个故事");
      },
      Window::kPanels | mainwindow::PanelKind::Search);
  w.showWindow();
  for (const int button : {3, 4}) {  // "能力测试", then the stories
    SCOPED_TRACE(button);
    // "高级", "数据智能查询": the smart query's start panel in the pane.
    w.click("Command9");
    w.click("Command27");
    ASSERT_TRUE(w.shown("Frame19"));
    // "高级" greys the button; a sub-section switch gives it back while the
    // query panel stays.
    EXPECT_FALSE(w.enabled("Picture16", button));
    w.switchSection();
    ASSERT_TRUE(w.enabled("Picture16", button));
    w.click("Picture16", button);
    for (const char* panel : {"Frame19", "Frame20", "Frame15", "Frame9", "datalist2"})
      EXPECT_FALSE(w.c(panel)->isVisible()) << panel;
    ASSERT_TRUE(w.c("TreeView1")->isVisible());
    QTreeWidgetItem* first = w.tree()->topLevelItem(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(testsupport::describe(testsupport::coverAt(w.tree()->viewport(), w.tree()->visualItemRect(first).center())),
              "(nothing)");
  }
  EXPECT_TRUE(m.messages.empty());
}

// One quiz answered in the question pages themselves, as the user does: a
// choice clicked, a blank typed into, each graded from what the page's own
// script put into da; twice in a row.
TEST(Quiz, AnsweredInTheQuestionPageAndGraded) {
  testsupport::MessageRecorder m;
  PageQuiz w;
  ASSERT_TRUE(w.page);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    w.draws = 0;
    // (The second time the running quiz is given up: "是".)
    if (round == 1) m.answers.push_back(platform::Answer::Yes);
    w.clickNode("a" + kReal);
    ASSERT_EQ(w.text("Command50"), "开始测试");
    w.click("Command50");
    ASSERT_TRUE(w.shows(1)) << w.page->location().toStdString();
    ASSERT_TRUE(w.drawn);
    // A choice: B, the right one.
    w.clickElement("B");
    ASSERT_TRUE(w.daIs("您选择的是：B"));
    w.click("Command50");
    ASSERT_TRUE(w.graded("1(√)")) << w.text("Label15", 0).toStdString();
    EXPECT_TRUE(w.text("Label15", 1).endsWith("你选择的是：B"));
    // A blank typed into: part of the answer counts right.
    ASSERT_TRUE(w.shows(2));
    w.clickElement("blank");
    QTest::keyClicks(w.drawn, "isset");
    ASSERT_TRUE(w.daIs("您的答案是：isset"));
    w.click("Command50");
    ASSERT_TRUE(w.graded("1(√)，2(√)")) << w.text("Label15", 0).toStdString();
    EXPECT_TRUE(w.text("Label15", 1).endsWith("isset"));
    // A choice left wrong: A.
    ASSERT_TRUE(w.shows(3));
    w.clickElement("A");
    ASSERT_TRUE(w.daIs("您选择的是：A"));
    w.click("Command50");
    ASSERT_TRUE(w.graded("1(√)，2(√)，3(×)")) << w.text("Label15", 0).toStdString();
    EXPECT_EQ(w.text("Label33"), "本次测试正确率：66%");
  }
  ASSERT_EQ(m.messages.size(), 1u);
  EXPECT_EQ(m.messages[0].buttons, platform::Buttons::YesNo);
}

// A question page that gives no answer counts as no choice, never graded
// silently: its renderer ended while the answer was awaited, or its field
// spins when read and the time limit passed. The user is asked: "否" shows
// the question anew, "是" gives it up; the bar's steps come back each time.
// A test chosen while an answer is awaited starts clear and runs to its end.
TEST(Quiz, AQuestionPageThatGivesNoAnswerIsAskedAboutAndTheQuizGoesOn) {
  testsupport::MessageRecorder m;
  PageQuiz w;
  resources::Quiz& quiz = w.panel->quiz();
  const QString giveUp = "你还没有确认答案，确实要放弃本题吗？";
  const auto asks = [&] {
    return std::count_if(m.messages.begin(), m.messages.end(), [&](const platform::Message& x) { return x.text == giveUp; });
  };
  const auto stepsGrey = [&] { return !w.enabled("Command50") && !w.enabled("Command49"); };
  const auto stepsBack = [&] { return w.enabled("Command50") && w.enabled("Command49"); };
  w.clickNode("a" + kSpin);
  w.click("Command50");  // start
  ASSERT_TRUE(w.showsQuestion(bh(kSpin, 1)));

  // The page's renderer ends while its answer is awaited (only that can
  // answer here); "否" shows the question anew.
  quiz.setAnswerLimit(2 * testsupport::waitBudgetMs());
  m.answers.push_back(platform::Answer::No);
  const qint64 first = w.renderer();
  ASSERT_GT(first, 0);
  w.click("Command50");
  ASSERT_TRUE(quiz.awaitingAnswer());
  EXPECT_TRUE(stepsGrey());
  ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
  ASSERT_TRUE(testsupport::waitFor([&] { return asks() == 1; }));
  EXPECT_EQ(m.messages.back().buttons, platform::Buttons::YesNoCancel);
  EXPECT_FALSE(quiz.awaitingAnswer());
  EXPECT_TRUE(stepsBack());
  ASSERT_TRUE(w.showsQuestion(bh(kSpin, 1)));
  EXPECT_NE(w.renderer(), first);
  EXPECT_EQ(w.text("Label15", 0), "");
  EXPECT_EQ(w.text("Label33"), "");
  EXPECT_EQ(w.st().quizcount, 1);

  // The field spins when read: past the time limit the user is asked; "是"
  // gives the question up and the next one comes (once the view has ended
  // the renderer held by the page).
  quiz.setAnswerLimit(resources::Quiz::answerLimitMs);
  m.answers.push_back(platform::Answer::Yes);
  w.click("Command50");
  EXPECT_TRUE(stepsGrey());
  ASSERT_TRUE(testsupport::waitFor([&] { return w.text("Label15", 0) == "1(×)"; })) << w.text("Label15", 0).toStdString();
  EXPECT_EQ(asks(), 2);
  EXPECT_TRUE(w.text("Label15", 1).endsWith("放弃")) << w.text("Label15", 1).toStdString();
  EXPECT_EQ(w.text("Label33"), "本次测试正确率：0%");
  EXPECT_TRUE(stepsBack());
  ASSERT_TRUE(w.showsQuestion(bh(kSpin, 2)));

  // Another test chosen while the answer is awaited ("是" to the running
  // test's question) starts clear: ten questions to the end, the first
  // right, the others given up; nothing of the wait before asks again.
  w.click("Command50");
  ASSERT_TRUE(quiz.awaitingAnswer());
  m.answers.push_back(platform::Answer::Yes);
  w.draws = 0;
  w.clickNode("a" + kReal);
  EXPECT_FALSE(quiz.awaitingAnswer());
  EXPECT_EQ(w.text("Command50"), "开始测试");
  EXPECT_TRUE(w.enabled("Command50"));
  w.click("Command50");
  for (int q = 1; q <= 10; ++q) {
    SCOPED_TRACE(q);
    ASSERT_TRUE(w.shows(q)) << w.page->location().toStdString();
    ASSERT_TRUE(w.enabled("Command50"));
    if (q == 1) {
      w.clickElement("B");
      ASSERT_TRUE(w.daIs("您选择的是：B"));
    } else {
      m.answers.push_back(platform::Answer::Yes);
    }
    w.click("Command50");
    ASSERT_TRUE(testsupport::waitFor([&] { return w.text("Label15", 0).count('(') == q; })) << w.text("Label15", 0).toStdString();
  }
  EXPECT_TRUE(w.text("Label15", 0).startsWith("1(√)，2(×)")) << w.text("Label15", 0).toStdString();
  EXPECT_EQ(w.text("Label33"), "本次测试正确率：10%");
  EXPECT_EQ(m.messages.back().text, "测试结束！！");
  EXPECT_FALSE(w.enabled("Command50"));
  EXPECT_EQ(asks(), 2 + 9);
  EXPECT_TRUE(m.answers.empty());
}
