// The quizzes: ten questions of a test drawn without repeats, each answer
// graded from the page's field `da`, a feedback animation, the record line
// and the score.
#include <QDateTime>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QTreeWidget>

#include "display/service.h"
#include "navigation/service.h"
#include "platform/animation.h"
#include "platform/messages.h"
#include "resources/panel.h"
#include "store/globals.h"
#include "store/paths.h"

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

std::vector<Panel::Question> Panel::questions() const {
  std::vector<Question> rows;
  store::Globals& g = s_.globals();
  store::Statement q = store::sharedConnection(g).prepare(
      QStringLiteral("select * from ") + store::contentTableRef(g, QStringLiteral("ques")) +
      QStringLiteral("  where topic like ? escape '\\' and ans is not null and ans <> '' order by rowid"));
  q.bind(1, store::likeEscape(testcode_));
  while (q.next()) rows.push_back(Question{q.text(QStringLiteral("bh")), q.text(QStringLiteral("ans")), q.text(QStringLiteral("type"))});
  return rows;
}

std::optional<Panel::Question> Panel::question(const QString& bh, bool sameGroup) const {
  store::Globals& g = s_.globals();
  QString sql = QStringLiteral("select * from ") + store::contentTableRef(g, QStringLiteral("ques")) + QStringLiteral(" where bh = ?");
  if (sameGroup) sql += QStringLiteral(" and substr(topic,1,9) like ? escape '\\'");
  store::Statement q = store::sharedConnection(g).prepare(sql);
  q.bind(1, bh);
  if (sameGroup) q.bind(2, store::likeEscape(testcode_.left(9)));
  std::optional<Question> row;
  int rows = 0;
  while (rows < 2 && q.next()) {
    if (rows == 0) row = Question{q.text(QStringLiteral("bh")), q.text(QStringLiteral("ans")), q.text(QStringLiteral("type"))};
    ++rows;
  }
  // "Exactly one row" is what the quiz takes the answer from.
  if (rows != 1) return std::nullopt;
  return row;
}

void Panel::showQuestion(const QString& bh) {
  auto* pages = s_.service<display::Pages>();
  if (!pages || testfold_.isEmpty()) return;
  // The question's page lies in its quiz folder.
  const auto page = store::safeJoin(dataPath(testfold_), bh + QStringLiteral(".html"));
  if (!page) return;
  pages->showPage(true);
  pages->navigate(*page);
}

void Panel::treeviewtest() {
  shell::MainState& st = s_.state();
  auto* tree = s_.ctl<QTreeWidget>(QStringLiteral("TreeView1"));
  QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
  if (!node || node->childCount() > 0) return;
  const QString key = node->data(0, shell::kNodeKeyRole).toString();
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
  std::vector<Question> rows;
  try {
    rows = questions();
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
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
    pages->navigate(dataPath(kStartPicture));
  }
  st.quizcount = 1;
  s_.setText(QStringLiteral("Label33"), QString());
}

void Panel::startQuiz() {
  shell::MainState& st = s_.state();
  usedindexes_ = usedindexes_.mid(0, 1);
  prevquesbh_ = quesbh_;
  s_.setText(QStringLiteral("Command50"), kNext);
  try {
    if (const auto row = question(quesbh_, false); row && !row->ans.isEmpty()) quesans_ = row->ans;
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
  }
  rightcount_ = 0;
  st.quizcount = 1;
  if (st.quizcount <= quesall_) showQuestion(quesbh_);
}

void Panel::nextQuestion() {
  if (grading_) return;
  shell::MainState& st = s_.state();
  s_.enable(QStringLiteral("Command49"), true);
  std::optional<Question> row;
  try {
    row = question(quesbh_, true);
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
  }
  prevquesbh_ = quesbh_;
  if (row && !row->ans.isEmpty()) quesans_ = row->ans;
  if (st.quizcount <= 10 && row && row->type.trimmed() == QLatin1String("4")) {
    // Counted right without grading.
    s_.setText(QStringLiteral("Label15"), QStringLiteral(" "), 1);
    if (auto* flash = flash_) flash->setMovie(dataPath(kRightMovie));
    s_.setText(QStringLiteral("Label15"), recordLine(s_.text(QStringLiteral("Label15"), 0), st.quizcount, true), 0);
    ++rightcount_;
    return gradedStep(false);
  }
  showDa([this](bool graded) {
    if (graded) gradedStep(true);
  });
}

void Panel::showDa(std::function<void(bool)> then) {
  if (testcode_ == kUngradedTest) return then(true);
  // The page answers later: the next step waits for it.
  grading_ = true;
  s_.enable(QStringLiteral("Command50"), false);
  QPointer<Panel> self(this);
  readChoice_([this, self, then](const QString& da) {
    if (!self) return;
    grading_ = false;
    s_.enable(QStringLiteral("Command50"), true);
    Grading g = grade(da, quesans_);
    if (g.ask) {
      if (platform::ask(s_.window(), kGiveUp, platform::Buttons::YesNoCancel) != platform::Answer::Yes) return then(false);
      g = grade(da, quesans_, true);
    }
    s_.setText(QStringLiteral("Label15"), g.line, 1);
    feedback(g.right);
    then(true);
  });
}

void Panel::feedback(bool right) {
  shell::MainState& st = s_.state();
  if (right) ++rightcount_;
  if (auto* flash = flash_) {
    flash->setMovie(dataPath(right ? kRightMovie : kWrongMovie));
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

void Panel::gradedStep(bool viaShowDa) {
  shell::MainState& st = s_.state();
  if (testcode_ == kUngradedTest && viaShowDa) s_.setText(QStringLiteral("Label33"), QString());
  else s_.setText(QStringLiteral("Label33"), scoreLine(rightcount_, st.quizcount));
  ++st.quizcount;
  if (st.quizcount > 10) return endQuiz();
  const auto drawn = ansparkis(quesall_, usedindexes_, random_ ? random_ : clockDraw);
  // A test of fewer rows than questions ends when every row was asked.
  if (!drawn) return endQuiz();
  try {
    const std::vector<Question> rows = questions();
    if (size_t(*drawn) < rows.size() && !rows[size_t(*drawn)].bh.isEmpty()) quesbh_ = rows[size_t(*drawn)].bh;
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
  }
  showQuestion(quesbh_);
  s_.show(QStringLiteral("Picture19"));
  usedindexes_ << *drawn;
}

void Panel::endQuiz() {
  // Past the tenth: the next test leaf starts a new quiz without asking.
  s_.state().quizcount = 11;
  s_.message(kEnded);
  s_.enable(QStringLiteral("Command50"), false);
}

void Panel::previousQuestion() {
  s_.enable(QStringLiteral("Command49"), false);
  s_.setTag(QStringLiteral("Command49"), kRestore);
  showQuestion(prevquesbh_);
  s_.show(QStringLiteral("Picture19"));
  s_.hide(QStringLiteral("Flash1"));
}

void Panel::backToQuestion() {
  showQuestion(quesbh_);
  s_.show(QStringLiteral("Picture19"));
  s_.hide(QStringLiteral("Flash1"));
  s_.setText(QStringLiteral("Command50"), kNext);
  s_.setTag(QStringLiteral("Command49"), QString());
}

void Panel::Timer6_Timer() {
  // Under another section the feedback just ends.
  if (s_.state().label5 != QStringLiteral("能力测试")) {
    feedbackticks_ = 0;
    stopQuizFeedback();
    if (auto* flash = flash_) flash->stop();
    s_.hide(QStringLiteral("Flash1"));
    return;
  }
  if (++feedbackticks_ < 4) return;
  stopQuizFeedback();
  if (auto* flash = flash_) flash->stop();
  s_.hide(QStringLiteral("Flash1"));
  feedbackticks_ = 0;
}

}  // namespace resources
