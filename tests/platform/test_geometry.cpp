/*
 * Checks that cint rounds exact halves, negatives included, to the even integer and other values
 * to the nearest.
 */
#include <gtest/gtest.h>

#include "platform/geometry.h"

TEST(Geometry, CintRoundsHalvesToEven) {
  struct Case {
    double v;
    int expected;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {-2.6, -3}};
  for (const auto& c : cases) EXPECT_EQ(platform::cint(c.v), c.expected) << c.v;
}
