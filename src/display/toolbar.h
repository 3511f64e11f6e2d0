#pragma once
// The page toolbar's own items: back and forward over the history, the
// search in the page with its colour cycle, the page top, and the pressed
// look of an item. (Copy and the pane toggle are the panel's; the
// favourites and notes items belong to the panels they open.)
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "shell/form.h"

namespace display {

class Opener;

class PageToolbar : public QObject {
 public:
  PageToolbar(shell::Form& s, Opener& opener);
  ~PageToolbar() override;
  PageToolbar(const PageToolbar&) = delete;
  PageToolbar& operator=(const PageToolbar&) = delete;

  // Items 0 and 1: a step back or forward through the history.
  void back();
  void forward();
  // Item 4: asks for a text and marks it in the page.
  void search();
  // Marks every occurrence of text in the page in the next colour; done
  // gets the number marked. An empty text changes nothing.
  void searchInPage(const QString& text, std::function<void(int)> done = {});
  // Item 6.
  void pageTop();

  void Label2_MouseDown(int index);
  void Label2_MouseUp(int index);

  int findcolorindex() const { return findcolorindex_; }

  // Shape9, the frame round the item under the pointer: filled with the
  // button-face colour, dark while the item is pressed.
  static QString shape9Style(const QColor& face, bool pressed);

 private:
  void walk(bool forward);
  void showEntry(const QString& entry);

  shell::Form& s_;
  Opener& opener_;
  int findcolorindex_ = 0;
  // Connections to the page end with the toolbar; answers of page scripts
  // that come after it are dropped.
};

}  // namespace display
