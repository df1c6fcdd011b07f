// Test access to the debugger component's private windows and helpers.
#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/ConsoleWindow.h"
#include "debugger/DebuggerComponent.h"
#include "debugger/FpsCounter.h"
#include "debugger/InformationWindows.h"
#include "debugger/ProfilerWindows.h"
#include "debugger/ReferencePool.h"
#include "debugger/ScrollableDebuggerWindowBase.h"
#include "host/core/DateTime.h"
#include "host/runtime/Application.h"
#include "host/gui/GUI.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace liftoff {

class DebuggerComponentTestPeer {
public:
    using ConsoleWindow = DebuggerComponent::ConsoleWindow;
    using FpsCounter = DebuggerComponent::FpsCounter;
    using LogNode = DebuggerComponent::LogNode;
    using SystemInformationWindow = DebuggerComponent::SystemInformationWindow;
    using ScreenInformationWindow = DebuggerComponent::ScreenInformationWindow;
    using GraphicsInformationWindow = DebuggerComponent::GraphicsInformationWindow;
    using InputLocationInformationWindow = DebuggerComponent::InputLocationInformationWindow;
    using InputGyroscopeInformationWindow = DebuggerComponent::InputGyroscopeInformationWindow;
    using InputCompassInformationWindow = DebuggerComponent::InputCompassInformationWindow;
    using TimeInformationWindow = DebuggerComponent::TimeInformationWindow;
    using QualityInformationWindow = DebuggerComponent::QualityInformationWindow;
    using ProfilerInformationWindow = DebuggerComponent::ProfilerInformationWindow;
    using RuntimeMemorySummaryWindow = DebuggerComponent::RuntimeMemorySummaryWindow;
    using RuntimeMemoryInformationWindow = DebuggerComponent::RuntimeMemoryInformationWindow;
    using ReferencePoolInformationWindow = DebuggerComponent::ReferencePoolInformationWindow;

    static ConsoleWindow& Console(DebuggerComponent& c) { return *c.m_ConsoleWindow; }
    static FpsCounter& Fps(DebuggerComponent& c) { return *c.m_FpsCounter; }
    static std::string ByteLength(std::int64_t v) {
        return DebuggerComponent::ScrollableDebuggerWindowBase::GetByteLengthString(v);
    }
    static void CopyToClipboard(const std::string& text) { DebuggerComponent::CopyToClipboard(text); }
};

namespace testing {

/// The texts of the recorded controls of `kind`, in order.
inline std::vector<std::string> DrawnTexts(host::GuiElementKind kind) {
    std::vector<std::string> out;
    for (const auto& e : host::GUI::Drawn())
        if (e.kind == kind) out.push_back(e.text);
    return out;
}

/// An engine with its folders in a fresh temporary directory, a fixed local time (UTC zone), an empty
/// reference pool and a fresh GUI.
class DebuggerFixture : public EngineFixture {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        EngineFixture::SetUp();
        std::filesystem::create_directories(root / "Data");
        host::Application::SetDataPath((root / "Data").string());
        host::Application::SetPersistentDataPath((root / "Persistent").string());
        SetNow(host::DateTime(2024, 5, 17, 14, 3, 7, 250));
        ReferencePool::ClearAll();
        ReferencePool::SetEnableStrictCheck(false);
        host::GUI::ResetForTests();
    }
    void TearDown() override {
        host::GUI::ResetForTests();
        ReferencePool::ClearAll();
        host::DateTime::SetNowSource(nullptr);
        EngineFixture::TearDown();
    }
    void SetNow(host::DateTime now) {
        host::DateTime::SetNowSource([now] { return now; });
    }
    /// The daily file's path for 17 May 2024.
    std::filesystem::path LogFile() const { return root / "Sandbox" / "Logs" / "Log_2024-05-17.txt"; }
    /// The daily file's bytes ("" when it does not exist).
    std::string FileText() const {
        std::ifstream in(LogFile(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder temp;
    const std::filesystem::path root = temp.Root();
};

}  // namespace testing
}  // namespace liftoff
