#pragma once
// The resources panel of the main window: the content-pane toolbar under
// the page, the program database's tools and resources, the picture
// library's thumbnails, the quizzes with their bars and feedback animation,
// the source folders copied for the user, the export tool, the link editor
// and the roads of the tree's clicks. Each is a part of its own; the panel composes them and hands each
// call of the Resources service to the part that owns it.
#include <QObject>
#include <QString>
#include <span>

#include "platform/launcher.h"
#include "resources/service.h"
#include "shell/form.h"

namespace resources {

class Export;
class Library;
class LinkEditor;
class Programs;
class Quiz;
class SourceCopies;
class Toolbar;
class TreeRoads;

class Panel : public QObject, public Resources {
 public:
  // After the display panel: the bars and thumbnails lie in its content pane.
  explicit Panel(shell::Form& s);
  ~Panel() override;
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

  static std::span<const shell::ControlSpec> controls();
  static std::span<const shell::RectSpec> rects();

  // ---- Resources
  void openfold(const QString& foldstr, const QString& foldmarkstr, int foldsetcount) override;
  void markfoldis(const QString& foldnamemark) override;
  platform::Launcher::Started startProgram(const QString& path) override;
  void killprocessbyname(const QString& fileName) override;
  void toolbarAtStart() override;
  void enableToolbar(bool on) override;
  void hideRecordBars() override;
  void stopQuizFeedback() override;
  QString linkEditorText() const override;
  void enableExport(bool on) override;
  void showMaintenanceTools(bool shown) override;
  int toolbarButtonsRight() const override;
  bool showsThumbnails(const QString& key) const override;

  // ---- The parts, each a QObject child of the panel (shell::partOf)
  // The toolbar Picture16 and the picture download.
  Toolbar& toolbar() { return *toolbar_; }
  // The launcher, callexecode and the tree's double-click.
  Programs& programs() { return *programs_; }
  // The thumbnails and the paging of the bar under the page.
  Library& library() { return *library_; }
  // The quiz, its record bar and its feedback.
  Quiz& quiz() { return *quiz_; }
  SourceCopies& sourceCopies() { return *copies_; }
  Export& exporter() { return *export_; }
  LinkEditor& linkEditor() { return *editor_; }

 private:
  // The bar's steps: the picture library's paging in its section, the
  // quiz's steps elsewhere.
  bool inLibrary() const;

  shell::Form& s_;
  LinkEditor* editor_ = nullptr;  // Frame6
  Quiz* quiz_ = nullptr;
  Library* library_ = nullptr;
  Programs* programs_ = nullptr;
  Toolbar* toolbar_ = nullptr;
  SourceCopies* copies_ = nullptr;
  Export* export_ = nullptr;
  TreeRoads* roads_ = nullptr;  // the tree clicks' roads
};

}  // namespace resources
