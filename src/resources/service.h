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
  // callexecode(code, "f" or "y"): a program or resource node.
  virtual void callexecode(const QString& code, const QString& key) = 0;
  // treeviewtest: a quiz for the selected node.
  virtual void treeviewtest() = 0;
  // The Click of Command48: thumbnails of the selected node's children.
  virtual void thumbnails() = 0;

  // ---- Process ending, for the record opener: the programs started for
  // that file name end (letter case ignored; an empty name ends nothing).
  virtual void killprocessbyname(const QString& fileName) = 0;

  // ---- The subsystem's controls as the other panels need them changed.
  // The toolbar as the start-up leaves it: the tree buttons (3, 4) only.
  virtual void toolbarAtStart() = 0;
  // The toolbar's pictures 0 to 4 on or off (the advanced query).
  virtual void enableToolbar(bool on) = 0;
  // Toolbar button `index` shown or hidden; enabled.
  virtual void showToolbarButton(int index, bool visible) = 0;
  virtual void enableToolbarButton(int index, bool on) = 0;
  // The picture shown last, for the picture download (Text14).
  virtual void setShownPicture(const QString& path) = 0;
  // The quiz record bar and the picture library's bar hidden.
  virtual void hideRecordBars() = 0;
  // The restore button "恢复缩略图" hidden (a record replaced the picture).
  virtual void hideRestoreButton() = 0;
  // The picture library's bar for a group node of the tree click: first
  // as wide as the page with its quiz lines hidden; then, once the group's
  // thumbnails show (`entered`), 510 twips high with its buttons at 75 and
  // shown, else hidden.
  virtual void preparePictureBar(int pageWidth) = 0;
  virtual void pictureBarForGroup(bool entered) = 0;
  // The quiz feedback stopped (Timer6).
  virtual void stopQuizFeedback() = 0;
  // The caption of the quiz's next button (Command50).
  virtual QString nextCaption() const = 0;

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
};

}  // namespace resources
