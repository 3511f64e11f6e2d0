#pragma once
// Automatic reading in the main window: Timer2, the run button under the
// tree, the scrolling box Check6 with its caption check6label, all driving
// an AutoReader over the navigation tree (through the navigation's
// sections) and the page view.
#include <QObject>
#include <functional>

#include "display/autoread.h"
#include "shell/form.h"

namespace navigation {
class Sections;
}

namespace display {

class Reading : public QObject, public ReadingWindow {
 public:
  // openRecord: the record opener's open without a history entry.
  Reading(shell::Form& s, QString recordPages, std::function<void(const QString&)> openRecord);
  ~Reading() override;
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

  AutoReader& reader() { return reader_; }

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
  void showPage(const QString& path) override;
  void openRecord(const QString& code) override;

 private:
  navigation::Sections* sections() const;

  shell::Form& s_;
  AutoReader reader_;
  std::function<void(const QString&)> openRecord_;
  // The connections to the timer, the box and the page end with this object.
};

}  // namespace display
