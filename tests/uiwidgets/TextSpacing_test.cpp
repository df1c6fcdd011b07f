/*
 * Measures how far the letter spacing effect shifts characters sideways, by building the same
 * label mesh with the effect off and then on and subtracting. The shift depends on a character's
 * place in its line and on the alignment, so the cases cover left, right and centred text, with
 * and without a following line. The last tests call ModifyMesh directly on small hand-made meshes
 * to check the cases in which it must leave the vertices alone.
 */
#include "uiwidgets/TextSpacing.h"

#include <gtest/gtest.h>

#include <ostream>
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
        // Has to be a copy: the second Rebuild() changes the label's mesh, and a reference would
        // then compare the new mesh with itself.
        const std::vector<host::UIVertex> plain = label->MeshVertices();
        spacing->SetEnabled(true);
        label->Rebuild();
        const std::vector<host::UIVertex>& moved = label->MeshVertices();
        std::vector<float> out;
        for (int i = firstUnit; i < firstUnit + count; ++i) {
            // The label's mesh holds four vertices per unit, and line feeds have a quad as well,
            // so unit i starts at vertex 4 * i.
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
    // Four characters of six vertices make 24, so the line covers 12 to 35 with the end index
    // included. These are indices into the triangle stream, not into the four-vertex quads that
    // Offsets reads.
    const TextSpacing::Line line(12, 4);
    EXPECT_EQ(line.StartVertexIndex(), 12);
    EXPECT_EQ(line.VertexCount(), 24);
    EXPECT_EQ(line.EndVertexIndex(), 35);
}

// How far the characters firstUnit, firstUnit + 1, ... of `text` move.
struct SpacingCase {
    const char* name;
    std::string text;
    host::TextAnchor anchor;
    float spacing;
    // Counts line feeds too: in "abc\ndef" the second line starts at unit 4.
    int firstUnit;
    std::vector<float> offsets;
};

void PrintTo(const SpacingCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::Quoted(c.text) << " from unit " << c.firstUnit << ", spacing " << c.spacing
        << ", anchor " << static_cast<int>(c.anchor);
}

class TextSpacingCases : public TextSpacingTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(TextSpacingCases, MovesEachCharacterByItsPlaceInTheLine) {
    const SpacingCase& c = GetParam();
    spacing->Spacing = c.spacing;
    // The float vectors can be compared exactly because the expected offsets are multiples of a
    // half, which a float holds without rounding.
    EXPECT_EQ(Offsets(c.text, c.anchor, c.firstUnit, static_cast<int>(c.offsets.size())), c.offsets);
}

using Anchor = host::TextAnchor;

// With spacing 1, left-aligned "abc" moves by 0, 1, 2. Right-aligned it moves by -2, -1, 0, and
// the line feed after it comes next at 1. Centred, an odd line has a middle character that stays,
// giving -1, 0, 1, while the four characters of "abcd" have none and move by -1.5, -0.5, 0.5, 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextSpacingCases,
    ::testing::Values(
        // left-aligned: the first character stays in place
        SpacingCase{"LeftFirstLine", "abc\ndef", Anchor::MiddleLeft, 1, 0, {0, 1, 2}},
        SpacingCase{"LeftLastLine", "abc\ndef", Anchor::LowerLeft, 1, 4, {0, 1, 2}},
        SpacingCase{"LeftSingleLine", "abc", Anchor::UpperLeft, 1, 0, {0, 1, 2}},
        SpacingCase{"SpacingScalesTheOffsets", "abc\nd", Anchor::UpperLeft, 2.5f, 0, {0, 2.5f, 5}},
        // right-aligned: the last character stays in place; a line's line feed moves by the spacing
        SpacingCase{"RightLineBeforeALineFeed", "abc\nxy", Anchor::UpperRight, 1, 0, {-2, -1, 0, 1}},
        SpacingCase{"RightLastLine", "abc\nxy", Anchor::UpperRight, 1, 4, {-1, 0}},
        SpacingCase{"RightSingleLine", "abc", Anchor::LowerRight, 1, 0, {-2, -1, 0}},
        // centred: the characters spread evenly about the line's middle
        SpacingCase{"CenterOddLineBeforeALineFeed", "abc\nxy", Anchor::MiddleCenter, 1, 0, {-1, 0, 1}},
        SpacingCase{"CenterEvenLineBeforeALineFeed", "abcd\nxy", Anchor::UpperCenter, 1, 0, {-1.5f, -0.5f, 0.5f, 1.5f}},
        SpacingCase{"CenterOddSingleLine", "abc", Anchor::MiddleCenter, 1, 0, {-1, 0, 1}},
        SpacingCase{"CenterEvenSingleLine", "abcd", Anchor::LowerCenter, 1, 0, {-1.5f, -0.5f, 0.5f, 1.5f}}),
    [](const ::testing::TestParamInfo<SpacingCase>& param) { return std::string(param.param.name); });

TEST_F(TextSpacingTest, WithoutALabelLogsAndLeavesTheVertices) {
    host::SceneObject& bare = host::Engine::CreateScene("bare").CreateObject("bare");
    TextSpacing& effect = bare.AddComponent<TextSpacing>();
    host::VertexHelper vh;
    vh.AddUIVertexQuad({});
    // Called directly because this object has no label to run the effect during a rebuild.
    effect.ModifyMesh(vh);
    EXPECT_EQ(log.Messages(host::LogType::Error), std::vector<std::string>{"Missing Text component"});
    EXPECT_EQ(vh.Vertices()[1], host::UIVertex{});
}

TEST_F(TextSpacingTest, InactiveEffectOrEmptyMeshDoesNothing) {
    host::VertexHelper empty;
    spacing->ModifyMesh(empty);
    EXPECT_EQ(empty.CurrentVertCount(), 0);
    // Deactivates the whole object, not the component, so the effect has to look at its state in
    // the scene as well.
    object->SetActive(false);
    host::VertexHelper vh;
    vh.AddUIVertexQuad({});
    label->SetText("ab");
    spacing->ModifyMesh(vh);
    EXPECT_EQ(vh.Vertices()[1], host::UIVertex{});
}

}  // namespace
}  // namespace liftoff
