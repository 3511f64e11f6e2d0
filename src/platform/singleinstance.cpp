#include "platform/singleinstance.h"

#include <QLockFile>

namespace platform {

SingleInstance::SingleInstance(const QString& folder)
    : lock_(std::make_unique<QLockFile>(folder + QStringLiteral("/lumtrace.lock"))) {
  lock_->setStaleLockTime(0);  // a lock is stale only when its process is gone
  held_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() {
  if (held_) lock_->unlock();
}

}  // namespace platform
