#include "resources/treeroads.h"

#include <QWidget>

#include "display/service.h"
#include "navigation/service.h"
#include "platform/messages.h"
#include "resources/library.h"
#include "resources/logic.h"
#include "resources/programs.h"
#include "resources/quiz.h"

namespace resources {

namespace {
const QString kQuizQuestion = QStringLiteral("正在进行测试，你要取消本次测试，进行其他课程测试吗？");
}  // namespace

TreeRoads::TreeRoads(shell::Form& s, Programs& programs, Quiz& quiz, Library& library)
    : QObject(s.window()), s_(s), programs_(programs), quiz_(quiz), library_(library) {
  if (auto* clicks = s.service<display::TreeClicks>()) {
    connect(clicks, &display::TreeClicks::nodeClickBegun, this, [this](const QString& key) { nodeClickBegun(key); });
    // A record or resource the click opened replaces the picture shown alone.
    connect(clicks, &display::TreeClicks::nodeOpened, this, [this] { library_.hideRestoreButton(); });
  }
}

void TreeRoads::nodeClickBegun(const QString& key) {
  const QChar kind = key.isEmpty() ? QChar() : key.at(0);
  if (kind == QLatin1Char('f') || kind == QLatin1Char('y')) programs_.callexecode(key.mid(1), QString(kind));
  const auto* sections = s_.service<navigation::Sections>();
  if (!sections) return;
  using Section = navigation::Sections::OpenSection;
  const Section section = sections->openSection();
  if (section == Section::Quiz) return quizRoad();
  if (section == Section::PictureLibrary) return pictureLibraryRoad(key);
}

bool TreeRoads::quizUnderWay() const {
  // The quiz's start turns the bar's next button into "下一题"; the
  // picture library's paging and the toolbar's tidy-up give it captions of
  // their own.
  return s_.text(QStringLiteral("Command50")) == QStringLiteral("下一题");
}

void TreeRoads::quizRoad() {
  // Within its first ten questions a quiz under way is given up only when
  // the user says so.
  if (quizUnderWay() && s_.state().quizcount <= 10 &&
      platform::ask(s_.window(), kQuizQuestion) != platform::Answer::Yes)
    return;
  quiz_.treeviewtest();
}

void TreeRoads::pictureLibraryRoad(const QString& key) {
  if (const auto* pages = s_.service<display::Pages>()) library_.preparePictureBar(pages->pageWidth());
  const auto* sections = s_.service<navigation::Sections>();
  switch (pictureGroupClick(key, sections->findNode(key))) {
    case GroupClick::Empty: return library_.pictureBarForGroup(false);
    case GroupClick::Thumbnails:
      library_.thumbnails();
      return library_.pictureBarForGroup(true);
    case GroupClick::NotAGroup:
    case GroupClick::Groups: return;
  }
}

bool TreeRoads::showsThumbnails(const QString& key) const {
  const auto* sections = s_.service<navigation::Sections>();
  return sections && sections->openSection() == navigation::Sections::OpenSection::PictureLibrary &&
         pictureGroupClick(key, sections->findNode(key)) == GroupClick::Thumbnails;
}

}  // namespace resources
