/*
 * Ties the search row's widgets to two workers, each with its own read-only connection: one runs
 * keyword searches, the other runs type-ahead lookups. A search hides the suggestions and cancels
 * any lookup, stores its SQL and highlight words, then streams hits back in batches. searchRows
 * shows the first batch, or the no-hits message, and adds each later batch. Typing in Combo2
 * submits a lookup whose rows fill the result list in the search and personal sections, and whose
 * suggestions appear in List5 under the box. Results reach the GUI thread through Ticket::post.
 */
#include "search/keywordsearch.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollBar>

#include "display/service.h"
#include "frame/mainframe.h"
#include "navigation/service.h"
#include "search/catalogue.h"
#include "search/executor.h"
#include "search/highlight.h"
#include "search/history.h"
#include "search/index.h"
#include "search/optionbuttons.h"
#include "store/failure.h"
#include "store/globals.h"

namespace search {

namespace {

const QString kNoHits = QStringLiteral("没有检索到数据!!");
// Relative to the database root; each search and lookup joins it with dbroot.
const QString kPersonalDb = QStringLiteral("个人资源管理/per.mdb");
// Rows the result list shows before the rest of a search arrives, and the
// suggestions under the keyword box.
constexpr int kFirstRows = 100;
constexpr int kSuggestions = 10;

// List5: Enter on an entry is its own event.
class SuggestionList : public QListWidget {
 public:
  // Set by the owner; while it is empty, Enter falls through to the list's own handling.
  std::function<void(int key)> onKey;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    // Both the main Return key and the keypad Enter count.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onKey) {
      onKey(e->key());
      return;
    }
    QListWidget::keyPressEvent(e);
  }
};

}  // namespace

KeywordSearch::KeywordSearch(shell::Form& s, ResultModel& results, const OptionButtons& options)
    : s_(s), results_(results), options_(options) {
  // The result list over its model, and the suggestion list.
  datalist2_ = new QListView;
  // The view draws results_ directly, so every fill of the model, whether from this class or from
  // the advanced query, redraws this list.
  datalist2_->setModel(&results_);
  // Uniform sizes let the view lay out rows without measuring each one, which keeps long result
  // lists quick.
  datalist2_->setUniformItemSizes(true);
  datalist2_->setSelectionMode(QAbstractItemView::SingleSelection);
  datalist2_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The list does not scroll sideways itself: HScroll1_Change moves and widens the whole list
  // instead.
  datalist2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Placed in Frame5 and hidden until a search shows results.
  s.addControl(datalist2_, QStringLiteral("datalist2"), -1, s.control(QStringLiteral("Frame5")))->hide();
  auto* list5 = new SuggestionList;
  list5->onKey = [this](int key) { List5_KeyDown(key); };
  list5->setStyleSheet(QStringLiteral("QListWidget{background:#CCFFFF;}"));
  // Only a click gives the list focus, so Tab skips it; a click is needed before Enter reaches
  // SuggestionList.
  list5->setFocusPolicy(Qt::ClickFocus);
  list5_ = list5;
  s.addControl(list5_, QStringLiteral("List5"), -1, nullptr)->hide();

  auto* combo2 = s.ctl<QComboBox>(QStringLiteral("Combo2"));
  combo2->setToolTip(kKeywordBoxTip);
  // The combo does not add typed keywords to its own items; saveKeywordList writes exactly those
  // items.
  combo2->setInsertPolicy(QComboBox::NoInsert);
  auto* combo3 = s.ctl<QComboBox>(QStringLiteral("Combo3"));
  combo3->addItems(scopes());
  combo3->setCurrentIndex(0);

  store::Globals& g = s.globals();
  // Two workers with separate connections, so cancelling a lookup does not cancel a running
  // search, and cancelling a search does not cancel a lookup.
  searchWorker_ = std::make_unique<platform::Worker>([&g] { return openSearchReader(g); });
  suggestWorker_ = std::make_unique<platform::Worker>([&g] { return openSearchReader(g); });
  wire();
  // The list is saved only when the form finished starting; an unfinished start writes nothing.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (s_.state().formstarted == QLatin1String("ok")) saveKeywordList();
  });
}

KeywordSearch::~KeywordSearch() = default;

void KeywordSearch::wire() {
  using shell::Event;
  shell::Form& s = s_;
  s.on(Event::Click, QStringLiteral("Command3"), [this](const shell::Input&) { searchbtmarkno(options_.searchwhere()); });
  auto* combo2 = s.ctl<QComboBox>(QStringLiteral("Combo2"));
  connect(combo2->lineEdit(), &QLineEdit::returnPressed, this, [this] { searchbtmarkno(options_.searchwhere()); });
  connect(combo2, &QComboBox::editTextChanged, this, [this] { Combo2_Change(); });
  auto* combo3 = s.ctl<QComboBox>(QStringLiteral("Combo3"));
  auto browse = [this, combo3] {
    // Only the exact text 向下 gives 1; any other text, including text typed into the box, gives -1.
    s_.state().browsestep = combo3->currentText() == QStringLiteral("向下") ? 1 : -1;
  };
  connect(combo3, &QComboBox::editTextChanged, this, browse);
  // Both edited text and a pick from the drop-down update browsestep.
  connect(combo3, &QComboBox::activated, this, browse);
  // The line under the pointer of the list's input.
  auto rowAt = [this](const shell::Input& in) {
    // in.pos is in datalist2's coordinates, but indexAt expects viewport coordinates, so the point
    // is mapped first; a blank area gives -1.
    const QModelIndex idx = datalist2_->indexAt(datalist2_->viewport()->mapFrom(datalist2_, in.pos));
    return idx.isValid() ? idx.row() : -1;
  };
  s.on(Event::Click, QStringLiteral("datalist2"), [this, rowAt](const shell::Input& in) {
    // Only a left click opens a line.
    if (in.button == Qt::LeftButton) datalist2_Click(rowAt(in));
  });
  s.on(Event::DblClick, QStringLiteral("datalist2"), [this, rowAt](const shell::Input& in) { datalist2_DblClick(rowAt(in)); });
  // The scroll bar's range as drawn; the start sets it for the list's width.
  if (auto* bar = s.ctl<QScrollBar>(QStringLiteral("HScroll1"))) {
    bar->setMinimum(0);
    // HScroll1_Change adds the value to the list's width and shifts it left by the same amount, so
    // at 1000 the list slides 1000 units to the left.
    bar->setMaximum(1000);
    bar->setPageStep(200);
    bar->setSingleStep(100);
    connect(bar, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
  }
  s.on(Event::DblClick, QStringLiteral("List5"), [this](const shell::Input&) { List5_DblClick(); });
}

// ---- The keyword search ----

void KeywordSearch::searchbtmarkno(const QString& searchbtmarknotype) {
  Q_UNUSED(searchbtmarknotype);  // the location labels are empty: every line is the title
  shell::MainState& st = s_.state();
  // Title search only when the first Option4 button is checked; in any other state, including when
  // neither is checked, full text is searched.
  const bool fullText = !s_.ctl<QRadioButton>(QStringLiteral("Option4"), 0)->isChecked();
  const QString keyword = s_.ctl<QComboBox>(QStringLiteral("Combo2"))->currentText();
  const QString scope = s_.ctl<QComboBox>(QStringLiteral("Combo3"))->currentText();
  // A non-empty reason from keywordRefusal stops the search and shows that reason as a warning.
  if (const QString why = keywordRefusal(keyword); !why.isEmpty()) return s_.message(why, platform::MessageKind::Warning);
  // A search ends the type-ahead: the pending lookup is cancelled and List5 is hidden.
  suggestWorker_->cancel();
  suggesting_ = false;
  s_.hide(QStringLiteral("List5"));
  // The count line counts the record opened from the list before: it shows
  // again with the next record opened, its caption kept till then.
  s_.hide(QStringLiteral("Frame13"));
  setHighlightWords(st, {keyword});
  // Cleared so that the first batch of this search replaces the list instead of joining the
  // previous search's rows.
  resultsShown_ = false;
  const std::optional<Query> q = keywordQuery(scope, fullText);
  if (!q) {
    // A scope that is no entry runs no query: no hits.
    searchWorker_->cancel();
    // An empty last batch takes the same no-hits path as a search that found nothing.
    searchRows({}, true);
    return;
  }
  // The lambda returns each text unchanged as scanSql composes the statement.
  st.searchsql = scanSql(*q, [](const QString& t) { return t; });
  // Called before the worker starts, so the history counts the keyword even if its search later
  // fails.
  if (searched) searched(keyword);
  searching_ = true;
  setBusy(true);
  store::Globals& g = s_.globals();
  const QString personal = store::joinPath(g.roots.dbroot, kPersonalDb);
  // Copied out of the optional so that the task owns the query after this function returns.
  const Query query = *q;
  searchWorker_->submit(
      [this, query, keyword, personal](platform::Worker::Ticket& t) {
        Executor ex(t.db(), personal);
        // The first batch races the scan's own statement on the worker's
        // second connection; without it, the index's road runs alone.
        try {
          ex.race(t.second());
        } catch (const store::Error&) {
          // An error on the second connection only loses the race: the stream still runs on the
          // first connection, unless the ticket has gone stale meanwhile.
          if (t.stale()) return;
        }
        ex.stream(
            query, keyword, kFirstRows,
            [&](Hits rows, bool last) { t.post([this, rows = std::move(rows), last] { searchRows(rows, last); }); },
            [&] { return t.stale(); });
      },
      [this](const platform::Worker::Failure& f) { searchFailed(f.file, f.reason); });
}

void KeywordSearch::searchAgain(const QString& keyword) {
  setKeyword(keyword);
  searchbtmarkno(options_.searchwhere());
}

void KeywordSearch::searchRows(const Hits& rows, bool last) {
  // The first batch of this search: it replaces the list, or, when it is also the last and is
  // empty, the no-hits message is shown over an emptied list.
  if (!resultsShown_) {
    if (last && rows.empty()) {
      searching_ = false;
      setBusy(false);
      s_.message(kNoHits);
      results_.clear();
      showResults();
      return;
    }
    results_.fill(rows, false, true);
    showResults();
  } else {
    // Later batches of the same search go into the list already shown.
    results_.fill(rows, true, true);
  }
  // Busy ends only with the last batch, so the navigation stays busy while rows are still
  // arriving.
  if (last) {
    searching_ = false;
    setBusy(false);
  }
}

void KeywordSearch::searchFailed(const QString& file, const QString& reason) {
  searching_ = false;
  setBusy(false);
  s_.message(store::failureMessage(QStringLiteral("完成查询"), file, reason), platform::MessageKind::Warning);
  // After a failure the list is emptied and shown, so rows from an earlier search do not remain
  // beside the warning.
  results_.clear();
  showResults();
}

void KeywordSearch::showResults() {
  resultsShown_ = true;
  datalist2_->scrollToTop();
  // The results take the panel's place: the section tree, the history list (dataList6) and Frame99
  // are hidden.
  s_.service<navigation::Sections>()->showTree(false);
  s_.hide(QStringLiteral("dataList6"));
  s_.hide(QStringLiteral("Frame99"));
  s_.enable(QStringLiteral("Command3"), true);
  s_.show(QStringLiteral("datalist2"));
  // The page toolbar is enabled only when the Pages service exists.
  if (display::Pages* pages = s_.service<display::Pages>()) pages->enablePageToolbar(true);
}

void KeywordSearch::setBusy(bool on) {
  if (navigation::Sections* nav = s_.service<navigation::Sections>()) nav->navigationBusy(on);
}

// ---- The result list ----

void KeywordSearch::datalist2_Click(int row) {
  // A single left click opens the row at once, after the main frame's marking is allowed.
  frame::mainFrame(s_).allowMarking();
  datalist2_DblClick(row);
}

void KeywordSearch::datalist2_DblClick(int row) {
  // Rows outside the model, including -1 from a blank area, are ignored.
  if (results_.rowCount() == 0 || row < 0 || row >= results_.rowCount()) return;
  // Lines open records of a view that has a title list.
  const navigation::Sections* nav = s_.service<navigation::Sections>();
  if (!nav || !nav->hasTitleList()) return;
  // The click before a double-click opened the line already: one open for
  // the gesture.
  if (row == lastOpened_ && openedAt_.isValid() && openedAt_.elapsed() < QApplication::doubleClickInterval()) return;
  openRow(row);
}

void KeywordSearch::openRow(int row) {
  display::Records* records = s_.service<display::Records>();
  if (!records) return;
  shell::MainState& st = s_.state();
  // Set before the record opens, so the double-click test above sees this open.
  lastOpened_ = row;
  openedAt_.start();
  // The title and node key go into the shared state before gototree reads the node key.
  st.recordtitle = results_.line(row);
  st.nodekey = results_.code(row);
  records->gototree(st.nodekey);
  if (display::Pages* pages = s_.service<display::Pages>()) pages->showPageFromTop();
}

void KeywordSearch::HScroll1_Change() {
  auto* bar = s_.ctl<QScrollBar>(QStringLiteral("HScroll1"));
  shell::Layout& l = s_.layout();
  const int value = bar->value();
  // Example: with HScroll1 600 wide and its value at 200, datalist2 becomes 830 wide with its left
  // edge at -200, which brings its right part into view.
  l.setWidth(QStringLiteral("datalist2"), l.r(QStringLiteral("HScroll1")).width + value + 30);
  l.setLeft(QStringLiteral("datalist2"), -value);
  s_.applyLayout();
}

// ---- Type-ahead ----

void KeywordSearch::setKeyword(const QString& text) {
  // setEditText runs Combo2_Change synchronously through editTextChanged; the flag makes that
  // change show no suggestions.
  suppressSuggest_ = true;
  s_.ctl<QComboBox>(QStringLiteral("Combo2"))->setEditText(text);
  suppressSuggest_ = false;
}

void KeywordSearch::Combo2_Change() {
  auto* combo2 = s_.ctl<QComboBox>(QStringLiteral("Combo2"));
  const QString text = combo2->currentText();
  // When strdeloption gives exit, the input is refused and the box is emptied; emptying it runs
  // this handler again through editTextChanged.
  if (strdeloption(text) == QLatin1String("exit")) {
    s_.message(kRefusedText);
    combo2->setEditText(QString());
    return;
  }
  shell::MainState& st = s_.state();
  using Open = navigation::Sections::OpenSection;
  const navigation::Sections* nav = s_.service<navigation::Sections>();
  // Without a navigation service the tree is assumed, so no list lookup runs.
  const Open open = nav ? nav->openSection() : Open::Tree;
  const Branch branch = open == Open::Search ? Branch::Titles : open == Open::PersonalCode ? Branch::Personal : Branch::None;
  if (branch == Branch::None) st.linkson = 1;
  const bool suggest = !suppressSuggest_ && !text.isEmpty();
  if (!suggest) s_.hide(QStringLiteral("List5"));
  // Nothing to look up, since there is no list to fill and no suggestion to show, so any running
  // lookup is cancelled.
  if (branch == Branch::None && !suggest) {
    suggestWorker_->cancel();
    suggesting_ = false;
    return;
  }
  store::Globals& g = s_.globals();
  const QString personal = store::joinPath(g.roots.dbroot, kPersonalDb);
  QString pw;
  try {
    // Read before submitting, so a missing password is reported here instead of failing inside the
    // lookup.
    pw = g.config.requirePassword(QStringLiteral("content"));
  } catch (const store::Error& e) {
    // Without the password neither the lookup nor the personal database
    // opens: the user hears why, and nothing is looked up.
    suggestWorker_->cancel();
    suggesting_ = false;
    s_.hide(QStringLiteral("List5"));
    s_.message(store::failureMessage(QStringLiteral("查询"), e), platform::MessageKind::Warning);
    return;
  }
  suggesting_ = true;
  suggestWorker_->submit([this, branch, text, suggest, personal, pw](platform::Worker::Ticket& t) {
    Hits list, suggestions;
    try {
      Executor ex(t.db(), personal, pw);
      if (branch == Branch::Titles) list = ex.run(typeaheadQuery(), text);
      if (branch == Branch::Personal) list = ex.run(personalQuery(), text);
      if (suggest) {
        // For titles the suggestions are the first ten rows of the list already fetched, with no
        // second query: a list of 25 gives 10, a list of 4 gives 4. Otherwise a separate index
        // lookup capped at kSuggestions runs.
        if (branch == Branch::Titles) suggestions.assign(list.begin(), list.begin() + std::min<size_t>(list.size(), kSuggestions));
        else suggestions = ex.run(typeaheadQuery(), text, Path::Index, kSuggestions);
      }
    } catch (const store::Error&) {
      // A failing lookup while typing shows nothing; the search says why.
    }
    // A stale ticket posts nothing, so its rows never reach either list.
    if (t.stale()) return;
    t.post([this, branch, list, suggest, suggestions] { typeaheadRows(branch, list, suggest, suggestions); });
  }, [this](const platform::Worker::Failure& f) {
    suggesting_ = false;
    s_.message(store::failureMessage(QStringLiteral("查询"), f.file, f.reason), platform::MessageKind::Warning);
  });
}

void KeywordSearch::typeaheadRows(Branch branch, const Hits& list, bool suggest, const Hits& suggestions) {
  suggesting_ = false;
  // An empty list leaves the result list as it was.
  if (branch != Branch::None && !list.empty()) {
    results_.fill(list, false, false);
    s_.show(QStringLiteral("datalist2"));
  }
  if (!suggest) return;
  list5_->clear();
  for (const Hit& h : suggestions)
    if (!h.name.isEmpty()) list5_->addItem(h.name);
  if (list5_->count() == 0) return s_.hide(QStringLiteral("List5"));
  // The first entry is made current, so Enter or a double-click picks it without the user
  // selecting it.
  list5_->setCurrentRow(0);
  // Raised so that it draws above the controls it overlaps.
  list5_->raise();
  s_.show(QStringLiteral("List5"));
}

void KeywordSearch::List5_DblClick() {
  s_.hide(QStringLiteral("List5"));
  const QListWidgetItem* item = list5_->currentItem();
  // With no current item, an empty keyword goes to searchAgain, where keywordRefusal decides what
  // happens.
  searchAgain(item ? item->text() : QString());
}

void KeywordSearch::List5_KeyDown(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  const QListWidgetItem* item = list5_->currentItem();
  searchAgain(item ? item->text() : QString());
  s_.hide(QStringLiteral("List5"));
}

// ---- The keyword list ----

void KeywordSearch::saveKeywordList() {
  const store::Roots& roots = s_.globals().roots;
  // Without a file root there is nowhere to write, so nothing is saved.
  if (roots.fileroot.isEmpty()) return;
  auto* combo2 = s_.ctl<QComboBox>(QStringLiteral("Combo2"));
  QStringList entries;
  // Every drop-down item is written in order; text typed in the box is written only if it is also
  // an item.
  for (int i = 0; i < combo2->count(); ++i) entries << combo2->itemText(i);
  const QString path = keywordListPath(roots);
  QString error;
  if (!writeKeywordList(path, entries, &error))
    s_.message(store::failureMessage(QStringLiteral("保存关键字列表"), path, error), platform::MessageKind::Warning);
}

}  // namespace search
