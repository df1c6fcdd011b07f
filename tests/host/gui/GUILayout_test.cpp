#include "host/gui/GUILayout.h"

#include <gtest/gtest.h>

#include "host/gui/GuiTextures.h"
#include "host/gui/TextEditor.h"
#include "host/core/Clipboard.h"
#include "support/EngineFixture.h"

namespace liftoff::host {
namespace {

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override { GUI::ResetForTests(); }
    void TearDown() override { GUI::ResetForTests(); }
};

TEST_F(GuiTest, RecordsEachControlOfThePassInOrderWithItsNesting) {
    GUI::BeginPass();
    GUILayout::BeginHorizontal();
    GUILayout::Label("<b>Title</b>", {GUILayout::Width(240)});
    GUILayout::Button("Press", GUI::skin().label);
    GUILayout::EndHorizontal();
    const auto& drawn = GUI::Drawn();
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[1].kind, GuiElementKind::Label);
    EXPECT_EQ(drawn[1].text, "<b>Title</b>");
    EXPECT_EQ(drawn[1].width, 240.0f);
    EXPECT_EQ(drawn[1].depth, 1);
    EXPECT_EQ(drawn[2].style, "label");
    EXPECT_TRUE(std::isnan(drawn[2].width));
    EXPECT_EQ(drawn[3].depth, 0);

    GUI::BeginPass();
    EXPECT_TRUE(GUI::Drawn().empty());
}

TEST_F(GuiTest, ScriptedInputActsInTheNextPassOnly) {
    GUI::BeginPass();
    GuiInput::Click("Press");
    GuiInput::Click("Flag");
    GuiInput::Click("B");
    GuiInput::Type(1, "typed");
    EXPECT_FALSE(GUILayout::Button("Press"));  // this pass began before the script

    GUI::BeginPass();
    EXPECT_FALSE(GUILayout::Button("Other"));
    EXPECT_TRUE(GUILayout::Button("Press"));
    EXPECT_FALSE(GUILayout::Button("Press"));  // one click, one button
    EXPECT_TRUE(GUILayout::Toggle(false, "Flag"));
    EXPECT_EQ(GUILayout::Toolbar(0, {"A", "B", "C"}), 1);
    EXPECT_EQ(GUILayout::TextField("first"), "first");
    EXPECT_EQ(GUILayout::TextField("second"), "typed");

    GUI::BeginPass();
    EXPECT_FALSE(GUILayout::Button("Press"));
    EXPECT_FALSE(GUILayout::Toggle(false, "Flag"));
}

TEST_F(GuiTest, ClicksReachTheNthControlOfTheSameTextAndImageOnlyControlsByTooltip) {
    GuiInput::Click("Row", 1);
    GuiInput::Click("Search for logs");
    GUI::BeginPass();
    EXPECT_FALSE(GUILayout::Button("Row"));
    EXPECT_TRUE(GUILayout::Button("Row"));
    EXPECT_TRUE(GUILayout::Button(GUIContent("", nullptr, "Search for logs")));
}

class GuiFrameTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GUI::ResetForTests();
    }
};

struct Drawer : Component {
    int clicks = 0;
    void OnGUI() override {
        GUI::SetMatrix(Matrix4x4::TRS({}, Quaternion(0, 0, 0, 1), {2, 3, 1}));
        if (GUILayout::Button("Go")) ++clicks;
    }
};

TEST_F(GuiFrameTest, EachFrameIsANewPassWithAFreshMatrix) {
    Scene& scene = Engine::CreateScene("s");
    Drawer& d = scene.CreateObject("o").AddComponent<Drawer>();
    Frame();
    ASSERT_EQ(GUI::Drawn().size(), 1u);
    EXPECT_EQ(GUI::Drawn()[0].scale, Vector3(2, 3, 1));
    GuiInput::Click("Go");
    Frame();
    EXPECT_EQ(d.clicks, 1);
    ASSERT_EQ(GUI::Drawn().size(), 1u);
    Frame();
    EXPECT_EQ(d.clicks, 1);
    GUI::BeginPass();
    EXPECT_EQ(GUI::matrix(), Matrix4x4::Identity());
}

TEST(TextEditor, CopiesItsWholeTextToTheClipboardOnlyWithFocus) {
    Clipboard::SetText("before");
    TextEditor editor;
    editor.text = "abc";
    editor.Copy();
    EXPECT_EQ(Clipboard::GetText(), "before");
    editor.OnFocus();
    editor.Copy();
    EXPECT_EQ(Clipboard::GetText(), "abc");
}

TEST(GuiTextures, FindsRegisteredTexturesAndRefusesNamesOutsideTheResources) {
    GuiTextures::Clear();
    auto t = std::make_shared<Texture2D>(2, 2);
    GuiTextures::Register("SearchIcon", t);
    EXPECT_EQ(GuiTextures::Load("SearchIcon"), t);
    EXPECT_EQ(GuiTextures::Load("../SearchIcon"), nullptr);
    EXPECT_EQ(GuiTextures::Load("Missing"), nullptr);
    GuiTextures::Clear();
    EXPECT_EQ(GuiTextures::Load("SearchIcon"), nullptr);
}

}  // namespace
}  // namespace liftoff::host
