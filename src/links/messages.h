#pragma once
// How the links panel's parts tell the user of a failure.
#include <QSet>
#include <QString>

#include "shell/form.h"
#include "store/database.h"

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

// A read that failed, said as a warning.
inline void sayFailure(shell::Form& s, const store::Error& e) {
  s.message(e.message(), platform::MessageKind::Warning);
}

}  // namespace links
