#pragma once
// The smart query without widgets: the result groups of one keyword in the
// centre tables, the report lines gathered from the pages of those records,
// the report page made from its template, and the five saved reports with
// the current one.
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "search/catalogue.h"

namespace search {

class Executor;

// ---- The result groups ----

struct SmartNode {
  QString key;   // "n" (title group) or "m" (content group) + the record code
  QString text;  // the record's title, trimmed
};

struct SmartGroup {
  QString key;   // the centre's title or content group key (five characters)
  QString text;  // e.g. "技术中心标题中包含 数组 条数：3"
  std::vector<SmartNode> records;
};

// Group keys are five characters long, record keys at least nine.
bool isGroupKey(const QString& key);

// The title group, then the content group, of one centre, each only when it
// has rows; rows in code order. A row without a code or a title is skipped,
// as is a key the groups already hold (`taken` collects the keys of the
// whole tree across calls). Throws store::Error.
std::vector<SmartGroup> setzncx(Executor& ex, const Centre& c, const QString& keyword, QStringList& taken,
                                    const std::function<bool()>& stale = {});

// The groups of every centre whose box is in `boxes`, in centre order.
std::vector<SmartGroup> smartQueryAll(Executor& ex, const QList<int>& boxes, const QString& keyword,
                                      const std::function<bool()>& stale = {},
                                      const std::function<void()>& tableDone = {});

// ---- The report lines ----

// The lines of one report: line 1 of the report is lines[0]. A run never
// writes an empty line.
struct Report {
  QString keyword;
  int hitcount = 0;
  QStringList lines;
};

inline constexpr int kReportLines = 8000;  // a run writes no more
inline constexpr int kSlotLines = 3000;    // a saved report keeps no more
inline constexpr int kContext = 100;       // characters either side of a hit

QString groupHeading(const QString& groupText);    // "应用类别:…"
QString recordHeading(const QString& recordText);  // "---------…------------"
QString hitLine(const QString& around);            // "######     …     ########"

// Appends a hit line for each occurrence of the keyword in the page text
// (letter case ignored): the text from 100 characters before the hit to
// 100 after it. The next search starts where that text ends, so a further
// hit inside it is part of the same line. Stops at kReportLines lines.
// Returns the hits added.
int addHits(Report& r, const QString& pageText);

// ---- The report page ----

inline const QString kReportMarker = QStringLiteral("Taverin科技");

// The template with its first marker replaced by the heading and the lines
// up to kReportLines, then one empty line; every text escaped. The lines
// sit in blocks of a hundred that the browser lays out only once they come
// into view, so a long report shows at once. A template
// without the marker is returned unchanged. baseHref (a folder URL) goes
// into the head so that the template's own pictures are found.
QString reportHtml(const QString& templateHtml, const Report& r, const QString& baseHref = {});

// ---- The saved reports ----

class ReportSlots {
 public:
  static constexpr int kSaved = 5;
  // The keywords of the saved reports, oldest first (the list's items).
  QStringList keywords() const;
  int size() const { return int(saved_.size()); }
  // Keeps a copy (lines 1 to kSlotLines) unless a saved report has the same
  // keyword; the sixth drops the oldest. Returns false when nothing was
  // saved.
  bool save(const Report& r);
  const Report* saved(int i) const;
  // The index of the saved report whose keyword is `keyword` trimmed, or -1.
  int find(const QString& keyword) const;
  // The current query's copy; an empty report (count 0) before the first.
  const Report& current() const { return current_; }
  void setCurrent(const Report& r);

 private:
  static Report kept(const Report& r);
  std::vector<Report> saved_;
  Report current_;
};

}  // namespace search
