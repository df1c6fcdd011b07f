#include "uiwidgets/RectTransformExtensions.h"

#include <gtest/gtest.h>

#include "host/core/Errors.h"
#include "host/uikit/RectTransform.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::Vector2;

class RectPresetsTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        rect = &host::Engine::CreateScene("ui").CreateObject("o").AddComponent<host::RectTransform>();
        rect->anchoredPosition = {7, 7};
    }
    host::RectTransform* rect = nullptr;
};

TEST_F(RectPresetsTest, AnchorPresetsSetPositionThenAnchors) {
    struct Case {
        AnchorPresets preset;
        Vector2 min, max;
    };
    for (const Case& c : {Case{AnchorPresets::StretchAll, {0, 0}, {1, 1}}, Case{AnchorPresets::TopLeft, {0, 1}, {0, 1}},
                          Case{AnchorPresets::BottonCenter, {0.5f, 0}, {0.5f, 0}},
                          Case{AnchorPresets::VertStretchCenter, {0.5f, 0}, {0.5f, 1}},
                          Case{AnchorPresets::HorStretchMiddle, {0, 0.5f}, {1, 0.5f}},
                          Case{AnchorPresets::BottomStretch, {0, 0}, {1, 0}}}) {
        RectTransformExtensions::SetAnchor(rect, c.preset);
        EXPECT_EQ(rect->anchorMin, c.min);
        EXPECT_EQ(rect->anchorMax, c.max);
        EXPECT_EQ(rect->anchoredPosition, (Vector2{0, 0}));
    }
    RectTransformExtensions::SetAnchor(rect, AnchorPresets::MiddleRight, 5, -3);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{5, -3}));
}

TEST_F(RectPresetsTest, UnknownAnchorPresetMovesOnly) {
    RectTransformExtensions::SetAnchor(rect, static_cast<AnchorPresets>(17), 4, 2);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{4, 2}));
    EXPECT_EQ(rect->anchorMin, (Vector2{0.5f, 0.5f}));
    RectTransformExtensions::SetAnchor(rect, static_cast<AnchorPresets>(-1), 1, 3);
    EXPECT_EQ(rect->anchoredPosition, (Vector2{1, 3}));
    EXPECT_EQ(rect->anchorMin, (Vector2{0.5f, 0.5f}));
    EXPECT_THROW(RectTransformExtensions::SetAnchor(nullptr, AnchorPresets::TopLeft), host::NullReferenceException);
}

TEST_F(RectPresetsTest, PivotPresetsAndUnknownValues) {
    RectTransformExtensions::SetPivot(rect, PivotPresets::BottomRight);
    EXPECT_EQ(rect->pivot, (Vector2{1, 0}));
    RectTransformExtensions::SetPivot(rect, PivotPresets::TopCenter);
    EXPECT_EQ(rect->pivot, (Vector2{0.5f, 1}));
    RectTransformExtensions::SetPivot(rect, static_cast<PivotPresets>(9));
    EXPECT_EQ(rect->pivot, (Vector2{0.5f, 1}));
    RectTransformExtensions::SetPivot(rect, static_cast<PivotPresets>(-1));
    EXPECT_EQ(rect->pivot, (Vector2{0.5f, 1}));
    RectTransformExtensions::SetPivot(nullptr, static_cast<PivotPresets>(9));
    EXPECT_THROW(RectTransformExtensions::SetPivot(nullptr, PivotPresets::TopLeft), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
