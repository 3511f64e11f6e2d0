/*
 * Turns content rows into navigation trees for the three section kinds. Each builder hands store's
 * CodeTreeBuilder a style function that maps a code's length to a keyed kind letter and an image
 * number, or rejects the code, and then adjusts the expanded flags of the built tree. applyFinish
 * runs after a builder and overrides expansion and selection as the section's Finish asks.
 */
#include "navigation/treebuild.h"

namespace navigation {

int imageBase(const QString& activetab) { return activetab == QLatin1String("2") ? 10 : 1; }

std::optional<std::pair<QString, int>> sectionStyle(const QString& code, int base) {
  // Indexed by (length - 8) / 4. A 20-character code with base 10 gives index 3, image 13 and key
  // "a" + code.
  static const int offset[] = {0, 1, 2, 3, 3, 3, 4};
  const int n = code.size();
  if (n < 8 || n > 32 || n % 4 != 0) return std::nullopt;
  return std::make_pair(QStringLiteral("a") + code, base + offset[(n - 8) / 4]);
}

Tree buildSectionTree(const std::vector<Row>& rows, int base) {
  CodeTreeBuilder b([base](const QString& c) { return sectionStyle(c, base); });
  for (const Row& r : rows) b.add(r.xxbh, r.name);
  return b.take();
}

std::optional<std::pair<QString, int>> courseStyle(const QString& code) {
  const int n = code.size();
  if (n < 8 || n > 24 || n % 4 != 0) return std::nullopt;
  // Each 4 characters below the 8-character level add one image: 8 characters give 6, 24 give 10.
  const int image = 6 + (n - 8) / 4;
  QString kind = QStringLiteral("m");
  if (n <= 12) kind = QStringLiteral("l");
  else if (n == 16 && code.startsWith(QLatin1String("10")) && code.left(12) != QLatin1String("108901250002"))
    kind = QStringLiteral("l");
  return std::make_pair(kind + code, image);
}

void expandCourseTree(Tree& t) {
  // One pass for the first child of every node (children follow parents).
  const int n = int(t.nodes.size());
  // first[p] is the lowest index whose parent is p, which is p's first child because children are
  // stored in insertion order.
  std::vector<int> first(n, -1);
  for (int k = 0; k < n; ++k) {
    const int p = t.nodes[k].parent;
    if (p >= 0 && first[p] < 0) first[p] = k;
  }
  for (int i = 0; i < n; ++i) {
    const int fc = first[i];
    if (fc < 0) continue;
    if (first[fc] >= 0) {
      const int p = t.nodes[i].parent;
      // Otherwise the node keeps the flag the builder gave it.
      if (p < 0 || t.nodes[p].text == t.nodes[t.root(i)].text) t.nodes[i].expanded = true;
    } else {
      t.nodes[i].expanded = false;
    }
  }
}

Tree buildCourseTree(const std::vector<Row>& rows) {
  CodeTreeBuilder b(courseStyle);
  for (const Row& r : rows) b.add(r.xxbh, r.name);
  Tree t = b.take();
  expandCourseTree(t);
  return t;
}

Tree buildPersonalTree(const std::vector<Category>& categories,
                       const std::function<std::vector<Row>(const QString& numall)>& resourcesOf) {
  // Rejects every code, so nodes enter only through addUnder with explicit keys and images.
  CodeTreeBuilder b([](const QString&) { return std::nullopt; });
  Tree& t = b.tree();
  QHash<QString, int> roots;  // 2-character numall -> node
  for (const Category& c : categories) {
    // Every category counts as a row, even one that is skipped.
    ++t.rows;
    const QString numall = c.numall.trimmed();
    const QString type = c.type.trimmed();
    if (numall.isEmpty() || type.isEmpty()) {
      ++t.skipped;
      continue;
    }
    if (numall.size() == 2) {
      const int i = b.addUnder(-1, QStringLiteral("A") + numall, type, 10);
      // Only a non-negative index is recorded, so a failed root leaves its 6-character categories
      // at the top.
      if (i >= 0) roots.insert(numall, i);
    } else if (numall.size() == 6) {
      // Under its own 2-character category; at the top when that is missing.
      const int cat = b.addUnder(roots.value(numall.left(2), -1), QStringLiteral("A") + numall, type, 11);
      if (cat < 0) continue;
      for (const Row& r : resourcesOf(numall)) {
        const QString code = r.xxbh.trimmed();
        const QString name = r.name.trimmed();
        if (code.isEmpty() || name.isEmpty()) {
          ++t.skipped;
          continue;
        }
        b.addUnder(cat, QStringLiteral("k") + code, name, 12);
      }
    } else {
      // Any length other than 2 or 6 yields no node.
      ++t.nolevel;
    }
  }
  Tree out = b.take();
  for (Node& node : out.nodes)
    if (node.parent >= 0) out.nodes[node.parent].expanded = true;
  return out;
}

void applyFinish(Tree& t, const Finish& f) {
  const int n = int(t.nodes.size());
  std::vector<bool> parent(n, false);
  for (const Node& node : t.nodes)
    if (node.parent >= 0) parent[node.parent] = true;
  int upto = 0;
  switch (f.expand) {
    case Expand::Keep: upto = 0; break;
    case Expand::All: upto = n; break;
    // upto counts leading nodes to expand, clamped to n.
    case Expand::First3: upto = std::min(3, n); break;
    case Expand::Node1: upto = std::min(1, n); break;
  }
  for (int i = 0; i < upto; ++i)
    if (parent[i]) t.nodes[i].expanded = true;
  // Leaves are collapsed even where the builder expanded them.
  for (int i = 0; i < n; ++i)
    if (!parent[i]) t.nodes[i].expanded = false;
  if (f.selectFirst && n > 0) t.selected = 0;
}

}  // namespace navigation
