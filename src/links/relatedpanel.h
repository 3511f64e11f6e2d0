#pragma once
// The related links over the page: the label panel Picture14 (its caption
// "参考导航：", the collapse button and one label per related technology
// record) and the instance list Picture12 beside it. A click on a label or
// an entry opens that record in the tree.
#include <QObject>
#include <QPixmap>
#include <memory>
#include <span>

#include "links/linkdb.h"
#include "links/nearlinks.h"
#include "shell/form.h"

namespace links {

class OnceMessages;

class RelatedPanel : public QObject {
  Q_OBJECT

 public:
  // The label panel and the instance list, over the display panel's page.
  RelatedPanel(shell::Form& s, std::shared_ptr<OnceMessages> messages);
  RelatedPanel(const RelatedPanel&) = delete;
  RelatedPanel& operator=(const RelatedPanel&) = delete;

  static std::span<const shell::ControlSpec> controls();

  // The panels for the record just opened, from its technology keyword
  // (the labels) and its instance keyword (the list).
  void golinknear(const QString& gonearstr, const QString& goslstr);
  // One row of labels from the technology link database, into the label
  // panel where it stands.
  void gosearnear(const QString& gosearnearstr);
  // The labels unloaded (a node that is no record).
  void clearLabelLinks();
  // The two panels hidden; with the caption as well.
  void hideLinkLists();
  void hideLinkPanels();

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
  // The tree was pressed (navigation announces it).
  void TreeView1_MouseDown();
  const QString& techkeyword() const { return techkeyword_; }
  const QString& instkeyword() const { return instkeyword_; }

 Q_SIGNALS:
  // The label panel came up over the page: panels the user opened over it
  // go on top again.
  void labelsShown();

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
  void openRecord(LinkDb which, const QString& keyword, const QString& title);

  shell::Form& s_;
  std::shared_ptr<OnceMessages> messages_;
  QString techkeyword_, instkeyword_;
  // The label panel's height before the collapse button folded it (0: not
  // folded since the window started).
  int unfoldedHeight_ = 0;
};

// The pictures of the collapse button: 111 expanded, 112 collapsed, 1016
// and 1015 the same under the pointer.
QPixmap collapseIcon(int number);

}  // namespace links
