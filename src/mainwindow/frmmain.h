#pragma once
// The main window "PHP  Lumtrace": the menu row, the top tabs over the
// sub-section bar, the search row, the navigation pane and the content pane
// with the splitter between them, and the bottom bars.
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "mainwindow/layout.h"
#include "mainwindow/mainstate.h"
#include "mainwindow/tabs.h"
#include "store/globals.h"

namespace platform {
class PageView;
}
namespace preferences {
struct SkinHost;
}
namespace navigation {
struct NavHost;
}

namespace mainwindow {

// Replacements for parts of the start-up, for tests; an empty hook runs
// the window's own step.
struct MainHooks {
  std::function<void(int)> subsectionSwitch;  // the Label1 click
};

class frmmain : public QWidget {
  Q_OBJECT
 public:
  explicit frmmain(store::Globals& g, QWidget* parent = nullptr);
  ~frmmain() override;

  // Runs the start-up of the window (creation, load, activeform and the
  // rest), as the splash window's last tick does. Returns false after a
  // failure that ends the program (a message has been shown).
  bool startup(const MainHooks& hooks = {});

  MainState& state() { return st_; }
  store::Globals& globals() { return g_; }
  Layout& layout() { return layout_; }
  // A control by name ("Frame22") or array element ("Picture16", 3).
  QWidget* control(const QString& name, int index = -1) const;
  template <class T>
  T* ctl(const QString& name, int index = -1) const {
    return qobject_cast<T*>(control(name, index));
  }
  QStringList controlNames() const { return controls_.keys(); }

  // Picture n of the current skin: the built-in picture for skin 0, else the
  // skin folder's file; a null pixmap when it cannot be read.
  QPixmap skinPicture(int number) const;

  // Sub-section switch (the Label1 click) and skins.
  void Label1_Click(int index);
  void reginpicis();
  void setpicis();
  void openSkinChooser();
  // The skin pictures that the last dressing could not find.
  QStringList missingSkinPictures() const { return missingSkinPictures_; }
  void loadjszx();

  // Tabs and sub-section labels.
  void setlabelall();
  void unloadlabel1();
  void buildLabelRow(int tab);
  void Image9_Click(int index);
  void Image9_MouseMove(int index);
  void Label1_MouseMove(int index);
  void Image3_Click();
  void unenableall();
  void Label2_MouseMove(int index);
  void Label30_MouseMove();
  void Label2_Click(int index);
  void Picture16_MouseMove(int index);
  int label1Count() const { return int(label1_.size()); }

  // Layout.
  void startform11();
  void startform();
  void applyLayout();
  void relayout();  // runs the window rules for the current size

  platform::PageView* WebBrowser1 = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  QTimer* Timer3 = nullptr;
  QTimer* Timer4 = nullptr;
  QTimer* Timer5 = nullptr;
  QTimer* Timer6 = nullptr;
  QTimer* Timer7 = nullptr;
  LabelRows rows;

 Q_SIGNALS:
  void startupFinished();

 protected:
  void resizeEvent(QResizeEvent*) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  void createControls();
  QWidget* add(QWidget* w, const QString& name, int index, QWidget* parent);
  void loadHandler();
  void activeform();
  void readTickerTexts();
  void setlinknet();
  void Timer1_Timer();
  void onMenuTitleClick(int index);
  void onMenuEntryClick(int index);
  void lightTab(int t);       // tab t lit, the other three cleared
  void hideMenuPanels();      // the title highlight and the six drop-down panels
  void closeMenus();          // menu mode off and the panels hidden
  void plainPageToolbar();    // every page-toolbar caption plain, no icon
  preferences::SkinHost skinHost();

  store::Globals& g_;
  MainState st_;
  Layout layout_;
  MainHooks hooks_;
  QHash<QString, QWidget*> controls_;
  std::vector<QLabel*> label1_;
  std::unique_ptr<store::Database> formcnn_;
  std::unique_ptr<navigation::NavHost> nav_;
  QStringList missingSkinPictures_;
  void makeNavHost();
  bool adoptIntoLayout(const QString& name);
  bool applying_ = false;
};

}  // namespace mainwindow
