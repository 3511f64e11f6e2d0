#pragma once
// The links panel of the main window: the related-link panels over the
// page (the label panel Picture14 and the instance list Picture12), the
// favourites panel Frame22, the notes panel Frame24 with the view-note
// button, and the hidden keyword-link authoring tools. The record opener
// calls golinknear through the shell when it has opened a record.
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>
#include <span>

#include "links/favourites.h"
#include "links/linkdb.h"
#include "links/nearlinks.h"
#include "links/notes.h"
#include "shell/form.h"
#include "links/service.h"

namespace links {

class Panel : public QObject, public Links {
 public:
  // After the display panel: the panels lie over its page.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // ---- Related links
  void golinknear(const QString& gonearstr, const QString& goslstr) override;
  void noteFor(const QString& note, const QString& title) override;
  void noteTitle(const QString& title) override;
  void clearLabelLinks() override;
  void hideLinkPanels() override;
  void hideLinkLists() override;
  void enableAdding(bool on) override;
  void closePanels() override;
  void offerNoteButton(bool on) override;
  // One row of labels from the technology link database, into the label
  // panel where it stands.
  void gosearnear(const QString& gosearnearstr);
  void Label32_Click(int index);
  void Label32_MouseMove(int index);
  void List6_Click();
  void Picture12_Click();
  void Image4_Click();
  void Image4_MouseMove(const QPoint& pos);
  void Picture14_MouseMove();
  void Picture14_Resize();
  // The panel slide (the Click of Label9 and of Picture14).
  void slidePanel();
  void Timer7_Timer();
  void TreeView1_MouseDown();
  const QString& techkeyword() const { return techkeyword_; }
  const QString& instkeyword() const { return instkeyword_; }

  // ---- Favourites (Frame22)
  void showFavourites();  // page-toolbar item 3
  // "书签", page-toolbar item 8: the record on screen into the favourites,
  // through the favourites' own add, with their panel shown.
  void bookmark();
  void Command36_Click();
  void Command37_Click();
  void List3_Click();
  void Command38_Click();

  // ---- Notes (Frame24)
  void showNotes();  // page-toolbar item 5
  void Command44_Click();
  void Command43_Click();
  void Combo7_Click();
  void Combo7_KeyDown(int key);
  void Command42_Click();
  void Command45_Click();
  void option7_Click();

  // ---- Authoring tools
  void Command56_Click();
  void Command57_Click();
  void Command16_Click();
  void viewmaindec();
  void findlinkdec();
  void viewlist7is(const QString& isfromlist7);
  void addmainlinkdec(const QString& howdec);
  int authormode() const { return authormode_; }
  // The maintenance shortcut: shows or hides every maintenance control.
  void toggleMaintenance();

 private:
  // A look-up that fails is said (once per text in a run) and counts as
  // one without rows.
  Related lookUp(LinkDb which, const QString& keyword);
  void technologyPart(const Related& r);
  void instancePart(const Related& r);
  QWidget* label(int index);  // Label32(index), loaded when it is not
  void removeLabels();
  void setIcon(int number);
  // Picture14's left and width beside the bar's buttons.
  void besideToolbarButtons();
  int instanceRoom();
  void place(const QString& key, const shell::TwipRect& r);
  // Says a message once a run: a broken link database, a favourite or
  // note that cannot be written (a read-only data root), not at each click.
  void reportOnce(const QString& message);
  void failed(const store::Error& e);
  std::unique_ptr<store::Database> content();

  // The stored lists, read when their panel first shows.
  bool loadFavourites();
  bool loadNotes();
  void fillList3();
  void favouriteAdd(const QString& bodyText);
  void noteAdd(const QString& bodyText);
  void authoringMode(int mode);

  shell::Form& s_;
  QString techkeyword_, instkeyword_;
  int authormode_ = 0;
  bool maintenance_ = false;
  std::optional<Favourites> favourites_;
  bool favouritesLoaded_ = false;
  Notes notes_;
  bool notesLoaded_ = false;
  QSet<QString> reported_;
};

// The pictures of the collapse button: 111 expanded, 112 collapsed, 1016
// and 1015 the same under the pointer.
QPixmap collapseIcon(int number);

}  // namespace links
