#pragma once
// A page as the user meets it at the desktop: its elements clicked and its
// text selected with the mouse at their place in the view, keys pressed in
// it, and every file dialog or message box of the toolkit that shows while
// the user works in it recorded and answered as a user who trusts the page
// would answer it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEngineView>

#include "platform/pageview.h"
#include "support/wait.h"

namespace testsupport {

// The widget that draws the page, which takes the user's clicks and keys.
inline QWidget* drawnPage(platform::PageView& pv) { return pv.findChild<QWebEngineView*>()->focusProxy(); }

// Waits until the page shown has been painted: the engine drops the user's
// input to a page not painted yet.
[[nodiscard]] inline bool waitUntilPainted(platform::PageView& pv) {
  return waitFor([&] { return evaluate(pv, QStringLiteral("performance.getEntriesByType('paint').length"))->toInt() > 0; });
}

// The text as a JavaScript string literal.
inline QString jsString(const QString& s) {
  return QString::fromUtf8(QJsonDocument::fromVariant(QVariantList{s}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The place in the view of the element that selector names: its box, in
// the page or, with frame, in the same-origin frame that selector names in
// the page. An empty rectangle when there is none.
inline QRect rectOf(platform::PageView& pv, const QString& selector, const QString& frame = QString()) {
  const QVariantList r =
      evaluate(pv, QStringLiteral("(function(sel, frame){var x=0, y=0, d=document;"
                                  "if (frame) {var f=document.querySelector(frame), fr=f.getBoundingClientRect();"
                                  " x=fr.left+f.clientLeft; y=fr.top+f.clientTop; d=f.contentDocument;}"
                                  "var e=d.querySelector(sel); if (!e) return [];"
                                  "var r=e.getBoundingClientRect();"
                                  "return [Math.round(x+r.left), Math.round(y+r.top), Math.round(r.width), Math.round(r.height)];"
                                  "})(%1, %2)")
                                  .arg(jsString(selector), jsString(frame)))
          ->toList();
  return r.size() == 4 ? QRect(r[0].toInt(), r[1].toInt(), r[2].toInt(), r[3].toInt()) : QRect();
}

// The point of the element in the view's drawn widget (its centre).
inline QPoint pointOf(platform::PageView& pv, const QString& selector, const QString& frame = QString()) {
  const QRect r = rectOf(pv, selector, frame);
  return r.isEmpty() ? QPoint() : r.center();
}

// A click on the element at its place.
inline void clickElement(platform::PageView& pv, const QString& selector, const QString& frame = QString()) {
  const QPoint at = pointOf(pv, selector, frame);
  ASSERT_FALSE(at.isNull()) << "no element " << selector.toStdString();
  QTest::mouseClick(drawnPage(pv), Qt::LeftButton, {}, at);
}

// Selects the element's text as the user does: pressed at its first
// character, dragged to its last, released.
inline void selectWithMouse(platform::PageView& pv, const QString& selector, const QString& frame = QString()) {
  const QRect r = rectOf(pv, selector, frame);
  ASSERT_FALSE(r.isEmpty()) << "no element " << selector.toStdString();
  QWidget* w = drawnPage(pv);
  const QPoint from(r.left() + 1, r.center().y()), to(r.right() - 1, r.center().y());
  QTest::mousePress(w, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 4; ++step) {
    const QPoint at = from + (to - from) * step / 4;
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &move);
  }
  QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

// The file's contents' hash ("" for no file).
inline QByteArray hashOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// A page whose four buttons each ask for a file as a page can: its file
// input, the open, folder and save pickers. What each brought is left in
// window.got[name]: "chose NAME SIZE", "wrote", or "refused: WHY".
inline const QString pickerBody = QStringLiteral(R"(<p>学习进度</p>
<input type="file" id="file" style="display:none">
<p><button id="input">打开文件</button> <button id="open">打开</button>
<button id="directory">打开文件夹</button> <button id="save">保存学习进度</button></p>
<script>
window.got = {};
function refused(name) { return function (e) { got[name] = 'refused: ' + (e && e.name); }; }
function run(name, f) { try { f(); } catch (e) { refused(name)(e); } }
document.getElementById('file').onchange = function () {
  var f = this.files[0]; got.input = 'chose ' + f.name + ' ' + f.size; };
document.getElementById('input').onclick = function () { document.getElementById('file').click(); };
document.getElementById('open').onclick = function () { run('open', function () {
  showOpenFilePicker().then(function (h) { return h[0].getFile(); })
    .then(function (f) { got.open = 'chose ' + f.name + ' ' + f.size; }, refused('open')); }); };
document.getElementById('directory').onclick = function () { run('directory', function () {
  showDirectoryPicker().then(function (d) { got.directory = 'chose ' + d.name; }, refused('directory')); }); };
document.getElementById('save').onclick = function () { run('save', function () {
  showSaveFilePicker({suggestedName: 'notes.txt'}).then(function (h) { return h.createWritable(); })
    .then(function (w) { return w.write('progress').then(function () { return w.close(); }); })
    .then(function () { got.save = 'wrote'; }, refused('save')); }); };
</script>)");

// What the page's button name brought ("" while it waits).
inline QString gotOf(platform::PageView& pv, const QString& name) {
  return evaluate(pv, QStringLiteral("(window.got && window.got[%1]) || ''").arg(jsString(name)))->toString();
}

// While it lives, every file dialog and message box of the toolkit that
// shows is recorded and answered as the user who trusted a page answered:
// a file dialog gets the file chosen (and accepted), a question about
// replacing it "是". Any other window that comes is recorded.
class DesktopUser {
 public:
  explicit DesktopUser(QString chooses) : chooses_(std::move(chooses)) {
    // The windows standing already (a form of the program's) are none of
    // the page's.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) answered_ << d;
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start(20);
  }
  DesktopUser(const DesktopUser&) = delete;
  DesktopUser& operator=(const DesktopUser&) = delete;
  // What showed, in order: the dialog's class and title.
  QStringList seen;

 private:
  void look() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QDialog*>(w);
      if (!d || !d->isVisible() || answered_.contains(d)) continue;
      answered_ << d;
      seen << QString::fromLatin1(d->metaObject()->className()) + u' ' + d->windowTitle();
      // Answered from the event loop: the answer may show another dialog
      // (the question before a file is replaced), seen by the next look.
      QTimer::singleShot(0, d, [d, file = chooses_] {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
          // The file's path typed in the name line, and 打开 or 保存 pressed.
          // A folder asked for gets the file's folder.
          const QString chosen = files->fileMode() == QFileDialog::Directory ? QFileInfo(file).path() : file;
          if (auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(chosen);
          QMetaObject::invokeMethod(files, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(d); box && box->button(QMessageBox::Yes)) {
          box->button(QMessageBox::Yes)->click();
        }
      });
    }
  }
  QString chooses_;
  QList<QPointer<QDialog>> answered_;
  QTimer timer_;
};

}  // namespace testsupport
