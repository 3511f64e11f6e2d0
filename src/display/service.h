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
};

}  // namespace display
