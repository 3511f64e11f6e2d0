#pragma once
// The start-up check of the search index, run on a worker of its own once
// the event loop runs: the index is rebuilt when it is missing or out of
// date. A build that another program's lock stopped is tried again a minute
// later; one that fails otherwise is said, and searches go on without it,
// only slower.
#include <QObject>
#include <memory>

#include "platform/worker.h"
#include "shell/form.h"

namespace search {

class IndexCheck : public QObject {
 public:
  explicit IndexCheck(shell::Form& s);
  ~IndexCheck();
  IndexCheck(const IndexCheck&) = delete;
  IndexCheck& operator=(const IndexCheck&) = delete;

  void checkIndex();
  // The check is still running.
  bool checkingIndex() const { return checkingIndex_; }

 private:
  shell::Form& s_;
  bool checkingIndex_ = false;
  // Last: the worker ends (and its posts are dropped) before the rest.
  std::unique_ptr<platform::Worker> indexWorker_;
};

}  // namespace search
