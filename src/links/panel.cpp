#include "links/panel.h"

#include <memory>

#include "display/service.h"
#include "links/authoringpanel.h"
#include "links/favouritespanel.h"
#include "navigation/service.h"
#include "links/messages.h"
#include "links/notespanel.h"
#include "links/relatedpanel.h"
#include "platform/pageview.h"

namespace links {

Panel::Panel(shell::Form& s) : QObject(s.window()), s_(s) {
  // The parts build their controls in the order they stack over the page.
  auto messages = std::make_shared<OnceMessages>();
  related_ = shell::partOf(this, new RelatedPanel(s, messages));
  favourites_ = shell::partOf(this, new FavouritesPanel(s, messages));
  notes_ = shell::partOf(this, new NotesPanel(s, messages));
  authoring_ = shell::partOf(this, new AuthoringPanel(s, *related_));

  // The favourites and notes panels share the page's corner: one makes way
  // for the other, and both stay over the label panel.
  connect(favourites_, &FavouritesPanel::shown, notes_, &NotesPanel::close);
  connect(notes_, &NotesPanel::shown, favourites_, &FavouritesPanel::close);
  connect(related_, &RelatedPanel::labelsShown, favourites_, &FavouritesPanel::raiseIfShown);
  connect(related_, &RelatedPanel::labelsShown, notes_, &NotesPanel::raiseIfShown);
  // The note-button check box is offered only with the maintenance controls.
  connect(authoring_, &AuthoringPanel::maintenanceChanged, notes_, &NotesPanel::offerFlagOption);

  // Whatever page the content pane shows next is no record until the
  // record opener says which one it is: the related links of the record
  // left go with it, and a record's own come back when it is announced.
  if (auto* page = s.service<display::Pages>()->contentPage())
    connect(page, &platform::PageView::navigating, this, [this] {
      s_.state().shownrecord.clear();
      related_->hideLinkPanels();
    });
  // A record opened: the notes panel shows the record its note goes to
  // (the tree's selected one); the related links follow its keywords (a
  // batch run's records are not on screen).
  if (auto* records = s.service<display::Records>())
    connect(records, &display::Records::recordOpened, this, [this](const display::OpenedRecord& r) {
      notes_->recordOpened(r);
      if (r.keywords && !r.offScreen) golinknear(r.keywords->technology, r.keywords->instance);
    });

  // The section switch, as navigation announces it: the favourites and
  // notes panels close, the related links of the record left go.
  if (s.services().has<navigation::Sections>()) {
    auto* nav = s.service<navigation::Sections>();
    connect(nav, &navigation::Sections::sectionSwitched, favourites_, &FavouritesPanel::close);
    connect(nav, &navigation::Sections::sectionSwitched, notes_, &NotesPanel::close);
    connect(nav, &navigation::Sections::sectionSwitched, related_, &RelatedPanel::hideLinkPanels);
    // A node clicked that opens nothing (a group) still moves the note's record.
    connect(nav, &navigation::Sections::nodeClicked, notes_, [this] { notes_->treeClicked(); });
  }
  s.services().provide<Links>(this);
}

Panel::~Panel() {
  s_.services().withdraw<Links>(this);
  // The parts in the reverse order of their making.
  delete authoring_;
  delete notes_;
  delete favourites_;
  delete related_;
}

void Panel::golinknear(const QString& gonearstr, const QString& goslstr) {
  related_->golinknear(gonearstr, goslstr);
  authoring_->recordShown();
}

void Panel::clearLabelLinks() { related_->clearLabelLinks(); }
bool Panel::loadNoteFlag() { return notes_->loadFlag(); }
void Panel::hideLinkPanels() { related_->hideLinkPanels(); }
void Panel::hideLinkLists() { related_->hideLinkLists(); }

void Panel::enableAdding(bool on) {
  notes_->enableAdding(on);
  favourites_->enableAdding(on);
}

void Panel::closePanels() {
  favourites_->close();
  notes_->close();
}

void Panel::offerNoteButton(bool on) { notes_->offerNoteButton(on); }

}  // namespace links
