#pragma once
// The entries of the drop-down menus: their captions and what a click on
// each does. Their places are in shell/menus.h.
#include <QString>
#include <span>

#include "shell/mainstate.h"
#include "store/globals.h"

namespace mainwindow {

enum class EntryKind {
  Dialog,  // opens a preference dialog (the entry's handler in the shell)
  Page,    // shows a local information page of folder 5123843265
  Link,    // sends the page view to an address of the web link list
  None,    // closes the menus only
};

// Which list of the web link list an entry reads.
enum class LinkList { None, Upgrade, Site, Forum };

struct MenuEntry {
  int entry;
  const char* caption;  // Label28(entry)
  EntryKind kind;
  const char* target;   // Dialog: the dialog's name; Page: the page's file name
  LinkList list;        // Link: the list …
  int link;             // … and the address's position in it
};

// Every entry, in panel order.
std::span<const MenuEntry> menuEntries();
// Entry n, or nullptr when there is no such entry.
const MenuEntry* findMenuEntry(int n);

// What a click on entry n does now.
struct EntryAction {
  EntryKind kind = EntryKind::None;
  // Dialog: the dialog's name; Page: the page's full path; Link: the
  // address, or "" when there is none that may be shown (no line for it in
  // the web link list, or no http/https address).
  QString target;
  // Link without a target: why it opens nothing, for the user.
  QString refusal;
};
EntryAction entryAction(int n, const shell::MainState& st, const store::Globals& g);

// Whether an address from the web link list may be shown in the page view:
// a valid http or https address with a host. Anything else (javascript:,
// data:, file addresses, a bare word) may not.
bool isWebAddress(const QString& address);

// The folder of the local information pages under the data folder.
inline const QString kHelpPagesFolder = QStringLiteral("5123843265");

}  // namespace mainwindow
