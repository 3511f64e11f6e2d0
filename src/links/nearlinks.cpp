/*
 * Turns keyword-link rows into the related-record lists that the links panels show, and computes
 * the layout numbers for those panels. Each look-up opens a link database for that one call and
 * reads the rows of one keyword; the record being shown can then be dropped from the result, and
 * the two databases are combined for the near-links view. The layout functions are arithmetic on
 * the sizes passed in and touch no database.
 */
#include "links/nearlinks.h"

#include <algorithm>

namespace links {

Related related(const store::Globals& g, LinkDb which, const QString& keyword) {
  auto db = openLinkDb(g, which);
  Related r;
  for (const LinkRow& row : keywordRows(*db, keyword)) {
    // rows counts every matching row, including rows without a title, while titles and codes hold
    // only titled rows, so rows can be larger than their size.
    ++r.rows;
    if (row.name.isEmpty()) continue;
    r.titles << row.name;
    r.codes << row.xxbh;
  }
  return r;
}

Related withoutRecord(Related r, const QString& code) {
  if (code.isEmpty()) return r;
  // The loop walks backwards so that removeAt does not shift entries still to be checked; every
  // match goes, and rows drops by one for each.
  for (qsizetype i = r.codes.size() - 1; i >= 0; --i) {
    if (r.codes[i] != code) continue;
    r.codes.removeAt(i);
    r.titles.removeAt(i);
    --r.rows;
  }
  return r;
}

NearLinks golinknear(const store::Globals& g, const QString& gonearstr, const QString& goslstr) {
  NearLinks n;
  // An empty keyword leaves that side default-constructed and its database unopened.
  if (!gonearstr.isEmpty()) n.technology = related(g, LinkDb::Technology, gonearstr);
  if (!goslstr.isEmpty()) n.instance = related(g, LinkDb::Instance, goslstr);
  return n;
}

Related gosearnear(const store::Globals& g, const QString& gosearnearstr) {
  return related(g, LinkDb::Technology, gosearnearstr);
}

std::optional<QString> relatedCode(const store::Globals& g, LinkDb which, const QString& keyword,
                                   const QString& title) {
  auto db = openLinkDb(g, which);
  return titleCode(*db, keyword, title);
}

LabelFlow flowLabels(const LabelFlowInput& in) {
  LabelFlow f;
  // The usable row width: panelWidth 6000 with firstLeft 300 gives 4600. A panel 1500 wide or less
  // gives 0, and nothing is shown.
  f.rowLimit = in.panelWidth > 1500 ? in.panelWidth - in.firstLeft - 1100 : 0;
  // Before anything is placed the panel takes the bar's place.
  f.panelTop = in.barTop;
  f.panelHeight = in.barHeight;
  if (f.rowLimit <= 0) return f;
  f.shown = true;
  int k = 0;  // rows beyond the first
  for (size_t i = 0; i < in.widths.size(); ++i) {
    LabelPlace p;
    if (i == 0) {
      p = {in.firstLeft, in.firstTop};
    } else {
      const LabelPlace& prev = f.labels[i - 1];
      const int prevRight = prev.left + in.widths[i - 1];
      // A label that would reach past the panel's edge (keeping the margin
      // of the first label's left) starts the next row.
      if (f.rowLimit < prevRight || prevRight + 200 + in.widths[i] > in.panelWidth - in.firstLeft) {
        ++k;
        f.panelHeight = 835 + 435 * k;
        f.panelTop = in.barTop - 405 * k - 900;
        p.left = in.firstLeft;
      } else {
        p.left = prevRight + 200;
      }
      p.top = in.firstTop + 435 * k;
    }
    f.labels.push_back(p);
  }
  f.rows = f.labels.empty() ? 0 : k + 1;
  // With more than one row, captionShown is set and every label moves down by 400.
  if (k > 0) {
    f.captionShown = true;
    for (LabelPlace& p : f.labels) p.top += 400;
  }
  return f;
}

int instancePanelHeight(qint64 entries, int maxHeight) {
  // A negative count reads as 0; each entry takes 250, plus the top and foot margins, capped at
  // maxHeight.
  return int(std::min<qint64>(std::max<qint64>(entries, 0) * 250 + kInstanceListTop + kInstanceListFoot, maxHeight));
}

int instanceListHeight(qint64 entries, int maxHeight) {
  const int room = instancePanelHeight(entries, maxHeight) - kInstanceListTop - kInstanceListFoot;
  // The list gets 250 per entry, but never more than the capped panel leaves after its margins,
  // and never less than 0.
  return int(std::clamp<qint64>(std::max<qint64>(entries, 0) * 250, 0, std::max(room, 0)));
}

int foldClickHeight(int currentHeight, qint64 entries, int maxHeight) {
  // A folded panel opens to its full height; any other height folds it.
  return currentHeight == kFoldedHeight ? instancePanelHeight(entries, maxHeight) : kFoldedHeight;
}

}  // namespace links
