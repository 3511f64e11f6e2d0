#include "resources/panel.h"

#include <QWidget>

#include "resources/export.h"
#include "navigation/service.h"
#include "resources/library.h"
#include "resources/linkpanel.h"
#include "resources/programs.h"
#include "resources/quiz.h"
#include "resources/sourcecopy.h"
#include "resources/toolbar.h"
#include "resources/treeroads.h"

namespace resources {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    // The full path of the picture shown last, for the picture download.
    {"Text14", -1, Kind::Edit, "Picture1", "", false},
    // The bar under the page: the picture library's paging, the quiz's steps.
    {"Picture18", -1, Kind::Pic, "Picture1", "", false},
    {"Command49", -1, Kind::Button, "Picture18", "上一页", true},
    {"Command50", -1, Kind::Button, "Picture18", "下一页", true},
    {"Command48", -1, Kind::Button, "Picture18", "缩略图显示", false},
    {"Command51", -1, Kind::Button, "Picture18", "恢复缩略图", false},
    {"Label33", -1, Kind::Text, "Picture18", "", true},
    {"Label15", 1, Kind::Text, "Picture18", "", true},
    // The quiz record bar over the page.
    {"Picture19", -1, Kind::Pic, "Picture1", "", false},
    {"Label34", -1, Kind::Text, "Picture19", "测试记录台：", true},
    {"Label15", 0, Kind::Text, "Picture19", "", true},
    // The export tool's button on the sub-section bar, right of the
    // sub-section buttons (a maintenance control).
    {"Command17", -1, Kind::Button, "Imagebar", "导出课程", false},
};

constexpr shell::RectSpec kRects[] = {
    {"Text14", {0, 0, 1200, 285}},
    {"Flash1", {315, 1170, 4845, 4680}},
    {"Picture18", {0, 5920, 10000, 420}},
    {"Command49", {60, 45, 1050, 330}},
    {"Command50", {1170, 45, 1050, 330}},
    {"Command48", {2280, 45, 1050, 330}},
    {"Command51", {3390, 45, 1300, 330}},
    {"Label33", {2340, 30, 4845, 255}},
    {"Label15(1)", {2340, 300, 4645, 255}},
    // As high as the page toolbar it lies over, so that none of the
    // toolbar's captions shows half under it.
    {"Picture19", {0, 0, 4845, 570}},
    {"Label34", {60, 157, 1200, 255}},
    {"Label15(0)", {1260, 157, 4145, 255}},
    {"Command17", {13200, 300, 1215, 375}},
};

}  // namespace

std::span<const shell::ControlSpec> Panel::controls() { return kControls; }
std::span<const shell::RectSpec> Panel::rects() { return kRects; }

Panel::Panel(shell::Form& s) : QObject(s.window()), s_(s) {
  using shell::Event;
  s.addRects(kRects);
  s.addControls(kControls);
  s.control(QStringLiteral("Picture18"))->setStyleSheet(QStringLiteral("QLabel#Picture18{background:#808080;}"));
  s.control(QStringLiteral("Picture19"))->setStyleSheet(QStringLiteral("QLabel#Picture19{background:#000000;}"));
  for (const char* name : {"Label34", "Label15(0)", "Label15(1)", "Label33"})
    if (QWidget* w = s.controlByKey(QString::fromLatin1(name))) w->setStyleSheet(QStringLiteral("color:#FFFFFF; background:transparent;"));

  // The parts, each a child of this panel and the context of its own
  // connections. The feedback animation lies under the thumbnails.
  editor_ = shell::partOf(this, new LinkEditor(s));
  quiz_ = shell::partOf(this, new Quiz(s));
  library_ = shell::partOf(this, new Library(s));
  programs_ = shell::partOf(this, new Programs(s, *library_));
  toolbar_ = shell::partOf(this, new Toolbar(s, *library_, *quiz_));
  copies_ = shell::partOf(this, new SourceCopies(s));
  export_ = shell::partOf(this, new Export(s, *programs_));
  roads_ = shell::partOf(this, new TreeRoads(s, *programs_, *quiz_, *library_));

  s.on(Event::Click, QStringLiteral("Command49"), [this](const shell::Input&) {
    inLibrary() ? library_->Command49_Click() : quiz_->Command49_Click();
  });
  s.on(Event::Click, QStringLiteral("Command50"), [this](const shell::Input&) {
    inLibrary() ? library_->Command50_Click() : quiz_->Command50_Click();
  });
  // The section switch, as navigation announces it: each part goes back to
  // a section's start with its own controls.
  if (s.services().has<navigation::Sections>()) {
    auto* nav = s.service<navigation::Sections>();
    connect(nav, &navigation::Sections::sectionSwitched, quiz_, [q = quiz_] {
      q->hideRecordBar();
      q->stopFeedback();
    });
    connect(nav, &navigation::Sections::sectionSwitched, library_, [l = library_] {
      l->hideBar();
      l->sectionSwitched();
    });
    connect(nav, &navigation::Sections::sectionSwitched, toolbar_, [t = toolbar_] { t->sectionSwitched(); });
    // The section's tree is coming: its thumbnail buttons go.
    connect(nav, &navigation::Sections::sectionTreeBegun, library_, [l = library_] { l->hideThumbnailButtons(); });
  }
  s.services().provide<Resources>(this);
}

Panel::~Panel() {
  s_.services().withdraw<Resources>(this);
  // The parts, the last made first: each may hold those made before it.
  delete roads_;
  delete export_;
  delete copies_;
  delete toolbar_;
  delete programs_;
  delete library_;
  delete quiz_;
  delete editor_;
}

bool Panel::inLibrary() const {
  const auto* nav = s_.service<navigation::Sections>();
  return nav && nav->openSection() == navigation::Sections::OpenSection::PictureLibrary;
}

// ---- The service, each call handed to its part

void Panel::openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) {
  copies_->openfold(foldstr, foldmarkstr, foldsetcount);
}
void Panel::markfoldis(const QString& foldnamemark) { copies_->markfoldis(foldnamemark); }
platform::Launcher::Started Panel::startProgram(const QString& path) { return programs_->start(path); }
void Panel::killprocessbyname(const QString& fileName) { programs_->killprocessbyname(fileName); }

void Panel::toolbarAtStart() { toolbar_->atStart(); }
void Panel::enableToolbar(bool on) { toolbar_->enable(on); }
int Panel::toolbarButtonsRight() const { return toolbar_->buttonsRight(); }

void Panel::hideRecordBars() {
  quiz_->hideRecordBar();
  library_->hideBar();
}
void Panel::stopQuizFeedback() { quiz_->stopFeedback(); }
QString Panel::linkEditorText() const { return s_.text(QStringLiteral("Text16")); }
void Panel::enableExport(bool on) { s_.enable(QStringLiteral("Command17"), on); }
void Panel::showMaintenanceTools(bool shown) {
  for (const char* name : {"Command17", "Frame6"}) s_.setVisible(QString::fromLatin1(name), shown);
  // The window's rules place what the editor's frame would cover.
  s_.relayout();
}
bool Panel::showsThumbnails(const QString& key) const { return roads_->showsThumbnails(key); }

}  // namespace resources
