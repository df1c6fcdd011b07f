/*
 * Checks the rule that inserts line feeds so that a wrapped line neither starts nor ends with a
 * punctuation mark that is not allowed there. Apply puts a text into a label of a chosen width,
 * runs the rule and returns what the label then holds. The forbidden marks live in two sets shared
 * by the whole process, and some tests add to them, so the fixture resets the sets before and
 * after a test. Other tests check that the rule settles: a second run changes nothing and the
 * number of layouts stays small.
 */
#include "uiwidgets/UITextFormatApi.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "support/EngineFixture.h"
#include "UiTestSupport.h"

namespace liftoff {
namespace {

class LineBreakRule : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        UITextFormatApi::ResetForTests();
        object = &host::Engine::CreateScene("ui").CreateObject("label");
    }
    void TearDown() override {
        // Needed after the test too, or marks added here would change how labels wrap in tests
        // that run later in the same process.
        UITextFormatApi::ResetForTests();
        EngineFixture::TearDown();
    }
    std::string Apply(const std::string& text, int cells, bool richText = true) {
        // Adds a new label to the shared object, so a test calls Apply no more than once.
        host::Label& label = testing::MakeLabel(*object, cells, richText);
        label.SetText(text);
        UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(&label);
        return label.Text();
    }
    host::SceneObject* object = nullptr;
};

TEST(LineBreakMarks, SetsHoldTheMarksInInsertionOrder) {
    // This test runs without the fixture, so it has to restore the default sets itself.
    UITextFormatApi::ResetForTests();
    const auto& last = UITextFormatApi::PUNCTUATION_MARKS__CAN_NOT_LAST();
    const auto& first = UITextFormatApi::PUNCTUATION_MARKS__CAN_NOT_FIRST();
    EXPECT_EQ(last.Count(), 12u);
    EXPECT_EQ(first.Count(), 24u);
    const std::vector<std::string> lastOrder(last.begin(), last.end());
    EXPECT_EQ(lastOrder.front(), "‘");
    EXPECT_EQ(lastOrder[2], "\"");
    EXPECT_EQ(lastOrder.back(), "/");
    const std::vector<std::string> firstOrder(first.begin(), first.end());
    EXPECT_EQ(firstOrder.front(), "。");
    EXPECT_EQ(firstOrder[20], "__");
    EXPECT_EQ(firstOrder[21], "/");
    EXPECT_EQ(firstOrder.back(), ">");
    EXPECT_TRUE(last.Contains("/"));
    EXPECT_TRUE(first.Contains("/"));
    EXPECT_TRUE(first.Contains("__"));
    // The entry is the two-character "__", so a single "_" does not match it and may start a line.
    EXPECT_FALSE(first.Contains("_"));
}

struct RuleCase {
    const char* name;
    std::string text;
    int cells;
    bool richText;
    std::string expected;
};

void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name << ": " << testing::Quoted(c.text) << " in " << c.cells << " cells, rich text "
        << (c.richText ? "on" : "off") << ", expected " << testing::Quoted(c.expected);
}

class LineBreakRuleCases : public LineBreakRule, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(LineBreakRuleCases, InsertsLineFeedsWhereTheWrapBreaksBadly) {
    const RuleCase& c = GetParam();
    EXPECT_EQ(Apply(c.text, c.cells, c.richText), c.expected);
}

// In "甲乙。」丙" with 6 cells the wrap falls before "」". Breaking before "。" would be as bad, so the
// rule steps back to "乙". In "好，" with 2 cells a step back would leave the first line empty, so
// the bad break is kept. "好，，，你好。世" has both: its first edge cannot be mended, but the later one
// still is. With rich text on, tags are stepped over when looking for a line's last character;
// with it off, their characters count like others.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreakRuleCases,
    ::testing::Values(
        RuleCase{"SoundTextStaysUnchanged", "你好世界再见", 8, true, "你好世界再见"},
        RuleCase{"TrailingLineFeedsAreDropped", "你好\n\n", 100, true, "你好"},
        RuleCase{"CarriageReturnStays", "你好\r\n", 100, true, "你好\r"},
        RuleCase{"CommaPullsThePreviousCharacterDown", "你好世界，再见", 8, true, "你好世\n界，再见"},
        RuleCase{"FullStopCannotStartTheLineEither", "甲乙。」丙", 6, true, "甲\n乙。」丙"},
        RuleCase{"OpeningQuoteMovesToTheNextLine", "好：“你", 6, true, "好：\n“你"},
        RuleCase{"SingleCharacterLineKeepsItsBreak", "好，", 2, true, "好，"},
        RuleCase{"HopelessEdgeIsKeptAndLaterLinesAreMended", "好，，，你好。世", 6, true, "好，，，你\n好。世"},
        RuleCase{"TrailingTagsAreSteppedOverWithRichText", "好<color=red>“</color>你", 4, true,
                 "好<color=red>\n“</color>你"},
        RuleCase{"TagEndingMayEndALineWithoutRichText", "好<color=red>“</color>你", 22, false,
                 "好<color=red>“</color>你"},
        RuleCase{"LessThanMayNotEndALineWithoutRichText", "好好<你", 5, false, "好好\n<你"},
        RuleCase{"TagBeforeACommaAtALineStartIsNoViolation", "你好a<u>，", 5, true, "你好a<u>，"},
        RuleCase{"SingleLowLineIsNoViolation", "好好_好", 4, true, "好好_好"},
        RuleCase{"MarkAfterOwnLineFeedStaysWhereTheWriterPutIt", "你好\n，再见", 100, true, "你好\n，再见"},
        RuleCase{"WrapAfterOwnLineFeedIsStillMended", "你好\n，再见世界，", 10, true, "你好\n，再见世\n界，"},
        RuleCase{"MarkAfterAnEmptyLineStays", "\n，再见", 100, true, "\n，再见"},
        RuleCase{"BreakNeverSplitsASurrogatePair", "\xF0\xA0\x80\x80\xF0\xA0\x80\x80，", 4, true,
                 "\xF0\xA0\x80\x80\n\xF0\xA0\x80\x80，"},
        RuleCase{"TagAtTheStartOfTheLineNeverMovesItsFirstCharacter", "一二甲<b>，，", 4, true, "一二甲<b>，，"}),
    [](const ::testing::TestParamInfo<RuleCase>& param) { return std::string(param.param.name); });

TEST_F(LineBreakRule, RunningOnItsOwnOutputInsertsNothing) {
    host::Label& label = testing::MakeLabel(*object, 8);
    label.SetText("你好世界，再见你好世界。");
    UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(&label);
    const std::string once = label.Text();
    // Makes sure the first run inserted something, since otherwise the comparison after the second
    // run would prove nothing.
    EXPECT_NE(once, "你好世界，再见你好世界。");
    UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(&label);
    EXPECT_EQ(label.Text(), once);
}

TEST_F(LineBreakRule, EachInsertedLineFeedCostsOneMoreLayout) {
    host::Label& label = testing::MakeLabel(*object, 8);
    label.SetText("你好世界，再见");
    const int before = label.cachedTextGenerator().PopulateCount();
    UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(&label);
    // One layout finds the bad break, and a second one, after the insertion, finds no more.
    EXPECT_EQ(label.cachedTextGenerator().PopulateCount() - before, 2);
}

TEST_F(LineBreakRule, SetsChangedByTheGameLogicAreUsed) {
    UITextFormatApi::PUNCTUATION_MARKS__CAN_NOT_FIRST().Add("_");
    // The line breaks before "_", which the default sets allow. With the mark added, the character
    // in front of it has to move down as well.
    EXPECT_EQ(Apply("好好_好", 4), "好\n好_好");
}

TEST_F(LineBreakRule, LineFeedInASetCannotMakeTheRuleRunForever) {
    // An inserted line feed would then itself be a mark that may not end a line, so a rule that
    // kept mending its own breaks would not finish. A failure here can show as a hang.
    UITextFormatApi::PUNCTUATION_MARKS__CAN_NOT_LAST().Add("\n");
    const std::string out = Apply("你好世界，再见", 8);
    EXPECT_NE(out.find("再见"), std::string::npos);  // no text lost
}

TEST_F(LineBreakRule, NullLabelFailsWithNullReference) {
    EXPECT_THROW(UITextFormatApi::LineBreak_ControllingFirstAndLastCharacters(nullptr), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
