#pragma once
// What the display subsystem offers the others: the record opener and the
// page view of the content pane.
#include <QString>

namespace display {

class Records {
 public:
  static constexpr const char* kService = "display.records";
  virtual ~Records() = default;
  // The record opener: opens and shows the record with this code.
  virtual void gototree(const QString& code) = 0;
};

// WebBrowser1, the page view of the content pane.
class Pages {
 public:
  static constexpr const char* kService = "display.pages";
  virtual ~Pages() = default;
  // Shows a local path.
  virtual void navigate(const QString& path) = 0;

  // ---- The content pane as the other panels need it changed.
  // A sub-section switch begins: the page toolbar is enabled and the page
  // shown; the code view, the picture library's bar, the quiz record bar
  // and the thumbnails' restore button hide.
  virtual void sectionSwitched() = 0;
  // Automatic reading stops (its timer); while automatic scrolling is
  // ticked, the next reading scrolls again (scrolloff 0).
  virtual void stopReading() = 0;
  // The thumbnail buttons hide (the section's tree is coming).
  virtual void hideThumbnailButtons() = 0;
  // The page toolbar's pane toggle (item 7) is enabled.
  virtual void enablePaneToggle() = 0;
};

}  // namespace display
