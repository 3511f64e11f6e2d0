#pragma once
// What lives as long as the program, longer than any window: the global
// values (data root, connections), the shared state of the main window, and
// the procedures one subsystem offers the others.
//
// A procedure offered to other subsystems is an interface, with a static
// name, in the service.h of the subsystem that offers it. That header is the
// only file of the subsystem's lumtrace_<folder>_api target: a static
// library when its interfaces announce signals (their meta-object is
// compiled there, once), an interface target when they do not.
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
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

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
    const QString name = QString::fromLatin1(T::kService);
    impls_.insert(name, static_cast<void*>(impl));
    // Those who waited for it, once.
    for (Waiting& w : pending_.take(name))
      if (w.context) w.then(static_cast<void*>(impl));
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
  // Runs then(impl) once T is offered: at once when it is, else when it is
  // first provided (a panel composed after the one asking connects to its
  // signals this way). Nothing runs once context is gone.
  template <class T>
  void whenProvided(QObject* context, std::function<void(T*)> then) {
    const QString name = QString::fromLatin1(T::kService);
    if (void* p = impls_.value(name)) return then(static_cast<T*>(p));
    pending_[name].push_back({context, [then = std::move(then)](void* p) { then(static_cast<T*>(p)); }});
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
  struct Waiting {
    QPointer<QObject> context;
    std::function<void(void*)> then;
  };
  QHash<QString, std::vector<Waiting>> pending_;
};

}  // namespace shell
