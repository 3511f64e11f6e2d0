// The quiz run through the window: ten questions drawn without repeats, the
// record line and the score, "上一题" and back, the ungraded test, the
// question to give up, a test too short for ten questions, the feedback.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>

#include "display/panel.h"
#include "navigation/service.h"
#include "platform/animation.h"
#include "windowfixture.h"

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
    panel->setRandom([this](int all) { return draws++ % all; });
    panel->setChoiceReader([this](std::function<void(const QString&)> done) {
      done(answers.value(panel->questionShown(), "您选择的是：A"));
    });
    showWindow();
    click("Picture16", 3);
  }
  void prepare(const QString& test) {
    select("a" + test);
    shell->panels().display->opener().TreeView1_NodeClick("a" + test);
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
    EXPECT_EQ(w.panel->questionShown(), bh(kTest, 1));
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
  for (int i = 0; i < 3; ++i) w.panel->Timer6_Timer();
  EXPECT_TRUE(w.shown("Flash1"));
  w.panel->Timer6_Timer();
  EXPECT_FALSE(t6->isActive());
  EXPECT_FALSE(w.shown("Flash1"));
  w.click("Command50");
  w.st().label5 = "实例资源库";
  w.panel->Timer6_Timer();
  EXPECT_FALSE(t6->isActive());
  EXPECT_FALSE(w.shown("Flash1"));
}

}  // namespace

// The page's answer is data: markup in it shows as its own text in the
// record line, never read as coloured text or a picture; twice in a row.
TEST(Quiz, MarkupInTheAnswerShowsAsText) {
  testsupport::MessageRecorder m;
  Quiz w;
  const QString markup = "<b style=\"color:red\">B</b><img src=\"file:///usr/share/pixmaps/x.png\">";
  w.answers[bh(kTest, 1)] = "您选择的是：" + markup;
  w.answers[bh(kTest, 2)] = "您选择的是：" + markup;
  w.prepare(kTest);
  w.click("Command50");  // start
  for (int q = 1; q <= 2; ++q) {
    SCOPED_TRACE(q);
    w.click("Command50");
    auto* label = qobject_cast<QLabel*>(w.c("Label15", 1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_TRUE(label->text().contains(markup)) << label->text().toStdString();
  }
}
