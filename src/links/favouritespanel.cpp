/*
 * Drives the favourites panel: it builds the panel's controls, answers the page toolbar's
 * favourites and bookmark items, and turns clicks into calls on a Favourites object made on first
 * need. List3 is filled from Favourites::entries in the same order, so a row number is also the
 * entry index that remove and stored take; each change to the entries is copied to the widget only
 * after it succeeds. Read failures are shown every time, while write failures are said once per
 * run through the shared OnceMessages.
 */
#include "links/favouritespanel.h"

#include <QListWidget>

#include "display/service.h"
#include "links/messages.h"
#include "links/pagetext.h"
#include "links/recordtables.h"
#include "frame/mainframe.h"
#include "platform/pageview.h"

namespace links {

namespace {

using shell::Kind;

constexpr shell::ControlSpec kControls[] = {
    {"Frame22", -1, Kind::Frame, "Picture1", "", false},
    {"List3", -1, Kind::List, "Frame22", "", true},
    {"Command36", -1, Kind::Button, "Frame22", "添加新收藏", true},
    {"Command37", -1, Kind::Button, "Frame22", "删除收藏", true},
    {"Command38", -1, Kind::Button, "Frame22", "关闭", true},
};

constexpr shell::RectSpec kRects[] = {
    {"Frame22", {6000, 600, 3500, 3000}},
    {"List3", {120, 120, 3260, 2280}},
    {"Command36", {120, 2520, 1260, 330}},
    {"Command37", {1440, 2520, 1000, 330}},
    {"Command38", {2500, 2520, 880, 330}},
};

// Page-toolbar items.
constexpr int kFavouritesItem = 3, kBookmarkItem = 8;

const QString kFrame22 = QStringLiteral("Frame22");
const QString kList3 = QStringLiteral("List3");
const QString kAdd = QStringLiteral("Command36");
const QString kDelete = QStringLiteral("Command37");

}  // namespace

std::span<const shell::ControlSpec> FavouritesPanel::controls() { return kControls; }

FavouritesPanel::FavouritesPanel(shell::Form& s, std::shared_ptr<OnceMessages> messages)
    : QObject(s.window()), s_(s), messages_(std::move(messages)) {
  using shell::Event;
  s.addRects(kRects);
  s.addControls(kControls);
  // Delete starts disabled; only a click on the list enables it.
  s.enable(kDelete, false);
  s.control(kFrame22)->setStyleSheet(QStringLiteral("QFrame#Frame22{background:#ECF3F8; border:1px solid #7F9DB9;}"));

  frame::mainFrame(s).claimToolbarItems(this, {kFavouritesItem, kBookmarkItem});
  // The lambda acts only on items 3 and 8 and ignores every other toolbar item.
  connect(&frame::mainFrame(s), &frame::MainFrame::toolbarItemChosen, this, [this](int item) {
    if (item == kFavouritesItem)
      show();
    else if (item == kBookmarkItem)
      bookmark();
  });
  s.on(Event::Click, kAdd, [this](const shell::Input&) { Command36_Click(); });
  s.on(Event::Click, kDelete, [this](const shell::Input&) { Command37_Click(); });
  s.on(Event::Click, kList3, [this](const shell::Input&) { List3_Click(); });
  s.on(Event::Click, QStringLiteral("Command38"), [this](const shell::Input&) { Command38_Click(); });
}

bool FavouritesPanel::load() {
  try {
    // Made once and kept. A failed load leaves loaded_ false, so the next show reads the file
    // again.
    if (!favourites_) favourites_.emplace(Favourites::in(s_.globals()));
    favourites_->load();
  } catch (const store::Error& e) {
    sayFailure(s_, QStringLiteral("读取收藏夹"), e);
    return false;
  }
  loaded_ = true;
  fillList3();
  return true;
}

void FavouritesPanel::fillList3() {
  auto* list = s_.ctl<QListWidget>(kList3);
  list->clear();
  // Before the Favourites object exists there is nothing to list, and the widget stays empty.
  if (!favourites_) return;
  for (const Favourite& f : favourites_->entries()) list->addItem(f.name);
}

void FavouritesPanel::show() {
  // shown is emitted before the read, so the notes panel makes way even when the read fails; the
  // frame shows in either case.
  Q_EMIT shown();
  if (!loaded_) load();
  s_.show(kFrame22);
  s_.control(kFrame22)->raise();
}

void FavouritesPanel::close() { s_.hide(kFrame22); }

void FavouritesPanel::raiseIfShown() {
  if (s_.isVisible(kFrame22)) s_.control(kFrame22)->raise();
}

void FavouritesPanel::enableAdding(bool on) { s_.enable(kAdd, on); }

void FavouritesPanel::bookmark() {
  // The favourites panel shows, and its own add keeps the record on screen
  // (its refusals and its name box included); the new entry then shows in
  // the list. While adding is off, the panel only shows.
  show();
  // While adding is off (enableAdding(false)), the isEnabled check keeps bookmark from getting
  // round that.
  if (s_.control(kAdd)->isEnabled()) Command36_Click();
}

void FavouritesPanel::Command36_Click() {
  // add receives the page's body text, which favouriteAddRefusal uses to tell whether a page is on
  // screen.
  withPageText(s_, this, kAdd, [this](const QString& text) { add(text); });
}

void FavouritesPanel::add(const QString& bodyText) {
  const shell::MainState& st = s_.state();
  const QString refusal = favouriteAddRefusal(st.activetab, bodyText);
  // A refused add ends here with its message, before any database is opened; for example,
  // activetab "2" gives kFavAppMode.
  if (!refusal.isEmpty()) return s_.message(refusal);
  try {
    if (!favourites_) favourites_.emplace(Favourites::in(s_.globals()));
    // The record whose page is on screen.
    const RecordLookup found = favouriteRecord(*openContent(s_.globals()), st.shownrecord);
    if (!found.refusal.isEmpty()) return s_.message(found.refusal);
    // A code with no row ends the add without a message.
    if (!found.record) return;
    // The record's title is the default name. A cancel gives "", which Favourites::add refuses
    // with kFavEmptyName, unless the code is already listed, since that is checked first.
    const QString name = platform::askText(s_.window(), kFavNamePrompt, kFavNameTitle, found.record->title);
    const QString why = favourites_->add(*found.record, name);
    if (!why.isEmpty()) return s_.message(why);
  } catch (const store::Error& e) {
    // A file that cannot be written is said once, not at every click.
    return messages_->say(s_, store::failureMessage(QStringLiteral("写入收藏夹"), e));
  }
  // Reached only after a successful store; the whole list is rebuilt, so the new entry shows at
  // its end.
  fillList3();
}

void FavouritesPanel::Command37_Click() {
  auto* list = s_.ctl<QListWidget>(kList3);
  const int index = list->currentRow();
  // currentRow is -1 before any choice and after a delete, so nothing is removed then.
  if (list->count() == 0 || index < 0 || !favourites_) return;
  try {
    // The row and the entry go first; the widget item is taken only after that succeeds, which
    // keeps row numbers equal to entry indexes.
    favourites_->remove(index);
  } catch (const store::Error& e) {
    return messages_->say(s_, store::failureMessage(QStringLiteral("写入收藏夹"), e));
  }
  // takeItem passes ownership of the item to the caller, so it is deleted here.
  delete list->takeItem(index);
  // No entry is chosen after a delete: a second click deletes nothing.
  list->setCurrentRow(-1);
}

void FavouritesPanel::List3_Click() {
  auto* list = s_.ctl<QListWidget>(kList3);
  const int index = list->currentRow();
  if (list->count() > 0 && index >= 0 && favourites_) {
    try {
      // stored checks the file again, so an entry whose row has gone since loading does not open;
      // without a display::Records service nothing opens either.
      if (favourites_->stored(index) && s_.service<display::Records>())
        s_.service<display::Records>()->gototree(favourites_->entries()[size_t(index)].code);
    } catch (const store::Error& e) {
      sayFailure(s_, QStringLiteral("读取收藏夹"), e);
    }
  }
  // Delete is enabled on every click, even on an empty list or after a failed read; the checks in
  // Command37_Click then stop it.
  s_.enable(kDelete, true);
}

void FavouritesPanel::Command38_Click() { close(); }

}  // namespace links
