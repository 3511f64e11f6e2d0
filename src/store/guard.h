#pragma once
// The one check before the program writes, replaces, deletes or opens for
// writing a file: the data root is data, and a symbolic link in it must not
// carry a write anywhere else. Every writer of store/ asks it first
// (writeBytesAtomic and the text writers, the folder and file copies, the
// database opens); code outside store/ writes through those writers.
#include <QString>
#include <QStringList>
#include <functional>

namespace store {

// What a refusal shows, at the head of its reason.
inline const QString damagedMessage = QStringLiteral("数据被破坏!!!");

// Guards a folder (the program folder, with the data root in it): a
// symbolic link below it on the way to a written path must resolve inside
// it. Roots::forProgramFolder guards its folder. Safe from any thread.
void guardFolder(const QString& folder);

// Why path may not be written, replaced, deleted or opened for writing;
// "" when it may. Refused:
//  - a symbolic link at path itself (it is never written through, replaced
//    or deleted), whatever it points to;
//  - below the deepest guarded folder that holds path, a symbolic link on
//    the way to path that resolves outside that folder, or nowhere;
//  - a ".." part (what it leads to depends on the links before it).
// A refusal's reason begins with damagedMessage and names the link.
QString writeRefusal(const QString& path);

// The folders guarded so far, each as an absolute path.
QStringList guardedFolders();

// Why the file at path may not be read or shown; "" when it may (a path
// with nothing there is the reader's to report). Refused:
//  - anything but a regular file (a folder, FIFO, socket or device), which
//    is never opened: a FIFO would block the reader;
//  - a path inside a guarded folder that resolves (through symbolic links)
//    outside it.
// A refusal's reason begins with damagedMessage and names the path.
QString readRefusal(const QString& path);

// Makes the folder and its parents, once writeRefusal allows it.
bool makeFolder(const QString& folder, QString* error = nullptr);

// Deletes a file, once writeRefusal allows it. A file that is not there
// counts as deleted.
bool removeFile(const QString& path, QString* error = nullptr);

// Copies the file from to the file to (a temporary file beside it, then
// rename), once writeRefusal allows to and readRefusal allows from; an
// earlier file there is replaced. progress, when given, hears (bytes done,
// bytes in all) after each piece and stops the copy by answering false: the
// temporary file goes, nothing is at to that was not there, and error says
// so. Safe from any thread.
bool copyFileAtomic(const QString& from, const QString& to, QString* error = nullptr,
                    const std::function<bool(qint64 done, qint64 all)>& progress = {});

// Copies the folder source, with everything in it but symbolic links (and
// FIFOs, sockets and devices, which are passed over as well), into
// destParent (as destParent/<its name>), overwriting; every folder and file
// made is checked as above. False when source is no folder (error stays
// empty) or something could not be copied (error says what).
bool copyFolderInto(const QString& source, const QString& destParent, QString* error = nullptr);

// Copies what the folder source holds (its files and sub-folders, symbolic
// links, FIFOs, sockets and devices left out) into the folder dest, overwriting, checked as above.
// progress, when given, hears (entries done, entries in all) after each
// entry and stops the copy by answering false (error then says so). False
// when source is no folder (error stays empty) or something could not be
// copied (error says what). Safe from any thread.
bool copyFolderContents(const QString& source, const QString& dest, QString* error = nullptr,
                        const std::function<bool(qsizetype done, qsizetype all)>& progress = {});

// Moves a file or a folder to a new name on the same file system (one
// rename, never a copy), once writeRefusal allows both paths. Refused when
// anything is at to already: nothing is ever overwritten.
bool renameNoReplace(const QString& from, const QString& to, QString* error = nullptr);

// Puts the regular file from in place of to on the same file system (one
// rename, never a copy), once writeRefusal allows both paths: an earlier
// file at to is replaced in the same step, never deleted first. Refused
// when from is no regular file (a link included) or to is a folder.
bool renameReplacing(const QString& from, const QString& to, QString* error = nullptr);

// Deletes a folder with everything in it (symbolic links inside are removed,
// never followed), once writeRefusal allows it. A folder that is not there
// counts as deleted.
bool removeFolder(const QString& folder, QString* error = nullptr);

}  // namespace store
