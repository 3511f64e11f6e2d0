#pragma once
// Automatic reading in the main window, its one owner: Timer2, the run
// button under the tree (its caption through the navigation's sections),
// the scrolling box Check6 with its caption check6label, all driving an
// AutoReader over the navigation tree and the page view. The others ask it
// through display::AutoReading; nobody else starts, stops or reads Timer2.
#include <functional>

#include "display/autoread.h"
#include "display/service.h"
#include "shell/form.h"

namespace navigation {
class Sections;
}

namespace display {

class Reading : public AutoReading, public ReadingWindow {
 public:
  // Makes Timer2. recordPages: <program folder>/cadrum/7078991652;
  // openRecord: the record opener's open without a history entry;
  // showRecordPage: the opener's step for a record page of a table the
  // tree click looks up itself (the record on screen, announced).
  Reading(shell::Form& s, QString recordPages, std::function<void(const QString&)> openRecord,
          std::function<void(const QString&)> showRecordPage);
  ~Reading() override;
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  AutoReader& reader() { return reader_; }

  // AutoReading.
  bool running() const override;
  bool advancing() const override;
  void stop() override;
  // A node of the tree was clicked: the run ends there (Timer2 off, the
  // button offers to start again).
  void nodeClicked();
  // A record was shown on screen: with automatic scrolling on (scrolloff
  // 0), scrolling takes it up.
  void recordShown();

  // ReadingWindow over the window's controls.
  bool timerOn() const override;
  void setTimerOn(bool on) override;
  void setInterval(int ms) override;
  bool check6() const override;
  void setCheck6(bool ticked) override;
  void setCaption(const QString& caption) override;
  bool hasNodes() const override;
  bool hasSelection() const override;
  void selectFirst() override;
  std::optional<Node> selectNext() override;
  bool pageLoading() const override;
  int elementCount() const override;
  void scrollBy(int dy) override;
  void showPage(const QString& code, const QString& path) override;
  void openRecord(const QString& code) override;

 private:
  navigation::Sections* sections() const;

  shell::Form& s_;
  QTimer* timer_;
  AutoReader reader_;
  std::function<void(const QString&)> openRecord_;
  std::function<void(const QString&)> showRecordPage_;
  // What the run button offers, as its caption says it.
  enum class Mode { Idle, Advancing, Scrolling } mode_ = Mode::Idle;
  // The connections to the timer, the box and the page end with this object.
};

}  // namespace display
