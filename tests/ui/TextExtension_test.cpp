#include "ui/TextExtension.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/Errors.h"
#include "host/core/Text.h"
#include "support/EngineFixture.h"
#include "UiTestSupport.h"

namespace liftoff {
namespace {

// Font size 2 and one line of height: the label shows as many narrow characters as it is cells wide.
class TextExtensionTest : public testing::EngineFixture {
protected:
    host::Label& LabelShowing(int cells) {
        host::SceneObject& o = host::Engine::CreateScene("ui").CreateObject("label");
        host::Label& label = testing::MakeLabel(o, cells, true, 2.0f);
        label.SetText("before");
        return label;
    }
};

TEST_F(TextExtensionTest, TextThatFitsIsSetAndShownUnchanged) {
    host::Label& label = LabelShowing(10);
    TextExtension::SetTextWithEllipsis(&label, "abcdefghij");
    EXPECT_EQ(label.Text(), "abcdefghij");
    EXPECT_EQ(TextExtension::GetShowText(&label, "abc"), "abc");
    label.SetText("before");
    EXPECT_EQ(TextExtension::GetNoShowText(&label, "abc"), "");
    EXPECT_EQ(label.Text(), "abc");
    TextExtension::SetTextWithEllipsis(&label, "");
    EXPECT_EQ(label.Text(), "");
}

TEST_F(TextExtensionTest, FiveVisibleOfTenUnits) {
    host::Label& label = LabelShowing(5);
    TextExtension::SetTextWithEllipsis(&label, "abcdefghij");
    EXPECT_EQ(label.Text(), std::string("abcd") + TextExtension::kSuffix);
    label.SetText("before");
    EXPECT_EQ(TextExtension::GetShowText(&label, "abcdefghij"), "abcdef");
    EXPECT_EQ(label.Text(), "before");
    EXPECT_EQ(TextExtension::GetNoShowText(&label, "abcdefghij"), "ghij");
    EXPECT_EQ(label.Text(), "abcdef");
}

TEST_F(TextExtensionTest, OneUnitShortShowsAllButStillCutsWithTheSuffix) {
    host::Label& label = LabelShowing(9);
    EXPECT_EQ(TextExtension::GetShowText(&label, "abcdefghij"), "abcdefghij");
    EXPECT_EQ(TextExtension::GetNoShowText(&label, "abcdefghij"), "");
    TextExtension::SetTextWithEllipsis(&label, "abcdefghij");
    EXPECT_EQ(label.Text(), std::string("abcdefgh") + TextExtension::kSuffix);
}

TEST_F(TextExtensionTest, SuffixIsTwoReplacementCharacters) {
    EXPECT_EQ(std::string(TextExtension::kSuffix), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(TextExtensionTest, GivenCountDecidesWithoutLayout) {
    host::Label& label = LabelShowing(1);
    TextExtension::SetTextWithEllipsis(&label, "abcdefghij", 10);
    EXPECT_EQ(label.Text(), "abcdefghij");
    TextExtension::SetTextWithEllipsis(&label, "abcdefghij", 3);
    EXPECT_EQ(label.Text(), std::string("ab") + TextExtension::kSuffix);
}

TEST_F(TextExtensionTest, NothingVisibleLeavesTheSuffixAlone) {
    host::Label& label = LabelShowing(5);
    TextExtension::SetTextWithEllipsis(&label, "abc", 0);
    EXPECT_EQ(label.Text(), TextExtension::kSuffix);
    TextExtension::SetTextWithEllipsis(&label, "abc", -7);
    EXPECT_EQ(label.Text(), TextExtension::kSuffix);
}

TEST_F(TextExtensionTest, CutsNeverSplitASurrogatePair) {
    host::Label& label = LabelShowing(5);
    const std::string pair = "\xF0\x9F\x98\x80";  // two units
    // a count of 3 keeps 2 units, which would end inside the pair: the pair goes
    TextExtension::SetTextWithEllipsis(&label, "a" + pair + "cd", 3);
    EXPECT_EQ(label.Text(), std::string("a") + TextExtension::kSuffix);
    const std::string value = "ab" + pair + "cdefgh";
    const std::string rest = TextExtension::GetNoShowText(&label, value);
    EXPECT_EQ(label.Text() + rest, value);  // no text lost
    EXPECT_TRUE(host::text::IsValidUtf8(label.Text()));
}

TEST_F(TextExtensionTest, NullLabelOrValueFailsAndLeavesTheLabel) {
    host::Label& label = LabelShowing(5);
    EXPECT_THROW(TextExtension::SetTextWithEllipsis(&label, std::nullopt), host::NullReferenceException);
    EXPECT_THROW(TextExtension::SetTextWithEllipsis(&label, std::nullopt, 3), host::NullReferenceException);
    EXPECT_THROW(TextExtension::GetNoShowText(&label, std::nullopt), host::NullReferenceException);
    EXPECT_THROW(TextExtension::GetShowText(nullptr, "abc"), host::NullReferenceException);
    EXPECT_EQ(label.Text(), "before");
}

}  // namespace
}  // namespace liftoff
