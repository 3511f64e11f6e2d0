#pragma once
// The related-link panels without their widgets: what the two builders
// look up and what the panels then show, where the labels of the label
// panel stand, and the heights of the instance panel. Lengths in twips.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "links/linkdb.h"

namespace links {

// The mark before each related title on the label panel.
inline const QString kLabelMark = QStringLiteral("■");

// One keyword's related records in one link database.
struct Related {
  QStringList titles;  // the rows' names in stored order, empty ones left out
  QStringList codes;   // the record code of each title
  int rows = 0;        // rows returned, empty names included
  bool found() const { return rows > 0; }
};

// The related records without the record itself (its code): a record is
// no link of its own. The rows it held are no longer counted.
Related withoutRecord(Related r, const QString& code);

// Opens the link database, looks the keyword up and closes it again.
// Throws store::Error naming the file.
Related related(const store::Globals& g, LinkDb which, const QString& keyword);

// golinknear(gonearstr, goslstr): each part is looked up only when its
// keyword is not empty. An absent technology part leaves the label panel as
// it is; an absent instance part empties List6 and leaves Picture12 shown or
// hidden. A part without rows hides its panel (the labels go with Timer7).
// Both keywords are then kept as techkeyword and instkeyword, unchanged.
struct NearLinks {
  std::optional<Related> technology;
  std::optional<Related> instance;
};
NearLinks golinknear(const store::Globals& g, const QString& gonearstr, const QString& goslstr);

// gosearnear(gosearnearstr): one row of labels from the technology link
// database; the empty keyword is looked up too (in othertv). The panel keeps
// gosearnearstr lower-cased as techkeyword.
Related gosearnear(const store::Globals& g, const QString& gosearnearstr);

// A click on a label (caption kLabelMark + title) or a List6 entry: the code
// of the first row of that title in the table of the panel's keyword
// (techkeyword for the labels, instkeyword for the list), to open with
// gototree; nothing when no row holds the title. Throws store::Error.
std::optional<QString> relatedCode(const store::Globals& g, LinkDb which, const QString& keyword,
                                   const QString& title);

// ---- Label panel (Picture14) ----

struct LabelFlowInput {
  int panelWidth = 0;      // Picture14's width
  int firstLeft = 150;     // Label32(0)'s left
  int firstTop = 100;      // where the first row stands before the shift
  int barTop = 0;          // Picture11, the toolbar bar under the page
  int barHeight = 0;
  std::vector<int> widths;  // each label's width with its caption, in order
};

struct LabelPlace {
  int left = 0, top = 0;
  bool operator==(const LabelPlace&) const = default;
};

struct LabelFlow {
  int rowLimit = 0;      // a row ends after the label whose right edge passes it
  bool shown = false;    // false: no room (row limit 0 or less); panel and labels stay hidden
  std::vector<LabelPlace> labels;  // when shown
  int rows = 0;          // rows of labels
  int panelTop = 0, panelHeight = 0;
  bool captionShown = false;  // Label9 and Image4: more than one row
};

// The technology part's layout: one row covers the bar exactly; each
// further row makes the panel 435 higher and lifts it by 405, and with more
// than one row every label moves 400 down under the caption.
LabelFlow flowLabels(const LabelFlowInput& in);

// ---- Instance panel (Picture12) ----

inline constexpr int kFoldedHeight = 400;
// List6 stands under the panel's caption band, 345 from its top; the panel
// keeps 30 under the list for its border (n × 250 + 280 cut the last entry).
inline constexpr int kInstanceListTop = 345;
inline constexpr int kInstanceListFoot = 30;

// The unfolded height for n list entries (the list's top, n × 250 and the
// foot), no higher than maxHeight (the room the content pane leaves below
// the panel's top).
int instancePanelHeight(qint64 entries, int maxHeight);
// List6's height in that panel (n × 250, within the capped panel).
int instanceListHeight(qint64 entries, int maxHeight);
// The fold click: a folded panel (exactly 400 high) unfolds to its list,
// any other height folds to 400.
int foldClickHeight(int currentHeight, qint64 entries, int maxHeight);

}  // namespace links
