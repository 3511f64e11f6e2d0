#pragma once
// The quizzes: ten questions of a test drawn without repeats, each answer
// graded from the page's field `da`, the feedback animation (Flash1, Timer6),
// the record bar over the page (Picture19) and the score on the bar under it.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "shell/form.h"

namespace platform {
class AnimationOverlay;
}

namespace resources {

class Quiz : public QObject {
 public:
  explicit Quiz(shell::Form& s);

  // treeviewtest: a quiz for the selected node.
  void treeviewtest();
  // The bar's steps outside the picture library's section.
  void Command49_Click();
  void Command50_Click();
  void Timer6_Timer();

  void stopFeedback();
  void hideRecordBar();
  // The bars for the test tree: the bar under the page as wide as given,
  // taller, its buttons lower; the record bar shown on top.
  void showBars(int width);

  // How the quiz reads the page's answer field `da`, and how it draws a row
  // (0..n-1); tests put their own in place of the page's script and the
  // clock-seeded draw. The reader calls done once: with the field's text,
  // or with nothing when the page gave no valid answer (it went first).
  using ChoiceReader = std::function<void(std::function<void(const std::optional<QString>&)> done)>;
  void setChoiceReader(ChoiceReader r) { readChoice_ = std::move(r); }
  void setRandom(std::function<int(int)> r) { random_ = std::move(r); }
  int rightCount() const { return rightcount_; }
  QString questionShown() const { return quesbh_; }
  // How long the quiz waits for the page's answer: a page that has not
  // answered by then (it spins or blocks when read) gave none.
  static constexpr int answerLimitMs = 5000;
  void setAnswerLimit(int ms) { answerLimit_ = ms; }
  // The quiz waits for the page's answer (the bar's steps are grey).
  bool awaitingAnswer() const { return awaiting_ != 0; }

 private:
  void startQuiz();
  void nextQuestion();
  void previousQuestion();
  void backToQuestion();
  // The answer graded and the feedback given; continues with `then`
  // (false: the user stayed on the question).
  void showDa(std::function<void(bool)> then);
  // The page's answer to asking number n came (nothing: none came, by the
  // time limit or because the page went).
  void answered(quint64 n, const std::optional<QString>& da, const std::function<void(bool)>& then);
  void gradedStep(bool viaShowDa);
  void showQuestion(const QString& bh);
  void feedback(bool right);
  void endQuiz();

  shell::Form& s_;
  platform::AnimationOverlay* flash_ = nullptr;  // Flash1
  QString testcode_, testfold_, quesbh_, prevquesbh_, quesans_;
  int quesall_ = 0, rightcount_ = 0, feedbackticks_ = 0;
  QList<int> usedindexes_;
  ChoiceReader readChoice_;
  std::function<int(int)> random_;
  // The page's answer awaited: the number of its asking (0: none awaited),
  // so that an answer that comes once the wait has ended is dropped.
  quint64 awaiting_ = 0, asked_ = 0;
  int answerLimit_ = answerLimitMs;
};

}  // namespace resources
