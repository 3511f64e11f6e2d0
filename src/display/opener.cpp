#include "display/opener.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include "store/note.h"
#include "display/overlays.h"
#include "display/reading.h"
#include "display/updatepage.h"
#include "links/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "platform/pageview.h"
#include "platform/sysfolder.h"
#include "resources/service.h"
#include "search/service.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/guard.h"
#include "store/paths.h"

namespace display {

namespace {

const QString kTooLong = QStringLiteral("文件超长");

// Folders of the data folder.
const QString kBlankPage = QStringLiteral("01.htm");

// Where pages made from a data root that cannot be written go: a folder of
// the per-user cache for each content root.
QString pageCacheFor(const QString& contentRoot) {
  const QByteArray key = QCryptographicHash::hash(QFileInfo(contentRoot).absoluteFilePath().toUtf8(),
                                                  QCryptographicHash::Sha1)
                             .toHex()
                             .left(16);
  return platform::cacheFolderPath() + QStringLiteral("/pages/") + QString::fromLatin1(key);
}

resources::Resources* resourcesOf(shell::Form& s) { return s.service<resources::Resources>(); }

// What the panels that follow a record take from its row: its name, its
// source and video links (one of up to six characters leads nowhere), the
// keywords of its related links (its name standing in for an empty one)
// and its note.
void describe(OpenedRecord& opened, const RecordRow& row) {
  opened.found = true;
  opened.title = row.name;
  opened.source = row.link1.size() > 6 ? row.link1 : QString();
  opened.video = row.link2.size() > 6 ? row.link2 : QString();
  opened.keywords = OpenedRecord::Keywords{row.jbmc.isEmpty() ? row.name : row.jbmc,
                                           row.jbnr.isEmpty() ? row.name : row.jbnr};
  opened.note = store::decodeNote(row.bz).text;
}

}  // namespace

Opener::Opener(shell::Form& s, Reading& reading, Overlays& overlays) : s_(s), reading_(reading), overlays_(overlays) {
  setParent(s.window());
}

Opener::~Opener() = default;

QString Opener::missingFile(const QString& path) {
  return QStringLiteral("找不到文件：%1").arg(QDir::toNativeSeparators(path));
}

QString Opener::contentRoot() const { return contentRootOf(s_.globals()); }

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

void Opener::refused(shell::Form& s, const QString& path) {
  s.message(damagedMessage + '\n' + path, platform::MessageKind::Warning);
}

void Opener::pageReplaced(bool fromTree) {
  overlays_.closeVideo();
  if (!fromTree) s_.state().lastnodekey.clear();
}

// ---- gototree ----

void Opener::gototree(const QString& code) {
  if (busy_) return;
  Busy busy(*this);
  open(code, false);
}

void Opener::openUnrecorded(const QString& code) {
  if (busy_) return;
  Busy busy(*this);
  unrecorded_ = true;
  const auto done = qScopeGuard([this] { unrecorded_ = false; });
  // The advance's leaf is the node shown last, as a clicked one.
  open(code, true);
}

void Opener::open(const QString& code, bool fromTree) {
  shell::MainState& st = s_.state();
  store::Globals& g = s_.globals();
  // A batch run opens records off-screen: they are not the user's history.
  const bool batch = offScreen();
  OpenedRecord opened;
  opened.code = code;
  opened.offScreen = batch;
  opened.viaRecordOpener = true;
  // Announced last, whatever road the record takes: it is the record on
  // screen, and the panels that follow it take it.
  const auto announce = qScopeGuard([&] {
    if (opened.found && !batch) st.shownrecord = code;
    Q_EMIT recordOpened(opened);
  });
  if (code.isEmpty()) return;

  const Road road = roadOf(code);
  if (road == Road::Update) {
    st.recordtable.clear();
    pageReplaced(fromTree);
    updateweb(code);
    overlays_.visibleweb();
    return;
  }
  const RecordTable* table = recordTableOf(code);
  if (road == Road::None || !table) {
    st.recordtable.clear();
    return;
  }

  // The record, read on the content database. A query that cannot be run
  // counts as a record without a row. The shared connection stays open
  // from record to record (what is attached to it and prepared on it stays
  // valid); it is opened here only when an earlier open failed.
  std::optional<RecordRow> row;
  try {
    g.openSharedConn();
    st.recordtable = store::contentTableRef(g, QString::fromLatin1(table->table));
    row = readRecord(*g.sharedconn, st.recordtable, code).row;
  } catch (const store::Error& e) {
    s_.message(store::failureMessage(QStringLiteral("读取记录"), e), platform::MessageKind::Warning);
  }

  if (!batch && !unrecorded_) pushFromOpener(code);
  if (!row) {
    closingSteps();
    return;
  }
  describe(opened, *row);
  opened.keywordless = row->jbmc == QLatin1String("no") || row->jbmc.isEmpty();
  if (road == Road::Source && !row->mark.isEmpty()) sourceFolder(row->mark);

  if (road == Road::Picture || road == Road::Video) {
    // A batch run reads pages only: it neither shows pictures nor plays.
    if (batch) return;
    linksBeside_ = true;
    opened.mediaFile = pictureOrVideo(code, *row, road == Road::Video, fromTree);
    if (!linksBeside_) opened.source = opened.video = QString();
    return;
  }

  Failure fail = Failure::None;
  shownTitle_.reset();
  const PageEnd end = assembledPage(code, *row, fromTree, fail);
  opened.shownTitle = shownTitle_;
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
  reading_.recordShown();
  // The keywords are marked in the page.
  frame::mainFrame(s_).startMarking();
  frame::mainFrame(s_).allowMarking();
}

void Opener::sourceFolder(const QString& mark) {
  shell::MainState& st = s_.state();
  st.foldcopynum = 1;
  const store::Globals& g = s_.globals();
  const QString data = store::joinPath(g.roots.programFolder, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
  // The folder comes from the record: it must lie inside the data folder.
  const auto folder = store::safeJoin(data, mark);
  if (!folder) return refused(s_, mark);
  if (auto* r = resourcesOf(s_)) r->openfold(*folder, st.sourcefold, 1);
}

std::optional<QString> Opener::pictureOrVideo(const QString& code, const RecordRow& row, bool video, bool fromTree) {
  shell::MainState& st = s_.state();
  overlays_.killprocessbyname(st.lastresfile);
  if (row.columns.eee.isEmpty()) return std::nullopt;
  const auto file = store::locator::mediaFile(row.columns);
  const auto path = file ? store::locator::contentPath(contentRoot(), file.value) : std::nullopt;
  if (!path) {
    s_.message(damagedMessage, platform::MessageKind::Warning);
    return std::nullopt;
  }
  st.lastresfile = file.value.fileName();
  const std::optional<QString> shown = st.lastresfile;
  pageReplaced(fromTree);
  if (video) {
    overlays_.playVideo(*path);
    return shown;
  }
  if (st.browsermode != QLatin1String("11")) {
    s_.service<display::Pages>()->navigate(*path);
    return shown;
  }
  const QString stem = code.left(12);
  if (stem == QLatin1String("220131810001") || stem == QLatin1String("220131610002")) {
    // These two show the page of the same name beside the picture: neither
    // the picture download nor the record's link buttons show beside it.
    const auto page = store::locator::contentPath(contentRoot(), store::locator::FileName{file.value.folder, file.value.name});
    if (page) s_.service<display::Pages>()->navigate(*page);
    linksBeside_ = false;
    Q_EMIT pictureShown(*path, false);
    return shown;
  }
  s_.service<display::Pages>()->navigate(*path);
  Q_EMIT pictureShown(*path, true);
  return shown;
}

Opener::PageEnd Opener::assembledPage(const QString& code, const RecordRow& row, bool fromTree, Failure& fail) {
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
  const store::locator::TableLocator* t = store::locator::forCode(code);
  if (!t) return PageEnd::Check;
  const auto located = store::locator::locatePage(contentRoot(), *t, row.columns, lists_.reader());
  switch (located.fault) {
    case store::locator::Fault::None: break;
    case store::locator::Fault::NoPage: return PageEnd::Check;
    case store::locator::Fault::Damaged:
      s_.message(damagedMessage, platform::MessageKind::Warning);
      return PageEnd::Check;
    case store::locator::Fault::MissingListFile:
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
  if (!offScreen() && !overlays_.visibleweb()) fail = Failure::Other;
  s_.show(QStringLiteral("WebBrowser1"));
  shownTitle_ = st.recordtitle;
  return PageEnd::Shown;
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
    if (!path) refused(s_, programPath(updateFolderRel + '/' + t.stem + extension));
    if (!path || !QFileInfo(*path).isFile()) return std::nullopt;
    return path;
  };
  switch (t.row) {
    case UpdateRow::Program: {
      // A program that is there but cannot start is said, naming it.
      const auto path = file(QStringLiteral(".exe"));
      if (!path || !overlays_.shellbzszcj(*path)) placeholder();
      return;
    }
    case UpdateRow::ProgramPlaceholder: return s_.service<display::Pages>()->navigate(programPath(placeholderRel));
    case UpdateRow::Picture: {
      const auto path = file(QStringLiteral(".jpg"));
      if (!path) return placeholder();
      s_.service<display::Pages>()->navigate(*path);
      st.pagepath = *path;
      s_.show(QStringLiteral("WebBrowser1"));
      // The picture download offered for it.
      Q_EMIT pictureShown(*path, true);
      return;
    }
    case UpdateRow::Page:
    case UpdateRow::BarePage: {
      const auto path = file(QStringLiteral(".htm"));
      if (!path) return placeholder();
      s_.service<display::Pages>()->navigate(*path);
      st.pagepath = *path;
      s_.show(QStringLiteral("WebBrowser1"));
      overlays_.pageShown();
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

// ---- the record pages of the tree's leaves ----

bool Opener::recordPage(const RecordTable& table, const QString& code) {
  shell::MainState& st = s_.state();
  store::Globals& g = s_.globals();
  // The lookup names the content database's table whatever file the
  // shared connection is open on.
  RecordLookup found;
  try {
    found = readRecord(store::sharedConnection(g), store::contentTableRef(g, QString::fromLatin1(table.table)), code, 2);
  } catch (const store::Error& e) {
    found = {};
    s_.message(store::failureMessage(QStringLiteral("读取记录"), e), platform::MessageKind::Warning);
  }
  const auto page = store::isRecordCode(code)
                        ? store::safeJoin(programPath(recordPagesRel), code + QStringLiteral(".htm"))
                        : std::nullopt;
  OpenedRecord opened;
  opened.code = code;
  const bool shown = found.rows == 1 && page;
  if (shown) {
    describe(opened, *found.row);
    pageReplaced(true);
    s_.service<display::Pages>()->navigate(*page);
    s_.show(QStringLiteral("WebBrowser1"));
    st.pagepath = *page;
    overlays_.pageShown();
    overlays_.visibleweb();
    // The record on screen before it is announced: the related links leave
    // it out of its own labels and list.
    st.shownrecord = code;
  } else if (found.rows == 1 && store::isRecordCode(code)) {
    // A record whose page leads out of its folder is said.
    refused(s_, programPath(recordPagesRel + '/' + code + QStringLiteral(".htm")));
  }
  Q_EMIT recordOpened(opened);
  return shown;
}

void Opener::showRecordPage(const QString& code) {
  if (busy_) return;
  Busy busy(*this);
  if (const RecordTable* table = treeClickTableOf(code)) recordPage(*table, code);
}

void Opener::openLeaf(const QString& key, const QString& code) {
  shell::MainState& st = s_.state();
  if (const RecordTable* table = treeClickTableOf(code)) {
    recordPage(*table, code);
    historyIn();
    history_.historypush(key, st.recordtitle);
  } else {
    // The other tables' leaves: the record opener looks the record up and
    // pushes its entry.
    open(code, true);
    historyIn();
  }
  s_.hide(QStringLiteral("Text15"));
  history_.setHistorypos(history_.historycount());
  historyOut();
}


}  // namespace display
