#pragma once
// Data-root paths: the program folder, dbroot/fileroot, and joining paths
// with a case-insensitive fallback (the data root came from a platform whose
// file names ignore letter case).
#include <QString>
#include <QStringList>
#include <optional>

namespace store {

// The data folder name that every data path goes through.
inline const QString datafoldname = QStringLiteral("cadrum");

// dbroot/fileroot for a program folder: the folder itself when its path is
// longer than 3 characters, otherwise its drive ("D:\" gives "D:"). A POSIX
// path is kept as it is, less a trailing "/" ("/" itself stays "/"): the
// short-path rule exists only to drop a drive root's separator.
QString dataRootFor(const QString& programFolder);

// Joins base with the parts ("\" or "/" inside a part both count as
// separators). Where a component does not exist as written, the folder is
// searched for one whose name differs only in letter case; when none exists
// the name is kept as written.
QString joinPath(const QString& base, const QStringList& parts);
QString joinPath(const QString& base, const QString& rel);

// Joins a relative path that comes from data (a list line, a record's
// column, a node text) to base, keeping it inside base. "\" and "/" both
// separate; a ".." that stays inside base is allowed. Nothing is returned for
// an empty path or one naming base itself, an absolute path, a drive ("C:"),
// a UNC start, a ".." that leaves base, or a path whose nearest existing part
// resolves (symlinks too) outside base. Letter case falls back as in joinPath.
std::optional<QString> safeJoin(const QString& base, const QString& rel);

// Resolves an existing path case-insensitively, component by component.
QString resolveCase(const QString& path);

// The name of a stored file's companion folder (its pictures and parts):
// the name without its extension, and ".files" ("1001.htm" has "1001.files").
QString companionName(const QString& fileName);

// Record codes are digits only, 6 to 32 characters; they become file names.
bool isRecordCode(const QString& code);

// The program-wide roots, fixed at start-up.
struct Roots {
  QString programFolder;  // folder of the executable, or --root DIR
  QString dbroot;
  QString fileroot;
  QString datafold() const { return joinPath(dbroot, datafoldname); }
  // <fileroot>/cadrum/<rel>
  QString dataFile(const QString& rel) const { return joinPath(fileroot, datafoldname + "/" + rel); }
  QString dbFile(const QString& rel) const { return joinPath(dbroot, datafoldname + "/" + rel); }
  // The roots of a program folder; the folder is guarded from then on
  // (store::guardFolder): no write inside it follows a link out of it.
  static Roots forProgramFolder(const QString& folder);
};

}  // namespace store
