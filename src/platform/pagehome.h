#pragma once
// Where a page the program shows from the disk may load from: its home. A
// page is a document of its data folder; the program's own stores are never
// served to it, whatever folder holds them.
#include <QString>

namespace platform {

struct PageHome {
  // Where the page lies, which decides how far its home reaches:
  //  - Data: in a content folder below a guarded program folder (the data
  //    folder and its numbered folders): the whole first folder below it;
  //  - Cache: in the per-user cache: the first folder below it (the page
  //    cache of a read-only root, the plug-in page's folder, a private
  //    preview folder);
  //  - Personal: a stored resource of the personal folder: its own file and
  //    its own companion folder (<name>.files) only, never the other stored
  //    documents;
  //  - Outside: anywhere else (a file of the user's own folders, a report in
  //    a temporary folder): the file itself alone.
  // A folder a page is given is never reached through a link: when a link
  // lies anywhere on the way from the guarded folder or the cache to it, or
  // it is one, the page has no folder (its file alone).
  enum class Place { Data, Cache, Personal, Outside } place = Place::Outside;
  // The folder whose files it is served ("" for none), its links resolved.
  QString folder;
  // A file served besides (the page itself, where its home is no folder),
  // its links resolved.
  QString file;

  // The home of a local page (or of a folder, for an address naming one).
  static PageHome ofLocalPage(const QString& path);

  // The file at path opened for reading for a page of this home, or -1.
  // It is judged as opened (so that nothing can be swapped in between): a
  // regular file that lies, where it was opened, inside the home's folder or
  // is its file, that was not read through a link leading out of a guarded
  // folder, and that is none of the program's stores: by its name or place
  // (databases, settings files, the settings folder, the first-run marker,
  // side files), by its head (an SQLite database, journal or write-ahead
  // log, whatever its name) and by device and inode (store::storeRefusal). On -1, *refused says whether
  // the file was refused (true) or could not be opened (false). The caller
  // closes the descriptor.
  int openServed(const QString& path, bool* refused = nullptr) const;
  // Whether the file at path is served to a page of this home (openServed).
  bool mayServe(const QString& path) const;

  // Whether a page of this home may load the files of other, the home of
  // another address than its own: only a page written outside the data (a
  // report the program makes from a template) takes the pictures and styles
  // of a content folder; no page reaches a personal resource, the cache or
  // a file of the user's folders through another page's address.
  bool mayBorrow(const PageHome& other) const { return place == Place::Outside && other.place == Place::Data; }

  // One text for the whole home, for naming it.
  QString key() const;
};

// The companion folder of a page or stored file: its name without its
// extension, and ".files", beside it ("…/1001.htm" has "…/1001.files").
QString companionFolderOf(const QString& path);

}  // namespace platform
