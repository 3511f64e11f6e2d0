/*
 * Turns a program folder into its data root and joins paths under it, scanning a folder
 * case-insensitively for each component that does not exist as written. safeJoin normalises a
 * relative path taken from data, rejects absolute, drive and escaping forms, joins it with
 * joinPath, then checks where the nearest existing component resolves.
 */
#include "store/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>

#include "store/guard.h"

namespace store {

QString dataRootFor(const QString& programFolder) {
  QString f = programFolder;
  if (f.startsWith('/')) {
    // A POSIX path is its own root; only a trailing separator is dropped.
    while (f.size() > 1 && f.endsWith('/')) f.chop(1);
    return f;
  }
  // A non-POSIX path longer than 3 characters is kept; "D:\" (3 characters) gives its first two,
  // "D:".
  if (f.size() > 3) return f;
  return f.left(2);
}

// The folder's entries whose names equal name but for letter case, read by
// name alone (no file's details: a page folder holds thousands of pages).
static QStringList namesIgnoringCase(const QString& dir, const QString& name) {
  QStringList found;
  DIR* d = ::opendir(QFile::encodeName(dir).constData());
  if (!d) return found;
  // Only entry names are compared, ignoring case; "." and ".." are left out, so a ".." component
  // never matches a listed entry.
  while (const dirent* e = ::readdir(d)) {
    const QString entry = QFile::decodeName(e->d_name);
    if (entry.compare(name, Qt::CaseInsensitive) == 0 && entry != QLatin1String(".") &&
        entry != QLatin1String(".."))
      found << entry;
  }
  ::closedir(d);
  return found;
}

static QString findCaseInsensitive(const QString& dir, const QString& name) {
  const QString exact = dir.isEmpty() ? name : (dir.endsWith('/') ? dir + name : dir + "/" + name);
  if (QFileInfo::exists(exact)) return exact;
  const QString folder = dir.isEmpty() ? QStringLiteral("/") : dir;
  const QStringList found = namesIgnoringCase(folder, name);
  // With no match in any case, the name as written is returned, so a file not made yet can still
  // be named.
  if (found.isEmpty()) return exact;
  if (found.size() == 1) return QDir(folder).filePath(found.front());
  // Several spellings: the first in the folder's sorted listing, as always.
  QDir d(folder);
  if (d.exists()) {
    const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
      if (e.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(e);
    }
  }
  return exact;
}

static QStringList splitParts(const QString& rel) {
  QString r = rel;
  r.replace('\\', '/');
  return r.split('/', Qt::SkipEmptyParts);
}

QString joinPath(const QString& base, const QStringList& parts) {
  // Trailing separators are dropped so that each component follows exactly one "/"; "/" alone
  // stays.
  QString cur = base;
  while (cur.size() > 1 && cur.endsWith('/')) cur.chop(1);
  for (const QString& p : parts) {
    for (const QString& c : splitParts(p)) {
      if (c == ".") continue;
      cur = findCaseInsensitive(cur, c);
    }
  }
  return cur;
}

QString joinPath(const QString& base, const QString& rel) { return joinPath(base, QStringList{rel}); }

// The "/" added to the prefix keeps "/data/root2" from counting as inside "/data/root".
static bool inside(const QString& canonicalBase, const QString& canonicalPath) {
  if (canonicalPath == canonicalBase) return true;
  const QString prefix = canonicalBase.endsWith('/') ? canonicalBase : canonicalBase + '/';
  return canonicalPath.startsWith(prefix);
}

std::optional<QString> safeJoin(const QString& base, const QString& rel) {
  if (rel.isEmpty() || rel.contains(QChar(0))) return std::nullopt;
  if (rel.startsWith('/') || rel.startsWith('\\')) return std::nullopt;  // absolute, UNC
  if (rel.size() >= 2 && rel.at(1) == ':' && rel.at(0).isLetter() && rel.at(0).unicode() < 128)
    return std::nullopt;  // a drive
  QStringList parts;
  for (const QString& c : splitParts(rel)) {
    if (c == ".") continue;
    // A ".." removes the previous component, so "a/../b" becomes "b"; with nothing to remove it
    // would leave base, and the path is refused.
    if (c == "..") {
      if (parts.isEmpty()) return std::nullopt;
      parts.removeLast();
      continue;
    }
    parts << c;
  }
  if (parts.isEmpty()) return std::nullopt;
  const QString joined = joinPath(base, parts);
  // The nearest part that exists must resolve inside base: a symlink on the
  // way out of base is refused whether or not the last name exists yet.
  const QString canonicalBase = QFileInfo(base).canonicalFilePath();
  QString probe = joined;
  // Walks up from the full path one folder at a time, at most once per component, until something
  // exists or is a link; when nothing below base exists, the join is accepted.
  for (int left = int(parts.size()); left > 0; --left) {
    const QFileInfo fi(probe);
    if (fi.exists() || fi.isSymLink()) {
      const QString target = fi.canonicalFilePath();
      // QFileInfo gives an empty canonical path for a dangling link or an unresolvable base, and
      // that case counts as outside.
      if (canonicalBase.isEmpty() || target.isEmpty() || !inside(canonicalBase, target)) return std::nullopt;
      break;
    }
    probe = fi.path();
  }
  return joined;
}

QString resolveCase(const QString& path) {
  if (QFileInfo::exists(path)) return path;
  const bool absolute = path.startsWith('/');
  return joinPath(absolute ? QStringLiteral("/") : QString(), QStringList{path});
}

bool isRecordCode(const QString& code) {
  if (code.size() < 6 || code.size() > 32) return false;
  for (QChar c : code)
    if (c < '0' || c > '9') return false;
  return true;
}

Roots Roots::forProgramFolder(const QString& folder) {
  Roots r;
  r.programFolder = folder;
  r.dbroot = dataRootFor(folder);
  r.fileroot = r.dbroot;
  guardFolder(folder);
  return r;
}

QString companionName(const QString& fileName) {
  const qsizetype dot = fileName.lastIndexOf(u'.');
  // Only the last dot counts: "a.b.htm" gives "a.b.files", and a name without a dot has ".files"
  // appended whole.
  return (dot < 0 ? fileName : fileName.left(dot)) + QStringLiteral(".files");
}

}  // namespace store
