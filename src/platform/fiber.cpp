#include "platform/fiber.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <QtGlobal>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace platform {

namespace {

// The fiber running on this thread now (nothing outside one).
thread_local Fiber* running = nullptr;

// getcontext() in a frame of its own: a frame that calls it may return
// twice, in principle, and none of resume()'s locals is to be kept out of
// registers for that (the context is only makecontext()'s template here).
[[gnu::noinline]] bool takeContext(ucontext_t* context) { return getcontext(context) == 0; }

}  // namespace

struct Fiber::Context {
  ucontext_t job{};
  ucontext_t caller{};
  void* map = nullptr;
  size_t mapped = 0;
  bool keep = false;  // the fiber went while it waited: its stack stays
  ~Context() {
    if (map && !keep) munmap(map, mapped);
  }
};

Fiber::Fiber(std::function<void()> job) : job_(std::move(job)), context_(std::make_unique<Context>()) {}

Fiber::~Fiber() {
  if (started_ && !ended_) {
    qWarning("a fiber went before its job ended; its stack is kept");
    context_->keep = true;
  }
}

void Fiber::enter(unsigned lo, unsigned hi) {
  auto* self = reinterpret_cast<Fiber*>((std::uintptr_t(hi) << 32) | std::uintptr_t(lo));
  try {
    self->job_();
  } catch (...) {
    self->failure_ = std::current_exception();
  }
  self->ended_ = true;
  // Back to the last resume(); this context is never entered again.
  setcontext(&self->context_->caller);
}

bool Fiber::resume() {
  Q_ASSERT(!running_ && !ended_);
  if (ended_) return true;
  Context& c = *context_;
  if (!started_) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    c.mapped = kStackBytes + page;
    c.map = mmap(nullptr, c.mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (c.map == MAP_FAILED) {
      c.map = nullptr;
      throw std::system_error(errno, std::generic_category(), "a fiber's stack");
    }
    // Without its guard page an overflow would write over what lies below
    // the stack unseen: no stack then, and the job is not started.
    if (mprotect(c.map, page, PROT_NONE) != 0 || !takeContext(&c.job)) {
      const int error = errno;
      munmap(c.map, c.mapped);
      c.map = nullptr;
      throw std::system_error(error, std::generic_category(), "a fiber's stack");
    }
    c.job.uc_stack.ss_sp = static_cast<char*>(c.map) + page;
    c.job.uc_stack.ss_size = kStackBytes;
    c.job.uc_link = nullptr;
    const auto self = std::uintptr_t(this);
    makecontext(&c.job, reinterpret_cast<void (*)()>(&Fiber::enter), 2, unsigned(self & 0xffffffffu),
                unsigned(self >> 32));
    started_ = true;
  }
  Fiber* outer = running;
  running = this;
  running_ = true;
  swapcontext(&c.caller, &c.job);
  running_ = false;
  running = outer;
  if (ended_) {
    if (c.map) {
      munmap(c.map, c.mapped);
      c.map = nullptr;
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }
  return ended_;
}

void Fiber::yield() {
  Fiber* f = running;
  if (!f) return;
  swapcontext(&f->context_->job, &f->context_->caller);
}

bool Fiber::inside() { return running != nullptr; }

}  // namespace platform
