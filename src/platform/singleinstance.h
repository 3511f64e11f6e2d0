#pragma once
#include <QString>

namespace platform {

// One running instance per user: the first process holds an exclusive lock
// (flock) on lumtrace.lock in the system folder for its whole life; the
// kernel lets it go when the process ends, however it ends. Only a lock held
// by a live process counts: the file's content means nothing, and an empty,
// garbage or foreign lock file is simply taken over. An empty folder in the
// file's place is removed.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when another instance already runs (the lock is held elsewhere).
  bool anotherRuns() const { return state_ == State::AnotherRuns; }
  // Why the lock could not be checked (Chinese, naming the lock file);
  // empty when it is held here or by another instance.
  QString error() const { return error_; }
  QString lockFile() const { return path_; }

 private:
  enum class State { Held, AnotherRuns, Failed };
  State state_ = State::Failed;
  QString path_;
  QString error_;
  int fd_ = -1;
};

}  // namespace platform
