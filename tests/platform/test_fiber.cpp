#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fiber.h"

namespace {

// Two pieces of work take turns on one thread: the job runs up to each
// yield, the caller between, each going on from where it gave the turn
// away, with what lay on its stack intact.
TEST(Fiber, AJobAndItsCallerTakeTurnsFromWhereTheyStopped) {
  std::vector<std::string> said;
  platform::Fiber f([&] {
    std::string mine = "job";  // on the job's own stack
    for (int i = 0; i < 3; ++i) {
      said.push_back(mine + std::to_string(i));
      EXPECT_TRUE(platform::Fiber::inside());
      platform::Fiber::yield();
    }
  });
  EXPECT_FALSE(f.started());
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(f.resume());
    said.push_back("caller" + std::to_string(i));
  }
  EXPECT_FALSE(platform::Fiber::inside());
  EXPECT_TRUE(f.resume());
  EXPECT_TRUE(f.ended());
  EXPECT_EQ(said, (std::vector<std::string>{"job0", "caller0", "job1", "caller1", "job2", "caller2"}));
  // Outside a fiber, a yield gives nothing away.
  platform::Fiber::yield();
}

// What the job throws comes out of the resume() that ran it, after the
// job's own stack has been unwound; a job that ends at once ends at its
// first resume.
TEST(Fiber, WhatTheJobThrowsComesOutOfResume) {
  struct Counted {
    int& n;
    ~Counted() { ++n; }
  };
  int unwound = 0;
  platform::Fiber failing([&] {
    Counted c{unwound};
    platform::Fiber::yield();
    throw std::runtime_error("stopped");
  });
  EXPECT_FALSE(failing.resume());
  EXPECT_EQ(unwound, 0);
  EXPECT_THROW(failing.resume(), std::runtime_error);
  EXPECT_EQ(unwound, 1);
  EXPECT_TRUE(failing.ended());
  bool ran = false;
  platform::Fiber quick([&] { ran = true; });
  EXPECT_TRUE(quick.resume());
  EXPECT_TRUE(ran);
}

}  // namespace
