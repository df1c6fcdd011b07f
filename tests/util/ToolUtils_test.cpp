#include "util/ToolUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "host/runtime/Application.h"

namespace liftoff {
namespace {

TEST(ToolUtils, MergeIntPacksHighAndSignedLowWithWrapping) {
    struct Case {
        std::int32_t high, low;
        std::int64_t packed;
    };
    const Case cases[] = {
        {1, 2, 4294967298LL},
        {1, -1, 4294967295LL},
        {0, 0, 0},
        {-1, -1, -4294967297LL},
        {0, -1, -1},
        {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(), 9223372034707292160LL},
        {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 9223372034707292159LL},
    };
    for (const auto& c : cases) EXPECT_EQ(ToolUtils::MergeInt(c.high, c.low), c.packed) << c.high << "," << c.low;
}

TEST(ToolUtils, ParseLongKeepsTwentyBitsOfTheLowPart) {
    struct Case {
        std::int64_t value;
        std::int32_t high, low;
    };
    const Case cases[] = {
        {4294967298LL, 1, 2},
        {-1, -1, 1048575},
        {ToolUtils::MergeInt(0, 1048576), 0, 0},
        {ToolUtils::MergeInt(7, 1048575), 7, 1048575},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int32_t>::min(), 0},
    };
    for (const auto& c : cases) {
        const auto [high, low] = ToolUtils::ParseLong(c.value);
        EXPECT_EQ(high, c.high) << c.value;
        EXPECT_EQ(low, c.low) << c.value;
    }
}

TEST(ToolUtils, BuildTargetFlagsFollowThePlatform) {
    struct Case {
        host::RuntimePlatform platform;
        bool editor, desktop, android, apple;
    };
    const Case cases[] = {
        {host::RuntimePlatform::Editor, true, false, false, false},
        {host::RuntimePlatform::Desktop, false, true, false, false},
        {host::RuntimePlatform::Android, false, false, true, false},
        {host::RuntimePlatform::IPhone, false, false, false, true},
        {host::RuntimePlatform::Browser, false, false, false, false},
    };
    for (const auto& c : cases) {
        host::Application::SetPlatform(c.platform);
        EXPECT_EQ(ToolUtils::IsVelmoEditor(), c.editor);
        EXPECT_EQ(ToolUtils::IsStandWindow(), c.desktop);
        EXPECT_EQ(ToolUtils::IsAndroid(), c.android);
        EXPECT_EQ(ToolUtils::IsApple(), c.apple);
    }
    host::Application::ResetForTests();
}

}  // namespace
}  // namespace liftoff
