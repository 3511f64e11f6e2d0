#pragma once
// The content-pane toolbar under the page, Picture16(0..5): the code view's
// toggle, the record's source folder and video, the test and story trees,
// and the download of the picture shown last (Text14). The buttons of the
// record on screen follow what the record display announces.
#include <QObject>
#include <QString>

#include "shell/form.h"

namespace display {
struct OpenedRecord;
}

namespace resources {

class Library;
class Quiz;

class Toolbar : public QObject {
 public:
  // The toolbar's clicks tidy the picture library and the quiz bars away.
  Toolbar(shell::Form& s, Library& library, Quiz& quiz);

  void Picture16_Click(int index);
  void Picture16_MouseMove(int index);
  // copypicturef: the picture shown copied into the picture folder.
  void copypicturef();

  // A sub-section opens: the download hides, the tree buttons show and are
  // enabled; the record's code view, source and video go with their codes.
  void sectionSwitched();
  void atStart();
  void enable(bool on);
  void showButton(int index, bool visible);
  void enableButton(int index, bool on);
  // The source and video codes of the record on screen ("" when it links
  // none): the source and video buttons act on them.
  const QString& linkedSource() const { return source_; }
  const QString& linkedVideo() const { return video_; }
  void setShownPicture(const QString& path);
  int buttonsRight() const;

 private:
  // The toolbar's every click: the bars, the query return and the batch
  // frame, the code view and the thumbnails go; the pictures show which
  // button was clicked.
  void tidyUp(int index);
  void testTree();
  void storyTree();
  void fillTree(bool tests);
  // A record was opened: its source and video buttons and codes follow it.
  void recordOpened(const display::OpenedRecord& r);
  // A picture took the page: the download takes it (offered or not), the
  // code view's toggle goes.
  void pictureShown(const QString& path, bool downloadable);
  // The page shown has code to show, or none: the toggle shows and acts, or
  // goes.
  void codeAvailable(bool available);

  shell::Form& s_;
  Library& library_;
  Quiz& quiz_;
  QString source_, video_;
};

}  // namespace resources
