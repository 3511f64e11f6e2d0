#pragma once
// The favourites panel Frame22 over the page: the list of favourites,
// "添加新收藏" for the record on screen, "删除收藏" and "关闭". A click on
// an entry opens its record in the tree. The page toolbar's items 3 (the
// panel) and 8 ("书签", the record on screen kept at once) open it.
#include <QObject>
#include <memory>
#include <optional>
#include <span>

#include "links/favourites.h"
#include "shell/form.h"

namespace links {

class OnceMessages;

class FavouritesPanel : public QObject {
  Q_OBJECT

 public:
  FavouritesPanel(shell::Form& s, std::shared_ptr<OnceMessages> messages);
  FavouritesPanel(const FavouritesPanel&) = delete;
  FavouritesPanel& operator=(const FavouritesPanel&) = delete;

  static std::span<const shell::ControlSpec> controls();

  // The panel shown (page-toolbar item 3), its list read the first time.
  void show();
  // "书签", page-toolbar item 8: the record on screen into the favourites,
  // through the favourites' own add, with their panel shown.
  void bookmark();
  // The panel hidden; raised over the label panel when it shows.
  void close();
  void raiseIfShown();
  // "添加新收藏" on or off.
  void enableAdding(bool on);

  void Command36_Click();
  void Command37_Click();
  void List3_Click();
  void Command38_Click();

 Q_SIGNALS:
  // The panel came up: the notes panel makes way.
  void shown();

 private:
  bool load();
  void fillList3();
  void add(const QString& bodyText);

  shell::Form& s_;
  std::shared_ptr<OnceMessages> messages_;
  std::optional<Favourites> favourites_;
  bool loaded_ = false;
};

}  // namespace links
