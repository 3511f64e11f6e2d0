// The quizzes: ten questions of a test drawn without repeats, each answer
// graded from the page's field `da`, a feedback animation, the record line
// and the score.
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "platform/animation.h"
#include "platform/messages.h"
#include "resources/logic.h"
#include "resources/queries.h"
#include "resources/quiz.h"
#include "store/globals.h"
#include "store/paths.h"
#include "store/failure.h"

namespace resources {

namespace {

const QString kQuizFolder = QStringLiteral("5287903763");
const QString kRightMovie = QStringLiteral("5287903763/车动画1.swf");
const QString kWrongMovie = QStringLiteral("5287903763/车动画3.swf");
const QString kStartPicture = QStringLiteral("5999282828/701.jpg");
const QString kGiveUp = QStringLiteral("你还没有确认答案，确实要放弃本题吗？");
const QString kEnded = QStringLiteral("测试结束！！");
const QString kNext = QStringLiteral("下一题");
const QString kRestore = QStringLiteral("恢复");

// Every draw seeds from the clock, as the quiz always did.
int clockDraw(int all) {
  QRandomGenerator r(quint32(QDateTime::currentMSecsSinceEpoch()) ^ QRandomGenerator::system()->generate());
  return all > 0 ? int(r.bounded(all)) : 0;
}

}  // namespace

Quiz::Quiz(shell::Form& s) : QObject(s.window()), s_(s) {
  using shell::Event;
  flash_ = new platform::AnimationOverlay;
  s.addControl(flash_, QStringLiteral("Flash1"), -1, s.control(QStringLiteral("Picture1")))->hide();
  s.addTimer(QStringLiteral("Timer6"), 500);
  connect(s.timer(QStringLiteral("Timer6")), &QTimer::timeout, this, [this] { Timer6_Timer(); });
  for (const char* name : {"Picture19", "Label15"})
    s.on(Event::MouseMove, QString::fromLatin1(name), [&s](const shell::Input&) { frame::mainFrame(s).hoverReset(); });
  connect(&frame::mainFrame(s), &frame::MainFrame::hoverWasReset, this, [this] { s_.hide(QStringLiteral("Flash1")); });
  // The quiz reads the answer field of the page's first form.
  readChoice_ = [this](std::function<void(const std::optional<QString>&)> done) {
    auto* pages = s_.service<display::Pages>();
    if (!pages) return done(std::nullopt);
    pages->runScript(QStringLiteral("(function(){var f=document.forms[0];var d=f&&f.elements['da'];"
                                    "return d?String(d.value):'';})()"),
                     [done](const QVariant& v) {
                       // Anything but a text is no answer (the page went, or broke its field).
                       if (v.typeId() == QMetaType::QString) done(v.toString());
                       else done(std::nullopt);
                     });
  };
}

void Quiz::stopFeedback() { s_.stopTimer(QStringLiteral("Timer6")); }

void Quiz::hideRecordBar() { s_.hide(QStringLiteral("Picture19")); }

void Quiz::showBars(int width) {
  s_.set(QStringLiteral("Picture18"), shell::Edge::Height, 600);
  s_.set(QStringLiteral("Command49"), shell::Edge::Top, 150);
  s_.set(QStringLiteral("Command50"), shell::Edge::Top, 150);
  s_.show(QStringLiteral("Picture19"));
  s_.control(QStringLiteral("Picture19"))->raise();
  s_.set(QStringLiteral("Picture18"), shell::Edge::Width, width);
}

void Quiz::Command49_Click() { previousQuestion(); }

void Quiz::Command50_Click() {
  if (s_.text(QStringLiteral("Command50")) == QStringLiteral("开始测试")) return startQuiz();
  if (s_.tag(QStringLiteral("Command49")) == kRestore) return backToQuestion();
  nextQuestion();
}

void Quiz::showQuestion(const QString& bh) {
  auto* pages = s_.service<display::Pages>();
  if (!pages || testfold_.isEmpty()) return;
  // The question's page lies in its quiz folder.
  const auto page = store::safeJoin(dataPath(s_.globals(), testfold_), bh + QStringLiteral(".html"));
  if (!page) return;
  pages->showPage(true);
  pages->navigate(*page);
}

void Quiz::treeviewtest() {
  shell::MainState& st = s_.state();
  // The selected node, when it is a test (a leaf).
  auto* sections = s_.service<navigation::Sections>();
  const int current = sections ? sections->currentTreeNode() : 0;
  if (current <= 0) return;
  const QString key = sections->treeNode(current).key;
  const std::optional<navigation::NodeInfo> node = sections->findNode(key);
  if (!node || node->children > 0) return;
  // A new quiz waits for no answer of the one before.
  awaiting_ = 0;
  feedbackticks_ = 0;
  s_.show(QStringLiteral("Picture18"));
  s_.control(QStringLiteral("Picture18"))->raise();
  s_.enable(QStringLiteral("Command50"), true);
  s_.enable(QStringLiteral("Command49"), false);
  s_.setTag(QStringLiteral("Command49"), QString());
  s_.setText(QStringLiteral("Label15"), QString(), 0);
  s_.setText(QStringLiteral("Label15"), QString(), 1);
  s_.setText(QStringLiteral("Label33"), QString());
  s_.show(QStringLiteral("Label33"));
  s_.show(QStringLiteral("Label15"), 1);
  testcode_ = key.mid(1);
  s_.setText(QStringLiteral("Command49"), QStringLiteral("上一题"));
  s_.setText(QStringLiteral("Command50"), QStringLiteral("开始测试"));
  // A test of no known group keeps the folder of the quiz before it.
  if (const QString rel = quizFolderRel(key); !rel.isEmpty()) testfold_ = rel;
  std::vector<QuizQuestion> rows;
  try {
    rows = quizQuestions(s_.globals(), testcode_);
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取测试题"), e), platform::MessageKind::Warning);
  }
  if (rows.empty()) {
    // Nothing to start.
    s_.enable(QStringLiteral("Command50"), false);
    return;
  }
  quesans_ = rows.front().ans;
  quesall_ = int(rows.size());
  const int n = std::clamp((random_ ? random_ : clockDraw)(quesall_), 0, quesall_ - 1);
  quesbh_ = rows[size_t(n)].bh;
  // The first question is drawn: it does not come again.
  usedindexes_ = {n};
  if (auto* pages = s_.service<display::Pages>()) {
    pages->showPage(true);
    pages->navigate(dataPath(s_.globals(), kStartPicture));
  }
  st.quizcount = 1;
  s_.setText(QStringLiteral("Label33"), QString());
}

void Quiz::startQuiz() {
  shell::MainState& st = s_.state();
  usedindexes_ = usedindexes_.mid(0, 1);
  prevquesbh_ = quesbh_;
  s_.setText(QStringLiteral("Command50"), kNext);
  try {
    if (const auto row = quizQuestion(s_.globals(), quesbh_, std::nullopt); row && !row->ans.isEmpty()) quesans_ = row->ans;
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取测试题"), e), platform::MessageKind::Warning);
  }
  rightcount_ = 0;
  st.quizcount = 1;
  if (st.quizcount <= quesall_) showQuestion(quesbh_);
}

void Quiz::nextQuestion() {
  if (awaiting_) return;
  shell::MainState& st = s_.state();
  s_.enable(QStringLiteral("Command49"), true);
  std::optional<QuizQuestion> row;
  try {
    row = quizQuestion(s_.globals(), quesbh_, testcode_.left(9));
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取测试题"), e), platform::MessageKind::Warning);
  }
  prevquesbh_ = quesbh_;
  if (row && !row->ans.isEmpty()) quesans_ = row->ans;
  if (st.quizcount <= 10 && row && row->type.trimmed() == QLatin1String("4")) {
    // Counted right without grading.
    s_.setText(QStringLiteral("Label15"), QStringLiteral(" "), 1);
    if (auto* flash = flash_) flash->setMovie(dataPath(s_.globals(), kRightMovie));
    s_.setText(QStringLiteral("Label15"), recordLine(s_.text(QStringLiteral("Label15"), 0), st.quizcount, true), 0);
    ++rightcount_;
    return gradedStep(false);
  }
  showDa([this](bool graded) {
    if (graded) gradedStep(true);
  });
}

void Quiz::showDa(std::function<void(bool)> then) {
  if (testcode_ == kUngradedTest) return then(true);
  // The page answers later: the bar's steps wait for it, up to the time
  // limit; whichever comes first ends the wait.
  const quint64 n = ++asked_;
  awaiting_ = n;
  s_.enable(QStringLiteral("Command50"), false);
  s_.enable(QStringLiteral("Command49"), false);
  QTimer::singleShot(answerLimit_, this, [this, n, then] { answered(n, std::nullopt, then); });
  QPointer<Quiz> self(this);
  readChoice_([self, n, then](const std::optional<QString>& da) {
    if (self) self->answered(n, da, then);
  });
}

void Quiz::answered(quint64 n, const std::optional<QString>& da, const std::function<void(bool)>& then) {
  if (n != awaiting_) return;
  awaiting_ = 0;
  // The quiz was left meanwhile: the bar is another's, nothing is graded.
  const auto* nav = s_.service<navigation::Sections>();
  if (!nav || nav->openSection() != navigation::Sections::OpenSection::Quiz) return;
  s_.enable(QStringLiteral("Command50"), true);
  s_.enable(QStringLiteral("Command49"), true);
  // An answer that did not come is no choice: the user gives the question
  // up or stays on it, never graded silently.
  const QString chosen = da.value_or(QString());
  Grading g = grade(chosen, quesans_);
  if (g.ask) {
    if (platform::ask(s_.window(), kGiveUp, platform::Buttons::YesNoCancel) != platform::Answer::Yes) {
      // A page that gave no answer may have gone, or hold its renderer:
      // the question is shown anew.
      if (!da) showQuestion(quesbh_);
      return then(false);
    }
    g = grade(chosen, quesans_, true);
  }
  s_.setText(QStringLiteral("Label15"), g.line, 1);
  feedback(g.right);
  then(true);
}

void Quiz::feedback(bool right) {
  shell::MainState& st = s_.state();
  if (right) ++rightcount_;
  if (auto* flash = flash_) {
    flash->setMovie(dataPath(s_.globals(), right ? kRightMovie : kWrongMovie));
    flash->show();
    flash->raise();
    flash->play();
  }
  if (QTimer* t = s_.timer(QStringLiteral("Timer6"))) {
    t->setInterval(500);
    t->start();
  }
  s_.setText(QStringLiteral("Label15"), recordLine(s_.text(QStringLiteral("Label15"), 0), st.quizcount, right), 0);
}

void Quiz::gradedStep(bool viaShowDa) {
  shell::MainState& st = s_.state();
  if (testcode_ == kUngradedTest && viaShowDa) s_.setText(QStringLiteral("Label33"), QString());
  else s_.setText(QStringLiteral("Label33"), scoreLine(rightcount_, st.quizcount));
  ++st.quizcount;
  if (st.quizcount > 10) return endQuiz();
  const auto drawn = ansparkis(quesall_, usedindexes_, random_ ? random_ : clockDraw);
  // A test of fewer rows than questions ends when every row was asked.
  if (!drawn) return endQuiz();
  try {
    const std::vector<QuizQuestion> rows = quizQuestions(s_.globals(), testcode_);
    if (size_t(*drawn) < rows.size() && !rows[size_t(*drawn)].bh.isEmpty()) quesbh_ = rows[size_t(*drawn)].bh;
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取测试题"), e), platform::MessageKind::Warning);
  }
  showQuestion(quesbh_);
  s_.show(QStringLiteral("Picture19"));
  usedindexes_ << *drawn;
}

void Quiz::endQuiz() {
  // Past the tenth: the next test leaf starts a new quiz without asking.
  s_.state().quizcount = 11;
  s_.message(kEnded);
  s_.enable(QStringLiteral("Command50"), false);
}

void Quiz::previousQuestion() {
  s_.enable(QStringLiteral("Command49"), false);
  s_.setTag(QStringLiteral("Command49"), kRestore);
  showQuestion(prevquesbh_);
  s_.show(QStringLiteral("Picture19"));
  s_.hide(QStringLiteral("Flash1"));
}

void Quiz::backToQuestion() {
  showQuestion(quesbh_);
  s_.show(QStringLiteral("Picture19"));
  s_.hide(QStringLiteral("Flash1"));
  s_.setText(QStringLiteral("Command50"), kNext);
  s_.setTag(QStringLiteral("Command49"), QString());
}

void Quiz::Timer6_Timer() {
  // Under another section the feedback just ends.
  const auto* nav = s_.service<navigation::Sections>();
  if (!nav || nav->openSection() != navigation::Sections::OpenSection::Quiz) {
    feedbackticks_ = 0;
    stopFeedback();
    if (auto* flash = flash_) flash->stop();
    s_.hide(QStringLiteral("Flash1"));
    return;
  }
  if (++feedbackticks_ < 4) return;
  stopFeedback();
  if (auto* flash = flash_) flash->stop();
  s_.hide(QStringLiteral("Flash1"));
  feedbackticks_ = 0;
}

}  // namespace resources
