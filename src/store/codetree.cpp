#include "store/codetree.h"

namespace store {

bool Tree::hasChildren(int i) const { return firstChild(i) >= 0; }

int Tree::firstChild(int i) const {
  // Children always come after their parent.
  for (int k = i + 1; k < int(nodes.size()); ++k)
    if (nodes[k].parent == i) return k;
  return -1;
}

int Tree::root(int i) const {
  while (i >= 0 && nodes[i].parent >= 0) i = nodes[i].parent;
  return i;
}

int Tree::depth(int i) const {
  int d = 0;
  while (i >= 0 && nodes[i].parent >= 0) i = nodes[i].parent, ++d;
  return d;
}

int Tree::indexOf(const QString& key) const {
  for (int i = 0; i < int(nodes.size()); ++i)
    if (nodes[i].key == key) return i;
  return -1;
}

int CodeTreeBuilder::add(const QString& xxbh, const QString& name, const NodeStyle& nodeStyle) {
  ++tree_.rows;
  const QString code = xxbh.trimmed();
  const QString text = name.trimmed();
  if (code.isEmpty() || (text.isEmpty() && !keepEmptyTitles_)) {
    ++tree_.skipped;
    return -1;
  }
  const auto style = nodeStyle(code);
  if (!style) {
    ++tree_.nolevel;
    return -1;
  }
  // One code gives one key, so a repeated code is a repeated key. Rows in
  // strictly rising code order (the queries' order) need no look-up table;
  // the first row out of order switches to one.
  if (ordered_ && !lastCode_.isNull() && !(lastCode_ < code)) {
    if (code == lastCode_) {
      ++tree_.duplicates;
      return -1;
    }
    ordered_ = false;
    byCode_.reserve(qsizetype(tree_.nodes.size()) * 2);
    for (int k = 0; k < int(tree_.nodes.size()); ++k) byCode_.insert(tree_.nodes[k].key.mid(1), k);
  }
  const int i = int(tree_.nodes.size());
  if (!ordered_) {
    const qsizetype before = byCode_.size();
    int& slot = byCode_[code];
    if (byCode_.size() == before) {
      ++tree_.duplicates;
      return -1;
    }
    slot = i;
  } else {
    lastCode_ = code;
  }
  tree_.nodes.push_back(Node{style->first, text, style->second, parentOf(code), false});
  last_ = i;
  return i;
}

int CodeTreeBuilder::parentOf(const QString& code) const {
  if (code.size() < floor_ + 4) return -1;
  // The parent is the node added just before or one of its ancestors when
  // the rows come in code order: walk up from there first.
  const QStringView c(code);
  int candidate = -1;
  qsizetype candidateLength = 0;
  for (int k = last_; k >= 0; k = tree_.nodes[k].parent) {
    const QStringView kc = QStringView(tree_.nodes[k].key).mid(1);
    if (kc.size() < c.size() && c.startsWith(kc)) {
      candidate = k;
      candidateLength = kc.size();
      break;
    }
  }
  if (ordered_) return candidate;
  // Out of order, a longer prefix elsewhere is nearer.
  for (qsizetype len = code.size() - 4; len > candidateLength && len >= floor_; len -= 4)
    if (const auto it = byCode_.constFind(code.left(len)); it != byCode_.constEnd()) return it.value();
  return candidate;
}

int CodeTreeBuilder::addUnder(int parent, const QString& key, const QString& text, int image) {
  const int i = int(tree_.nodes.size());
  const qsizetype before = byKey_.size();
  int& slot = byKey_[key];
  if (byKey_.size() == before) {
    ++tree_.duplicates;
    return -1;
  }
  slot = i;
  tree_.nodes.push_back(Node{key, text, image, parent, false});
  return i;
}

}  // namespace store
