/*
 * Checks the component that applies the line break rule to its label whenever the label reports
 * changed vertices. The component remembers in txt_source the text it last worked on and skips the
 * rule while the label still shows that text. The tests watch three things: the label's text,
 * txt_source, and the number of layouts, which reveals whether the rule ran at all.
 */
#include "uiwidgets/TextPointRule.h"

#include <gtest/gtest.h>

#include "host/core/Errors.h"
#include "support/EngineFixture.h"
#include "UiTestSupport.h"
#include "uiwidgets/UITextFormatApi.h"

namespace liftoff {
namespace {

class TextPointRuleTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The punctuation sets are shared by the whole process and can be changed by other tests,
        // so they go back to their defaults before a label is laid out.
        UITextFormatApi::ResetForTests();
        object = &host::Engine::CreateScene("ui").CreateObject("label");
        label = &testing::MakeLabel(*object, 8);
        // Added after the label, because the component fails on creation when its object has none.
        rule = &object->AddComponent<TextPointRule>();
    }
    int Layouts() const { return label->cachedTextGenerator().PopulateCount(); }
    host::SceneObject* object = nullptr;
    host::Label* label = nullptr;
    TextPointRule* rule = nullptr;
};

TEST_F(TextPointRuleTest, TextChangeRunsTheRuleOnceThenOnceMoreOnItsOwnOutput) {
    label->SetText("你好世界，再见");
    // Four characters of two cells fill the 8 cells, which would put the comma at the start of
    // line two, so the character before it moves down too.
    EXPECT_EQ(label->Text(), "你好世\n界，再见");
    EXPECT_EQ(rule->txt_source, "你好世界，再见");

    const int before = Layouts();
    label->SetColor(host::Color(1, 0, 0, 1));  // any vertices-changed call
    // txt_source held the text from before the line feed, so the label's text counts as new once
    // more. This run finds nothing to mend, costs one layout and stores the mended text, after
    // which the next change is skipped.
    EXPECT_EQ(Layouts() - before, 1);
    EXPECT_EQ(label->Text(), "你好世\n界，再见");
    EXPECT_EQ(rule->txt_source, "你好世\n界，再见");

    label->SetColor(host::Color(0, 1, 0, 1));
    EXPECT_EQ(Layouts() - before, 1);
}

TEST_F(TextPointRuleTest, BlankTextDisabledLabelOrUnchangedTextDoNothing) {
    label->SetText(" \t ");
    EXPECT_FALSE(rule->txt_source.has_value());

    label->SetEnabled(false);
    label->SetText("你好世界，再见");
    EXPECT_EQ(label->Text(), "你好世界，再见");
    EXPECT_FALSE(rule->txt_source.has_value());

    label->SetEnabled(true);  // the label marks itself dirty and the rule runs
    EXPECT_EQ(label->Text(), "你好世\n界，再见");
    // Brings txt_source level with the mended text, so that the second call has nothing to do.
    rule->format();
    const int before = Layouts();
    rule->format();
    EXPECT_EQ(Layouts(), before);
}

TEST_F(TextPointRuleTest, DisablingTheComponentDoesNotStopTheRule) {
    rule->SetEnabled(false);
    label->SetText("你好世界，再见");
    EXPECT_EQ(label->Text(), "你好世\n界，再见");
}

TEST_F(TextPointRuleTest, DestroyedRuleLeavesTheLabelWorking) {
    host::Engine::DestroyImmediate(*rule);
    label->SetText("你好世界，再见");
    EXPECT_EQ(label->Text(), "你好世界，再见");
}

TEST_F(TextPointRuleTest, WithoutALabelCreationAndFormatFailWithNullReference) {
    host::SceneObject& bare = host::Engine::CreateScene("bare").CreateObject("bare");
    log.Clear();
    // The failure on creation is logged and the component is still returned, so format() can be
    // called on it below.
    TextPointRule& lonely = bare.AddComponent<TextPointRule>();
    ASSERT_FALSE(log.Messages(host::LogType::Exception).empty());
    EXPECT_NE(log.Messages(host::LogType::Exception).front().find("NullReferenceException"), std::string::npos);
    EXPECT_THROW(lonely.format(), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
