#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

// One running instance per user: the first process holds a lock file in the
// system folder for its whole life; a later one finds it held.
class SingleInstance {
 public:
  explicit SingleInstance(const QString& folder);
  ~SingleInstance();
  // True when another instance already runs (the lock is held elsewhere).
  bool anotherRuns() const { return !held_; }

 private:
  std::unique_ptr<QLockFile> lock_;
  bool held_ = false;
};

}  // namespace platform
