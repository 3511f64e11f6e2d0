#pragma once
// How the links panel's parts tell the user of a failure.
#include <QSet>
#include <QString>

#include "shell/form.h"
#include "store/database.h"
#include "store/failure.h"

namespace links {

// Says a message once a run: a broken link database, a favourite or note
// that cannot be written (a read-only data root), not at each click. The
// parts of the links panel share one, so a failure that two features meet
// is said once.
class OnceMessages {
 public:
  void say(shell::Form& s, const QString& message) {
    if (said_.contains(message)) return;
    said_.insert(message);
    s.message(message, platform::MessageKind::Warning);
  }

 private:
  QSet<QString> said_;
};

// What could not be done (doing: "读取收藏夹"), said as a warning naming
// the file.
inline void sayFailure(shell::Form& s, const QString& doing, const store::Error& e) {
  s.message(store::failureMessage(doing, e), platform::MessageKind::Warning);
}

}  // namespace links
