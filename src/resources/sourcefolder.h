#pragma once
// The user's source download folder: the numbered copy folders made there,
// and the start-up check that counts them and tidies them away.
#include <QString>
#include <QStringList>

namespace resources {

// The download folder under the program folder.
inline const QString kDownloadFolderName = QStringLiteral("源码文件夹");
// The name a copy folder takes when no node is selected.
inline const QString kUntitledCopy = QStringLiteral("源码");
inline constexpr int kMaxCopyNumber = 999;

// A node text as a folder name: "/", NUL and control characters become "_",
// a name of dots only or an empty one becomes kUntitledCopy.
QString copyFolderStem(const QString& nodeText);
// <stem><n>, n with at least two digits: "节点01", "节点100".
QString copyFolderName(const QString& stem, int n);

struct Reserved {
  QString path;   // the copy folder made ("" when none)
  QString error;  // why none was made
};
// The file that marks a folder as a copy this program made: only marked
// folders are counted and deleted by the start-up check; the user's own
// folders stay, whatever their names.
inline const QString kCopyMarkerName = QStringLiteral(".lumtrace-copy");
// Reserves the first free copy folder <download>/<stem><n>, n from `first`
// up: each name is taken with one mkdir (a name in use takes the next
// number), and the new folder is marked as a copy. The download folder is
// made when missing. Stops after kMaxCopyNumber, or on a failure other than
// a name in use.
Reserved reserveCopyFolder(const QString& download, const QString& stem, int first);

// markfoldis' limits: above kWarnCopies sub-folders the warning shows;
// above kDeleteCopies the user is asked whether to delete the copies.
inline constexpr int kWarnCopies = 100;
inline constexpr int kDeleteCopies = 108;
QString tooManyCopiesWarning(const QString& download);
QString deleteCopiesQuestion(int copies);
inline const QString kCopyFailed = QStringLiteral("复制源码文件夹失败");

// A copy this program made: a real folder (no symbolic link) holding the
// marker as a regular file.
bool isCopyFolder(const QString& path);
// The copy folders in the download folder; none when it is missing.
int countCopyFolders(const QString& download);
// delfoldis: deletes the copy folders (isCopyFolder; nothing is followed
// through a link), from the last to the first. Other folders and files
// stay. Returns those that could not go.
QStringList deleteCopyFolders(const QString& download);

}  // namespace resources
