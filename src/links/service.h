#pragma once
// What the links subsystem offers the others.
#include <QString>

namespace links {

class Links {
 public:
  static constexpr const char* kService = "links.links";
  virtual ~Links() = default;
  // The label panel's links unloaded (a node that is no record).
  virtual void clearLabelLinks() = 0;
  // The note-button flag read from its file (its first item, 1 or 0) into
  // the running state and the notes panel's check box; false when the file
  // cannot be read.
  virtual bool loadNoteFlag() = 0;

  // ---- For the search views ----
  // The related-link panels over the page hidden (the instance list, the
  // label panel and its caption): the smart query's report takes the pane.
  virtual void hideLinkPanels() = 0;
  // "添加新收藏" and "添加开发心得" on or off (off while the title list shows).
  virtual void enableAdding(bool on) = 0;
  // ---- The links panel's controls as the other panels need them changed.
  // The favourites and notes panels close.
  virtual void closePanels() = 0;
  // The view-note button is offered (or taken away) for the record that
  // automatic browsing fetched.
  virtual void offerNoteButton(bool on) = 0;

  // ---- For the resources subsystem: the picture library's thumbnails take
  // the pane from the two related-link lists (Picture12, Picture14).
  virtual void hideLinkLists() = 0;
};

}  // namespace links
