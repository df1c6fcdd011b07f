#include "util/FixedVector2Tool.h"

#include <gtest/gtest.h>

#include "host/core/Errors.h"

namespace liftoff {
namespace {

using host::FixVector2;
using host::FP;

FixVector2 V(int x, int y) { return FixVector2(FP(x), FP(y)); }

TEST(FixedVector2Tool, ReturnsTheTargetWhenWithinReach) {
    EXPECT_EQ(FixedVector2Tool::MoveTowards(V(0, 0), V(3, 4), FP(5)), V(3, 4));
    EXPECT_EQ(FixedVector2Tool::MoveTowards(V(0, 0), V(3, 4), FP(6)), V(3, 4));
    EXPECT_EQ(FixedVector2Tool::MoveTowards(V(2, 2), V(2, 2), FP(-1)), V(2, 2));
}

TEST(FixedVector2Tool, MovesByTheDeltaTowardsTheTarget) {
    EXPECT_EQ(FixedVector2Tool::MoveTowards(V(0, 0), V(3, 4), FP(1)), FixVector2(FP(0.6), FP(0.8)));
    EXPECT_EQ(FixedVector2Tool::MoveTowards(V(1, 1), V(5, 1), FP(0)), V(1, 1));
    // A negative delta moves away from the target.
    EXPECT_EQ(FixedVector2Tool::MoveTowards(V(0, 0), V(0, 10), FP(-2)), V(0, -2));
}

TEST(FixedVector2Tool, OverflowIsAnErrorNotAWrap) {
    EXPECT_THROW(FixedVector2Tool::MoveTowards(V(-40000, 0), V(40000, 0), FP(1)), host::OverflowException);
}

}  // namespace
}  // namespace liftoff
