#include "util/Vector3Tool.h"

#include <gtest/gtest.h>

namespace liftoff {
namespace {

using host::FixVector2;
using host::FixVector3;
using host::FP;
using host::Vector3;

TEST(Vector3Tool, ConvertsBetweenFixedPointVectors) {
    const FixVector3 v(FP(1), FP(2), FP(3));
    EXPECT_EQ(Vector3Tool::ToVector2(v), FixVector2(FP(1), FP(2)));
    EXPECT_EQ(Vector3Tool::ToVector3(Vector3Tool::ToVector2(v), 0.5f), FixVector3(FP(1), FP(2), FP(0.5f)));
    EXPECT_EQ(Vector3Tool::AddZ(v, 0.25f), FixVector3(FP(1), FP(2), FP(3.25f)));
    EXPECT_EQ(v, FixVector3(FP(1), FP(2), FP(3)));
}

TEST(Vector3Tool, EditsOneComponentOfAFloatVector) {
    const Vector3 v(1, 2, 3);
    EXPECT_EQ(Vector3Tool::SetX(v, 9), Vector3(9, 2, 3));
    EXPECT_EQ(Vector3Tool::SetY(v, 9), Vector3(1, 9, 3));
    EXPECT_EQ(Vector3Tool::SetZ(v, 9), Vector3(1, 2, 9));
    EXPECT_EQ(Vector3Tool::AddX(v, 0.5f), Vector3(1.5f, 2, 3));
    EXPECT_EQ(Vector3Tool::AddY(v, -2), Vector3(1, 0, 3));
    EXPECT_EQ(v, Vector3(1, 2, 3));
}

}  // namespace
}  // namespace liftoff
