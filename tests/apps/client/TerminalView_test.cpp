#include "TerminalView.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "boot/PatchEventDispatcher.h"
#include "bus/EventManager.h"
#include "host/ui/Button.h"
#include "startscreen/StartController.h"
#include "startscreen/StartupScene.h"
#include "support/EngineFixture.h"

namespace liftoff::client {
namespace {

class TerminalViewTest : public liftoff::testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        EventManager::ResetForTests();
        out = std::tmpfile();
        ASSERT_EQ(::pipe(keys), 0);
        auto& scene = host::Engine::CreateScene("s");
        screen = &StartupScene::CreateStartScreen(scene);
        Frame();  // the screen starts and listens
    }
    void TearDown() override {
        std::fclose(out);
        ::close(keys[0]);
        ::close(keys[1]);
        EventManager::ResetForTests();
        EngineFixture::TearDown();
    }
    std::string Printed() {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buf[512];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
        return text;
    }
    bool BoxShown() const { return screen->MessageBox()->ActiveSelf(); }

    std::FILE* out = nullptr;
    int keys[2] = {-1, -1};
    StartController* screen = nullptr;
};

TEST_F(TerminalViewTest, ShowsTheStatusTheBarAndTheBoxWithItsPrompt) {
    TerminalView view(*screen, false, out, keys[0]);
    view.Tick();
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::DownloadWebFiles);
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(8, 2, 4194304, 524288);
    view.Tick();
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    view.Tick();
    const std::string text = Printed();
    EXPECT_NE(text.find("检测更新中."), std::string::npos);
    EXPECT_NE(text.find("下载补丁文件..."), std::string::npos);
    EXPECT_NE(text.find("2/8 0.5MB/4.0MB"), std::string::npos);
    EXPECT_NE(text.find("更新静态版本失败，请检查网络状态."), std::string::npos);
    EXPECT_NE(text.find("[OK]"), std::string::npos);
    EXPECT_TRUE(BoxShown());  // nobody answered yet
}

TEST_F(TerminalViewTest, EnterConfirmsTheBoxButAnEarlyEnterDoesNot) {
    TerminalView view(*screen, false, out, keys[0]);
    ASSERT_EQ(::write(keys[1], "\n", 1), 1);  // typed before any box
    view.Tick();
    screen->ShowMessageBox("box", {});
    view.Tick();
    EXPECT_TRUE(BoxShown());
    ASSERT_EQ(::write(keys[1], "\n", 1), 1);
    view.Tick();
    EXPECT_FALSE(BoxShown());
}

TEST_F(TerminalViewTest, AutoConfirmPressesOkOnTheTickAfterTheBoxShows) {
    TerminalView view(*screen, true, out, -1);
    int presses = 0;
    screen->ShowMessageBox("box", StartController::OkAction([&] { ++presses; }));
    view.Tick();
    EXPECT_TRUE(BoxShown());
    view.Tick();
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(presses, 1);
    view.Tick();
    EXPECT_EQ(presses, 1);
}

}  // namespace
}  // namespace liftoff::client
