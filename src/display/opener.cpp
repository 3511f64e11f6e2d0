#include "display/opener.h"
#include "display/service.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTimer>
#include <algorithm>

#include "store/textfile.h"
#include "display/codeview.h"
#include "display/note.h"
#include "display/recordtables.h"
#include "display/updatepage.h"
#include "platform/mediaview.h"
#include "platform/pageview.h"
#include "platform/sysfolder.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/guard.h"
#include "store/paths.h"
#include "links/service.h"
#include "mainwindow/mainframe.h"
#include "search/service.h"

namespace display {

namespace {

// The content-pane toolbar's pictures.
constexpr int kToggle = 0, kSource = 1, kVideo = 2, kDownload = 5;
const QString kShowCode = QStringLiteral("显示代码");
const QString kShowDocument = QStringLiteral("显示文档");
const QString kTooLong = QStringLiteral("文件超长");
const QString kQuizQuestion = QStringLiteral("正在进行测试，你要取消本次测试，进行其他课程测试吗？");

// Folders of the data folder.
const QString kRecordPages = QStringLiteral("7078991652");
const QString kBlankPage = QStringLiteral("01.htm");
const QString kStoryFolder = QStringLiteral("5660890113");
const QString kPersonalFolder = QStringLiteral("个人资源管理");

// Where pages made from a data root that cannot be written go: a folder of
// the per-user cache for each content root.
QString pageCacheFor(const QString& contentRoot) {
  const QByteArray key = QCryptographicHash::hash(QFileInfo(contentRoot).absoluteFilePath().toUtf8(),
                                                  QCryptographicHash::Sha1)
                             .toHex()
                             .left(16);
  return platform::cacheFolderPath() + QStringLiteral("/pages/") + QString::fromLatin1(key);
}

}  // namespace

// The columns of a record that the roads read; a column that the table
// lacks reads as empty.
struct Opener::Row {
  QString name, link1, link2, jbmc, jbnr, bz, mark;
  locator::Columns columns;

  static Row of(const store::Statement& st) {
    Row r;
    r.name = st.text(QStringLiteral("name"));
    r.link1 = st.text(QStringLiteral("link1"));
    r.link2 = st.text(QStringLiteral("link2"));
    r.jbmc = st.text(QStringLiteral("jbmc"));
    r.jbnr = st.text(QStringLiteral("jbnr"));
    r.bz = st.text(QStringLiteral("bz"));
    r.mark = st.text(QStringLiteral("mark"));
    r.columns = {st.text(QStringLiteral("eee")), st.text(QStringLiteral("fff")), st.text(QStringLiteral("ggg")),
                 st.text(QStringLiteral("hhh"))};
    return r;
  }
};

resources::Resources* Opener::resources() const { return s_.service<resources::Resources>(); }

void Opener::openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) {
  if (auto* r = resources()) r->openfold(foldstr, foldmarkstr, foldsetcount);
}

platform::Launcher::Started Opener::startProgram(const QString& path) {
  if (auto* r = resources()) return r->startProgram(path);
  return {};
}

// The content-pane toolbar's buttons belong to the resources subsystem.
void Opener::button(int index, bool visible) {
  if (auto* r = resources()) r->showToolbarButton(index, visible);
}

void Opener::enableButton(int index, bool on) {
  if (auto* r = resources()) r->enableToolbarButton(index, on);
}

QString Opener::buttonTag(int index) const {
  const auto* r = resources();
  return r ? r->toolbarTag(index) : QString();
}

void Opener::setButtonTag(int index, const QString& tag) {
  if (auto* r = resources()) r->setToolbarTag(index, tag);
}

Opener::Opener(shell::Form& s) : QObject(s.window()), s_(s) {
  // Whatever shows a page in the content pane takes the video's place.
  if (auto* page = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser1")))
    connect(page, &platform::PageView::navigating, this, [this] { closeVideo(); });
  if (auto* code = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser3")))
    connect(code, &platform::PageView::loadFinished, this, [this] { codePageLoaded_ = true; });
}

Opener::~Opener() = default;

QString Opener::missingFile(const QString& path) {
  return QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(path));
}

QString Opener::recordPagesFolder() const { return programPath(kRecordPages); }

QString Opener::contentRoot() const {
  const store::Globals& g = s_.globals();
  return store::joinPath(g.roots.fileroot, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
}

QString Opener::dataPath(const QString& rel) const { return store::joinPath(contentRoot(), rel); }

QString Opener::programPath(const QString& rel) const {
  // These paths name the data folder itself rather than through datafoldname.
  return store::joinPath(s_.globals().roots.programFolder, store::datafoldname + '/' + rel);
}

PageAssembler& Opener::assembler() {
  const QString root = contentRoot();
  if (!assembler_ || assembler_->contentRoot() != root) assembler_.emplace(root, pageCacheFor(root));
  return *assembler_;
}

// ---- gototree ----

void Opener::gototree(const QString& code) {
  if (busy_) return;
  Busy busy(busy_);
  open(code, false);
}

void Opener::openUnrecorded(const QString& code) {
  if (busy_) return;
  Busy busy(busy_);
  unrecorded_ = true;
  const auto done = qScopeGuard([this] { unrecorded_ = false; });
  open(code, false);
}

void Opener::open(const QString& code, bool fromTree) {
  shell::MainState& st = s_.state();
  store::Globals& g = s_.globals();
  s_.setText(QStringLiteral("Text16"), code);
  button(kVideo, false);
  button(kSource, false);
  if (code.isEmpty()) return;

  const Road road = roadOf(code);
  if (road == Road::Update) {
    st.recordtable.clear();
    pageReplaced(fromTree);
    updateweb(code);
    visibleweb();
    return;
  }
  const RecordTable* table = recordTableOf(code);
  if (road == Road::None || !table) {
    st.recordtable.clear();
    return;
  }

  // The record, read on the content database with the code as a bound
  // value. A query that cannot be run counts as a record without a row.
  // The shared connection stays open from record to record (what is
  // attached to it and prepared on it stays valid); it is opened here only
  // when an earlier open failed.
  std::optional<Row> row;
  try {
    g.openSharedConn();
    st.recordtable = store::contentTableRef(g, QString::fromLatin1(table->table));
    store::Statement q =
        g.sharedconn->prepare(QStringLiteral("select * from ") + st.recordtable + QStringLiteral("  where   xxbh=?"));
    q.bind(1, code);
    if (q.next()) row = Row::of(q);
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
  }

  // A batch run opens records off-screen: they are not the user's history.
  const bool batch = offScreen();
  if (!batch && !unrecorded_) pushFromOpener(code);
  if (!row) {
    closingSteps();
    return;
  }
  // Last, whatever road the record takes: it is the record on screen, and
  // the related-link panels show its keywords' links (its title stands in
  // for an empty keyword).
  const auto relatedLinks = qScopeGuard([&] {
    if (batch) return;
    st.shownrecord = code;
    if (links::Links* l = s_.service<links::Links>())
      l->golinknear(row->jbmc.isEmpty() ? row->name : row->jbmc, row->jbnr.isEmpty() ? row->name : row->jbnr);
  });

  // The source and video buttons, by the record's links; a record with a
  // link gives its button back, whatever greyed it before.
  const auto link = [this](int index, const QString& value) {
    if (value.isEmpty()) {
      button(index, false);
      setButtonTag(index, QString());
      return false;
    }
    if (value.size() <= 6) return false;  // stays hidden
    button(index, true);
    enableButton(index, true);
    setButtonTag(index, value);
    return true;
  };
  // The page's buttons belong to the page on screen, not to a batch run's.
  if (!batch) {
    const auto* views = s_.service<search::Views>();
    if (link(kSource, row->link1) && views && views->linkEditorShown())
      s_.setText(QStringLiteral("Text16"), row->name);
    link(kVideo, row->link2);
  }

  if (row->jbmc == QLatin1String("no") || row->jbmc.isEmpty()) {
    const auto* sections = s_.service<navigation::Sections>();
    if (sections && sections->catalogueSwitchEnabled())
      if (auto* views = s_.service<search::Views>()) views->advancedEnabled();
  }
  if (auto* l = s_.service<links::Links>()) l->noteFor(decodeNote(row->bz).text, row->name);
  if (road == Road::Source && !row->mark.isEmpty()) sourceFolder(row->mark);

  if (road == Road::Picture || road == Road::Video) {
    // A batch run reads pages only: it neither shows pictures nor plays.
    if (batch) return;
    return pictureOrVideo(code, *row, road == Road::Video, fromTree);
  }

  Failure fail = Failure::None;
  const PageEnd end = assembledPage(code, *row, fromTree, fail);
  if (end == PageEnd::Shown) closingSteps();
  // A part that ran out before the first is said only when every later
  // step went well.
  if (end != PageEnd::Ended && fail == Failure::ReadPastEnd) s_.message(kTooLong, platform::MessageKind::Warning);
}

bool Opener::offScreen() const {
  const auto* b = s_.service<search::Batch>();
  return b && b->offScreen();
}

void Opener::closingSteps() {
  shell::MainState& st = s_.state();
  if (st.linkson == 0) st.linkson = 1;
  // The page of a batch run is off-screen: no scrolling, no marking.
  if (offScreen()) return;
  if (st.scrolloff == 0)
    if (QTimer* t2 = s_.timer(QStringLiteral("Timer2"))) t2->start();
  // The keywords are marked in the page.
  mainwindow::mainFrame(s_).startMarking();
  mainwindow::mainFrame(s_).allowMarking();
}

void Opener::sourceFolder(const QString& mark) {
  shell::MainState& st = s_.state();
  st.foldcopynum = 1;
  const store::Globals& g = s_.globals();
  const QString data = store::joinPath(g.roots.programFolder, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
  // The folder comes from the record: it must lie inside the data folder.
  const auto folder = store::safeJoin(data, mark);
  if (!folder) return refused(mark);
  openfold(*folder, st.sourcefold, 1);
}

void Opener::pictureOrVideo(const QString& code, const Row& row, bool video, bool fromTree) {
  shell::MainState& st = s_.state();
  killprocessbyname(st.lastresfile);
  if (row.columns.eee.isEmpty()) return;
  const auto file = locator::mediaFile(row.columns);
  const auto path = file ? locator::contentPath(contentRoot(), file.value) : std::nullopt;
  if (!path) {
    s_.message(damagedMessage, platform::MessageKind::Warning);
    return;
  }
  st.lastresfile = file.value.fileName();
  if (auto* views = s_.service<search::Views>()) views->resourceFileOpened(st.lastresfile);
  pageReplaced(fromTree);
  if (video) return playVideo(*path);
  if (st.browsermode != QLatin1String("11")) return s_.service<display::Pages>()->navigate(*path);
  if (auto* r = resources()) r->setShownPicture(*path);
  const QString stem = code.left(12);
  if (stem == QLatin1String("220131810001") || stem == QLatin1String("220131610002")) {
    // These two show the page of the same name beside the picture.
    const auto page = locator::contentPath(contentRoot(), locator::FileName{file.value.folder, file.value.name});
    if (page) s_.service<display::Pages>()->navigate(*page);
    for (int i : {kToggle, kSource, kVideo, kDownload}) button(i, false);
    return;
  }
  s_.service<display::Pages>()->navigate(*path);
  button(kToggle, false);
  button(kDownload, true);
}

Opener::PageEnd Opener::assembledPage(const QString& code, const Row& row, bool fromTree, Failure& fail) {
  shell::MainState& st = s_.state();
  fail = Failure::None;
  PageAssembler& a = assembler();
  // The page assembled last becomes a copy of the blank page.
  if (a.temppage()) {
    const QString last = a.temppage()->path();
    QString why;
    if (a.replaceTemppage(dataPath(kBlankPage), &why)) {
      navigateView(QStringLiteral("WebBrowser2"), last);
    } else {
      fail = Failure::Other;
      s_.message(why, platform::MessageKind::Warning);
    }
  }
  if (row.columns.eee.isEmpty()) return PageEnd::Ended;
  // Tables without list files (the source table) have no page of their own.
  const locator::TableLocator* t = locator::forCode(code);
  if (!t) return PageEnd::Check;
  const auto located = locator::locatePage(contentRoot(), *t, row.columns, lists_.reader());
  switch (located.fault) {
    case locator::Fault::None: break;
    case locator::Fault::NoPage: return PageEnd::Check;
    case locator::Fault::Damaged:
      s_.message(damagedMessage, platform::MessageKind::Warning);
      return PageEnd::Check;
    case locator::Fault::MissingListFile:
      s_.message(missingFile(located.file), platform::MessageKind::Warning);
      return PageEnd::Check;
  }
  const MergeResult m = a.gotofilefind(located.value);
  if (!m.written()) {
    s_.message(m.message, platform::MessageKind::Warning);
    return PageEnd::Check;
  }
  if (m.readPastEnd) fail = Failure::ReadPastEnd;
  const QString page = m.page.path();
  pageReplaced(fromTree);
  navigatePage(page);
  st.pagepath = page;
  // The page's pictures, in <name>.files beside it, are kept in SELL too;
  // a page without them counts as a failed step, a copy refused is said.
  const QString sell = store::joinPath(s_.globals().roots.programFolder, QStringLiteral("SELL"));
  QString why;
  if (!store::copyFolderInto(page.chopped(4) + QStringLiteral(".files"), sell, &why)) {
    fail = Failure::Other;
    if (why.startsWith(store::damagedMessage))
      s_.message(store::failureMessage(QStringLiteral("写入文件"), sell, why), platform::MessageKind::Warning);
  }
  if (!offScreen() && !visibleweb()) fail = Failure::Other;
  s_.show(QStringLiteral("WebBrowser1"));
  if (auto* l = s_.service<links::Links>()) l->noteTitle(st.recordtitle);
  return PageEnd::Shown;
}

// ---- the viewer and programs ----

void Opener::playVideo(const QString& path) {
  if (!media_) {
    media_ = new platform::MediaView;
    s_.addControl(media_, QStringLiteral("MediaView1"), -1, s_.control(QStringLiteral("Picture1")));
    connect(media_, &platform::MediaView::finished, this, [this] {
      const QString why = media_->error();
      closeVideo();
      if (!why.isEmpty()) s_.message(why, platform::MessageKind::Warning);
    });
  }
  // Over the page, as large as it is now.
  const shell::TwipRect page = s_.layout().r(QStringLiteral("WebBrowser1"));
  shell::Layout& l = s_.layout();
  const QString name = QStringLiteral("MediaView1");
  l.setLeft(name, page.left);
  l.setTop(name, page.top);
  l.setWidth(name, page.width);
  l.setHeight(name, page.height);
  s_.applyLayout();
  media_->show();
  media_->raise();
  if (!media_->play(path)) {
    const QString why = media_->error();
    closeVideo();
    s_.message(why, platform::MessageKind::Warning);
  }
}

void Opener::closeVideo() {
  if (!media_) return;
  media_->stop();
  media_->hide();
}

void Opener::killprocessbyname(const QString& fileName) {
  if (fileName.isEmpty()) return;
  if (auto* r = resources()) r->killprocessbyname(fileName);
  if (media_ && QFileInfo(media_->file()).fileName().compare(fileName, Qt::CaseInsensitive) == 0) closeVideo();
}

void Opener::shellbzszcj(const QString& path) {
  const platform::Launcher::Started r = startProgram(path);
  if (!r.ok)
    s_.message(r.message.isEmpty() ? platform::fileMissingMessage : r.message, platform::MessageKind::Warning);
}

void Opener::refused(const QString& path) {
  s_.message(damagedMessage + '\n' + path, platform::MessageKind::Warning);
}

void Opener::pageReplaced(bool fromTree) {
  closeVideo();
  if (!fromTree) s_.state().lastnodekey.clear();
}

// ---- history ----

void Opener::historyIn() {
  const shell::MainState& st = s_.state();
  history_.setHistorynav(st.historynav);
  // The walk moves historypos in the shared state.
  history_.setHistorypos(st.historypos);
}

void Opener::historyOut() {
  shell::MainState& st = s_.state();
  st.historycount = history_.historycount();
  st.historypos = history_.historypos();
  st.historylist.clear();
  for (int i = 1; i <= history_.historycount(); ++i) st.historylist << history_.row(i).entry;
  // Standing on the newest entry: back leads somewhere, forward nowhere.
  if (st.historycount > 1 && st.historypos == st.historycount) {
    s_.enable(QStringLiteral("Label30"), false, 1);
    s_.enable(QStringLiteral("Label30"), true, 0);
  }
}

void Opener::pushFromOpener(const QString& code) {
  historyIn();
  history_.pushFromOpener(code, s_.state().recordtitle);
  historyOut();
}

// ---- the code view ----

bool Opener::visibleweb() {
  shell::MainState& st = s_.state();
  st.codefound = 0;
  s_.hide(QStringLiteral("Text15"));
  // A FIFO or a link leading out is never opened.
  const std::optional<QByteArray> page = st.pagepath.isEmpty() ? std::nullopt : store::readBytes(st.pagepath);
  if (!page) return false;
  const CodeGather gathered = gatherCode(*page);
  if (!gathered.found) {
    button(kToggle, false);
    return true;
  }
  st.codefound = 1;
  // Written where the assembled pages go (the cache, for a data root that
  // cannot be written).
  const QString codePage = dataPath(codePageRel);
  QString why;
  const std::optional<QString> written = assembler().writeMade(codePageRel, gathered.page, &why);
  // A page that could not be written leaves the one before in place.
  if (!written) s_.message(store::failureMessage(QStringLiteral("写入文件"), codePage, why), platform::MessageKind::Warning);
  if (!written && why.startsWith(store::damagedMessage)) {
    // Refused (a link leading out): what lies there is never shown.
    st.codefound = 0;
    button(kToggle, false);
    return false;
  }
  codePageLoaded_ = false;
  navigateView(QStringLiteral("WebBrowser3"), written.value_or(codePage));
  // A page with code gives its toggle back, whatever greyed it before.
  button(kToggle, true);
  enableButton(kToggle, true);
  return written.has_value();
}

void Opener::noRecordPage() {
  // The code shown over the page gives the page back.
  if (s_.isVisible(QStringLiteral("Text15"))) showDocument();
  s_.state().codefound = 0;
  button(kToggle, false);
  setButtonTag(kToggle, kShowCode);
}

void Opener::codeToggle() {
  shell::MainState& st = s_.state();
  if (buttonTag(kToggle) == kShowDocument) return showDocument();
  setButtonTag(kToggle, kShowDocument);
  auto* code = s_.ctl<platform::PageView>(QStringLiteral("WebBrowser3"));
  if (st.codefound != 1 || !code) return;
  // The page answers later: the toggle waits for it.
  enableButton(kToggle, false);
  // The page's answer is dropped when the opener has gone meanwhile.
  // The code's text: each paragraph of the code page one line (the page's
  // own text would put an empty line between paragraphs).
  const auto take = [this, code, self = QPointer<Opener>(this)] {
    code->runScript(QStringLiteral("(function(){var b=document.body;if(!b)return '';var p=b.getElementsByTagName('p');"
                                   "if(!p.length)return b.innerText;var out=[];"
                                   "for(var i=0;i<p.length;++i)out.push(p[i].innerText.replace(/\\n+$/,''));"
                                   "return out.join('\\n');})()"),
                    [this, self](const QVariant& text) {
                      if (self) showCode(text.toString());
                    });
  };
  if (codePageLoaded_) take();
  else connect(code, &platform::PageView::loadFinished, this, take, Qt::SingleShotConnection);
}

void Opener::showDocument() {
  s_.show(QStringLiteral("WebBrowser1"));
  s_.hide(QStringLiteral("Text15"));
  setButtonTag(kToggle, kShowCode);
}

void Opener::showCode(const QString& text) {
  enableButton(kToggle, true);
  // Another road may have taken the page back meanwhile.
  if (buttonTag(kToggle) != kShowDocument || s_.state().codefound != 1) return;
  auto* box = s_.ctl<QPlainTextEdit>(QStringLiteral("Text15"));
  if (!box) return;
  box->setPlainText(text);
  const shell::TwipRect page = s_.layout().r(QStringLiteral("WebBrowser1"));
  shell::Layout& l = s_.layout();
  const QString name = QStringLiteral("Text15");
  l.setLeft(name, page.left);
  l.setTop(name, page.top);
  l.setWidth(name, page.width);
  l.setHeight(name, page.height);
  s_.applyLayout();
  box->show();
  box->raise();
  s_.hide(QStringLiteral("WebBrowser1"));
}

// ---- the update section ----

void Opener::updateweb(const QString& code) {
  shell::MainState& st = s_.state();
  // The selected node names the file only when it is the record being
  // opened; callers that open by code alone leave another node there.
  QString key = st.nodekey;
  if (codeOfKey(key) != code) key = code;
  const UpdateTarget t = updateTarget(key);
  const auto placeholder = [this] { s_.service<display::Pages>()->navigate(dataPath(placeholderRel)); };
  // Every stem is a record code before it names a file.
  // A name that leads out of its folder is said.
  const auto file = [&](const QString& extension) -> std::optional<QString> {
    if (!store::isRecordCode(t.stem)) return std::nullopt;
    const auto path = store::safeJoin(programPath(updateFolderRel), t.stem + extension);
    if (!path) refused(programPath(updateFolderRel + '/' + t.stem + extension));
    if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
    return path;
  };
  switch (t.row) {
    case UpdateRow::Program: {
      const auto path = file(QStringLiteral(".exe"));
      if (!path || !startProgram(*path).ok) placeholder();
      return;
    }
    case UpdateRow::ProgramPlaceholder: return s_.service<display::Pages>()->navigate(programPath(placeholderRel));
    case UpdateRow::Picture: {
      const auto path = file(QStringLiteral(".jpg"));
      if (!path) return placeholder();
      s_.service<display::Pages>()->navigate(*path);
      st.pagepath = *path;
      if (auto* r = resources()) r->setShownPicture(*path);
      s_.show(QStringLiteral("WebBrowser1"));
      // The picture download copies what Text14 names.
      button(kDownload, true);
      return;
    }
    case UpdateRow::Page:
    case UpdateRow::BarePage: {
      const auto path = file(QStringLiteral(".htm"));
      if (!path) return placeholder();
      s_.service<display::Pages>()->navigate(*path);
      st.pagepath = *path;
      s_.show(QStringLiteral("WebBrowser1"));
      setButtonTag(kToggle, kShowCode);
      return;
    }
    case UpdateRow::Placeholder: return placeholder();
  }
}

// ---- browsers ----

void Opener::navigatePage(const QString& path) {
  if (s_.state().browsermode != QLatin1String("11") || offScreen())
    navigateView(QStringLiteral("WebBrowser2"), path);
  else
    s_.service<display::Pages>()->navigate(path);
}

void Opener::navigateView(const QString& name, const QString& path) {
  auto* v = s_.ctl<platform::PageView>(name);
  if (!v) return;
  v->navigate(path);
  // The batch run reads the page it asked for off-screen.
  if (name == QLatin1String("WebBrowser2"))
    if (auto* b = s_.service<search::Batch>()) b->pageSent(path);
}

// ---- the tree click ----

void Opener::TreeView1_NodeClick(const QString& key) {
  if (busy_) return;
  Busy busy(busy_);
  shell::MainState& st = s_.state();
  auto* sections = s_.service<navigation::Sections>();
  const Node node = sections ? sections->findNode(key) : std::nullopt;
  s_.stopTimer(QStringLiteral("Timer2"));
  st.scrollpos = 0;
  mainwindow::mainFrame(s_).allowMarking();
  if (auto* views = s_.service<search::Views>()) views->hitCountClosed();
  st.nodekey = key;
  const QChar kind = key.isEmpty() ? QChar() : key.at(0);
  if (kind == QLatin1Char('f') || kind == QLatin1Char('y')) {
    st.recordtitle = key.mid(1);
    if (auto* r = resources()) r->callexecode(st.recordtitle, QString(kind));
  }
  if (st.label5 == QStringLiteral("编程人生")) return storyRoad(key, node);
  if (st.label5 == QStringLiteral("能力测试")) return quizRoad();
  if (st.label5 == QStringLiteral("界面资源库") && pictureLibraryRoad(key, node)) return;
  if (kind == QLatin1Char('m') || kind == QLatin1Char('l') || kind == QLatin1Char('a')) return pageRoad(key, node);
  if (kind == QLatin1Char('k')) personalRoad(key, node);
  otherNodes(node);
}

void Opener::storyRoad(const QString& key, const Node& node) {
  const QString code = key.mid(1);
  if (key.left(17) == QLatin1String("a1013118300050001")) {
    shellbzszcj(dataPath(QStringLiteral("8156839156/296241384326")));
    pageReplaced(false);
    s_.service<display::Pages>()->navigate(dataPath(QStringLiteral("5999282828/701.jpg")));
  } else if (key.left(9) == QLatin1String("a10131183") && key.size() == 17) {
    if (!store::isRecordCode(code)) return;
    pageReplaced(false);
    s_.service<display::Pages>()->navigate(dataPath(kStoryFolder + '/' + code + QStringLiteral(".htm")));
  } else if (key.size() == 17 && node) {
    // The node's title names the picture; it stays inside the story folder.
    const auto picture = store::safeJoin(dataPath(kStoryFolder), node->text + QStringLiteral(".jpg"));
    if (!picture) return refused(node->text);
    pageReplaced(false);
    s_.service<display::Pages>()->navigate(*picture);
  }
}

void Opener::quizRoad() {
  auto* r = resources();
  if (!r) return;
  if (r->nextCaption() != QStringLiteral("下一题")) return r->treeviewtest();
  if (s_.state().quizcount <= 10 && platform::ask(s_.window(), kQuizQuestion) != platform::Answer::Yes) return;
  r->treeviewtest();
}

bool Opener::pictureLibraryRoad(const QString& key, const Node& node) {
  auto* r = resources();
  if (r) r->preparePictureBar(s_.get(QStringLiteral("WebBrowser1"), shell::Edge::Width));
  const QString head = key.left(9);
  if (head != QLatin1String("a22013111") && head != QLatin1String("a22013131")) return false;
  if (!node || node->children == 0) {
    if (r) r->pictureBarForGroup(false);
    return false;
  }
  if (node->firstChildHasChildren) return false;
  if (!r) return true;
  r->thumbnails();
  r->pictureBarForGroup(true);
  return true;
}

bool Opener::recordPage(const RecordTable& table, const QString& code) {
  shell::MainState& st = s_.state();
  store::Globals& g = s_.globals();
  // The lookup names the content database's table whatever file the
  // shared connection is open on.
  int rows = 0;
  Row row;
  try {
    store::Database& db = store::sharedConnection(g);
    store::Statement q = db.prepare(QStringLiteral("select * from ") +
                                    store::contentTableRef(g, QString::fromLatin1(table.table)) +
                                    QStringLiteral("  where   xxbh=?"));
    q.bind(1, code);
    while (rows < 2 && q.next()) {
      if (rows == 0) row = Row::of(q);
      ++rows;
    }
  } catch (const store::Error& e) {
    rows = 0;
    s_.message(e.message(), platform::MessageKind::Warning);
  }
  // Both buttons start hidden: a link of one to six characters ("no")
  // leaves its button off.
  button(kSource, false);
  button(kVideo, false);
  const auto page = store::isRecordCode(code)
                        ? store::safeJoin(programPath(kRecordPages), code + QStringLiteral(".htm"))
                        : std::nullopt;
  if (rows == 1 && page) {
    for (const auto& [index, value] : {std::pair{kSource, row.link1}, std::pair{kVideo, row.link2}}) {
      if (value.isEmpty()) {
        setButtonTag(index, QString());
      } else if (value.size() > 6) {
        // A record with a link gives its button back, whatever greyed it.
        button(index, true);
        enableButton(index, true);
        setButtonTag(index, value);
      }
    }
    pageReplaced(true);
    s_.service<display::Pages>()->navigate(*page);
    s_.show(QStringLiteral("WebBrowser1"));
    st.pagepath = *page;
    setButtonTag(kToggle, kShowCode);
    visibleweb();
    return true;
  }
  // A record whose page leads out of its folder is said.
  if (rows == 1 && store::isRecordCode(code))
    refused(programPath(kRecordPages + '/' + code + QStringLiteral(".htm")));
  setButtonTag(kSource, QString());
  setButtonTag(kVideo, QString());
  return false;
}

void Opener::showRecordPage(const QString& code) {
  if (busy_) return;
  Busy busy(busy_);
  // The record on screen, as the tree click's road says it: the favourites
  // and the notes take it.
  if (const RecordTable* table = treeClickTableOf(code))
    if (recordPage(*table, code)) s_.state().shownrecord = code;
}

void Opener::pageRoad(const QString& key, const Node& node) {
  shell::MainState& st = s_.state();
  st.recordtitle = node ? node->text : QString();
  if (node && node->children > 0) return;
  if (key == st.lastnodekey) return;
  const QString code = key.mid(1);
  // Leaves of no content table (the plug-in records) only toggle.
  if (roadOf(code) == Road::None) return otherNodes(node);
  st.lastnodekey = key;
  auto* quickMarking = qobject_cast<QAbstractButton*>(s_.control(QStringLiteral("check1"), 0));
  const bool quick = quickMarking && quickMarking->isChecked();
  if (quick) s_.hide(QStringLiteral("WebBrowser1"));
  st.recordcode = code;

  if (const RecordTable* table = treeClickTableOf(code)) {
    if (recordPage(*table, code)) st.shownrecord = code;
    historyIn();
    history_.historypush(key, st.recordtitle);
  } else {
    // The other tables' leaves: the record opener looks the record up, sets
    // its buttons and pushes its entry.
    open(code, true);
    historyIn();
  }
  s_.hide(QStringLiteral("Text15"));
  history_.setHistorypos(history_.historycount());
  historyOut();
  if (auto* r = resources()) r->hideRestoreButton();
  if (quick) s_.show(QStringLiteral("WebBrowser1"));
}

void Opener::personalRoad(const QString& key, const Node& node) {
  shell::MainState& st = s_.state();
  store::Globals& g = s_.globals();
  st.recordtitle = node ? node->text : QString();
  if (key == st.lastnodekey) return;
  st.lastnodekey = key;
  auto* quickMarking = qobject_cast<QAbstractButton*>(s_.control(QStringLiteral("check1"), 0));
  const bool quick = quickMarking && quickMarking->isChecked();
  if (quick) s_.hide(QStringLiteral("WebBrowser1"));
  st.recordcode = key.mid(1);
  try {
    store::Statement q = store::sharedConnection(g).prepare(
        QStringLiteral("select * from ") + store::personalTableRef(g, QStringLiteral("percode")) +
        QStringLiteral(" where  xxbh =?"));
    q.bind(1, key.trimmed().mid(1));
    if (q.next()) {
      const QString kind = q.text(QStringLiteral("jblb"));
      // The stored file lies inside the personal resource folder.
      const QString bz = q.text(QStringLiteral("bz"));
      const auto file = store::safeJoin(store::joinPath(g.roots.programFolder, kPersonalFolder), bz);
      if (!file) refused(bz);
      if (file) {
        pageReplaced(true);
        if (kind.endsWith(QLatin1Char('1'))) {
          s_.service<display::Pages>()->navigate(*file);
          s_.show(QStringLiteral("WebBrowser1"));
        } else {
          navigateView(QStringLiteral("WebBrowser2"), *file);
          s_.service<display::Pages>()->navigate(dataPath(QStringLiteral("5999282828/0000001.jpg")));
        }
      }
    }
  } catch (const store::Error& e) {
    s_.message(e.message(), platform::MessageKind::Warning);
  }
  if (auto* r = resources()) r->hideRestoreButton();
  if (quick) s_.show(QStringLiteral("WebBrowser1"));
}

void Opener::otherNodes(const Node& node) {
  if (node)
    if (auto* sections = s_.service<navigation::Sections>()) sections->toggleNode(node->key);
  s_.state().linkson = 0;
  if (auto* l = s_.service<links::Links>()) l->clearLabelLinks();
}

}  // namespace display
