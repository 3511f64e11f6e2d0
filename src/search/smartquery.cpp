/*
 * Finds a keyword's result groups in the chosen centres' tables, gathers the report lines around
 * each hit in a page's text, renders those lines into the report template, and keeps the saved and
 * current reports. smartQueryAll calls groupsOf once per checked centre, sharing one Taken so that
 * no key appears twice in the tree. Pages fed to addHits grow one Report, which reportHtml lays
 * out and ReportSlots stores.
 */
#include "search/smartquery.h"

#include <QSet>
#include <algorithm>

#include "search/executor.h"

namespace search {

// Any key shorter than nine characters counts as a group key.
bool isGroupKey(const QString& key) { return key.size() < 9; }

namespace {

// The keys the tree holds: looked up in a set (a result may have a row for
// nearly every record), and added to the caller's list as well when there
// is one.
struct Taken {
  QSet<QString> set;
  QStringList* list = nullptr;
  bool contains(const QString& key) const { return set.contains(key); }
  void add(const QString& key) {
    set.insert(key);
    if (list) *list << key;
  }
};

// Runs two passes over the centre, titles then contents, and marks every key it keeps in `taken`,
// so later passes and centres skip it.
std::vector<SmartGroup> groupsOf(Executor& ex, const Centre& c, const QString& keyword, Taken& taken,
                                 const std::function<bool()>& stale) {
  std::vector<SmartGroup> out;
  struct Pass {
    Field field;
    const QString& key;
    QChar letter;
    const char* words;
  };
  // The letter before the code tells the two passes apart, so one record can sit in both the title
  // group and the content group.
  for (const Pass& p : {Pass{Field::Title, c.titleKey, u'n', "标题中包含 "}, Pass{Field::Content, c.contentKey, u'm', "内容中包含 "}}) {
    // A newer request drops everything gathered so far, not just this pass.
    if (stale && stale()) return {};
    Hits rows = ex.run(smartQuery(c.table, p.field), keyword, Path::Index);
    // A stable sort keeps rows with equal codes in the order the executor returned them.
    std::stable_sort(rows.begin(), rows.end(), [](const Hit& a, const Hit& b) { return a.code < b.code; });
    SmartGroup g;
    g.key = p.key;
    for (const Hit& h : rows) {
      const QString code = h.code.trimmed();
      const QString title = h.name.trimmed();
      if (code.isEmpty() || title.isEmpty()) continue;
      // The code is trimmed first: a code of " A1 " in the title pass gives the key "nA1".
      const QString key = p.letter + code;
      if (taken.contains(key)) continue;
      taken.add(key);
      g.records.push_back({key, title});
    }
    // A group with no new records is left out, as is one whose key an earlier call already took.
    if (g.records.empty() || taken.contains(g.key)) continue;
    taken.add(g.key);
    g.text = c.name + QString::fromUtf8(p.words) + keyword + QStringLiteral(" 条数：") +
             QString::number(g.records.size());
    out.push_back(std::move(g));
  }
  return out;
}

}  // namespace

std::vector<SmartGroup> setzncx(Executor& ex, const Centre& c, const QString& keyword, QStringList& taken,
                                    const std::function<bool()>& stale) {
  // Seeded from the caller's list, which also receives each new key, so several calls share one
  // set of taken keys.
  Taken t{QSet<QString>(taken.begin(), taken.end()), &taken};
  return groupsOf(ex, c, keyword, t, stale);
}

std::vector<SmartGroup> smartQueryAll(Executor& ex, const QList<int>& boxes, const QString& keyword,
                                      const std::function<bool()>& stale, const std::function<void()>& tableDone) {
  std::vector<SmartGroup> out;
  Taken taken;
  for (const Centre& c : smartCentres()) {
    if (stale && stale()) return {};
    if (boxes.contains(c.box)) {
      std::vector<SmartGroup> groups = groupsOf(ex, c, keyword, taken, stale);
      for (SmartGroup& g : groups) out.push_back(std::move(g));
    }
    // Called once for every centre, checked or not, so the caller can count progress over all
    // tables.
    if (tableDone) tableDone();
  }
  return out;
}

QString groupHeading(const QString& groupText) { return QStringLiteral("应用类别:") + groupText; }

QString recordHeading(const QString& recordText) {
  return QStringLiteral("---------") + recordText + QStringLiteral("------------");
}

QString hitLine(const QString& around) { return QStringLiteral("######     ") + around + QStringLiteral("     ########"); }

int addHits(Report& r, const QString& pageText) {
  // Nothing is searched for an empty keyword.
  if (r.keyword.isEmpty()) return 0;
  int added = 0;
  qsizetype from = 0;
  // The cap counts every line of the report, headings included.
  while (r.lines.size() < kReportLines) {
    const qsizetype at = pageText.indexOf(r.keyword, from, Qt::CaseInsensitive);
    if (at < 0) break;
    // With a 2-character keyword found at 50 in a 1000-character text, the line spans 0 to 152,
    // and the next search starts at 152.
    const qsizetype start = std::max<qsizetype>(0, at - kContext);
    const qsizetype end = std::min<qsizetype>(pageText.size(), at + r.keyword.size() + kContext);
    QString around = pageText.mid(start, end - start);
    // CR LF goes first, so it becomes one space rather than two.
    around.replace(QLatin1String("\r\n"), QLatin1String(" "));
    around.replace(u'\n', u' ');
    r.lines << hitLine(around);
    ++r.hitcount;
    ++added;
    from = end;
  }
  return added;
}

namespace {
constexpr int kReportBlock = 100;  // report lines laid out together
}  // namespace

QString reportHtml(const QString& templateHtml, const Report& r, const QString& baseHref) {
  QString html = templateHtml;
  if (!baseHref.isEmpty()) {
    const QString base = QStringLiteral("<base href=\"") + baseHref.toHtmlEscaped() + QStringLiteral("\">");
    // The base tag goes right after the first head tag's closing '>'; without a head it is put at
    // the very start.
    const qsizetype head = html.indexOf(QLatin1String("<head"), 0, Qt::CaseInsensitive);
    const qsizetype close = head < 0 ? -1 : html.indexOf(u'>', head);
    if (close >= 0) html.insert(close + 1, base);
    else html.prepend(base);
  }
  const qsizetype at = html.indexOf(kReportMarker);
  if (at < 0) return html;
  QString body;
  const int n = int(std::min<qsizetype>(r.lines.size(), kReportLines));
  body.reserve(n * 120 + 200);
  body += QStringLiteral("<span style='background:RED'>关于") + r.keyword.toHtmlEscaped() + QStringLiteral(",共找到 ") +
          QString::number(r.hitcount) + QStringLiteral("处解释和应用</span></p>");
  // The lines go in blocks that the browser lays out only when they come
  // into view: laying out thousands of long lines of Chinese text at once
  // takes it seconds. A block's height is guessed until it was shown once.
  for (int i = 0; i < n; ++i) {
    // The first empty line ends the report, even when lines follow it.
    if (r.lines[i].isEmpty()) break;
    // Each block of 100 lines opens its own div with a guessed height of 4800px; with 250 lines,
    // blocks start at 0, 100 and 200.
    if (i % kReportBlock == 0) {
      if (i > 0) body += QStringLiteral("</div>");
      body += QStringLiteral("<div style='content-visibility:auto;contain-intrinsic-height:auto %1px'>")
                  .arg(kReportBlock * 48);
    }
    body += QStringLiteral("<span style='background:'>") + r.lines[i].toHtmlEscaped() + QStringLiteral("</span></p>");
    // A block closes after the last line or before an empty line, so every opened div is closed.
    if (i + 1 == n || r.lines[i + 1].isEmpty()) body += QStringLiteral("</div>");
  }
  // The empty line that ends the report.
  body += QStringLiteral("<span style='background:'></span></p>");
  html.replace(at, kReportMarker.size(), body);
  return html;
}

QStringList ReportSlots::keywords() const {
  QStringList out;
  for (const Report& r : saved_) out << r.keyword;
  return out;
}

Report ReportSlots::kept(const Report& r) {
  Report k = r;
  if (k.lines.size() > kSlotLines) k.lines = k.lines.mid(0, kSlotLines);
  return k;
}

bool ReportSlots::save(const Report& r) {
  // Keywords are compared as stored, without trimming.
  if (keywords().contains(r.keyword)) return false;
  // Once all five slots are full, the oldest report at the front gives way.
  if (int(saved_.size()) >= kSaved) saved_.erase(saved_.begin());
  saved_.push_back(kept(r));
  return true;
}

const Report* ReportSlots::saved(int i) const {
  return i >= 0 && i < int(saved_.size()) ? &saved_[std::size_t(i)] : nullptr;
}

int ReportSlots::find(const QString& keyword) const {
  // Only the argument is trimmed; stored keywords are compared unchanged.
  const QString k = keyword.trimmed();
  for (int i = 0; i < int(saved_.size()); ++i)
    if (saved_[std::size_t(i)].keyword == k) return i;
  return -1;
}

void ReportSlots::setCurrent(const Report& r) { current_ = kept(r); }

}  // namespace search
