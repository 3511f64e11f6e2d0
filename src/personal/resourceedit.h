#pragma once
// Adding, modifying and deleting a personal resource, without widgets. Each
// edit checks first, makes what it stores in a private folder of the personal
// folder, then renames the files into place (never over a file that is
// there), writes the row in a transaction and removes the old files last; a
// failure at any step puts back what was there and says which file failed.
// The document manager calls these; a conversion it runs on its worker.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "personal/store.h"
#include "platform/converter.h"

class QTemporaryDir;

namespace personal {

// What an edit asks for, as the boxes show it when "保存" is clicked.
struct EditRequest {
  QString title;       // the title box
  QString category;    // the category box: the category's name
  QString pickedcode;  // the category code picked during this edit ("" none)
  QString big;         // the big-category box
  int attention = 5;   // as the attention box shows it, 1 (*****) to 5 (*)
  QString keywords;
  QString content;     // the content box
  QString filemode;    // "00" typed content, "01" a document, "11" another file
  QString importpath;  // the file imported ("01", "11")
};

// How an edit ended: the message for the user ("" for a silent stop) and
// the resource's code after it.
struct Outcome {
  bool ok = false;
  QString message;
  bool duplicateTitle = false;  // the title box gets the focus back
  QString code;
};

// Messages of the edit cycle.
inline const QString kDuplicateTitle = QStringLiteral("资源名称已经存在,请重新输入资源名称!!");
inline const QString kNoContent = QStringLiteral("请录入数据或单击“导入资源”按钮选取数据");
inline const QString kSharedCode = QStringLiteral("该资源的编号被多条记录共用，不能修改或删除，请先处理重复的记录!!");

// Tests fail a step on purpose: asked before each step by its name
// ("file", "folder", "row", "set aside", "remove old", and "copy" after
// each piece of an imported file copied); a reason fails it.
using StepCheck = std::function<QString(const QString& step)>;

// Hears how the making of a stored file goes: how far the copy of the
// imported file has come (bytes done, in all), then, for a document, that
// the converter has started, which says nothing of how far it is.
struct StageProgress {
  std::function<void(qint64 done, qint64 all)> copied;
  std::function<void()> converting;
};

// True when a resource has this title: compared as LIKE compares text
// (letter case aside), the title taken literally ("%" and "_" too).
bool titleTaken(store::Database& db, const QString& title);

// The page a text becomes: HTML-escaped, its line breaks kept, UTF-8.
QByteArray pageOfText(const QString& title, const QString& text);

// Rewrites the links of a page (src, href, background, CSS url()): map
// gives a link's new value, or nothing to keep it. The bytes around the
// links stay as they were (UTF-8 and GB18030 pages alike).
QByteArray relinkPage(const QByteArray& page, const std::function<std::optional<QString>(const QString& link)>& map);

// ---- Adding

struct AddPlan {
  enum class Make {
    Page,        // typed content: a page of the escaped text
    TextPage,    // a .txt or .ini: a page of its escaped text
    Conversion,  // a Word-readable document: converted to a page
    Copy,        // any other file: copied unchanged
  };
  Make make = Make::Page;
  QString code;
  QString bigName, bigFolder;
  QString storedName;  // in the big-category folder
  QString jbbh;
  std::optional<QString> jblb;
};
struct Planned {
  std::optional<AddPlan> plan;
  Outcome refusal;  // when there is no plan
};
// The checks of an add (title, big category, category, content) and the
// new code; nothing is written.
Planned planAdd(store::Database& db, const store::Roots& roots, const EditRequest& r);

// The stored file made in a private folder, under its final name (with its
// companion folder for a converted page).
struct Staged {
  std::shared_ptr<QTemporaryDir> dir;
  QString file, companion;
  QString failure;  // the message when it could not be made
  bool ok() const { return failure.isEmpty() && !file.isEmpty(); }
};
// A conversion takes seconds and a copy of a large file as long: the window
// runs this on its worker unless plan.make is Page. stop ends the converter
// or the copy (the private folder goes with the Staged); progress hears the
// copy of the imported file and the converter's start; check is asked
// "copy" after each piece.
Staged stageAdd(const store::Roots& roots, const AddPlan& plan, const EditRequest& r,
                const platform::DocumentConverter& converter, const platform::DocumentConverter::Stop& stop = {},
                const StageProgress& progress = {}, const StepCheck& check = {});
// The files into place, then the row.
Outcome commitAdd(store::Database& db, const store::Roots& roots, const AddPlan& plan, const EditRequest& r,
                  Staged& staged, const StepCheck& check = {});
// The three in a row (no worker).
Outcome addResource(store::Database& db, const store::Roots& roots, const EditRequest& r,
                    const platform::DocumentConverter& converter, const StepCheck& check = {});

// ---- Modifying

// The attention and the keywords (when given) of the resource with the code;
// when a category other than the resource's own was picked, a new code in
// it and the stored file moved to the new name (with its companion folder,
// the page's links rewritten). No row with the code: nothing is stored and
// nothing said.
Outcome modifyResource(store::Database& db, const store::Roots& roots, const QString& rowcode, const EditRequest& r,
                       const StepCheck& check = {});

// ---- Deleting

struct DeleteTarget {
  std::optional<Resource> row;
  Outcome refusal;  // no row: silent; two rows with the code: kSharedCode
};
DeleteTarget findForDelete(store::Database& db, const QString& rowcode);
// The row, its stored file and its companion folder when that holds a
// file; the files stay when the row cannot be deleted. Only the resource's
// own files go: a file named by its code, directly in a folder of the
// personal folder. A file its bz names that is not its own (another
// resource's, one in a companion folder, one outside the personal folder)
// stays, and so does a companion folder holding a file another resource's
// bz names; the row goes all the same, and the message says what stayed.
Outcome deleteResource(store::Database& db, const store::Roots& roots, const Resource& row,
                       const StepCheck& check = {});

// ---- Leftovers

// The private folders an edit makes in the personal folder (hidden; gone
// when the edit ends) begin with this.
inline const QString kPrivatePrefix = QStringLiteral(".lumtrace-edit-");
// Removes the private folders that no edit of this process uses: left by a
// program ended in the middle of a save. The messages of those that could
// not be removed.
QStringList removeStalePrivateFolders(const store::Roots& roots);

}  // namespace personal
