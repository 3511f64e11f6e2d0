#pragma once
// What lives as long as the program, longer than any window: the global
// values (data root, connections), the shared state of the main window, and
// the procedures one subsystem offers the others.
//
// A procedure offered to other subsystems is an interface in a header-only
// target of the subsystem that offers it, with a static name:
//
//   class Records {
//    public:
//     static constexpr const char* kService = "display.records";
//     virtual ~Records() = default;
//     virtual void gototree(const QString& code) = 0;
//   };
//
// The offering panel calls services.provide<Records>(this) (and withdraw
// when it goes); a consumer links that target only and asks get<Records>().
// The shell knows none of the interfaces.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "shell/mainstate.h"
#include "store/globals.h"

namespace shell {

// What asking for a missing service does: by default a warning on the log;
// tests make it a failure.
void setMissingServiceHandler(std::function<void(const QString& name)> handler);
void reportMissingService(const QString& name);

class Services {
 public:
  explicit Services(store::Globals& g) : g_(g) {}
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  store::Globals& globals() { return g_; }
  const store::Globals& globals() const { return g_; }
  MainState& state() { return st_; }
  const MainState& state() const { return st_; }

  // Offers impl under T's name; a later provide replaces it (a test host
  // puts a recorder in place of the real one).
  template <class T>
  void provide(T* impl) {
    impls_.insert(QString::fromLatin1(T::kService), static_cast<void*>(impl));
  }
  // Takes impl back, if it is still the one offered.
  template <class T>
  void withdraw(T* impl) {
    const QString name = QString::fromLatin1(T::kService);
    if (impls_.value(name) == static_cast<void*>(impl)) impls_.remove(name);
  }
  // The offered implementation. A service of a panel the host composed
  // without (see leaveOut) is nullptr quietly, and the caller does nothing;
  // any other missing service is reported (a test fails).
  template <class T>
  T* get() const {
    const QString name = QString::fromLatin1(T::kService);
    if (void* p = impls_.value(name)) return static_cast<T*>(p);
    if (!leftOut_.contains(name)) reportMissingService(name);
    return nullptr;
  }
  // True when T is offered now; never reported.
  template <class T>
  bool has() const {
    return impls_.contains(QString::fromLatin1(T::kService));
  }

  // The services of the panels a host composed without (a test host with
  // some panels only): asking for one is no error either.
  void leaveOut(const QStringList& names) { leftOut_ = names; }

 private:
  store::Globals& g_;
  MainState st_;
  QHash<QString, void*> impls_;
  QStringList leftOut_;
};

}  // namespace shell
