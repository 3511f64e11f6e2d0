#pragma once
// The batch retrieval of the advanced view ("自动批量数据检索"): up to ten
// keywords of the keyword box looked up in the checked centres on a worker,
// their hits kept in a fixed table, and one button per keyword in Frame18
// that puts that keyword's hits into the tree. Also the stop of the
// automatic run on the scope label, and the technology tree narrowed to the
// keyword box's text.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/worker.h"
#include "search/executor.h"
#include "search/smartquery.h"
#include "shell/form.h"

namespace search {

class Advanced;

// The hit table: rows 0 to 1000, columns 0 to 20, of text. Keyword i keeps
// the titles of its hits in column i + 1 and their codes, each behind one
// leading character, in column i + 11.
class BatchHits {
 public:
  static constexpr int kRows = 1001;
  static constexpr int kColumns = 21;
  static constexpr int kKeywords = 10;
  // "" outside the table.
  QString cell(int row, int column) const;
  // Ignored outside the table.
  void set(int row, int column, const QString& text);
  void clear();

 private:
  std::vector<QString> cells_ = std::vector<QString>(kRows * kColumns);
};

// One keyword's hits: each record once, at most BatchHits::kRows.
struct KeywordHits {
  QString keyword;
  Hits hits;
};

// The keywords of the box: split at blanks, each once, the first ten.
QStringList batchKeywords(const QString& text);
// The records of the smart-query groups of one keyword: those of the title
// groups first, then those of the content groups, in the groups' order;
// each code once; at most BatchHits::kRows.
Hits batchRecords(const std::vector<SmartGroup>& groups);
// Frame18's height in twips for a number of keyword buttons.
int batchPanelHeight(int buttons);

// What the batch retrieval says when it cannot start.
inline const QString kNoKeywordsText =
    QStringLiteral("请在“查询文字”框中输入要检索的关键字，多个关键字用空格分开（最多 10 个）");
inline const QString kShortKeywordText = QStringLiteral("输入的查询内容应大于两个字节！！！");

class BatchOptions : public QObject {
 public:
  // The checked centre boxes.
  using Boxes = std::function<QList<int>()>;
  // After the advanced view: the panel lies in its frame, the wait bar is
  // its. open makes the worker's connection on the content database.
  BatchOptions(shell::Form& s, Advanced& adv, platform::Worker::Opener open, Boxes boxes);
  ~BatchOptions();
  BatchOptions(const BatchOptions&) = delete;
  BatchOptions& operator=(const BatchOptions&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // Looks the keywords of the keyword box up on the worker, then shows the
  // panel with one button per keyword.
  void Command14_Click();
  // The tree of keyword button `index`'s hits.
  void Option5_Click(int index);
  // The wait bar's cancel: a retrieval still running is dropped.
  void cancelRetrieval();
  // Stops the automatic run of Timer5.
  void Label14_MouseMove();
  // The technology tree narrowed to the keyword box's text: as "学习中心",
  // and as "技术中心" (nothing when that section is open).
  void Label7_Click();
  void tyb();

  // The results of a retrieval into the table, the buttons and the panel.
  void showRetrieval(const std::vector<KeywordHits>& results);

  bool retrieving() const { return retrieving_; }
  const BatchHits& hits() const { return hits_; }
  BatchHits& hits() { return hits_; }

 private:
  void wire();
  void finish(const std::vector<KeywordHits>& results);
  void fail(const QString& file, const QString& reason);
  void layoutPanel(int buttons);
  void clearTree();
  // The keyword box's text as it stands.
  QString keywordBoxText() const;

  shell::Form& s_;
  Advanced& adv_;
  Boxes boxes_;
  BatchHits hits_;
  bool retrieving_ = false;
  // Last: the worker ends (and its posts are dropped) before the rest.
  std::unique_ptr<platform::Worker> worker_;
};

}  // namespace search
