#pragma once
// The personal resource store: per.mdb (categories in pertype, resources in
// percode) and the stored files in the personal folder "个人资源管理" under
// the program folder, one folder per big category. Plain functions over a
// connection; the windows and the worker call them.
//
// Codes: a category code (numall) has 2 characters at level 1 and four more
// at each further level; a resource code (xxbh) is its category's code
// followed by a serial of four digits from 1001.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "store/database.h"
#include "store/globals.h"
#include "store/textindex.h"

namespace personal {

// <program folder>/个人资源管理
QString personalFolder(const store::Roots& roots);
// per.mdb, opened with the content database's password. Throws store::Error.
std::unique_ptr<store::Database> openStore(const store::Globals& g);
// The tables of per.mdb the search index covers: the text and the title of
// percode.
store::IndexTables indexTables();

// ---- Kinds of file

// The extension of a path's file name: what follows the last dot of the
// file name, in small letters; "" when the name has no dot.
QString extensionOf(const QString& path);
// The file name without its extension (the title an import proposes).
QString titleFromPath(const QString& path);
// typeres: the kind code of an extension (letter case ignored): "1" doc,
// rtf, txt, htm; "2" avi, mpg, rm; "3" mp3, wav; "5" ppt, pdf; "6" acv;
// "11" jpg, bmp, gif; nothing for any other.
std::optional<QString> typeres(const QString& extension);
// ressavehow: the import class of an extension (letter case ignored): "1"
// doc, rtf, txt, ini; "2" jpg, bmp, gif; "3" avi, mpg; "4" rm, ppt, pdf,
// mdb, xml, xls, rar; "5" any other.
QString ressavehow(const QString& extension);

// The longest text an import puts into a content box (the document
// manager's and the plug-in manager's): a longer one is refused, as laying
// it out would hold the window for minutes.
inline constexpr qsizetype kMaxContentChars = 1'000'000;
// What a content box shows while a document's text is read off the
// window's thread (the manager, the plug-in manager and the browser).
inline QString readingNotice() { return QStringLiteral("正在读取文档，请稍候……"); }
// "保存" clicked in the document manager while that text is being read.
inline QString saveWhileReadingNotice() { return QStringLiteral("正在读取文档，读取完成后再单击“保存”！"); }

// ---- Categories and resources

struct Category {
  QString numall;  // as stored (untrimmed)
  QString type;    // as stored; null for NULL
};

// The big categories (level 2) by perorder, those with a name:
// "select type, numall, perorder from pertype where len(numall)=6 order by perorder".
std::vector<Category> bigCategories(store::Database& db);
// The categories of levels 1 and 2 by numtype, highest first, for the
// browser's category list; rows without a name or a code are left out, so
// that the names and the codes stay entry for entry.
std::vector<Category> browserCategories(store::Database& db);
// A category and every category below it, in code order (the picker).
std::vector<Category> categorySubtree(store::Database& db, const QString& code);

struct Resource {
  qint64 id = 0;
  QString name, pertype, number, jbmc, option, xxbh, mark, bz, jbbh, jblb;
};
// The resource with this code (trimmed), or nothing.
std::optional<Resource> resourceByCode(store::Database& db, const QString& xxbh);

// The stored file of a resource: <personal folder>/<bz>, kept inside the
// personal folder; nothing for an empty bz or one that leaves the folder.
std::optional<QString> storedFile(const store::Roots& roots, const QString& bz);

// ---- The live search

struct Hit {
  QString xxbh;
  QString name;
};
// The resources whose text or title holds the text (trimmed; taken
// literally, "%", "_" and "'" included), by code; the empty text lists every
// resource with a text or a title. Through the search index when it serves
// percode and the text has two characters or more; the rows are the scan's.
// Throws store::Error with store::likeRefusal's reason, before any query.
std::vector<Hit> search(store::Database& db, const QString& text, bool useIndex = true);

// ---- The resource list of the document manager

// The columns of the list: "序号", "名字", "类型", "排序", "关键字", "说明",
// "xxbh", "mark", "bz", "jbbh", "jblb", "jblb" (the follow filter and the
// reload after clearing the follow box give the first nine only).
enum class ListQuery {
  All,        // selflexwhere: resources with a code longer than 8, by number
  Follow,     // the follow filter: titles that begin with the text, by number
  Everything  // clearing the follow box: every resource, by number
};
struct ListRow {
  QStringList cells;  // by column, "" for NULL
};
struct List {
  QStringList headers;
  std::vector<ListRow> rows;
};
// The list; the mark column holds no text (it is read for the clicked row
// only, by resourceByCode).
List loadList(store::Database& db, ListQuery q, const QString& prefix = {});
// Column numbers of the list (0-based over the query's fields).
inline constexpr int kColId = 0, kColName = 1, kColType = 2, kColNumber = 3, kColBig = 4, kColOption = 5,
                     kColCode = 6, kColMark = 7, kColBz = 8, kColExt = 9, kColKind = 10;

// ---- Codes

// nextrescode: the next resource code of the category picked: the category
// code followed by the highest serial stored under it plus one (from 1001),
// passing over codes a category holds; refused (nothing, with the reason)
// for an empty or unknown category, past 9999, or when exists(code) says
// that the new code's file is there already.
struct NextCode {
  QString code;    // "" when refused
  QString reason;  // why it was refused
};
NextCode nextrescode(store::Database& db, const QString& pickedcode,
                     const std::function<bool(const QString& code)>& exists = {});

}  // namespace personal
