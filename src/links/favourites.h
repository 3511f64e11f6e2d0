#pragma once
// Favourites: records kept under a name of the user's own, in table
// cellection (name: the record's title, xxbh: its code, cellname: the
// typed name) of the favourites file. The list mirrors the table entry by
// entry; an entry changes only after its row was written.
#include <QString>
#include <optional>
#include <vector>

#include "store/database.h"
#include "store/globals.h"

namespace links {

inline const QString kFavAppMode = QStringLiteral("在应用模式下无法建立收藏!!!");
inline const QString kFavNoPage = QStringLiteral("请选择要收藏的文件!!");
inline const QString kFavNamePrompt = QStringLiteral("请输入要收藏的内容名称");
inline const QString kFavNameTitle = QStringLiteral("TaverinQuorvix");
inline const QString kFavNameTaken = QStringLiteral("收藏名称已存在,请重新输入要收藏内容的名称!!");
inline const QString kFavRecordTaken = QStringLiteral("收藏文件已存在,请重新选择要收藏的文件!!");
inline const QString kFavEmptyName = QStringLiteral("数据不能为空!!");
inline const QString kFavFull = QStringLiteral("收藏已达 2001 个，无法再添加，请先删除不用的收藏!!");

// The most favourites the list holds.
inline constexpr int kMaxFavourites = 2001;

struct Favourite {
  QString name;  // cellname, as typed
  QString code;  // xxbh
  bool operator==(const Favourite&) const = default;
};

// The record that an add stores: its title (the default name) and code.
struct FavouriteRecord {
  QString title;
  QString code;
};

// The checks before the record is read: the development-resource tab
// ("2") refuses, and so does a page whose body text has no line break (no
// page shown). The refusal text, "" when the add goes on.
QString favouriteAddRefusal(const QString& activetab, const QString& bodyText);

// The record on screen as a favourite, read from the content database. A
// code with no table in the record-table list is refused (kFavNoPage); a
// code without a row gives neither a record nor a refusal (the add ends
// without a word). Throws store::Error.
struct RecordLookup {
  QString refusal;
  std::optional<FavouriteRecord> record;
};
RecordLookup favouriteRecord(store::Database& content, const QString& code);

class Favourites {
 public:
  // The favourites file and its password (the content database's).
  Favourites(QString path, QString password);
  static Favourites in(const store::Globals& g);
  static QString pathIn(const store::Roots& roots);  // <dbroot>/cadrum/5678909090/109089090991.htm
  const QString& path() const { return path_; }

  // Reads the stored favourites, in stored order, into the list. Throws
  // store::Error naming the file; the list stays as it was.
  void load();
  const std::vector<Favourite>& entries() const { return entries_; }

  // Stores a favourite under the typed name (cancel gives "") and appends
  // its entry. Refusals, in this order: a name already listed (letter case
  // counts), a code already listed, an empty name, a full list. Returns the
  // refusal text, "" when stored. Throws store::Error naming the file:
  // nothing is stored and the list stays as it was.
  QString add(const FavouriteRecord& record, const QString& name);

  // Deletes the row of entry index (its name and code), then the entry.
  // When no such row is stored any more, only the entry goes. Throws
  // store::Error naming the file: the row and the entry both stay.
  void remove(int index);

  // Whether the code of entry index is still stored: only then does a click
  // on the entry open it. Throws store::Error naming the file.
  bool stored(int index);

 private:
  std::unique_ptr<store::Database> open();
  QString path_, password_;
  std::vector<Favourite> entries_;
};

}  // namespace links
