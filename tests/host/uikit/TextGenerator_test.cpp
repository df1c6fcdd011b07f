#include "host/uikit/TextGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace liftoff::host {
namespace {

std::vector<int> Starts(const TextGenerator& g) {
    std::vector<int> out;
    for (const auto& l : g.lines()) out.push_back(l.startCharIdx);
    return out;
}

TextGenerationSettings Box(float w, float h, bool rich = true) {
    TextGenerationSettings s;
    s.generationExtents = {w, h};
    s.fontSize = 2;  // one cell per unit of width
    s.richText = rich;
    return s;
}

TEST(TextGenerator, WideCharactersTakeTwoCellsAndWrapAtTheBoxWidth) {
    TextGenerator g;
    g.Populate("你好ab世界", Box(5, 100));
    EXPECT_EQ(Starts(g), (std::vector<int>{0, 3}));  // 你好a | b世界
    EXPECT_EQ(g.characterCountVisible(), 6);
}

TEST(TextGenerator, LineFeedsEndLinesAndTagsAreZeroWideWithRichText) {
    TextGenerator g;
    g.Populate("ab\n<b>cd</b>e", Box(2, 100));
    EXPECT_EQ(Starts(g), (std::vector<int>{0, 3, 12}));
    g.Populate("ab\n<b>cd</b>e", Box(2, 100, false));
    EXPECT_EQ(g.lineCount(), 6);  // ab, <b, >c, d<, /b, >e
}

TEST(TextGenerator, VisibleCountStopsAtTheFirstLineBelowTheBox) {
    TextGenerator g;
    g.Populate("abcdefghij", Box(4, 4));
    EXPECT_EQ(g.characterCountVisible(), 8);
    g.Populate("abc", Box(4, 1));
    EXPECT_EQ(g.characterCountVisible(), 0);
    EXPECT_EQ(g.lineCount(), 1);
}

TEST(TextGenerator, SurrogatePairIsOneCharacterAndOneQuadPerUnit) {
    TextGenerator g;
    g.Populate(
        "a\xF0\xA0\x80\x80"
        "b",
        Box(3, 100));
    EXPECT_EQ(Starts(g), (std::vector<int>{0, 3}));
    EXPECT_EQ(g.verts().size(), 16u);
}

}  // namespace
}  // namespace liftoff::host
