/*
 * Builds the personal category trees. levelRule looks up, for a filler and a stored code length,
 * the picture a category node gets and which resources it lists. fill reads the categories and,
 * only when some level lists resources, all the resources in one more query. It groups those
 * resources by the category code that lists them, then feeds each category, followed by its
 * resources, to the code-tree builder in code order. Afterwards it marks each parent expanded,
 * except in the editor and the picker.
 */
#include "personal/trees.h"

#include <QHash>

namespace personal {

// Finds the row of this length and takes the filler's column; an empty entry (picture 0) or a
// length missing from the table gives nothing, so no node. Example: TwoLevel at length 10 gives
// nothing; Picker at length 6 gives picture 1 with no listing.
std::optional<LevelRule> levelRule(Filler f, int length) {
  using L = Listing;
  // By level (length 2, 6, 10 … 34): picture and listing; 0: no node.
  struct Row {
    int length;
    LevelRule detailed, detailedOne, twoLevel, twoLevelOne, editor, picker;
  };
  // Lengths 2 to 34 in steps of four; the six columns follow the order of Filler's values.
  static const Row rows[] = {
      {2, {1, L::None}, {}, {1, L::None}, {}, {1, L::None}, {}},
      {6, {2, L::Direct}, {2, L::Direct}, {2, L::Subtree}, {1, L::SubtreeByBig}, {2, L::None}, {1, L::None}},
      {10, {3, L::Direct}, {3, L::Direct}, {}, {}, {3, L::None}, {2, L::None}},
      {14, {4, L::Direct}, {4, L::Direct}, {}, {}, {4, L::None}, {3, L::None}},
      {18, {4, L::Direct}, {5, L::Direct}, {}, {}, {4, L::None}, {4, L::None}},
      {22, {4, L::Direct}, {5, L::Direct}, {}, {}, {4, L::None}, {4, L::None}},
      {26, {5, L::Direct}, {5, L::Direct}, {}, {}, {5, L::None}, {4, L::None}},
      {30, {6, L::None}, {5, L::Direct}, {}, {}, {}, {5, L::None}},
      {34, {}, {5, L::None}, {}, {}, {}, {6, L::None}},
  };
  for (const Row& r : rows) {
    if (r.length != length) continue;
    LevelRule rule;
    switch (f) {
      case Filler::Detailed: rule = r.detailed; break;
      case Filler::DetailedOne: rule = r.detailedOne; break;
      case Filler::TwoLevel: rule = r.twoLevel; break;
      case Filler::TwoLevelOne: rule = r.twoLevelOne; break;
      case Filler::Editor: rule = r.editor; break;
      case Filler::Picker: rule = r.picker; break;
    }
    if (rule.picture > 0) return rule;
    return std::nullopt;
  }
  return std::nullopt;
}

namespace {

QString likeAny(const QString& myseltype) {
  // "%" is every non-NULL value; a category's name is meant literally.
  return myseltype == QLatin1String("%") ? myseltype : store::likeEscape(myseltype);
}

}  // namespace

FillResult fill(store::Database& db, Filler f, const QString& myseltype, const QString& myselnum) {
  FillResult r;
  // The three one-category fillers restrict both queries to codes that begin with myselnum, bound
  // as an escaped prefix.
  const bool chosen = f == Filler::DetailedOne || f == Filler::TwoLevelOne || f == Filler::Picker;
  // The categories.
  QString sql = QStringLiteral("select numall, type from pertype");
  if (f == Filler::Detailed) sql += QStringLiteral(" where type like ? escape '\\'");
  else if (chosen) sql += QStringLiteral(" where numall like ? escape '\\'");
  sql += QStringLiteral(" order by numall");
  std::vector<std::pair<QString, QString>> categories;
  bool anyListing = false;
  {
    store::Statement st = db.prepare(sql);
    if (f == Filler::Detailed) st.bind(1, likeAny(myseltype));
    else if (chosen) st.bind(1, store::likePrefix(myselnum.trimmed()));
    ++r.queries;
    while (st.next()) {
      // A NULL name stays a null string, so the builder can tell a nameless category apart.
      categories.emplace_back(st.text(0), st.isNull(1) ? QString() : st.text(1));
      // Only a category that would list resources makes the second query run; the Editor and
      // Picker columns list nothing, so those fillers run one query only.
      if (const auto rule = levelRule(f, int(categories.back().first.size())); rule && rule->listing != Listing::None)
        anyListing = true;
    }
  }
  // The resources of every category at once, by code; grouped by the
  // category code that lists them.
  QHash<QString, std::vector<store::Row>> direct, subtree;
  if (anyListing) {
    QString docs = QStringLiteral("select xxbh, name from percode where 1");
    // A level-1 choice names no big category: its resources are those under
    // its code, whatever their big category.
    const bool byBig = f != Filler::TwoLevel && !(chosen && myselnum.trimmed().size() == 2);
    // TwoLevel never filters on jbmc; every other filler matches myseltype unless a level-1 code
    // was chosen.
    if (byBig) docs += QStringLiteral(" and jbmc like ? escape '\\'");
    if (chosen) docs += QStringLiteral(" and xxbh like ? escape '\\'");
    docs += QStringLiteral(" order by xxbh");
    store::Statement st = db.prepare(docs);
    int p = 1;
    if (byBig) st.bind(p++, likeAny(myseltype));
    // Binds in the order the clauses were appended, so the parameter number follows byBig.
    if (chosen) st.bind(p++, store::likePrefix(myselnum.trimmed()));
    ++r.queries;
    const bool twoLevel = f == Filler::TwoLevel || f == Filler::TwoLevelOne;
    while (st.next()) {
      // Example: resource 01020304051001 is listed directly under 0102030405 (code without its
      // four-digit serial) and, by the two-level fillers, under 010203 (its first six characters).
      const QString code = st.text(0).trimmed();
      store::Row row{code, st.text(1)};
      if (twoLevel) {
        if (code.size() >= 6) subtree[code.left(6)].push_back(row);
      } else if (code.size() > 4) {
        direct[code.left(code.size() - 4)].push_back(std::move(row));
      }
    }
  }
  const bool keepEmpty = f == Filler::TwoLevel;  // a category without a name still shows there
  store::CodeTreeBuilder b({}, 2, keepEmpty);
  const store::NodeStyle resource = [](const QString& code) {
    return std::make_optional(std::make_pair(QStringLiteral("A") + code, 6));
  };
  for (const auto& [numall, type] : categories) {
    const auto rule = levelRule(f, int(numall.size()));
    // A code length without a rule is counted in nolevel and gets no node, so its resources are
    // not shown either.
    if (!rule) {
      ++b.tree().nolevel;
      continue;
    }
    const int picture = rule->picture;
    const int node = b.add(numall, type, [picture](const QString& code) {
      return std::make_optional(std::make_pair(QStringLiteral("A") + code, picture));
    });
    // A negative result means the builder added no node for the category, and then its resources
    // are not added under it.
    if (node < 0 || rule->listing == Listing::None) continue;
    // Trimmed because the grouping keys come from trimmed resource codes.
    const QString code = numall.trimmed();
    // Subtree and SubtreeByBig both read the six-character grouping; the big-category restriction
    // comes from the query's jbmc clause.
    const auto& docs = rule->listing == Listing::Direct ? direct : subtree;
    const auto it = docs.constFind(code);
    if (it == docs.constEnd()) continue;
    for (const store::Row& d : it.value()) b.add(d.xxbh, d.name, resource);
  }
  r.tree = b.take();
  // Marks each node that has a child as expanded.
  if (f != Filler::Editor && f != Filler::Picker)
    for (store::Node& n : r.tree.nodes)
      if (n.parent >= 0) r.tree.nodes[n.parent].expanded = true;
  return r;
}

}  // namespace personal
