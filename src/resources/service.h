#pragma once
// What the resources subsystem offers the others: source folders, programs,
// quizzes, thumbnails, and the controls it owns under and over the page (the
// content-pane toolbar Picture16(0..5), the picture library's and the quiz's
// bars, the thumbnails, the feedback animation and its timer Timer6).
#include <QString>

#include "platform/launcher.h"

namespace resources {

class Resources {
 public:
  static constexpr const char* kService = "resources.resources";
  virtual ~Resources() = default;
  // openfold: copies the folder foldstr into a new numbered folder under
  // foldmarkstr and opens it.
  virtual void openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) = 0;
  // markfoldis: the start-up check of the download folder foldnamemark
  // (a warning past 100 copies, past 108 the question whether to delete them).
  virtual void markfoldis(const QString& foldnamemark) = 0;
  // Starts a program inside the data root.
  virtual platform::Launcher::Started startProgram(const QString& path) = 0;

  // ---- Process ending, for the record opener: the programs started for
  // that file name end (letter case ignored; an empty name ends nothing).
  virtual void killprocessbyname(const QString& fileName) = 0;

  // ---- The subsystem's controls as the other panels need them changed.
  // The toolbar as the start-up leaves it: the tree buttons (3, 4) only.
  virtual void toolbarAtStart() = 0;
  // The toolbar's pictures 0 to 4 on or off (the advanced query).
  virtual void enableToolbar(bool on) = 0;
  // The quiz record bar and the picture library's bar hidden.
  virtual void hideRecordBars() = 0;
  // The quiz feedback stopped (Timer6).
  virtual void stopQuizFeedback() = 0;

  // ---- For the link authoring tools: what the link editor's box (Text16)
  // holds, a record's code or title; the export button (Command17) enabled.
  virtual QString linkEditorText() const = 0;
  virtual void enableExport(bool on) = 0;
  // The maintenance shortcut's: the export button and the source and video
  // link editor (Frame6) shown or hidden.
  virtual void showMaintenanceTools(bool shown) = 0;

  // ---- For the links panel: its label panel, folded onto the bar under the
  // page, starts right of the bar's buttons that show.
  // The right end of the shown toolbar buttons, twips in the bar; 0 when none
  // shows.
  virtual int toolbarButtonsRight() const { return 0; }

  // ---- For the tree click: a click on the node with this key, in the
  // picture library, shows its group's pictures as thumbnails (the
  // resources subsystem's road of the click: nothing else opens for it).
  virtual bool showsThumbnails(const QString& key) const = 0;
};

}  // namespace resources
