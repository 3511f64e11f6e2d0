#pragma once
// The program's own stores, known by what they are: the same file (device
// and inode) as a database the program opens, its settings file, the user
// file, the settings folder's files, the favourites, the search history, the
// note flag, the skin file, the message lists, and the side files of each.
// A name means nothing here: a link, a renamed folder or a hard link under
// an innocent name is the store it leads to. Every road that reads, serves,
// copies, imports, exports or downloads a file that data names asks this
// before it hands the file on.
#include <QString>

namespace store {

// Counts the file at path (and its side files) among the program's stores
// from now on. The database opens and the settings file call it; safe from
// any thread.
void registerStore(const QString& path);

// Counts every file directly in folder among the program's stores, those
// made later too (the per-user system folder: its markers, the search
// options, the component registry). Safe from any thread.
void registerStoreFolder(const QString& folder);

// Why the file at path (its links followed) may not be handed on: it is one
// of the program's stores; "" when it is none or nothing is there. The
// reason begins with damagedMessage and names the file.
QString storeRefusal(const QString& path);
// The same for the file already open as fd (checked after the open, so that
// nothing can be swapped in between), named path in the reason.
QString storeRefusal(const QString& path, int fd);

// readRefusal, then storeRefusal: the check before a road hands on a file
// that data names.
QString dataReadRefusal(const QString& path);

}  // namespace store
