/*
 * Checks a vertical gradient that recolours mesh vertices by their height between the lowest and
 * the highest one. Colours feeds bare vertices to ModifyMesh and returns their new colours in the
 * same order, which lets most tests work with heights alone. One test goes through a real label
 * rebuild, and the last one checks the static Lerp on its own.
 */
#include "uiwidgets/UICustomTextGradient.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/uikit/Label.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::Color32;

class TextGradientTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = &host::Engine::CreateScene("ui").CreateObject("label");
        // Adds no label itself: the component brings one along, which RequiresALabel checks and
        // LabelGeometryGetsTheGradient relies on.
        gradient = &object->AddComponent<UICustomTextGradient>();
    }
    // Colours of vertices at the given heights.
    std::vector<Color32> Colours(const std::vector<float>& heights) {
        host::VertexHelper vh;
        // The starting colour 9, 9, 9, 9 appears in no expected result, so a vertex the effect
        // skipped would show up. Its alpha is replaced as well.
        for (float y : heights) vh.AddVert({0, y, 0}, Color32{9, 9, 9, 9}, {});
        gradient->ModifyMesh(vh);
        std::vector<Color32> out;
        for (const auto& v : vh.Vertices()) out.push_back(v.color);
        return out;
    }
    host::SceneObject* object = nullptr;
    UICustomTextGradient* gradient = nullptr;
};

TEST_F(TextGradientTest, RequiresALabel) { EXPECT_NE(object->GetComponent<host::Label>(), nullptr); }

TEST_F(TextGradientTest, DefaultsRunFromBlackThroughGreyToWhite) {
    // The middle is 127 and not 128 because 127.5 is cut off, not rounded.
    EXPECT_EQ(Colours({0, 50, 100}),
              (std::vector<Color32>{{0, 0, 0, 255}, {127, 127, 127, 255}, {255, 255, 255, 255}}));
}

TEST_F(TextGradientTest, CenterAtAnEndGivesOneColourEverywhere) {
    gradient->center = 0;
    EXPECT_EQ(Colours({0, 30, 100}), std::vector<Color32>(3, Color32{0, 0, 0, 255}));
    gradient->center = 1;
    EXPECT_EQ(Colours({0, 30, 100}), std::vector<Color32>(3, Color32{255, 255, 255, 255}));
}

TEST_F(TextGradientTest, MiddleColourSitsAtTheCenterFraction) {
    gradient->center = 0.25f;
    gradient->bottomColor = {0, 0, 0, 255};
    gradient->topColor = {200, 100, 50, 255};
    // The heights span 100 units from -10, so 15 lies at the fraction 0.25, where the even mix of
    // both colours belongs: half of (200, 100, 50).
    EXPECT_EQ(Colours({-10, 15, 90}), (std::vector<Color32>{{0, 0, 0, 255}, {100, 50, 25, 255}, {200, 100, 50, 255}}));
}

TEST_F(TextGradientTest, FlatMeshTakesTheColourAtTheBottom) {
    gradient->bottomColor = {10, 20, 30, 255};
    gradient->topColor = {200, 200, 200, 255};
    // With all heights equal the mesh has no extent, and dividing by it would give no usable
    // fraction. The table fixes the result for centres at both ends and in between.
    const struct {
        float center;
        Color32 expected;
    } cases[] = {
        {0.5f, {10, 20, 30, 255}},
        {0.25f, {10, 20, 30, 255}},
        {0.0f, {10, 20, 30, 255}},
        {1.0f, {200, 200, 200, 255}},  // a centre at the top gives the top colour everywhere
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "center " << c.center);
        gradient->center = c.center;
        EXPECT_EQ(Colours({5, 5, 5}), std::vector<Color32>(3, c.expected));
    }
}

TEST_F(TextGradientTest, LabelGeometryGetsTheGradient) {
    auto& label = *object->GetComponent<host::Label>();
    label.SetText("a");
    label.Rebuild();
    ASSERT_EQ(label.MeshVertices().size(), 4u);
    // Index 0 is an upper corner and index 3 a lower one, so the single quad runs from the default
    // white at the top to black at the bottom.
    EXPECT_EQ(label.MeshVertices()[0].color, (Color32{255, 255, 255, 255}));  // upper corner
    EXPECT_EQ(label.MeshVertices()[3].color, (Color32{0, 0, 0, 255}));        // lower corner
}

TEST(TextGradientLerp, TruncatesTowardZeroAndClampsT) {
    // Both 0 to 255 and 255 to 0 give 127 at one half, so the fraction is dropped whichever way
    // the channel runs.
    EXPECT_EQ(UICustomTextGradient::Lerp({0, 255, 10, 0}, {255, 0, 20, 255}, 0.5f), (Color32{127, 127, 15, 127}));
    EXPECT_EQ(UICustomTextGradient::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 7.0f), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(UICustomTextGradient::Lerp({10, 10, 10, 10}, {255, 255, 255, 255}, -1.0f), (Color32{10, 10, 10, 10}));
}

}  // namespace
}  // namespace liftoff
