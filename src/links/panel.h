#pragma once
// The links panel of the main window, composed of one part per feature:
// the related links over the page (the label panel and the instance
// list), the favourites panel, the notes panel and the keyword-link
// authoring tools. It offers the other panels the Links service and hands
// each call to the part that owns it. A record the opener announces leads
// the related links and the notes panel.
#include <QObject>

#include "links/service.h"
#include "shell/form.h"

namespace links {

class RelatedPanel;
class FavouritesPanel;
class NotesPanel;
class AuthoringPanel;

class Panel : public QObject, public Links {
 public:
  // After the display panel: the panels lie over its page.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  // Links.
  // golinknear: the related-link panels for the record just opened, from
  // its technology keyword (the label panel) and its instance keyword (the
  // list beside the page).
  void golinknear(const QString& gonearstr, const QString& goslstr);
  void clearLabelLinks() override;
  bool loadNoteFlag() override;
  void hideLinkPanels() override;
  void hideLinkLists() override;
  void enableAdding(bool on) override;
  void closePanels() override;
  void offerNoteButton(bool on) override;

  // The parts, children of this panel; they end with it, so that no answer
  // coming later finds a part without its form.
  RelatedPanel& related() { return *related_; }
  FavouritesPanel& favourites() { return *favourites_; }
  NotesPanel& notes() { return *notes_; }
  AuthoringPanel& authoring() { return *authoring_; }

 private:
  shell::Form& s_;
  RelatedPanel* related_ = nullptr;
  FavouritesPanel* favourites_ = nullptr;
  NotesPanel* notes_ = nullptr;
  AuthoringPanel* authoring_ = nullptr;
};

}  // namespace links
