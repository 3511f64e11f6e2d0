// The export tool: every record of the selected course branch shown in
// turn, its page with its pictures written into the export tree cccc under
// the program folder, with the source folder and the video it links to.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include "display/service.h"
#include "navigation/service.h"
#include "resources/export.h"
#include "resources/linkeditor.h"
#include "resources/programs.h"
#include "store/database.h"
#include "store/failure.h"
#include "store/globals.h"
#include "store/guard.h"
#include "store/locator.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace resources {

namespace {

const QString kPages = QStringLiteral("7078991652");
const QString kSources = QStringLiteral("8765653355");
const QString kVideos = QStringLiteral("8765653231");
const QString kExportFailed = QStringLiteral("以下记录导出失败：");

}  // namespace

Export::Export(shell::Form& s, Programs& programs) : QObject(s.window()), s_(s), programs_(programs) {
  s.on(shell::Event::Click, QStringLiteral("Command17"), [this](const shell::Input&) { Command17_Click(); });
}

void Export::Command17_Click() {
  if (run_) return;
  shell::MainState& st = s_.state();
  // An empty code would take the whole table.
  const QString code = st.nodekey.mid(1);
  if (!store::isRecordCode(code)) return s_.message(kNoRecordChosen, platform::MessageKind::Warning);
  auto run = std::make_unique<Run>();
  store::Globals& g = s_.globals();
  try {
    run->rows = exportRows(g, firstCourseOpen() ? QStringLiteral("study") : QStringLiteral("cjxt"), code);
  } catch (const store::Error& e) {
    return s_.message(store::failureMessage(QStringLiteral("读取数据"), e), platform::MessageKind::Warning);
  }
  if (run->rows.empty()) return;
  // The export tree's folders are made when missing.
  const QString cccc = store::joinPath(g.roots.programFolder, QStringLiteral("cccc"));
  for (const QString& sub : {kPages, kSources, kVideos}) {
    QString why;
    if (!store::makeFolder(cccc + u'/' + sub, &why))
      return s_.message(store::failureMessage(QStringLiteral("建立文件夹"), cccc + u'/' + sub, why), platform::MessageKind::Warning);
  }
  run_ = std::move(run);
  // The window takes no input while the walk shows record after record,
  // but it keeps drawing: one record per turn of the event loop.
  s_.enableWindow(false);
  QTimer::singleShot(0, this, [this] { step(); });
}

bool Export::firstCourseOpen() const {
  const auto* nav = s_.service<navigation::Sections>();
  if (!nav) return false;
  const navigation::Sections::OpenView open = nav->openView();
  return open.tab == 0 && open.section == 0;
}

void Export::step() {
  if (!run_) return;
  Run& run = *run_;
  if (run.next < run.rows.size()) {
    const ExportRow row = run.rows[run.next++];
    QString why;
    if (!exportRecord(row, &why)) run.failed << row.code + QStringLiteral("（") + why + QStringLiteral("）");
    QTimer::singleShot(0, this, [this] { step(); });
    return;
  }
  const QStringList failed = run.failed;
  run_.reset();
  s_.enableWindow(true);
  if (!failed.isEmpty()) s_.message(kExportFailed + u'\n' + failed.join(u'\n'), platform::MessageKind::Warning);
}

bool Export::exportRecord(const ExportRow& row, QString* why) {
  const QString& code = row.code;
  shell::MainState& st = s_.state();
  const store::Globals& g = s_.globals();
  // The page of the record shown before must not pass for this one's.
  st.pagepath.clear();
  if (auto* records = s_.service<display::Records>()) records->gototree(code);
  const QString page = st.pagepath;
  st.pagepath.clear();
  // A record without a page exports nothing.
  if (page.isEmpty() || !page.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive)) return true;
  if (!store::isRecordCode(code)) {
    *why = store::damagedMessage;
    return false;
  }
  // The opener writes every page to the same place: the page is copied now,
  // before the walk moves on. Its pictures, in <name>.files beside it,
  // become <code>.files beside the copy, and the page names them so.
  const QString folder = store::joinPath(g.roots.programFolder, QStringLiteral("cccc/") + kPages);
  const QString stem = QFileInfo(page).completeBaseName();
  // The page, its pictures, source folder and video are data: none of the
  // program's stores leaves by the export (the copies refuse them too).
  const std::optional<QByteArray> read = store::readDataBytes(page, why);
  if (!read) return false;
  QByteArray html = *read;
  const QString pictures = QFileInfo(page).path() + u'/' + stem + QStringLiteral(".files");
  bool ok = true;
  if (QFileInfo(pictures).isDir()) {
    html.replace((stem + QStringLiteral(".files/")).toUtf8(), (code + QStringLiteral(".files/")).toUtf8());
    const QString target = folder + u'/' + code + QStringLiteral(".files");
    if (QFileInfo(target).isDir() && store::writeRefusal(target).isEmpty()) QDir(target).removeRecursively();
    ok = store::copyFolderContents(pictures, target, why);
  }
  ok = ok && store::writeBytesAtomic(folder + u'/' + code + QStringLiteral(".htm"), html, why);
  // The linked source folder and video follow a written page.
  if (ok && !row.link1.isEmpty()) ok = savecode(row.link1, why);
  if (ok && !row.link2.isEmpty()) ok = savesp(row.link2, why);
  return ok;
}

bool Export::savecode(const QString& link1, QString* why) {
  // A cleared link ("no") or anything but a code links nothing.
  if (!store::isRecordCode(link1)) return true;
  store::Globals& g = s_.globals();
  QString mark;
  try {
    const std::optional<QString> m = sourceMark(g, link1);
    if (!m) return true;
    mark = *m;
  } catch (const store::Error& e) {
    *why = e.message();
    return false;
  }
  if (mark.size() <= 6) return true;
  const QString data = store::joinPath(g.roots.programFolder, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
  const auto source = store::safeJoin(data, mark);
  const auto target = store::safeJoin(store::joinPath(g.roots.programFolder, QStringLiteral("cccc/") + kSources + u'/' + link1), mark);
  if (!source || !target) {
    *why = store::damagedMessage + mark;
    return false;
  }
  if (!QFileInfo(*source).isDir()) {
    *why = platform::fileMissingMessage + QDir::toNativeSeparators(*source);
    return false;
  }
  return store::copyFolderContents(*source, *target, why);
}

bool Export::savesp(const QString& link2, QString* why) {
  if (!store::isRecordCode(link2)) return true;
  store::Globals& g = s_.globals();
  store::locator::Columns c;
  QString code;
  try {
    const std::optional<VideoRow> v = videoRow(g, link2);
    if (!v) return true;
    code = v->code;
    c = {v->media.eee, v->media.fff, v->media.ggg, v->media.hhh};
  } catch (const store::Error& e) {
    *why = e.message();
    return false;
  }
  // Only video records (71 at characters 5 and 6) are copied.
  if (code.size() <= 6 || code.mid(4, 2) != QStringLiteral("71")) return true;
  shell::MainState& st = s_.state();
  programs_.killprocessbyname(st.lastresfile);
  const auto file = store::locator::mediaFile(c);
  const QString root = store::joinPath(g.roots.fileroot, g.datafoldname.isEmpty() ? store::datafoldname : g.datafoldname);
  const auto path = file ? store::locator::contentPath(root, file.value) : std::nullopt;
  if (!path) {
    *why = store::damagedMessage + code;
    return false;
  }
  st.lastresfile = file.value.fileName();
  if (!QFileInfo(*path).isFile()) {
    *why = platform::fileMissingMessage + QDir::toNativeSeparators(*path);
    return false;
  }
  return store::copyFileAtomic(*path, store::joinPath(g.roots.programFolder, QStringLiteral("cccc/") + kVideos + u'/' + link2 + QStringLiteral(".hta")), why);
}

}  // namespace resources
