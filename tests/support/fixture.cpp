/*
 * Sets up temporary data roots for tests, the handlers that turn stray boxes and unknown names
 * into failures, and file helpers. A DataRoot points XDG_DATA_HOME and XDG_CACHE_HOME into its own
 * folder when made and puts back the values it found when it ends. MessageRecorder and
 * NameRecorder install handlers that capture themselves and, when they end, reinstall the failing
 * handlers, so no handler is left pointing at a recorder that is gone. copyTree and snapshot walk
 * a folder the same way: hidden and system entries included, links kept as links.
 */
#include "support/fixture.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "platform/pagedialogs.h"
#include "platform/sysfolder.h"
#include "shell/form.h"
#include "shell/services.h"

namespace testsupport {

void writeSkeletonRoot(databuilder::DataRootBuilder& b) {
  b.writeSkeleton();
  b.content();
  // A data root always has its other database files (link databases,
  // favourites …): the record opener looks up related links.
  b.writeOtherDatabases();
  // The guide marker is written straight to disk after the builder has finished, outside what the
  // builder writes.
  b.finish();
  // The usage guide was seen: a program started on this root goes straight
  // into its start-up chain (the guide's own tests remove the marker).
  writeFile(b.root() + "/getview.ini", "\"890982getviewdone\"\r\n");
}

void DataRoot::pointHomesHere() {
  // The same layout as CopyOf's folder: prog/ is the program folder, xdg/ and cache/ the homes set
  // below.
  root_ = dir_.path() + "/prog";
  QDir().mkpath(root_);
  // A variable that was not set reads as a null array, which the destructor tells from one set to
  // an empty value.
  oldXdg_ = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", (dir_.path() + "/xdg").toUtf8());
  oldCache_ = qgetenv("XDG_CACHE_HOME");
  qputenv("XDG_CACHE_HOME", (dir_.path() + "/cache").toUtf8());
}

DataRoot::DataRoot(bool skeleton) {
  pointHomesHere();
  builder_ = std::make_unique<databuilder::DataRootBuilder>(root_, databuilder::Passwords{kContentPassword, kLinksPassword});
  if (skeleton) writeSkeletonRoot(*builder_);
}

DataRoot::DataRoot(const CopyOf& from) {
  pointHomesHere();
  QString reason;
  // A failed copy fails the test but the root still gets its builder, so the test runs on and
  // reports its own failures as well.
  if (!copyTree(from.folder, dir_.path(), &reason)) ADD_FAILURE() << "cannot copy " << from.folder.toStdString() << ": " << reason.toStdString();
  builder_ = std::make_unique<databuilder::DataRootBuilder>(root_, databuilder::Passwords{kContentPassword, kLinksPassword});
}

DataRoot::~DataRoot() {
  // The builder ends first, while the homes still point into this folder.
  builder_.reset();
  if (oldXdg_.isNull()) qunsetenv("XDG_DATA_HOME");
  else qputenv("XDG_DATA_HOME", oldXdg_);
  if (oldCache_.isNull()) qunsetenv("XDG_CACHE_HOME");
  else qputenv("XDG_CACHE_HOME", oldCache_);
}

QString DataRoot::sysFolder() const { return platform::systemFolder(); }

store::Globals DataRoot::globals(bool openConnection) {
  // Whatever the builder still holds is finished before lumtrace.ini and the databases are read
  // from the root.
  builder_->finish();
  store::Globals g;
  g.executableFolder = root_;
  g.roots = store::Roots::forProgramFolder(root_);
  g.syspath = sysFolder();
  g.datafoldname = store::datafoldname;
  g.config = store::Config::fromFile(root_ + "/lumtrace.ini");
  if (openConnection) g.openSharedConn();
  return g;
}

MessageRecorder::MessageRecorder() {
  platform::setMessageHandler([this](const platform::Message& m) {
    messages.push_back(m);
    // Messages with only an Ok button take nothing from the queue; questions take answers in
    // order, so with answers {Yes, No} the first question gets Yes, the second No, and a third
    // fails the test.
    if (m.buttons == platform::Buttons::Ok) return platform::Answer::Ok;
    if (answers.empty()) {
      ADD_FAILURE() << "no answer queued for the question: " << m.text.toStdString();
      // With no answer left, a yes/no question gets No and any other gets Cancel, as if the box
      // were closed.
      return m.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Cancel;
    }
    const platform::Answer a = answers.front();
    answers.pop_front();
    return a;
  });
  platform::setTextHandler([this](const platform::Message& m, const QString& defaultText) -> std::optional<QString> {
    prompts.push_back({m, defaultText});
    // A queued nullopt answers the box as cancelled without a failure; only an empty queue fails.
    if (texts.empty()) {
      ADD_FAILURE() << "no text queued for the box: " << m.text.toStdString();
      return std::nullopt;
    }
    const std::optional<QString> t = texts.front();
    texts.pop_front();
    return t;
  });
}

// The failing handlers replace this recorder's, whose lambdas capture this and must not run once
// it is gone.
MessageRecorder::~MessageRecorder() { failOnUnexpectedMessages(); }

void failOnUnexpectedMessages() {
  platform::setMessageHandler([](const platform::Message& m) {
    ADD_FAILURE() << "a message no test expected: " << m.text.toStdString();
    if (m.buttons == platform::Buttons::Ok) return platform::Answer::Ok;
    return m.buttons == platform::Buttons::YesNo ? platform::Answer::No : platform::Answer::Cancel;
  });
  platform::setTextHandler([](const platform::Message& m, const QString&) -> std::optional<QString> {
    ADD_FAILURE() << "a text box no test expected: " << m.text.toStdString();
    return std::nullopt;
  });
}

void failOnUnexpectedPageBoxes() {
  platform::PageDialogs::setBoxObserver([](QDialog* box) {
    ADD_FAILURE() << "a page's dialog no test expected";
    // Rejecting the box lets the page's script continue instead of waiting for a click.
    box->reject();
  });
}

void failOnUnknownNames() {
  shell::setUnknownNameHandler([](const QString& key) { ADD_FAILURE() << "no control named " << key.toStdString(); });
  shell::setMissingServiceHandler([](const QString& name) { ADD_FAILURE() << "no service " << name.toStdString(); });
  shell::setSecondHandlerHandler(
      [](const QString& key) { ADD_FAILURE() << "a second handler for " << key.toStdString() << " (refused)"; });
}

NameRecorder::NameRecorder() {
  shell::setUnknownNameHandler([this](const QString& key) { unknownNames << key; });
  shell::setMissingServiceHandler([this](const QString& name) { missingServices << name; });
  shell::setSecondHandlerHandler([this](const QString& key) { secondHandlers << key; });
}

// As with MessageRecorder, the failing handlers replace ones that capture this.
NameRecorder::~NameRecorder() { failOnUnknownNames(); }

void writeFile(const QString& path, const QByteArray& bytes) {
  // Missing parent folders are made first; if the file cannot be opened, nothing is written and
  // nothing reports it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile f(path);
  // A missing or unreadable file reads as an empty array, the same as an empty file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool copyTree(const QString& from, const QString& to, QString* reason) {
  const auto fail = [&](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  if (!QFileInfo(from).isDir()) return fail(from + ": not a folder");
  if (!QDir().mkpath(to)) return fail(to + ": cannot make the folder");
  const QDir base(from);
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo fi = it.nextFileInfo();
    // For example, from "/a" with the entry "/a/x/y" and to "/b", the target is "/b/x/y".
    const QString target = to + "/" + base.relativeFilePath(fi.filePath());
    if (fi.isSymLink()) {
      // The link's own text, so that a relative link stays inside the copy.
      std::error_code ec;
      // The link is recreated with the same text, so a link to "../z" still points inside the
      // copy; one error_code covers both the read and the create.
      const std::filesystem::path linked = std::filesystem::read_symlink(fi.filePath().toStdString(), ec);
      if (!ec) std::filesystem::create_symlink(linked, target.toStdString(), ec);
      if (ec) return fail(target + ": " + QString::fromStdString(ec.message()));
    } else if (fi.isDir()) {
      if (!QDir().mkpath(target)) return fail(target + ": cannot make the folder");
    } else {
      QFile source(fi.filePath());
      // QFile::copy does not overwrite, so a file that already exists at the target ends the copy
      // with a failure.
      if (!source.copy(target)) return fail(target + ": " + source.errorString());
    }
  }
  return true;
}

QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  const QDir base(folder);
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo fi = it.nextFileInfo();
    const QString rel = base.relativeFilePath(fi.filePath());
    // A link is recorded by its target and never entered, because isSymLink is checked before
    // isDir.
    if (fi.isSymLink()) out[rel] = "-> " + fi.symLinkTarget().toUtf8();
    else if (fi.isDir()) out[rel] = "<dir>";
    else out[rel] = readFile(fi.filePath());
  }
  // The map is ordered by relative path, so two snapshots of unchanged folders compare equal
  // whatever order the iterator gave.
  return out;
}

}  // namespace testsupport
