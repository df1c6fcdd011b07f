#include "host/uikit/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/runtime/Engine.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

class SliderTest : public liftoff::testing::EngineFixture {
protected:
    Slider& Make() { return Engine::CreateScene("ui").CreateObject("bar").AddComponent<Slider>(); }
};

TEST_F(SliderTest, ValueIsClampedToZeroToOneAndNaNGivesZero) {
    struct Case {
        float in;
        float out;
    } const cases[] = {
        {0.0f, 0.0f},
        {0.125f, 0.125f},
        {1.0f, 1.0f},
        {1.5f, 1.0f},
        {-0.25f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f},
        {-std::numeric_limits<float>::infinity(), 0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {-std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    Slider& bar = Make();
    for (const auto& c : cases) {
        bar.SetValue(0.5f);
        bar.SetValue(c.in);
        EXPECT_FALSE(std::isnan(bar.Value())) << c.in;
        EXPECT_EQ(bar.Value(), c.out) << c.in;
    }
}

TEST_F(SliderTest, StartsEmpty) { EXPECT_EQ(Make().Value(), 0.0f); }

}  // namespace
}  // namespace liftoff::host
