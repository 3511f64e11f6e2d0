#pragma once
// What the search subsystem offers the others: the batch run of the smart
// query. While it runs, the record opener sends pages off-screen and tells
// the run which page it sent; a section switch or the wait window's stop
// ends it. Nothing outside search/ touches the run's timer or mode.
#include <QString>

namespace search {

class Batch {
 public:
  static constexpr const char* kService = "search.batch";
  virtual ~Batch() = default;
  // True while records open for a batch run (or its query): their pages go
  // off-screen, with no history, marking, link panels or page buttons.
  virtual bool offScreen() const = 0;
  // The opener sent this page off-screen for the run.
  virtual void pageSent(const QString& path) = 0;
  // True while the run's timer ticks.
  virtual bool running() const = 0;
  // Ends the run: its timer stopped, records open on screen again.
  virtual void stop() = 0;
  // The wait bar's cancel: every piece of search work that is running ends
  // (queries, the run, the batch retrieval).
  virtual void cancelWork() = 0;
};

}  // namespace search
