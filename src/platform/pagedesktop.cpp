#include "platform/pagedesktop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

namespace platform {

bool mayChooseFiles(bool webPage, QWebEnginePage::FileSelectionMode mode) {
  // The save mode is the save picker's alone (no <input> asks it): the
  // engine creates or truncates the file chosen before the page writes.
  return webPage && mode != QWebEnginePage::FileSelectSave;
}

QWebEngineScript clipboardGuardScript() {
  // It runs before any script of the document, which therefore meets the
  // guard first on the window and cannot reach the functions it keeps: the
  // page may replace what it finds on the prototypes later, never what the
  // guard holds. A command's name is made a string once, and that string
  // is what is judged and run (an object could name another command the
  // second time). In such a page every copy and cut event is the page's own
  // doing (the view copies and cuts by itself, never through the engine),
  // also one a script runs through the execCommand of a realm the guard has
  // not reached yet (a frame it has just made): the page's handlers never
  // see it, and its default is prevented with no data set, which writes
  // nothing.
  static const QString source = QStringLiteral(R"JS((function () {
  'use strict';
  if (/^https?:/.test(self.origin)) return;
  var apply = Reflect.apply, stop = Event.prototype.stopImmediatePropagation;
  var listen = EventTarget.prototype.addEventListener, lower = String.prototype.toLowerCase;
  var exec = Document.prototype.execCommand;
  var prevent = Event.prototype.preventDefault;
  var guard = function (e) { apply(stop, e, []); apply(prevent, e, []); };
  apply(listen, window, ['copy', guard, true]);
  apply(listen, window, ['cut', guard, true]);
  Object.defineProperty(Document.prototype, 'execCommand', {
    configurable: false, enumerable: true, writable: false,
    value: function execCommand(command, showUI, value) {
      var name = '' + command, l = apply(lower, name, []);
      if (l === 'copy' || l === 'cut') return false;
      return apply(exec, this, [name, showUI, value]);
    }
  });
})();)JS");
  QWebEngineScript s;
  s.setName(QStringLiteral("lumtrace-clipboard-guard"));
  s.setSourceCode(source);
  s.setInjectionPoint(QWebEngineScript::DocumentCreation);
  s.setWorldId(QWebEngineScript::MainWorld);
  s.setRunsOnSubFrames(true);
  return s;
}

ClipboardKey clipboardKeyOf(const QKeyEvent& key) {
  // The desktop's own bindings, and the usual ones whatever it binds.
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  const int k = key.key();
  if (key.matches(QKeySequence::Copy) || (mods == Qt::ControlModifier && (k == Qt::Key_C || k == Qt::Key_Insert)))
    return ClipboardKey::Copy;
  if (key.matches(QKeySequence::Cut) || (mods == Qt::ControlModifier && k == Qt::Key_X) ||
      (mods == Qt::ShiftModifier && k == Qt::Key_Delete))
    return ClipboardKey::Cut;
  return ClipboardKey::Other;
}

void copyPlainText(const QString& text) {
  if (text.isEmpty()) return;
  QString plain = text;
  plain.replace(QChar::Nbsp, u' ');
  QClipboard* clipboard = QGuiApplication::clipboard();
  clipboard->setText(plain, QClipboard::Clipboard);
  if (clipboard->supportsSelection()) clipboard->setText(plain, QClipboard::Selection);
}

}  // namespace platform
