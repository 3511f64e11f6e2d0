#pragma once
// Another writer of the program, held mid-transaction: a connection of its
// own on a thread of its own begins a write on a database file, and keeps
// its write lock until a connection of this process has asked for that
// lock and been refused (or until it ends). What is done then (a save that
// waits its turn, or one that fails) is the case's to check.
//
// The refusal is seen by a thin layer over SQLite's default file layer,
// installed for the process by the first holder: every connection opened
// after that (the window's shared connection, the stores' own) is watched.
// Open the holder before the connections under test.
#include <QString>
#include <functional>
#include <memory>

namespace store {
class Database;
}

namespace testsupport {

class WriteLockHolder {
 public:
  // Opens path with its password and, on its thread, begins a write ("begin
  // immediate"), runs write inside it (nothing by default) and holds. The
  // constructor returns once the lock is held; a holder that could not take
  // it fails the test.
  WriteLockHolder(const QString& path, const QString& password,
                  std::function<void(store::Database&)> write = {});
  // Releases (commits) and ends the thread.
  ~WriteLockHolder();
  WriteLockHolder(const WriteLockHolder&) = delete;
  WriteLockHolder& operator=(const WriteLockHolder&) = delete;

  bool held() const;
  // How often another connection asked for the write lock and was refused
  // while this one held it.
  int refusals() const;
  // Waits until the holder has committed and let go (after a refusal).
  bool waitReleased(int limitMs);

  // Installs the watch (once per process), for a case that opens its
  // connections before the holder.
  static void watch();

 private:
  struct State;
  std::shared_ptr<State> s_;
};

}  // namespace testsupport
