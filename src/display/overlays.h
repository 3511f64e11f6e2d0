#pragma once
// What shows over the content pane's page: the code view (the code
// paragraphs of the record page, loaded in WebBrowser3 and shown as text in
// Text15, toggled by the resources' toolbar, which follows what the code
// view announces) and the video viewer (MediaView1), made at the first
// video; and the programs started from the pane. What the resources
// subsystem asks of them (Pane).
#include <QObject>
#include <QString>
#include <functional>

#include "display/assembly.h"
#include "display/service.h"
#include "shell/form.h"

namespace platform {
class MediaView;
}

namespace display {

class Overlays : public Pane {
 public:
  // assembler: the record pages' assembler, where the code page is written.
  Overlays(shell::Form& s, std::function<PageAssembler&()> assembler);
  ~Overlays() override;
  Overlays(const Overlays&) = delete;
  Overlays& operator=(const Overlays&) = delete;

  // The code view of the page at pagepath, whether it has code announced;
  // false when a step failed.
  bool visibleweb();
  // A page that is no record's (a welcome or start picture, a placeholder,
  // a help page) takes the content pane: the code view has nothing of it
  // to show, so the toggle goes and the next one shows code again.
  void noRecordPage();
  // The page of a record road is shown: the toggle's next click shows code.
  void pageShown() { codeAsked_ = false; }
  // The code/document toggle of the toolbar's button 0; the page shown
  // again in place of the code view.
  void codeToggle() override;
  void showDocument() override;
  // The toggle was clicked for the code and not back yet: its next click
  // shows the document.
  bool codeAsked() const { return codeAsked_; }
  bool codeShown() const override;

  // A video file played in the viewer over the page; the viewer stopped
  // and hidden; the viewer or program this window started for that file
  // name ended.
  void playVideo(const QString& path) override;
  void closeVideo();
  void killprocessbyname(const QString& fileName);
  platform::MediaView* mediaView() const { return media_; }
  // shellbzszcj: starts a program; false, having said why, when it cannot.
  bool shellbzszcj(const QString& path) override;

 private:
  // The control called name laid over the page, as large as the page is now.
  void overPage(const QString& name);
  void showCode(const QString& text);

  shell::Form& s_;
  std::function<PageAssembler&()> assembler_;
  platform::MediaView* media_ = nullptr;
  bool codePageLoaded_ = true;
  bool codeAsked_ = false;
};

}  // namespace display
