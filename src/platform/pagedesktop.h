#pragma once
// What a page shown in a view reaches of the user's desktop: no file of the
// user's through a file dialog, and nothing on the clipboard that the user
// did not select.
//
// Files: a page of the data gets no file dialog of any kind. The engine's
// chooser (an <input type=file>, and the file-system-access pickers, which
// come the same way) is answered with nothing before any dialog shows; the
// file-system-access pickers and handles are no part of any page (an
// engine switch, platform/engineswitches.h), and what the engine still
// asks of a handle is refused. The web page the user chose from a menu
// keeps the chooser of its <input type=file>, never a save picker.
//
// Clipboard: in a view that shows no web page, the copy keys put the text
// the user selected in the page shown, as plain text, on the clipboard (and
// on the primary selection, where the system has one); with nothing
// selected they leave both as they were. The cut keys copy the same way
// and delete nothing (the engine's own cut is a copy event the script below
// stops). The page sees neither key.
// A script in every document of the page, its frames' included, keeps the
// page's copy and cut handlers from running, keeps any copy or cut a
// script asks for from writing anything, and has document.execCommand
// refuse copy and cut.
#include <QString>
#include <QWebEnginePage>
#include <QWebEngineScript>

class QKeyEvent;

namespace platform {

// Whether the chooser a page asks for in mode is shown: only to the web page
// the user chose (webPage), to open files or a folder, which the user then
// chooses in the toolkit's dialog. Every other page's chooser is answered
// with no file.
bool mayChooseFiles(bool webPage, QWebEnginePage::FileSelectionMode mode);

// The script run at the creation of every document of a page, in its main
// world and in every frame: a document of a web origin (the web page the
// user chose and its frames) is left as it is.
QWebEngineScript clipboardGuardScript();

// What a key pressed in a view that shows no web page does to the clipboard.
enum class ClipboardKey { Other, Copy, Cut };
ClipboardKey clipboardKeyOf(const QKeyEvent& key);

// Puts text on the clipboard, and on the primary selection where the system
// has one, as plain text (a no-break space as a space, as the engine's own
// copy writes it). Empty text leaves both as they were.
void copyPlainText(const QString& text);

}  // namespace platform
