#pragma once
// The search history: table howsearch of the search-history database (one
// row per keyword: name, datehow, timehow, readhow), its lines in the list
// dataList6, and the keyword-list file "coolsys.ini".
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

#include "store/database.h"
#include "store/paths.h"

namespace search {

// <dbroot>/cadrum/6809854763/slinkmore.htm
QString historyDbPath(const store::Roots& roots);

// Line 0 of dataList6.
QString historyHeader();
// The line of one row. Widths are bytes of the Chinese code page (GB18030,
// two for a Chinese character): a keyword shorter than 22 bytes is padded
// so that the count starts at byte 22; a longer one is cut to its first 21
// characters, then to 18 bytes at most. The count shows at least four
// digits ("0005"); a count below 1 or none shows 1.
QString historyLine(const QString& keyword, qint64 readhow, const QString& datehow, bool byCount);
// The count as the line shows it.
QString historyCount(qint64 readhow);

struct HistoryEntry {
  QString keyword;  // as stored, whole
  QString line;
  QString count, date;  // the line's count ("0005") and date
};
// combo299free's rows: the keywords that contain the filter (a literal), by
// count or by the date and time of the last search. Throws store::Error.
std::vector<HistoryEntry> readHistory(store::Database& db, const QString& tableRef, const QString& filter,
                                      bool byCount);

// One more search of the keyword: its count + 1 and the date and time of
// this search (sortable text: yyyy-MM-dd, HH:mm:ss); a new keyword starts at
// 1. Throws store::Error.
void recordSearch(store::Database& db, const QString& tableRef, const QString& keyword, const QDateTime& when);

// <fileroot>/cadrum/coolsys.ini
QString keywordListPath(const store::Roots& roots);
// Each non-empty entry after a line break, and one line break at the end;
// written atomically.
bool writeKeywordList(const QString& path, const QStringList& entries, QString* error = nullptr);

}  // namespace search
