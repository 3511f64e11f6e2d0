#pragma once
// A job run on a stack of its own, on the thread that resumes it, in turns
// with that thread: resume() runs it until it gives the turn back
// (Fiber::yield(), from inside it) or ends. Two pieces of work may so share
// one thread, each stepped in turn, without either being rewritten to stop
// and go on.
//
// What may run on a fiber's stack:
//  - at most kStackBytes of it. A guard page lies below it: an overflow ends
//    the program at once (a fault) rather than writing over other memory,
//    so no deep recursion and no large arrays or buffers in locals there (a
//    statement's steps, SQLite's own frames and the look between them fit
//    many times over). A fiber whose stack or guard page cannot be had is
//    never started: its first resume() throws std::system_error.
//  - no exception across a switch. What the job throws may unwind its own
//    frames and comes out of resume() (below); it must never unwind through
//    frames that cannot pass it on (C code such as SQLite's, between the
//    job and a yield() it calls back into: such a callback catches all,
//    store::Database's progress check does). And no yield() while an
//    exception is in flight or being handled (in a catch block, in a
//    destructor run by unwinding): the thread keeps one record of them for
//    both stacks.
//  - one thread: a fiber is resumed on the thread that first resumed it.
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace platform {

class Fiber {
 public:
  // The job's stack, its guard page apart.
  static constexpr size_t kStackBytes = size_t(1) << 20;

  explicit Fiber(std::function<void()> job);
  // Ends nothing: a fiber must be resumed until it ends, or never be
  // resumed, before it goes. One that went while it waited for its turn
  // keeps its stack (what lies on it is never destroyed).
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Runs the job (from its start, or on from where it yielded) until it
  // yields or ends; whether it has ended. What the job threw is thrown here
  // once it ended so. Not from inside the job itself.
  bool resume();
  bool started() const { return started_; }
  bool ended() const { return ended_; }

  // From inside a fiber's job: the turn goes back to the resume() that ran
  // it. Nothing outside a fiber.
  static void yield();
  // Whether the code calling it runs in a fiber.
  static bool inside();

 private:
  struct Context;
  static void enter(unsigned lo, unsigned hi);
  std::function<void()> job_;
  std::unique_ptr<Context> context_;
  std::exception_ptr failure_;
  bool started_ = false, ended_ = false, running_ = false;
};

}  // namespace platform
