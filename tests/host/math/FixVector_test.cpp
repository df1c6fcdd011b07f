#include "host/math/FixVector.h"

#include <gtest/gtest.h>

#include "host/core/Errors.h"

namespace liftoff::host {
namespace {

TEST(FixVector, ArithmeticIsComponentWise) {
    const FixVector2 a(FP(1), FP(2)), b(FP(3), FP(-4));
    EXPECT_EQ(a + b, FixVector2(FP(4), FP(-2)));
    EXPECT_EQ(a - b, FixVector2(FP(-2), FP(6)));
    EXPECT_EQ(b * FP(2), FixVector2(FP(6), FP(-8)));
    EXPECT_EQ(b / FP(2), FixVector2(FP(1.5f), FP(-2)));
    EXPECT_EQ(b.SqrMagnitude(), FP(25));
    EXPECT_EQ(b.Magnitude(), FP(5));
    EXPECT_THROW(a / FP(), DivideByZeroException);

    const FixVector3 c(FP(1), FP(2), FP(2));
    EXPECT_EQ(c + c, FixVector3(FP(2), FP(4), FP(4)));
    EXPECT_EQ(c.SqrMagnitude(), FP(9));
    EXPECT_EQ(FixVector3(), FixVector3(FP(), FP(), FP()));
}

}  // namespace
}  // namespace liftoff::host
