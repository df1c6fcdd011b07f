#include "uiwidgets/CircleImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/render/Texture2D.h"
#include "host/uikit/RectTransform.h"
#include "host/uikit/Sprite.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::Color32;

class CircleImageTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::SceneObject& o = host::Engine::CreateScene("ui").CreateObject("circle");
        rect = &o.AddComponent<host::RectTransform>();
        rect->sizeDelta = {200, 200};
        circle = &o.AddComponent<CircleImage>();
        circle->SetColor(host::Color(1, 0, 0, 1));
    }
    Color32 VertexColour(std::size_t i) const { return circle->MeshVertices().at(i).color; }
    host::RectTransform* rect = nullptr;
    CircleImage* circle = nullptr;
};

TEST_F(CircleImageTest, FullCircleHasTheImageColourAndAWhiteCentre) {
    circle->Rebuild();
    ASSERT_EQ(circle->MeshVertices().size(), 102u);
    EXPECT_EQ(VertexColour(0), (Color32{255, 255, 255, 255}));
    for (std::size_t i = 1; i < 102; ++i) EXPECT_EQ(VertexColour(i), (Color32{255, 0, 0, 255})) << i;
    EXPECT_EQ(circle->MeshIndices().size(), 300u);
    EXPECT_EQ((std::vector<int>(circle->MeshIndices().begin(), circle->MeshIndices().begin() + 3)),
              (std::vector<int>{1, 0, 2}));
}

TEST_F(CircleImageTest, HalfShownColoursRimVerticesUpToFifty) {
    circle->showPercent = 0.5f;
    circle->Rebuild();
    EXPECT_EQ(VertexColour(1 + 50), (Color32{255, 0, 0, 255}));  // rim vertex 50
    EXPECT_EQ(VertexColour(1 + 51), (Color32{60, 60, 60, 255}));
    EXPECT_EQ(VertexColour(1 + 100), (Color32{60, 60, 60, 255}));
}

TEST_F(CircleImageTest, NothingShownIsAllGrey) {
    circle->showPercent = 0;
    circle->Rebuild();
    for (std::size_t i = 0; i < circle->MeshVertices().size(); ++i)
        EXPECT_EQ(VertexColour(i), (Color32{60, 60, 60, 255}));
}

TEST_F(CircleImageTest, ShareFarOutsideZeroToOneColoursAllOrNothing) {
    const struct {
        float showPercent;
        std::size_t colouredRim;  // rim vertices in the image's colour, from angle 0 on
        Color32 centre;
    } cases[] = {
        // the centre's grey plus the full difference to white, taken modulo 256
        {3e9f, 101, {59, 59, 59, 255}},
        {1e30f, 101, {59, 59, 59, 255}},
        {-3e9f, 0, {60, 60, 60, 255}},
        {std::numeric_limits<float>::quiet_NaN(), 0, {60, 60, 60, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "showPercent " << c.showPercent);
        circle->showPercent = c.showPercent;
        circle->Rebuild();
        ASSERT_EQ(circle->MeshVertices().size(), 102u);
        EXPECT_EQ(VertexColour(0), c.centre);
        for (std::size_t i = 0; i < 101; ++i)
            EXPECT_EQ(VertexColour(1 + i), (i < c.colouredRim ? Color32{255, 0, 0, 255} : Color32{60, 60, 60, 255}))
                << i;
    }
}

// The sprite's rectangle in a 100 x 100 texture, and the texture coordinates of the centre and of
// rim vertex 0 (a radius to the right) on the 200 x 200 circle.
struct UvCase {
    const char* name;
    host::Rect sprite;
    host::Vector2 centre;
    host::Vector2 rim0;
};

void PrintTo(const UvCase& c, std::ostream* os) {
    *os << c.name << ": sprite at (" << c.sprite.x << ", " << c.sprite.y << ") size " << c.sprite.width << " x "
        << c.sprite.height;
}

class CircleImageUv : public CircleImageTest, public ::testing::WithParamInterface<UvCase> {};

TEST_P(CircleImageUv, CentreSitsAtTheMidpointOfTheSpritesArea) {
    const UvCase& c = GetParam();
    circle->SetSprite(host::Sprite::Create(std::make_shared<host::Texture2D>(100, 100), c.sprite, {0.5f, 0.5f}));
    circle->Rebuild();
    const host::Vector4 centre = circle->MeshVertices().at(0).uv0;
    const host::Vector4 rim0 = circle->MeshVertices().at(1).uv0;
    EXPECT_EQ((host::Vector2{centre.x, centre.y}), c.centre);
    EXPECT_EQ((host::Vector2{rim0.x, rim0.y}), c.rim0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CircleImageUv,
    ::testing::Values(UvCase{"WholeTexture", {0, 0, 100, 100}, {0.5f, 0.5f}, {1.0f, 0.5f}},
                      UvCase{"QuarterAtTheOrigin", {0, 0, 50, 50}, {0.25f, 0.25f}, {0.5f, 0.25f}},
                      UvCase{"QuarterAtTheFarCorner", {50, 50, 50, 50}, {0.75f, 0.75f}, {1.0f, 0.75f}},
                      UvCase{"RightHalf", {50, 0, 50, 100}, {0.75f, 0.5f}, {1.0f, 0.5f}}),
    [](const ::testing::TestParamInfo<UvCase>& param) { return std::string(param.param.name); });

TEST_F(CircleImageTest, WithoutASpriteEveryTextureCoordinateIsZero) {
    circle->Rebuild();
    for (const auto& v : circle->MeshVertices()) EXPECT_EQ(v.uv0, host::Vector4{});
}

TEST_F(CircleImageTest, DiameterIsTheRectangleWidth) {
    rect->sizeDelta = {200, 100};
    circle->Rebuild();
    float top = 0;
    for (const auto& p : circle->VertexList()) top = std::max(top, p.y);
    EXPECT_NEAR(top, 100, 1e-3);
    EXPECT_EQ(circle->VertexList().front(), (host::Vector3{100, 0, 0}));
}

TEST_F(CircleImageTest, HitsOnlyInsideTheCircle) {
    EXPECT_FALSE(circle->Raycast({0, 0}, nullptr));  // no rim yet
    circle->Rebuild();
    EXPECT_TRUE(circle->Raycast({0, 0}, nullptr));
    EXPECT_TRUE(circle->Raycast({60, -60}, nullptr));
    EXPECT_FALSE(circle->Raycast({95, 95}, nullptr));  // inside the rectangle's corner
    rect->position = {500, 0, 0};
    EXPECT_FALSE(circle->Raycast({0, 0}, nullptr));
    EXPECT_TRUE(circle->Raycast({500, 0}, nullptr));
}

TEST_F(CircleImageTest, CentreHitsWhateverTheSegmentCount) {
    for (int segments : {3, 4, 6, 7, 8, 12, 24, 30, 36, 60, 64, 72, 100, 180, 360}) {
        circle->segements = segments;
        circle->Rebuild();
        EXPECT_TRUE(circle->Raycast({0, 0}, nullptr)) << segments << " segments";
    }
}

TEST_F(CircleImageTest, PointsAtARimVertexHeightHitInsideAndMissOutside) {
    for (int segments : {7, 12, 100, 360}) {
        SCOPED_TRACE(::testing::Message() << segments << " segments");
        circle->segements = segments;
        circle->Rebuild();
        const std::vector<host::Vector3> rim = circle->VertexList();
        const auto [lowest, highest] =
            std::minmax_element(rim.begin(), rim.end(), [](auto& a, auto& b) { return a.y < b.y; });
        for (std::size_t i = 0; i < rim.size(); ++i) {
            const host::Vector3 v = rim[i];
            if (v.y == lowest->y || v.y == highest->y) continue;  // no inside at their height
            const float inward = -std::copysign(1.0f, v.x);
            EXPECT_TRUE(circle->Raycast({v.x + inward, v.y}, nullptr)) << "inside, vertex " << i;
            EXPECT_FALSE(circle->Raycast({v.x - inward, v.y}, nullptr)) << "outside, vertex " << i;
        }
    }
}

TEST_F(CircleImageTest, ZeroOrNegativeSegments) {
    circle->segements = 0;
    circle->Rebuild();
    EXPECT_EQ(circle->MeshVertices().size(), 2u);
    EXPECT_TRUE(circle->MeshIndices().empty());
    circle->segements = -3;
    circle->Rebuild();
    EXPECT_EQ(circle->MeshVertices().size(), 1u);
}

TEST_F(CircleImageTest, RebuildsEveryFrame) {
    Frame();
    circle->RebuildIfDirty();
    const int before = circle->RebuildCount();
    Frame();
    circle->RebuildIfDirty();
    EXPECT_EQ(circle->RebuildCount(), before + 1);
}

}  // namespace
}  // namespace liftoff
