#include "uiwidgets/DrawLineComponent.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/core/Errors.h"
#include "support/EngineFixture.h"

namespace liftoff::Vorn {
namespace {

using host::Vector2;
using host::Vector3;
using UIDrawLine = DrawLineComponent::UIDrawLine;

std::vector<Vector3> Corners(const host::VertexHelper& vh, std::size_t quad) {
    std::vector<Vector3> out;
    for (std::size_t i = 0; i < 4; ++i) out.push_back(vh.Vertices()[4 * quad + i].position);
    return out;
}

TEST(UIDrawLine, SegmentQuadReachesSizeBeyondTheFarEnd) {
    host::VertexHelper vh;
    UIDrawLine::DrawLine(vh, {0, 0, 0}, {10, 0, 0}, 1, {1, 2, 3, 4});
    ASSERT_EQ(vh.CurrentVertCount(), 4);
    EXPECT_EQ(Corners(vh, 0), (std::vector<Vector3>{{0, 1, 0}, {11, 1, 0}, {11, -1, 0}, {0, -1, 0}}));
    EXPECT_EQ(vh.Indices(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
    for (const auto& v : vh.Vertices()) {
        EXPECT_EQ(v.color, (host::Color32{1, 2, 3, 4}));
        EXPECT_EQ(v.uv0, host::Vector4{});
        EXPECT_EQ(v.normal, Vector3{});
    }
}

TEST(UIDrawLine, EqualPointsDrawNothing) {
    host::VertexHelper vh;
    UIDrawLine::DrawLine(vh, {3, 4, 0}, {3, 4.000001f, 0}, 1, {});
    EXPECT_EQ(vh.CurrentVertCount(), 0);
    // Points count as equal closer than 1e-5 apart (the square of their distance below 1e-10).
    UIDrawLine::DrawLine(vh, {0, 0, 0}, {0.9e-5f, 0, 0}, 1, {});
    EXPECT_EQ(vh.CurrentVertCount(), 0);
    UIDrawLine::DrawLine(vh, {0, 0, 0}, {1.1e-5f, 0, 0}, 1, {});
    EXPECT_EQ(vh.CurrentVertCount(), 4);
}

class DrawLineTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        lines = &host::Engine::CreateScene("ui").CreateObject("lines").AddComponent<DrawLineComponent>();
    }
    DrawLineComponent* lines = nullptr;
};

TEST_F(DrawLineTest, ConnectorRunsVerticallyThenHorizontally) {
    lines->AddLine({0, 0}, {10, 5});
    EXPECT_EQ(lines->lineQue.at(0)->DataPoints(), (std::vector<Vector2>{{0, 0}, {0, 5}, {10, 5}}));
    lines->Rebuild();
    host::VertexHelper vh;
    for (const auto& v : lines->MeshVertices()) vh.AddVert(v);
    ASSERT_EQ(vh.CurrentVertCount(), 8);
    EXPECT_EQ(Corners(vh, 0), (std::vector<Vector3>{{-1, 0, 0}, {-1, 6, 0}, {1, 6, 0}, {1, 0, 0}}));
    EXPECT_EQ(Corners(vh, 1), (std::vector<Vector3>{{0, 6, 0}, {11, 6, 0}, {11, 4, 0}, {0, 4, 0}}));
    EXPECT_EQ(lines->MeshVertices()[0].color, (host::Color32{0, 0, 0, 255}));
}

TEST_F(DrawLineTest, ConnectorsOfEqualXOrEqualYDrawOneSegment) {
    lines->AddLine({2, 0}, {2, 5});
    EXPECT_EQ(lines->lineQue.at(0)->DataPoints().size(), 2u);
    lines->AddLine({0, 5}, {10, 5});
    EXPECT_EQ(lines->lineQue.at(1)->DataPoints(), (std::vector<Vector2>{{0, 5}, {0, 5}, {10, 5}}));
    lines->AddLine({1, 1}, {1, 1});
    lines->Rebuild();
    EXPECT_EQ(lines->MeshVertices().size(), 8u);
}

TEST_F(DrawLineTest, ChangesShowOnlyAfterARebuild) {
    lines->AddLine({0, 0}, {0, 5});
    lines->Rebuild();
    lines->Clear();
    EXPECT_EQ(lines->MeshVertices().size(), 4u);
    lines->Rebuild();
    EXPECT_TRUE(lines->MeshVertices().empty());
}

TEST_F(DrawLineTest, LineColourIsConvertedWithHalvesToEven) {
    lines->lineColor = {0.5f / 255.0f * 3.0f, 1.5f / 255.0f, 2.0f, -1.0f};  // 1.5 → 2, 1.5 → 2
    lines->AddLine({0, 0}, {0, 5});
    lines->Rebuild();
    EXPECT_EQ(lines->MeshVertices()[0].color, (host::Color32{2, 2, 255, 0}));
}

TEST_F(DrawLineTest, NullLineFailsTheMeshFill) {
    lines->lineQue.push_back(nullptr);
    EXPECT_THROW(lines->Rebuild(), host::NullReferenceException);
}

TEST(UIDrawLineCurve, DefaultsGiveFiveSegmentsOverTenUnits) {
    std::vector<Vector3> points;
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}, {10, 0, 0});
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points.front(), (Vector3{0, 0, 0}));
    EXPECT_EQ(points.back(), (Vector3{10, 0, 0}));
    // control points at the ends: t = 0.2 of the curve 0, 0, 10, 10 is 3 t² - 2 t³ of 10
    EXPECT_NEAR(points[1].x, 10 * (3 * 0.04f - 2 * 0.008f), 1e-4);
}

TEST(UIDrawLineCurve, SegmentCountsHaveAFloorOfFour) {
    std::vector<Vector3> points;
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {6, 0, 0}, {0, 0, 0}, {6, 0, 0});
    EXPECT_EQ(points.size(), 5u);
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {0.3f, 0, 0}, {0, 0, 0}, {0.3f, 0, 0});
    EXPECT_EQ(points.size(), 5u);
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {20, 0, 0}, {0, 0, 0}, {20, 0, 0}, -3);  // divides by 2
    EXPECT_EQ(points.size(), 11u);
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {20, 0, 0}, {0, 0, 0}, {20, 0, 0}, 0);
    EXPECT_EQ(points.size(), 11u);
}

TEST(UIDrawLineCurve, VerticalPairIsAStraightSegment) {
    std::vector<Vector3> points;
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {0, 10, 0}, {-5, -5, 0}, {7, 20, 0});
    for (const auto& p : points) EXPECT_EQ(p.x, 0.0f);
}

TEST(UIDrawLineCurve, NeighboursSetTheTangents) {
    std::vector<Vector3> points;
    // sp (0,0), ep (10,10), previous (-10,0): cp = sp + 5 × normalise(ep - lsp)
    UIDrawLine::GetBezierList(&points, {0, 0, 0}, {10, 10, 0}, {-10, 0, 0}, {10, 10, 0}, 2, 2);
    const Vector3 cp{5 * 20 / std::sqrt(500.0f), 5 * 10 / std::sqrt(500.0f), 0};
    const Vector3 expected =
        UIDrawLine::GetBezier2(1.0f / static_cast<float>(points.size() - 1), {0, 0, 0}, cp, {10, 10, 0}, {10, 10, 0});
    EXPECT_NEAR(points[1].x, expected.x, 1e-4);
    EXPECT_NEAR(points[1].y, expected.y, 1e-4);
}

TEST(UIDrawLineCurve, ListIsEmptiedAndEndsAtTheEndPoint) {
    std::vector<Vector3> points{{9, 9, 9}};
    UIDrawLine::GetBezierList2(&points, {0, 0, 0}, {1, 2, 3}, 0, {}, {});
    EXPECT_EQ(points, (std::vector<Vector3>{{1, 2, 3}}));
    UIDrawLine::GetBezierList2(&points, {0, 0, 0}, {1, 2, 3}, -4, {}, {});
    EXPECT_EQ(points, (std::vector<Vector3>{{1, 2, 3}}));
    EXPECT_THROW(UIDrawLine::GetBezierList2(nullptr, {}, {}, 3, {}, {}), host::NullReferenceException);
    EXPECT_THROW(UIDrawLine::GetBezierList(nullptr, {}, {}, {}, {}), host::NullReferenceException);
}

TEST(UIDrawLineCurve, BezierClampsT) {
    EXPECT_EQ(UIDrawLine::GetBezier2(-1, {1, 1, 1}, {5, 5, 5}, {6, 6, 6}, {2, 2, 2}), (Vector3{1, 1, 1}));
    EXPECT_EQ(UIDrawLine::GetBezier2(3, {1, 1, 1}, {5, 5, 5}, {6, 6, 6}, {2, 2, 2}), (Vector3{2, 2, 2}));
}

}  // namespace
}  // namespace liftoff::Vorn
