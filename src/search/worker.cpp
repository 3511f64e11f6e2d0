/*
 * Runs jobs one at a time on its own thread and its own connection, which it opens lazily. submit
 * and cancel raise the generation, so running jobs, waiting jobs and posted replies from older
 * requests are dropped.
 */
#include "search/worker.h"

#include <sqlite3.h>

#include <QMetaObject>

#include "store/database.h"

namespace search {

Worker::Worker(Opener open) : open_(std::move(open)), receiver_(std::make_unique<QObject>()) {
  thread_ = std::thread([this] { loop(); });
}

Worker::~Worker() {
  {
    std::lock_guard<std::mutex> lock(m_);
    quit_ = true;
    // Raising the generation makes the running job stale and drops every queued post.
    ++gen_;
    pending_ = nullptr;
    interruptLocked();
  }
  cv_.notify_all();
  thread_.join();
  // Posts still queued for the window go with their receiver.
  receiver_.reset();
}

void Worker::interruptLocked() {
  // Called with m_ held; it only interrupts while a job is running on an open connection.
  if (running_ && handle_) sqlite3_interrupt(handle_);
}

quint64 Worker::submit(Job job) {
  quint64 gen;
  {
    std::lock_guard<std::mutex> lock(m_);
    // The new generation makes the running job's ticket stale, and replacing pending_ drops any
    // job still waiting.
    gen = ++gen_;
    pending_ = std::move(job);
    pendingGen_ = gen;
    interruptLocked();
  }
  cv_.notify_all();
  return gen;
}

void Worker::cancel() {
  std::lock_guard<std::mutex> lock(m_);
  ++gen_;
  pending_ = nullptr;
  interruptLocked();
}

void Worker::loop() {
  for (;;) {
    Job job;
    quint64 gen = 0;
    {
      std::unique_lock<std::mutex> lock(m_);
      // quit_ is checked first, so a job still pending at shutdown never runs.
      cv_.wait(lock, [this] { return quit_ || pending_; });
      if (quit_) break;
      job = std::move(pending_);
      pending_ = nullptr;
      gen = pendingGen_;
      running_ = true;
    }
    Ticket t(*this, gen);
    // A submit or cancel may have come between taking the job and this check.
    if (!t.stale()) {
      try {
        job(t);
      } catch (const std::exception&) {
        // A job reports its own failures; nothing may end the thread.
      }
    }
    std::lock_guard<std::mutex> lock(m_);
    running_ = false;
  }
  std::lock_guard<std::mutex> lock(m_);
  handle_ = nullptr;
  db_.reset();
}

store::Database& Worker::Ticket::db() {
  if (!w_.db_) {
    // The connection is opened outside the lock; if opening throws, db_ stays empty and the next
    // request tries again.
    std::unique_ptr<store::Database> db = w_.open_();
    std::lock_guard<std::mutex> lock(w_.m_);
    w_.db_ = std::move(db);
    w_.handle_ = w_.db_->handle();
  }
  return *w_.db_;
}

bool Worker::Ticket::stale() const { return gen_ != w_.gen_.load(); }

void Worker::Ticket::post(std::function<void()> fn) const {
  Worker* w = &w_;
  const quint64 gen = gen_;
  QMetaObject::invokeMethod(
      w->receiver_.get(),
      [w, gen, fn = std::move(fn)] {
        // Checked on the window's thread when the post runs, not when it was sent.
        if (gen == w->gen_.load()) fn();
      },
      Qt::QueuedConnection);
}

}  // namespace search
