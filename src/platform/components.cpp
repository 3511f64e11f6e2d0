/*
 * Holds the tables of component sets and an installer that copies a set's files from the source
 * folder into the system folder and records registered entries as lines of components.reg there.
 * Each copy or register attempt appends a step with its result, so steps() is the run's log in
 * order.
 */
#include "platform/components.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "store/guard.h"
#include "store/paths.h"
#include "store/textfile.h"

namespace platform {

namespace {
// Build sets from Latin-1 names; same keeps the file name in the system folder, renamed writes it
// under another name.
ComponentSet set(const char* proc, std::initializer_list<ComponentFile> files, QStringList entries) {
  return ComponentSet{QString::fromLatin1(proc), files, entries};
}
ComponentFile same(const char* name) { return {QString::fromLatin1(name), QString::fromLatin1(name)}; }
ComponentFile renamed(const char* from, const char* to) {
  return {QString::fromLatin1(from), QString::fromLatin1(to)};
}
}  // namespace

const std::vector<ComponentSet>& installationSets() {
  // Built on the first call and shared afterwards.
  static const std::vector<ComponentSet> sets = {
      set("COMDLG",
          {same("COMDLG32.DEP"), renamed("comdlg32.dll", "COmdlg32.dll"), renamed("comdlg32.ocx", "COMDLG32.ocx"),
           same("COMDLG32.oca")},
          {"COMDLG32.OCX"}),
      set("MSADODC", {same("MSADODC.oca"), same("MSADODC.OCX"), same("MSADODC.DEP")}, {"MSADODC.OCX"}),
      set("MSDATGRd", {same("MSDATGRD.OCX"), same("MSDATGRD.SRG"), same("MSDATGRD.oca")}, {"MSDATGRD.OCX"}),
      set("Regrich", {same("RICHTX32.OCX"), same("RICHTX32.DEP"), same("RICHTX32.oca")}, {"RICHTX32.OCX"}),
      set("shdocvw", {same("shdocvw.dll"), same("shdocvw.oca")}, {"shdocvw.oca"}),
      set("mshtml", {same("mshtml.dll"), same("mshtml.oca"), same("mshtml.tlb")}, {"mshtml.tlb"}),
      set("MSDATLST", {same("MSDATLST.OCX"), same("MSDATLST.oca"), same("MSDATLST.DEP")}, {"MSDATLST.OCX"}),
      set("TABCTL32", {same("TABCTL32.OCX"), same("TABCTL32.oca"), same("TABCTL32.DEP")}, {"TABCTL32.OCX"}),
      set("MSHFLXGD", {same("MSHFLXGD.OCX"), same("MSHFLXGD.oca"), same("MSHFLXGD.DEP"), same("MSHFLXGD.SRG")},
          {"MSHFLXGD.OCX"}),
      set("MSCOMCTL", {same("MSCOMCTL.OCX"), same("MSCOMCTL.oca"), same("MSCOMCTL.DEP"), same("MSCOMCTL.SRG")},
          {"MSCOMCTL.OCX"}),
      set("COMCT232", {same("COMCT232.OCX"), same("COMCT232.oca"), same("COMCT232.DEP")}, {"COMCT232.OCX"}),
      set("wmp", {same("wmp.ocx"), same("wmp.oca"), same("wmp.DEP")}, {"wmp.OCX"}),
  };
  return sets;
}

const ComponentSet& scrrunSet() {
  static const ComponentSet s =
      set("scrrun", {same("scrrun.dll"), same("SCRRUN.DEP"), same("scrrun.dll.tmp")}, {"scrrun.dll"});
  return s;
}

const ComponentSet& flashSet() {
  static const ComponentSet s =
      set("flashregnow", {same("flash.ocx"), same("flash8.ocx"), same("flash.oca")}, {"Flash.ocx", "Flash8.ocx"});
  return s;
}

ComponentInstaller::ComponentInstaller(QString sourceFolder, QString systemFolder)
    : source_(std::move(sourceFolder)), system_(std::move(systemFolder)) {}

QString ComponentInstaller::registryFile() const { return system_ + QStringLiteral("/components.reg"); }

bool ComponentInstaller::copyFile(const QString& source, const QString& target) {
  // A missing source file or an empty system folder records a failed step and copies nothing.
  const QString from = store::joinPath(source_, source);
  bool ok = false;
  if (!system_.isEmpty() && QFileInfo(from).isFile()) {
    // An existing copy under another letter case is the same file here.
    ok = store::copyFileAtomic(from, store::joinPath(system_, target));
  }
  steps_.push_back({InstallStep::Copy, source, ok});
  return ok;
}

// The entry must already be a file in the system folder with an .ocx or .dll suffix, otherwise a
// failed step is recorded. The registry lines are read (none when the file is missing), the file
// name is added unless a line matches it ignoring case, and the whole file is rewritten. Example:
// registering "COMDLG32.OCX" when "comdlg32.ocx" is already recorded adds nothing and still
// succeeds when the rewrite does.
bool ComponentInstaller::registerComponent(const QString& entry) {
  bool ok = false;
  const QString file = store::joinPath(system_, entry);
  const QString suffix = QFileInfo(file).suffix().toLower();
  if (!system_.isEmpty() && QFileInfo(file).isFile() && (suffix == "ocx" || suffix == "dll")) {
    QStringList lines = store::readLines(registryFile()).value_or(QStringList());
    const QString name = QFileInfo(file).fileName();
    bool present = false;
    for (const QString& l : lines)
      if (l.compare(name, Qt::CaseInsensitive) == 0) present = true;
    if (!present) lines << name;
    ok = store::writeLinesAtomic(registryFile(), lines);
  }
  steps_.push_back({InstallStep::Register, entry, ok});
  return ok;
}

void ComponentInstaller::runSet(const ComponentSet& set) {
  // Files are copied before any entry is registered, since registering needs the file in the
  // system folder.
  for (const ComponentFile& f : set.files) copyFile(f.source, f.target);
  for (const QString& e : set.entries) registerComponent(e);
}

void ComponentInstaller::runInstallation() {
  for (const ComponentSet& s : installationSets()) runSet(s);
}

QStringList ComponentInstaller::registered() const {
  // An empty list when the registry file is missing or cannot be read.
  return store::readLines(registryFile()).value_or(QStringList());
}

}  // namespace platform
