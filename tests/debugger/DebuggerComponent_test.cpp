#include "debugger/DebuggerComponent.h"

#include <gtest/gtest.h>

#include <fstream>

#include "DebuggerTestPeer.h"
#include "host/device/Screen.h"
#include "host/device/SystemInfo.h"
#include "host/runtime/Engine.h"
#include "host/gui/GUILayout.h"

namespace liftoff {
namespace {

using Peer = DebuggerComponentTestPeer;
using host::GuiElementKind;

class JournalWindow : public IDebuggerWindow {
public:
    JournalWindow(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
    void Initialize(const std::vector<std::any>&) override {}
    void Shutdown() override { journal_->push_back(name_ + ".Shutdown"); }
    void OnEnter() override { journal_->push_back(name_ + ".OnEnter"); }
    void OnLeave() override { journal_->push_back(name_ + ".OnLeave"); }
    void OnUpdate(float, float) override { journal_->push_back(name_ + ".OnUpdate"); }
    void OnDraw() override { journal_->push_back(name_ + ".OnDraw"); }

private:
    std::string name_;
    std::vector<std::string>* journal_;
};

class DebuggerComponentTest : public testing::DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        host::Screen::ResetForTests();
        host::SystemInfo::ResetForTests();
        host::Scene& scene = host::Engine::CreateScene("Main");
        object = &scene.CreateObject("Debugger");
        debugger = &object->AddComponent<DebuggerComponent>();
    }
    void TearDown() override {
        host::Screen::ResetForTests();
        DebuggerFixture::TearDown();
    }
    const host::GuiElement* Find(GuiElementKind kind, int occurrence = 0) {
        for (const auto& e : host::GUI::Drawn())
            if (e.kind == kind && occurrence-- == 0) return &e;
        return nullptr;
    }
    std::string IconLabel() {
        const host::GuiElement* b = Find(GuiElementKind::Button);
        return b != nullptr ? b->text : "<no button>";
    }
    std::vector<std::string> Toolbar(int which) {
        const host::GuiElement* t = Find(GuiElementKind::Toolbar, which);
        return t != nullptr ? t->items : std::vector<std::string>{};
    }

    std::shared_ptr<JournalWindow> Journal(const std::string& name) {
        return std::make_shared<JournalWindow>(name, &journal);
    }

    std::vector<std::string> journal;  // outlives the component, whose destruction shuts the windows down
    host::SceneObject* object = nullptr;
    DebuggerComponent* debugger = nullptr;
};

TEST_F(DebuggerComponentTest, StartRegistersTheBuiltInWindowTree) {
    EXPECT_EQ(DebuggerComponent::instance.Get(), debugger);
    Frame();
    auto group = [&](const std::string& path) {
        return dynamic_cast<IDebuggerWindowGroup*>(debugger->GetDebuggerWindow(path).get())->GetDebuggerWindowNames();
    };
    EXPECT_EQ(group("Information"), (std::vector<std::string>{"System", "Screen", "Graphics", "Input", "Other"}));
    EXPECT_EQ(group("Information/Input"),
              (std::vector<std::string>{"Summary", "Touch", "Location", "Acceleration", "Gyroscope", "Compass"}));
    EXPECT_EQ(group("Information/Other"), (std::vector<std::string>{"Scene", "Time", "Quality", "Web Player"}));
    EXPECT_EQ(group("Profiler"), (std::vector<std::string>{"Summary", "Memory", "Reference Pool"}));
    EXPECT_EQ(group("Profiler/Memory"),
              (std::vector<std::string>{"Summary", "All", "Texture", "Mesh", "Material", "Shader", "AnimationClip",
                                        "AudioClip", "Font", "TextAsset", "UserAsset"}));
    EXPECT_TRUE(debugger->ActiveWindow());

    debugger->SetShowFullWindow(true);
    Frame();
    EXPECT_EQ(Toolbar(0),
              (std::vector<std::string>{"<b>Console</b>", "<b>Information</b>", "<b>Profiler</b>", "<b>Close</b>"}));
    EXPECT_EQ(testing::DrawnTexts(GuiElementKind::Button).front(), "Clear");  // the console is drawn
}

TEST_F(DebuggerComponentTest, StartsWithEveryWindowWhenTheLogFolderCannotBeMade) {
    std::ofstream(root / "Sandbox") << "a file where the folder should be";
    Frame();
    EXPECT_NE(debugger->GetDebuggerWindow("Profiler/Reference Pool"), nullptr);
    debugger->SetShowFullWindow(true);
    Frame();
    EXPECT_EQ(Toolbar(0),
              (std::vector<std::string>{"<b>Console</b>", "<b>Information</b>", "<b>Profiler</b>", "<b>Close</b>"}));
}

TEST_F(DebuggerComponentTest, AlwaysCloseDrawsNothingButTheFrameRateAndCaptureGoOn) {
    debugger->m_ActiveWindow = DebuggerActiveWindowType::AlwaysClose;
    Frames(40);
    EXPECT_FALSE(debugger->ActiveWindow());
    EXPECT_TRUE(host::GUI::Drawn().empty());
    EXPECT_FLOAT_EQ(Peer::Fps(*debugger).CurrentFps(), 64.0f);
    host::Log::Info("still captured");
    std::vector<std::shared_ptr<DebuggerComponent::LogNode>> nodes;
    debugger->GetRecentLogs(&nodes, 1);
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0]->LogMessage(), "still captured");
}

TEST_F(DebuggerComponentTest, ActivationFollowsTheBuildKind) {
    struct Case {
        DebuggerActiveWindowType type;
        bool development;
        host::RuntimePlatform platform;
        bool shown;
    };
    for (const Case& c :
         {Case{DebuggerActiveWindowType::OnlyOpenWhenDevelopment, true, host::RuntimePlatform::Android, true},
          Case{DebuggerActiveWindowType::OnlyOpenWhenDevelopment, false, host::RuntimePlatform::Editor, false},
          Case{DebuggerActiveWindowType::OnlyOpenInEditor, true, host::RuntimePlatform::Desktop, false},
          Case{DebuggerActiveWindowType::OnlyOpenInEditor, false, host::RuntimePlatform::Editor, true},
          Case{static_cast<DebuggerActiveWindowType>(9), true, host::RuntimePlatform::Editor, false}}) {
        host::SystemInfo::Get().isDevelopmentBuild = c.development;
        host::Application::SetPlatform(c.platform);
        auto& d = host::Engine::LoadedScenes().front()->CreateObject("d").AddComponent<DebuggerComponent>();
        d.m_ActiveWindow = c.type;
        Frame();
        EXPECT_EQ(d.ActiveWindow(), c.shown) << static_cast<int>(c.type);
        d.UnregisterDebuggerWindow("Console");
    }
    host::Application::SetPlatform(host::RuntimePlatform::Desktop);
}

TEST_F(DebuggerComponentTest, TheIconShowsFrameRatePingAndDelay) {
    debugger->m_Ping = 35;
    Frame();
    EXPECT_EQ(IconLabel(), "\nP:35");  // no frame rate yet: the first frame has no duration
    debugger->m_Ping = 1;              // the lowest ping shown
    Frame();
    EXPECT_EQ(IconLabel(), "\nP:1");
    debugger->m_Ping = 0;
    Frame();
    EXPECT_EQ(IconLabel(), "");
    Frames(32);
    debugger->m_Ping = 35;
    Frame();
    EXPECT_EQ(IconLabel(), "<color=#ffffffff><b>FPS: 64.00</b></color>\nP:35");
    debugger->m_Ping = 0;
    debugger->m_Delay = 7;
    Frame();
    EXPECT_EQ(IconLabel(), "<color=#ffffffff><b>FPS: 64.00</b></color>|D:7");
    const host::GuiElement* window = Find(GuiElementKind::BeginWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->text, "<b>Debugger</b>");
    EXPECT_EQ(window->rect, DebuggerComponent::DefaultIconRect);
    debugger->m_Delay = 1;  // the lowest delay shown
    Frame();
    EXPECT_EQ(IconLabel(), "<color=#ffffffff><b>FPS: 64.00</b></color>|D:1");
    debugger->m_Delay = 0;
    Frame();
    EXPECT_EQ(IconLabel(), "<color=#ffffffff><b>FPS: 64.00</b></color>");
}

TEST_F(DebuggerComponentTest, TheFrameRateTakesTheColourOfTheWorstLevelHeld) {
    Frames(34);
    host::Log::Warning("w");
    Frame();
    EXPECT_EQ(IconLabel().substr(0, 17), "<color=#ffeb04ff>");
    host::Log::Write(host::LogType::Exception, "f");
    Frame();
    EXPECT_EQ(IconLabel().substr(0, 17), "<color=#b23333ff>");
}

TEST_F(DebuggerComponentTest, SwitchingBetweenIconAndWindowTellsOnWindowChangeEveryTime) {
    std::vector<bool> changes;
    debugger->OnWindowChange = [&](bool full) { changes.push_back(full); };
    Frame();
    host::GuiInput::Click("");  // the icon's button has an empty label before the first rate
    Frame();
    EXPECT_TRUE(debugger->ShowFullWindow());
    host::GuiInput::Click("<b>Close</b>");
    Frame();
    EXPECT_FALSE(debugger->ShowFullWindow());
    debugger->SetShowFullWindow(false);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, false}));
}

TEST_F(DebuggerComponentTest, ToolbarSwitchLeavesEntersAndResetsTheWindowRectangle) {
    Frame();
    debugger->RegisterDebuggerWindow("Zed/A", Journal("A"));
    debugger->RegisterDebuggerWindow("Zed/B", Journal("B"));
    debugger->SetShowFullWindow(true);
    debugger->SetWindowRect(host::Rect(50, 60, 300, 200));
    Frame();
    host::GuiInput::Click("<b>Zed</b>");
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnEnter", "A.OnDraw"}));
    EXPECT_EQ(debugger->WindowRect(), DebuggerComponent::DefaultWindowRect);
    EXPECT_EQ(Toolbar(1), (std::vector<std::string>{"<b>A</b>", "<b>B</b>"}));

    journal.clear();
    host::GuiInput::Click("<b>B</b>");
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnLeave", "B.OnEnter", "B.OnDraw"}));
    journal.clear();
    host::GuiInput::Click("<b>Console</b>");
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"B.OnLeave"}));
}

TEST_F(DebuggerComponentTest, AStaleSelectionNeverClosesTheFullWindow) {
    Frame();
    debugger->SetShowFullWindow(true);
    // The selected window is unregistered.
    debugger->RegisterDebuggerWindow("Zed", Journal("Zed"));
    debugger->SelectDebuggerWindow("Zed");
    debugger->UnregisterDebuggerWindow("Zed");
    Frame();
    EXPECT_TRUE(debugger->ShowFullWindow());
    EXPECT_EQ(Find(GuiElementKind::Toolbar)->selected, 2);

    // The selected group is emptied.
    debugger->RegisterDebuggerWindow("Zed/A", Journal("A"));
    debugger->RegisterDebuggerWindow("Zed/B", Journal("B"));
    debugger->SelectDebuggerWindow("Zed/B");
    debugger->UnregisterDebuggerWindow("Zed/B");
    debugger->UnregisterDebuggerWindow("Zed/A");
    Frame();
    EXPECT_TRUE(debugger->ShowFullWindow());
    EXPECT_EQ(Find(GuiElementKind::Toolbar)->selected, 3);
    EXPECT_TRUE(Toolbar(1).empty());

    // A selection set past the end from outside.
    dynamic_cast<IDebuggerWindowGroup&>(*debugger->GetDebuggerWindow("Information")).SetSelectedIndex(9);
    debugger->SelectDebuggerWindow("Information");
    Frame();
    EXPECT_TRUE(debugger->ShowFullWindow());
    EXPECT_EQ(Find(GuiElementKind::Toolbar, 1)->selected, 4);

    host::GuiInput::Click("<b>Close</b>");
    Frame();
    EXPECT_FALSE(debugger->ShowFullWindow());
}

TEST_F(DebuggerComponentTest, DestroyingTheComponentShutsItsWindowsDownSoASecondOneSharesNoFile) {
    Frame();
    debugger->RegisterDebuggerWindow("Zed", Journal("Zed"));
    const auto console = std::dynamic_pointer_cast<Peer::ConsoleWindow>(debugger->GetDebuggerWindow("Console"));
    console->SetSaveLog(true);
    host::Log::Info("one");
    host::Engine::DestroyImmediate(*object);
    EXPECT_EQ(DebuggerComponent::instance.Get(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zed.Shutdown"}));
    host::Log::Info("not heard");
    EXPECT_TRUE(console->Records().empty());

    DebuggerComponent& second =
        host::Engine::LoadedScenes().front()->CreateObject("Again").AddComponent<DebuggerComponent>();
    Frame();
    EXPECT_EQ(DebuggerComponent::instance.Get(), &second);
    Peer::Console(second).SetSaveLog(true);
    host::Log::Info("two");
    EXPECT_EQ(FileText(), "05/17/2024 14:03:07: Log: one\n05/17/2024 14:03:07: Log: two\n");
}

TEST_F(DebuggerComponentTest, TheGuiIsScaledToAScreen860UnitsWide) {
    host::Screen::Get().width = 1720;
    Frame();
    const host::GuiElement* window = Find(GuiElementKind::BeginWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->scale, host::Vector3(2, 2, 1));
    EXPECT_EQ(debugger->WindowScale(), 2.0f);
    debugger->ResetLayout();
    EXPECT_EQ(debugger->WindowScale(), 1.0f);
    EXPECT_EQ(host::GUI::matrix(), host::Matrix4x4::Identity());  // put back after drawing
}

TEST_F(DebuggerComponentTest, SkinSetInTheSceneIsUsedForDrawing) {
    debugger->m_Skin = std::make_shared<host::GUISkin>();
    debugger->m_Skin->name = "Debugger";
    Frame();
    EXPECT_EQ(Find(GuiElementKind::BeginWindow)->skin, "Debugger");
    EXPECT_EQ(host::GUI::skin().name, "Default");
}

TEST_F(DebuggerComponentTest, InstanceReadsAsNullOnceTheComponentIsDestroyed) {
    Frame();
    host::Engine::DestroyImmediate(*object);
    EXPECT_EQ(DebuggerComponent::instance.Get(), nullptr);
}

TEST_F(DebuggerComponentTest, FrameRateCounterRefusesAnIntervalOfZeroOrLess) {
    log.Clear();
    Peer::FpsCounter bad(0.0f);
    Peer::FpsCounter good(0.5f);
    good.SetUpdateInterval(-1.0f);
    EXPECT_EQ(good.UpdateInterval(), 0.5f);
    EXPECT_EQ(log.Messages(host::LogType::Error),
              (std::vector<std::string>{"Update interval is invalid.", "Update interval is invalid."}));
    good.Update(1.0f, 0.25f);  // the first update already measures
    EXPECT_EQ(good.CurrentFps(), 4.0f);
    good.Update(1.0f, 0.2f);  // 0.05 left of the 0.25 carried over
    EXPECT_EQ(good.CurrentFps(), 4.0f);
    good.Update(1.0f, 0.1f);  // ends with an overshoot of 0.05
    EXPECT_FLOAT_EQ(good.CurrentFps(), 2.0f / 0.3f);
    good.Update(1.0f, 0.44f);
    EXPECT_FLOAT_EQ(good.CurrentFps(), 2.0f / 0.3f);
    good.Update(1.0f, 0.02f);  // 0.45 after the overshoot
    EXPECT_FLOAT_EQ(good.CurrentFps(), 2.0f / 0.46f);
}

}  // namespace
}  // namespace liftoff
