/*
 * Checks how a text is cut to what a label can show: with an ellipsis, as the shown part, and as
 * the rest. One group of cases lets the label's layout find the visible count, the other passes
 * the count in. Cuts are counted in UTF-16 units while the strings are UTF-8, so several cases
 * place a surrogate pair at or near the cut. The label starts with the text "before", which tells
 * an untouched label from a written one.
 */
#include "uiwidgets/TextExtension.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "support/EngineFixture.h"
#include "UiTestSupport.h"

namespace liftoff {
namespace {

const std::string kPair = "\xF0\x9F\x98\x80";  // one character, two UTF-16 units, two cells wide

// Font size 2 and one line of height: the label shows as many narrow characters as it is cells wide.
class TextExtensionTest : public testing::EngineFixture {
protected:
    // The height of 2 leaves room for one line at font size 2, so text that would wrap to a second
    // line counts as not visible.
    host::Label& LabelShowing(int cells) {
        host::SceneObject& o = host::Engine::CreateScene("ui").CreateObject("label");
        host::Label& label = testing::MakeLabel(o, cells, true, 2.0f);
        label.SetText("before");
        return label;
    }
};

// A value laid out in a label `cells` wide, and what each operation makes of it.
struct FitCase {
    const char* name;
    int cells;
    std::string value;
    std::string withEllipsis;  // the label's text after SetTextWithEllipsis
    std::string shown;         // GetShowText, and the label's text after GetNoShowText
    std::string notShown;      // GetNoShowText
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::Quoted(c.value) << " in " << c.cells << " cells";
}

class TextFitting : public TextExtensionTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFitting, CutsToTheVisibleUnits) {
    const FitCase& c = GetParam();
    host::Label& label = LabelShowing(c.cells);
    // The order of the three calls matters: GetShowText has to run while the label still holds
    // "before", since GetNoShowText replaces the label's text with the shown part.
    EXPECT_EQ(TextExtension::GetShowText(&label, c.value), c.shown);
    EXPECT_EQ(label.Text(), "before");  // showing changes nothing
    EXPECT_EQ(TextExtension::GetNoShowText(&label, c.value), c.notShown);
    EXPECT_EQ(label.Text(), c.shown);
    TextExtension::SetTextWithEllipsis(&label, c.value);
    EXPECT_EQ(label.Text(), c.withEllipsis);
    EXPECT_TRUE(host::text::IsValidUtf8(label.Text()));
}

// The shown part holds one unit more than fits: 5 cells give "abcdef" and leave "ghij". With 9
// cells that extra unit completes the text, so nothing is left over, yet the ellipsis version
// still cuts to 8 units plus the ellipsis. With a pair after "ab" and 4 cells, 3 units would be
// kept, which ends inside the pair, so the cut moves back to "ab".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFitting,
    ::testing::Values(FitCase{"TextThatFitsStaysWhole", 10, "abcdefghij", "abcdefghij", "abcdefghij", ""},
                      FitCase{"ShortTextStaysWhole", 10, "abc", "abc", "abc", ""},
                      FitCase{"EmptyTextStaysEmpty", 10, "", "", "", ""},
                      // n - 1 units and the one-unit ellipsis are exactly the n units that fit
                      FitCase{"FiveVisibleOfTen", 5, "abcdefghij", "abcd…", "abcdef", "ghij"},
                      FitCase{"OneUnitShortShowsAllButStillCuts", 9, "abcdefghij", "abcdefgh…", "abcdefghij", ""},
                      FitCase{"PairInsideTheCutStaysWhole", 5, "ab" + kPair + "cdefgh", "ab" + kPair + "…",
                              "ab" + kPair + "cd", "efgh"},
                      FitCase{"CutThatWouldSplitAPairGoesBeforeIt", 4, "ab" + kPair + "cdefgh", "ab…",
                              "ab" + kPair + "c", "defgh"}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

// A visible count given by the caller: no layout is done.
struct GivenCountCase {
    const char* name;
    std::string value;
    // Counted in UTF-16 units, and may be negative or larger than the text.
    int count;
    std::string expected;
};

void PrintTo(const GivenCountCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::Quoted(c.value) << " with " << c.count << " visible";
}

class GivenVisibleCount : public TextExtensionTest, public ::testing::WithParamInterface<GivenCountCase> {};

TEST_P(GivenVisibleCount, DecidesTheCutWithoutLayout) {
    const GivenCountCase& c = GetParam();
    // One cell is far too narrow for the ten-unit texts, so the cases that expect the whole text
    // would fail if the label's own layout decided the cut.
    host::Label& label = LabelShowing(1);
    TextExtension::SetTextWithEllipsis(&label, c.value, c.count);
    EXPECT_EQ(label.Text(), c.expected);
}

// A count of 3 keeps 2 units and gives the third to the ellipsis. Counts of 1 and below keep
// nothing, and INT_MIN is included because subtracting 1 from it would overflow an int. In the
// last case the 2 kept units would be "a" and half of the pair, so just "a" remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, GivenVisibleCount,
    ::testing::Values(GivenCountCase{"CountOfTheWholeLengthKeepsTheText", "abcdefghij", 10, "abcdefghij"},
                      GivenCountCase{"CountPastTheLengthKeepsTheText", "abcdefghij", INT_MAX, "abcdefghij"},
                      GivenCountCase{"SmallerCountCuts", "abcdefghij", 3, "ab…"},
                      GivenCountCase{"OneVisibleLeavesTheEllipsisAlone", "abc", 1, "…"},
                      GivenCountCase{"NothingVisibleLeavesTheEllipsisAlone", "abc", 0, "…"},
                      GivenCountCase{"NegativeCountLeavesTheEllipsisAlone", "abc", -7, "…"},
                      GivenCountCase{"LowestCountLeavesTheEllipsisAlone", "abc", INT_MIN, "…"},
                      GivenCountCase{"CutNeverSplitsASurrogatePair", "a" + kPair + "cd", 3, "a…"}),
    [](const ::testing::TestParamInfo<GivenCountCase>& param) { return std::string(param.param.name); });

TEST(TextExtensionSuffix, IsTheEllipsisCharacterOfOneUnit) {
    EXPECT_EQ(std::string(TextExtension::kSuffix), "\xE2\x80\xA6");
    // The suffix is three bytes in UTF-8 but one UTF-16 unit. The cut reserves exactly one unit
    // for it, so a longer suffix would overrun the visible count.
    EXPECT_EQ(host::text::Utf16Length(TextExtension::kSuffix), 1u);
}

TEST_F(TextExtensionTest, NullLabelOrValueFailsAndLeavesTheLabel) {
    host::Label& label = LabelShowing(5);
    EXPECT_THROW(TextExtension::SetTextWithEllipsis(&label, std::nullopt), host::NullReferenceException);
    EXPECT_THROW(TextExtension::SetTextWithEllipsis(&label, std::nullopt, 3), host::NullReferenceException);
    EXPECT_THROW(TextExtension::GetNoShowText(&label, std::nullopt), host::NullReferenceException);
    EXPECT_THROW(TextExtension::GetShowText(nullptr, "abc"), host::NullReferenceException);
    // SetTextWithEllipsis and GetNoShowText both write to the label when they succeed, so this
    // shows that the value is checked before anything is written.
    EXPECT_EQ(label.Text(), "before");
}

}  // namespace
}  // namespace liftoff
