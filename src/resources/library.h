#pragma once
// The picture library: a group's pictures as pages of sixteen thumbnails
// (Image7) under the page, one picture at a time through the record opener,
// and the paging of the bar under the page (Picture18) with its thumbnail
// buttons (Command48, Command51).
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>

#include "resources/logic.h"
#include "resources/thumbs.h"
#include "shell/form.h"

namespace resources {

class Library : public QObject {
 public:
  explicit Library(shell::Form& s);
  ~Library() override;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  // The Click of Command48: thumbnails of the selected node's children.
  void thumbnails();
  // The bar's steps in the library's section: pages, or pictures while one
  // shows alone.
  void Command49_Click();
  void Command50_Click();
  void Command51_Click();
  void Image7_DblClick(int index);
  void Image7_MouseMove(int index);

  // The thumbnails gone and the next button back at "下一页".
  void reset();
  // A sub-section opens: the restore button and the first thumbnail go too.
  void sectionSwitched();
  void hideBar();
  void hideThumbnailButtons();
  void hideRestoreButton();
  void preparePictureBar(int pageWidth);
  void pictureBarForGroup(bool entered);

  // The thumbnails' pictures have all arrived (tests and the benchmark).
  bool thumbnailsPending() const { return pending_ > 0; }
  const ThumbPager& pager() const { return pager_; }

 private:
  void unloadThumbnails();
  void fillPage();
  // treesmall: the picture of the record with that code (smallimagepath,
  // lastresfile); "" when it has none. pictureOf resolves it only: its path
  // and file name.
  QString treesmall(const QString& code);
  std::pair<QString, QString> pictureOf(const QString& code) const;
  void stepPicture(bool forward);
  void pagerButtons();

  shell::Form& s_;
  ThumbDecoder decoder_;
  ThumbPager pager_;
  QStringList groupCodes_;  // the codes of the group's pictures, in sibling order
  QStringList pagePaths_;   // the page's picture files
  int pending_ = 0;
  QString smallimagepath_;
};

}  // namespace resources
