#include "debugger/ConsoleToScreen.h"

#include <gtest/gtest.h>

#include "DebuggerTestPeer.h"
#include "host/device/Screen.h"
#include "host/runtime/Engine.h"

namespace liftoff {
namespace {

class ConsoleToScreenTest : public testing::DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        host::Screen::ResetForTests();
        screen = &host::Engine::CreateScene("Main").CreateObject("Log").AddComponent<ConsoleToScreen>();
    }
    void TearDown() override {
        host::Screen::ResetForTests();
        DebuggerFixture::TearDown();
    }
    static std::vector<std::size_t> Lengths(const std::vector<std::string>& lines) {
        std::vector<std::size_t> out;
        for (const auto& l : lines) out.push_back(l.size());
        return out;
    }
    ConsoleToScreen* screen = nullptr;
};

TEST_F(ConsoleToScreenTest, CutsLongLinesIntoPiecesOf120Characters) {
    struct Case {
        std::string message;
        std::vector<std::size_t> lengths;
    };
    for (const Case& c : {Case{std::string(250, 'x'), {120, 120, 10}}, Case{std::string(240, 'x'), {120, 120}},
                          Case{std::string(120, 'x'), {120}}, Case{"", {0}}, Case{"a\nb\n", {1, 1, 0}}}) {
        ConsoleToScreen& fresh =
            host::Engine::LoadedScenes().front()->CreateObject("c").AddComponent<ConsoleToScreen>(false);
        fresh.Log(c.message, "", host::LogType::Log);
        EXPECT_EQ(Lengths(fresh.Lines()), c.lengths) << c.message;
    }
}

TEST_F(ConsoleToScreenTest, APieceThatWouldEndInsideASurrogatePairEndsBeforeIt) {
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    std::string message(119, 'x');
    message += emoji + "y";
    screen->Log(message, "", host::LogType::Log);
    ASSERT_EQ(screen->Lines().size(), 2u);
    EXPECT_EQ(screen->Lines()[0], std::string(119, 'x'));
    EXPECT_EQ(screen->Lines()[1], emoji + "y");

    // A pair that ends exactly at the limit stays in its piece.
    std::string fits(118, 'x');
    fits += emoji + "z";
    screen->Log(fits, "", host::LogType::Log);
    EXPECT_EQ(screen->Lines()[2], std::string(118, 'x') + emoji);
    EXPECT_EQ(screen->Lines()[3], "z");
}

TEST_F(ConsoleToScreenTest, KeepsTheLast50Lines) {
    for (int i = 1; i <= 60; ++i) host::Log::Info("m" + std::to_string(i));
    ASSERT_EQ(screen->Lines().size(), 50u);
    EXPECT_EQ(screen->Lines().front(), "m11");
    EXPECT_EQ(screen->Lines().back(), "m60");
    EXPECT_EQ(std::count(screen->LogStr().begin(), screen->LogStr().end(), '\n'), 49);
}

TEST_F(ConsoleToScreenTest, HearsTheLogOnlyWhileEnabledButKeepsItsLines) {
    host::Log::Info("heard");
    screen->SetEnabled(false);
    host::Log::Info("not heard");
    screen->Log("direct", "", host::LogType::Log);
    screen->SetEnabled(true);
    host::Log::Warning("heard again");
    EXPECT_EQ(screen->LogStr(), "heard\ndirect\nheard again");
}

TEST_F(ConsoleToScreenTest, DrawsOneLabelInAVirtual1200By800Screen) {
    host::Screen::Get().width = 2400;
    host::Screen::Get().height = 400;
    screen->Log("text", "", host::LogType::Log);
    for (auto [fontSize, drawn] : {std::pair{8, 10}, std::pair{24, 24}}) {
        screen->fontSize = fontSize;
        Frame();
        ASSERT_EQ(host::GUI::Drawn().size(), 1u);
        const host::GuiElement& label = host::GUI::Drawn()[0];
        EXPECT_EQ(label.kind, host::GuiElementKind::Label);
        EXPECT_EQ(label.text, "text");
        EXPECT_EQ(label.rect, host::Rect(10, 10, 800, 370));
        EXPECT_EQ(label.fontSize, drawn);
        EXPECT_EQ(label.scale, host::Vector3(2, 0.5f, 1));
    }
}

}  // namespace
}  // namespace liftoff
