#pragma once
// The keyword-link authoring tools without their widgets: listing the
// keywords of a link database and the rows of one keyword, and adding a link
// row (and, on request, the keyword in the record's own content row).
// authormode: 1 the technology link database, 2 the instance link database;
// any other mode opens none and the listings do nothing.
#include <QString>
#include <QStringList>
#include <optional>

#include "links/linkdb.h"

namespace links {

inline const QString kLinksEnough = QStringLiteral("关键词关联已足够！！");
inline const QString kLinkEmptyInput = QStringLiteral("weikong ");
inline const QString kLinkNoRecord = QStringLiteral("没有检索到数据!!");
inline const QString kLinkNotAdded = QStringLiteral("相关内容未添加！！！");  // nolinkmsg

// More rows than this for one keyword give kLinksEnough.
inline constexpr int kEnoughLinks = 10;

std::optional<LinkDb> modeDb(int authormode);

// viewmaindec: the keywords of each listed table (each a table of
// linkTables(); another name throws store::Error), table after table, each
// keyword once per table whatever its letter case, empty ones left out.
// Nothing in a mode without a database. Throws store::Error.
std::optional<QStringList> viewmaindec(const store::Globals& g, int authormode, const QStringList& tables);

// findlinkdec: the keyword is the keyword box's text, or when that is empty
// the technology keyword box's (mode 1) or the instance keyword box's (any
// other mode), lower-cased and trimmed.
struct KeywordEntries {
  bool enough = false;               // more than kEnoughLinks rows: warn, then list
  std::optional<QStringList> names;  // none: no rows, the name list keeps what it held
};
std::optional<KeywordEntries> findlinkdec(const store::Globals& g, int authormode, const QString& keywordBox,
                                          const QString& techBox, const QString& instBox);

// viewlist7is: the names of the rows of a keyword picked in the keyword
// list, taken as it is (a leading blank picks othertv). The name list is
// replaced by them. Nothing in a mode without a database.
std::optional<QStringList> viewlist7is(const store::Globals& g, int authormode, const QString& isfromlist7);

// addmainlinkdec's inputs, as the boxes hold them.
struct LinkAdd {
  QString text16;      // the code of the record the link leads to
  QString nameBox;     // name of the link row
  QString keywordBox;  // the keyword
  QString text17;      // setx (the title of the record shown)
  bool writeKeyword = false;  // the write check box: keyword also into jbmc/jbnr of the record
  QString centreTable;        // the table of the open centre ("技术中心": jszx …): the record's table; "" when none is open
};

struct LinkAddResult {
  enum class Outcome {
    Added,
    EmptyInput,  // kLinkEmptyInput; the window enables Command17
    NoRecord,    // kLinkNoRecord; the window enables Frame4 and Command17, shows datalist2, hides TreeView1
  };
  Outcome outcome = Outcome::Added;
  QString message;  // "" when added
};

// addmainlinkdec(howdec): howdec "1" (as a number) writes the technology
// link database and jbmc, anything else the instance link database and
// jbnr. Text16 must hold a record code (checked): with the check box the
// record must be found in the caption's table (an unknown caption finds
// none), without it the code is written as it is. The keyword column and
// the link row are written in one transaction. Throws store::Error naming
// the file: nothing is written.
LinkAddResult addmainlinkdec(const store::Globals& g, const QString& howdec, const LinkAdd& in);

}  // namespace links
