#include "TerminalView.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "boot/PatchEventDispatcher.h"
#include "bus/EventManager.h"
#include "debugger/DebugManager.h"
#include "debugger/DebuggerComponent.h"
#include "host/core/Log.h"
#include "host/runtime/Application.h"
#include "host/gui/GUI.h"
#include "host/input/Input.h"
#include "host/uikit/Button.h"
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
        host::GUI::ResetForTests();
        host::Input::ResetForTests();
        out = std::tmpfile();
        ASSERT_EQ(::pipe(keys), 0);
        scene = &host::Engine::CreateScene("s");
        screen = &StartupScene::CreateStartScreen(*scene);
        Frame();  // the screen starts and listens
    }
    void TearDown() override {
        // The debugger does not shut its windows down when destroyed; stop the console's capture here.
        if (DebuggerComponent* d = DebuggerComponent::instance.Get()) d->UnregisterDebuggerWindow("Console");
        std::fclose(out);
        ::close(keys[0]);
        ::close(keys[1]);
        host::Input::ResetForTests();
        host::GUI::ResetForTests();
        EventManager::ResetForTests();
        EngineFixture::TearDown();
    }
    TerminalViewOptions Options(bool autoConfirm, int input) {
        return {.autoConfirm = autoConfirm, .out = out, .input = input};
    }
    std::string Printed() {
        std::fflush(out);
        std::rewind(out);
        std::string text;
        char buf[512];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
        return text;
    }
    /// What was printed after the last occurrence of `marker`.
    std::string PrintedAfterLast(std::string_view marker) {
        const std::string text = Printed();
        const std::size_t at = text.rfind(marker);
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    void Type(std::string_view bytes) {
        ASSERT_EQ(::write(keys[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    bool BoxShown() const { return screen->MessageBox()->ActiveSelf(); }
    static bool Contains(const std::string& text, std::string_view part) {
        return text.find(part) != std::string::npos;
    }

    std::FILE* out = nullptr;
    int keys[2] = {-1, -1};
    host::Scene* scene = nullptr;
    StartController* screen = nullptr;
};

TEST_F(TerminalViewTest, ShowsTheStatusTheBarAndTheBoxWithItsPrompt) {
    TerminalView view(*screen, Options(false, keys[0]));
    view.Tick();
    PatchEventDispatcher::SendPatchStepsChangeMsg(EPatchStates::DownloadWebFiles);
    PatchEventDispatcher::SendDownloadProgressUpdateMsg(8, 2, 4194304, 524288);
    view.Tick();
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    view.Tick();
    const std::string text = Printed();
    EXPECT_TRUE(Contains(text, "检测更新中."));
    EXPECT_TRUE(Contains(text, "下载补丁文件..."));
    EXPECT_TRUE(Contains(text, "2/8 0.5MB/4.0MB"));
    EXPECT_TRUE(Contains(text, "更新静态版本失败，请检查网络状态."));
    EXPECT_TRUE(Contains(text, "[OK] press Enter"));
    EXPECT_TRUE(BoxShown());  // nobody answered yet
    EXPECT_FALSE(view.Failure().has_value());
}

TEST_F(TerminalViewTest, EnterConfirmsTheBoxButAnEarlyEnterDoesNot) {
    TerminalView view(*screen, Options(false, keys[0]));
    Type("\n");  // typed before any box
    view.Tick();
    screen->ShowMessageBox("box", {});
    view.Tick();
    EXPECT_TRUE(BoxShown());
    Type("\r\n");  // one Enter
    view.Tick();
    EXPECT_FALSE(BoxShown());
}

TEST_F(TerminalViewTest, AutoConfirmPressesOkOnTheTickAfterTheBoxShows) {
    TerminalView view(*screen, Options(true, -1));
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

TEST_F(TerminalViewTest, WithoutKeyboardOrAutoConfirmTheFirstBoxFailsTheRunNamingYes) {
    TerminalView view(*screen, Options(false, -1));
    view.Tick();
    EXPECT_FALSE(host::Application::IsQuitRequested());
    PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
    view.Tick();
    ASSERT_TRUE(view.Failure().has_value());
    EXPECT_TRUE(Contains(*view.Failure(), "--yes"));
    EXPECT_TRUE(Contains(*view.Failure(), "更新静态版本失败，请检查网络状态."));
    EXPECT_TRUE(host::Application::IsQuitRequested());
}

TEST_F(TerminalViewTest, AKeyboardThatEndsLeavesTheShownBoxUnansweredAndFailsTheRun) {
    TerminalView view(*screen, Options(false, keys[0]));
    screen->ShowMessageBox("box", {});
    view.Tick();
    ::close(keys[1]);
    keys[1] = -1;
    view.Tick();
    EXPECT_TRUE(BoxShown());
    ASSERT_TRUE(view.Failure().has_value());
    EXPECT_TRUE(Contains(*view.Failure(), "--yes"));
}

// The flow of a download that always fails: the update found, then the failure, again and again.
TEST_F(TerminalViewTest, AutoConfirmGivesUpWhenTheSameFailureBoxHasComeTheFifthTime) {
    TerminalView view(*screen, Options(true, -1));
    int retries = 0;
    for (int round = 1; round <= TerminalView::kMaxIdenticalFailureBoxes; ++round) {
        PatchEventDispatcher::SendFoundUpdateFilesMsg(1, 1024);
        view.Tick();
        view.Tick();  // presses the found-update box's OK
        EXPECT_FALSE(view.Failure().has_value()) << "round " << round;
        PatchEventDispatcher::SendWebFileDownloadFailedMsg("dll.bundle", "timeout");
        view.Tick();
        if (!view.Failure()) {
            view.Tick();
            ++retries;
        }
    }
    EXPECT_EQ(retries, TerminalView::kMaxIdenticalFailureBoxes - 1);
    ASSERT_TRUE(view.Failure().has_value());
    EXPECT_TRUE(Contains(*view.Failure(), "下载文件失败 : dll.bundle"));
    EXPECT_TRUE(BoxShown());
    EXPECT_TRUE(host::Application::IsQuitRequested());
}

// Whichever part of the start-up shows a failure box, the fifth identical one ends the run; the box of
// an update found is no failure and is confirmed however often it comes.
TEST_F(TerminalViewTest, AutoConfirmGivesUpOnTheFifthIdenticalBoxOfEveryFailureKindAndNeverOnTheUpdateBox) {
    struct Case {
        const char* kind;
        std::function<void(StartController&)> show;
        const char* text;
        bool failure;
    };
    const Case cases[] = {
        {"version fetch", [](StartController& s) { s.ShowFailureBox("网络连接失败", {}); }, "网络连接失败", true},
        {"version", [](StartController&) { PatchEventDispatcher::SendStaticVersionUpdateFailedMsg(); },
         "更新静态版本失败，请检查网络状态.", true},
        {"manifest", [](StartController&) { PatchEventDispatcher::SendPatchManifestUpdateFailedMsg(); },
         "更新补丁清单失败，请检查网络状态.", true},
        {"download", [](StartController&) { PatchEventDispatcher::SendWebFileDownloadFailedMsg("a.bundle", "x"); },
         "下载文件失败 : a.bundle", true},
        {"update found", [](StartController&) { PatchEventDispatcher::SendFoundUpdateFilesMsg(1, 1024); },
         "找到更新补丁文件，总数 1, 总大小 0.1MB", false},
    };
    for (const Case& c : cases) {
        TerminalView view(*screen, Options(true, -1));
        int shown = 0;
        while (!view.Failure() && shown < 2 * TerminalView::kMaxIdenticalFailureBoxes) {
            c.show(*screen);
            ++shown;
            view.Tick();  // shows the box
            view.Tick();  // presses its OK
        }
        if (c.failure) {
            EXPECT_EQ(shown, TerminalView::kMaxIdenticalFailureBoxes) << c.kind;
            ASSERT_TRUE(view.Failure().has_value()) << c.kind;
            EXPECT_TRUE(Contains(*view.Failure(), "the same failure box has come 5 times")) << *view.Failure();
            EXPECT_TRUE(Contains(*view.Failure(), c.text)) << *view.Failure();
        } else {
            EXPECT_FALSE(view.Failure().has_value()) << c.kind;
        }
    }
}

TEST_F(TerminalViewTest, DifferentFailureBoxesAreCountedApart) {
    TerminalView view(*screen, Options(true, -1));
    for (int round = 0; round < TerminalView::kMaxIdenticalFailureBoxes - 1; ++round) {
        for (const char* file : {"a.bundle", "b.bundle"}) {
            PatchEventDispatcher::SendWebFileDownloadFailedMsg(file, "refused");
            view.Tick();
            view.Tick();
        }
        PatchEventDispatcher::SendStaticVersionUpdateFailedMsg();
        view.Tick();
        view.Tick();
    }
    EXPECT_FALSE(view.Failure().has_value());
}

// The debugger as the game logic places it: the key chord's manager and the debugger component.
class TerminalViewDebuggerTest : public TerminalViewTest {
protected:
    void SetUp() override {
        TerminalViewTest::SetUp();
        host::SceneObject& debug = scene->CreateObject("Debug");
        debug.SetActive(false);
        scene->CreateObject("DebugManager").AddComponent<DebugManager>().Debug = &debug;
        debugger = &scene->CreateObject("Debugger");
        debugger->AddComponent<DebuggerComponent>();
        view.emplace(*screen, Options(false, keys[0]));
        host::Engine::AddFrameService(host::Engine::FrameService::Bind<&TerminalView::Tick>(&*view));
        Frame();  // the debugger starts
        debugger->SetActive(false);
        Frame();
    }
    void TearDown() override {
        view.reset();
        TerminalViewTest::TearDown();
    }

    host::SceneObject* debugger = nullptr;
    std::optional<TerminalView> view;
};

TEST_F(TerminalViewDebuggerTest, TheChordTypedOnTheTerminalOpensTheDebuggerWhoseConsoleIsShownAsText) {
    Type("o");
    Frames(6, 0.1);  // O is still held 0.6 s after its press
    Type("p");
    Frames(2);
    EXPECT_TRUE(debugger->ActiveSelf());
    EXPECT_TRUE(Contains(PrintedAfterLast("=== Debugger ==="), "keys: Enter presses"));

    host::Log::Info("a line for the console");
    Type("\n");  // presses the icon: the full window opens on the console
    Frames(3);
    const std::string page = PrintedAfterLast("=== Debugger ===");
    EXPECT_TRUE(Contains(page, "> [Console]  Information  Profiler  Close")) << page;
    EXPECT_TRUE(Contains(page, "[ ] LockScroll")) << page;
    EXPECT_TRUE(Contains(page, "a line for the console")) << page;
    EXPECT_TRUE(Contains(page, "keys: Left/Right")) << page;
}

// Counts the frames in which Enter went down: what the game sees of the keyboard.
class EnterCounter : public host::Component {
public:
    int downs = 0;

protected:
    void Update() override { downs += host::Input::GetKeyDown(host::KeyCode::Return) ? 1 : 0; }
};

TEST_F(TerminalViewDebuggerTest, AKeyPressedWhileTheDebuggerIsHiddenReachesOnlyTheGame) {
    EnterCounter& game = scene->CreateObject("Game").AddComponent<EnterCounter>();
    const auto chord = [&] {
        Type("o");
        Frames(2, 0.1);
        Type("p");
        Frames(2);
        Frames(10, 0.1);  // O and P count as released again
    };
    chord();  // shows the debugger: its icon
    ASSERT_TRUE(debugger->ActiveSelf());
    ASSERT_TRUE(Contains(PrintedAfterLast("=== Debugger ==="), "keys: Enter presses"));
    // Hides it; an Enter read in the very frame in which the chord hides it, then later ones.
    Type("o");
    Frames(2, 0.1);
    Type("p");
    Frame();  // reads P, which goes down in the next frame
    Type("\n");
    Frame();  // the chord hides the debugger before its pass, and the view reads Enter
    ASSERT_FALSE(debugger->ActiveSelf());
    Frames(10, 0.1);  // every key counts as released again
    for (int frames : {1, 5}) {
        Frames(frames);
        Type("\n");
        Frames(10, 0.1);
    }
    EXPECT_EQ(game.downs, 3);
    chord();  // shows it again
    Frames(3);
    ASSERT_TRUE(debugger->ActiveSelf());
    EXPECT_FALSE(DebuggerComponent::instance.Get()->ShowFullWindow()) << "a key of the hidden time acted";
    EXPECT_TRUE(Contains(PrintedAfterLast("=== Debugger ==="), "keys: Enter presses"));
}

TEST_F(TerminalViewDebuggerTest, OAfterItsHoldTimeNoLongerCountsAsHeld) {
    Type("o");
    Frames(8, 0.1);
    Type("p");
    Frames(2, 0.1);
    EXPECT_FALSE(debugger->ActiveSelf());
}

// A key read in frame N clicks in the pass of frame N; the pass of frame N + 1 shows the result, and the
// view prints it in frame N + 2.
TEST_F(TerminalViewDebuggerTest, ArrowKeysMoveThroughTheToolbarsAndCloseGoesBackToTheIcon) {
    DebuggerComponent::instance.Get()->SetShowFullWindow(true);
    debugger->SetActive(true);
    Frames(2);
    Type("\x1b[C");  // Information
    Frames(3);
    std::string page = PrintedAfterLast("=== Debugger ===");
    EXPECT_TRUE(Contains(page, "> Console  [Information]  Profiler  Close")) << page;
    EXPECT_TRUE(Contains(page, "  [System]  Screen  Graphics  Input  Other")) << page;

    Type("\x1b[B\x1b[C");  // mark the inner toolbar, then Screen
    Frames(3);
    page = PrintedAfterLast("=== Debugger ===");
    EXPECT_TRUE(Contains(page, "> System  [Screen]  Graphics  Input  Other")) << page;

    Type("\x1b[A\x1b[C");  // back to the outer toolbar, then Profiler
    Frames(3);
    Type("\x1b[C");  // Close
    Frames(3);
    EXPECT_FALSE(DebuggerComponent::instance.Get()->ShowFullWindow());
    EXPECT_TRUE(Contains(PrintedAfterLast("=== Debugger ==="), "keys: Enter presses"));
}

TEST_F(TerminalViewDebuggerTest, TheTextIsRedrawnAtMostTwiceASecondUnlessAKeyWasPressed) {
    DebuggerComponent::instance.Get()->SetShowFullWindow(true);
    debugger->SetActive(true);
    Frames(2);
    DebuggerComponent::instance.Get()->SelectDebuggerWindow("Information/Other/Time");  // changes every frame
    const auto redraws = [&] {
        const std::string text = Printed();
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find("=== Debugger ===", at)) != std::string::npos; ++at) ++n;
        return n;
    };
    const std::size_t before = redraws();
    Frames(32, 1.0 / 64);  // half a second
    EXPECT_LE(redraws() - before, 2u);
    EXPECT_GE(redraws() - before, 1u) << "a text that changes is redrawn within half a second";
}

}  // namespace
}  // namespace liftoff::client
