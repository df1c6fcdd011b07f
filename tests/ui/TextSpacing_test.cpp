#include "ui/TextSpacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "UiTestSupport.h"

namespace liftoff {
namespace {

class TextSpacingTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        object = &host::Engine::CreateScene("ui").CreateObject("label");
        label = &testing::MakeLabel(*object, 100);
        spacing = &object->AddComponent<TextSpacing>();
    }
    // How far the effect moves the upper left corner of each of the first `count` units of `line`.
    std::vector<float> Offsets(const std::string& text, host::TextAnchor anchor, int firstUnit, int count) {
        label->SetText(text);
        label->SetAlignment(anchor);
        spacing->SetEnabled(false);
        label->Rebuild();
        const std::vector<host::UIVertex> plain = label->MeshVertices();
        spacing->SetEnabled(true);
        label->Rebuild();
        const std::vector<host::UIVertex>& moved = label->MeshVertices();
        std::vector<float> out;
        for (int i = firstUnit; i < firstUnit + count; ++i) {
            const auto v = static_cast<std::size_t>(4 * i);
            // every written corner of a quad moves alike
            EXPECT_EQ(moved[v].position.x - plain[v].position.x, moved[v + 2].position.x - plain[v + 2].position.x);
            EXPECT_EQ(moved[v].position.x - plain[v].position.x, moved[v + 3].position.x - plain[v + 3].position.x);
            out.push_back(moved[v].position.x - plain[v].position.x);
        }
        return out;
    }
    host::SceneObject* object = nullptr;
    host::Label* label = nullptr;
    TextSpacing* spacing = nullptr;
};

TEST(TextSpacingLine, CountsSixStreamVerticesPerCharacter) {
    const TextSpacing::Line line(12, 4);
    EXPECT_EQ(line.StartVertexIndex(), 12);
    EXPECT_EQ(line.VertexCount(), 24);
    EXPECT_EQ(line.EndVertexIndex(), 35);
}

TEST_F(TextSpacingTest, LeftAlignedCharactersMoveByTheirPositionInTheLine) {
    EXPECT_EQ(Offsets("abc\ndef", host::TextAnchor::MiddleLeft, 0, 3), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Offsets("abc\ndef", host::TextAnchor::LowerLeft, 4, 3), (std::vector<float>{0, 1, 2}));
}

TEST_F(TextSpacingTest, LinesOfAMultiLineTextStayInPlaceByTheirAlignment) {
    EXPECT_EQ(Offsets("abc\nxy", host::TextAnchor::UpperRight, 0, 4), (std::vector<float>{-2, -1, 0, 1}));
    EXPECT_EQ(Offsets("abc\nxy", host::TextAnchor::MiddleCenter, 0, 3), (std::vector<float>{-1, 0, 1}));
    EXPECT_EQ(Offsets("abcd\nxy", host::TextAnchor::UpperCenter, 0, 4), (std::vector<float>{-1.5f, -0.5f, 0.5f, 1.5f}));
}

TEST_F(TextSpacingTest, SingleLineIsTreatedAsOneCharacterLonger) {
    EXPECT_EQ(Offsets("abc", host::TextAnchor::LowerRight, 0, 3), (std::vector<float>{-3, -2, -1}));
    EXPECT_EQ(Offsets("abc", host::TextAnchor::MiddleCenter, 0, 3), (std::vector<float>{-1.5f, -0.5f, 0.5f}));
}

TEST_F(TextSpacingTest, SpacingScalesTheOffsets) {
    spacing->Spacing = 2.5f;
    EXPECT_EQ(Offsets("abc\nd", host::TextAnchor::UpperLeft, 0, 3), (std::vector<float>{0, 2.5f, 5}));
}

TEST_F(TextSpacingTest, WithoutALabelLogsAndLeavesTheVertices) {
    host::SceneObject& bare = host::Engine::CreateScene("bare").CreateObject("bare");
    TextSpacing& effect = bare.AddComponent<TextSpacing>();
    host::VertexHelper vh;
    vh.AddUIVertexQuad({});
    effect.ModifyMesh(vh);
    EXPECT_EQ(log.Messages(host::LogType::Error), std::vector<std::string>{"Missing Text component"});
    EXPECT_EQ(vh.Vertices()[1], host::UIVertex{});
}

TEST_F(TextSpacingTest, InactiveEffectOrEmptyMeshDoesNothing) {
    host::VertexHelper empty;
    spacing->ModifyMesh(empty);
    EXPECT_EQ(empty.CurrentVertCount(), 0);
    object->SetActive(false);
    host::VertexHelper vh;
    vh.AddUIVertexQuad({});
    label->SetText("ab");
    spacing->ModifyMesh(vh);
    EXPECT_EQ(vh.Vertices()[1], host::UIVertex{});
}

}  // namespace
}  // namespace liftoff
