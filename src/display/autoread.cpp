#include "display/autoread.h"

#include "display/recordtables.h"
#include "store/paths.h"

namespace display {

namespace {
// scrollpos is a 16-bit value: a step beyond this ends the run.
constexpr int kScrollPosMax = 32767;
}  // namespace

AutoReader::AutoReader(shell::MainState& st, ReadingWindow& w, QString recordPages)
    : st_(st), w_(w), recordPages_(std::move(recordPages)) {}

void AutoReader::Timer2_Timer() {
  if (!w_.timerOn()) {
    waiting_ = false;
    return;
  }
  // Scripts in the page answer later: the tick goes on once the page is
  // there (its element count is taken at load).
  if (w_.pageLoading()) {
    waiting_ = true;
    return;
  }
  tick();
}

void AutoReader::pageLoaded() {
  if (!waiting_) return;
  waiting_ = false;
  if (w_.timerOn()) tick();
}

void AutoReader::tick() {
  waiting_ = false;
  if (st_.scrolloff == 1) advance();
  else scroll();
}

void AutoReader::advance() {
  // An interval of 0 or less gives no ticks: the run ends.
  if (st_.autoruninterval <= 0) return stop();
  w_.setInterval(st_.autoruninterval);
  // The advance and scrolling exclude each other. The box is unticked
  // without its own handling, which would stop this very run.
  if (w_.check6()) {
    quiet_ = true;
    w_.setCheck6(false);
    quiet_ = false;
  }
  const std::optional<ReadingWindow::Node> node = w_.selectNext();
  if (!node) return stop();  // nothing selected, or the end of the tree
  // A group is only selected; its first child comes with the next tick.
  if (node->hasChildren) return;
  // The key's code names the page file: a node without a record code has
  // no page to show.
  const QString code = node->key.mid(1);
  if (!store::isRecordCode(code)) return;
  // The leaf shown is the tree's selected node and the one shown last, as
  // if it had been clicked: after the run a click on it does nothing, and
  // the panels that act on the selected record act on it.
  st_.nodekey = node->key;
  st_.lastnodekey = node->key;
  // The record pages folder holds the pages of the tables the tree click
  // looks up itself; the other tables' records open through the opener.
  if (!treeClickTableOf(code)) return w_.openRecord(code);
  const std::optional<QString> page = store::safeJoin(recordPages_, code + QStringLiteral(".htm"));
  if (!page) return;
  w_.showPage(code, *page);
  st_.pagepath = *page;
}

void AutoReader::scroll() {
  if (st_.autoscrollinterval <= 0) return stop();
  w_.setInterval(st_.autoscrollinterval);
  w_.setCaption(kRunScrolling);
  const int elements = w_.elementCount();
  if (elements < 0) return stop();  // no page loaded
  if (elements <= kScrollMinElements) return stop();
  if (st_.scrollpos > kScrollPosMax - kScrollStep) return stop();
  st_.scrollpos += kScrollStep;
  w_.scrollBy(st_.scrollpos);
  if (st_.scrollpos > 2 * elements) stop();
}

void AutoReader::stop() {
  w_.setTimerOn(false);
  waiting_ = false;
  w_.setCaption(kRunIdle);
  st_.autorunon = QStringLiteral("no");
}

void AutoReader::stopRun() {
  w_.setTimerOn(false);
  waiting_ = false;
  // Scrolling comes back with the next record opened.
  if (w_.check6()) st_.scrolloff = 0;
  w_.setCaption(kRunIdle);
  st_.autorunon = QStringLiteral("no");
}

void AutoReader::Command91_Click() {
  // The timer's state decides, not the caption.
  if (w_.timerOn()) return stopRun();
  // An empty tree has nothing to read: the run does not start.
  if (!w_.hasNodes()) return;
  w_.setTimerOn(true);
  st_.scrolloff = 1;
  w_.setCaption(kRunStop);
  st_.autorunon = QStringLiteral("yes");
  if (!w_.hasSelection()) w_.selectFirst();
}

void AutoReader::Check6_Click() {
  if (quiet_) return;
  if (w_.check6()) {
    st_.scrolloff = 0;
    w_.setTimerOn(true);
    w_.setCaption(kRunScrolling);
  } else {
    st_.scrolloff = 1;
    w_.setTimerOn(false);
    waiting_ = false;
    w_.setCaption(kRunIdle);
    st_.autorunon = QStringLiteral("no");
  }
}

void AutoReader::check6label_Click() {
  if (!w_.check6()) {
    w_.setCheck6(true);  // its handling starts scrolling
    return;
  }
  w_.setCheck6(false);
  w_.setTimerOn(false);
}

}  // namespace display
