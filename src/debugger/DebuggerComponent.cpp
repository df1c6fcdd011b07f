#include "debugger/DebuggerComponent.h"

#include <algorithm>

#include "debugger/ConsoleWindow.h"
#include "debugger/FpsCounter.h"
#include "debugger/InformationWindows.h"
#include "debugger/ProfilerWindows.h"
#include "debugger/Utility.h"
#include "host/device/Screen.h"
#include "host/device/SystemInfo.h"
#include "host/runtime/Application.h"
#include "host/runtime/Time.h"
#include "host/gui/GUI.h"
#include "host/gui/GUILayout.h"
#include "host/gui/TextEditor.h"
#include "util/StringHelper.h"

namespace liftoff {

namespace {
host::TextEditor& SharedTextEditor() {
    static host::TextEditor s_TextEditor;
    return s_TextEditor;
}
}  // namespace

void DebuggerComponent::CopyToClipboard(const std::string& content) {
    host::TextEditor& editor = SharedTextEditor();
    editor.text = content;
    editor.OnFocus();
    editor.Copy();
    editor.text.clear();
}

DebuggerComponent::DebuggerComponent()
    : m_ConsoleWindow(std::make_shared<ConsoleWindow>()),
      m_SystemInformationWindow(std::make_shared<SystemInformationWindow>()),
      m_ScreenInformationWindow(std::make_shared<ScreenInformationWindow>()),
      m_GraphicsInformationWindow(std::make_shared<GraphicsInformationWindow>()),
      m_InputSummaryInformationWindow(std::make_shared<InputSummaryInformationWindow>()),
      m_InputTouchInformationWindow(std::make_shared<InputTouchInformationWindow>()),
      m_InputLocationInformationWindow(std::make_shared<InputLocationInformationWindow>()),
      m_InputAccelerationInformationWindow(std::make_shared<InputAccelerationInformationWindow>()),
      m_InputGyroscopeInformationWindow(std::make_shared<InputGyroscopeInformationWindow>()),
      m_InputCompassInformationWindow(std::make_shared<InputCompassInformationWindow>()),
      m_SceneInformationWindow(std::make_shared<SceneInformationWindow>()),
      m_TimeInformationWindow(std::make_shared<TimeInformationWindow>()),
      m_QualityInformationWindow(std::make_shared<QualityInformationWindow>()),
      m_ProfilerInformationWindow(std::make_shared<ProfilerInformationWindow>()),
      m_WebPlayerInformationWindow(std::make_shared<WebPlayerInformationWindow>()),
      m_RuntimeMemorySummaryWindow(std::make_shared<RuntimeMemorySummaryWindow>()),
      m_RuntimeMemoryAllInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::Object, "Object")),
      m_RuntimeMemoryTextureInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::Texture, "Texture")),
      m_RuntimeMemoryMeshInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::Mesh, "Mesh")),
      m_RuntimeMemoryMaterialInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::Material, "Material")),
      m_RuntimeMemoryShaderInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::Shader, "Shader")),
      m_RuntimeMemoryAnimationClipInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::AnimationClip, "AnimationClip")),
      m_RuntimeMemoryAudioClipInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::AudioClip, "AudioClip")),
      m_RuntimeMemoryFontInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::Font, "Font")),
      m_RuntimeMemoryTextAssetInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::TextAsset, "TextAsset")),
      m_RuntimeMemoryUserAssetInformationWindow(
          std::make_shared<RuntimeMemoryInformationWindow>(host::ObjectKind::UserAsset, "UserAsset")),
      m_ReferencePoolInformationWindow(std::make_shared<ReferencePoolInformationWindow>()) {
    instance = this;
    m_DebuggerManager = std::make_unique<DebuggerManager>();
    m_FpsCounter = std::make_unique<FpsCounter>(0.5f);
}

DebuggerComponent::~DebuggerComponent() = default;

void DebuggerComponent::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
    // Every registered window is shut down: the console leaves the log and closes its daily file.
    m_DebuggerManager->DebuggerWindowRoot().Shutdown();
}

bool DebuggerComponent::ActiveWindow() const { return m_DebuggerManager->ActiveWindow(); }
void DebuggerComponent::SetActiveWindow(bool value) { m_DebuggerManager->SetActiveWindow(value); }

void DebuggerComponent::SetShowFullWindow(bool value) {
    m_ShowFullWindow = value;
    if (OnWindowChange) OnWindowChange(value);
}

void DebuggerComponent::RegisterDebuggerWindow(StringArg path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                               const std::vector<std::any>& args) {
    m_DebuggerManager->RegisterDebuggerWindow(path, std::move(debuggerWindow), args);
}
bool DebuggerComponent::UnregisterDebuggerWindow(StringArg path) {
    return m_DebuggerManager->UnregisterDebuggerWindow(path);
}
std::shared_ptr<IDebuggerWindow> DebuggerComponent::GetDebuggerWindow(StringArg path) {
    return m_DebuggerManager->GetDebuggerWindow(path);
}
bool DebuggerComponent::SelectDebuggerWindow(StringArg path) { return m_DebuggerManager->SelectDebuggerWindow(path); }

void DebuggerComponent::ResetLayout() {
    m_IconRect = DefaultIconRect;
    m_WindowRect = DefaultWindowRect;
    m_WindowScale = DefaultWindowScale;
}

void DebuggerComponent::GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results) {
    m_ConsoleWindow->GetRecentLogs(results);
}
void DebuggerComponent::GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results, std::int32_t count) {
    m_ConsoleWindow->GetRecentLogs(results, count);
}

void DebuggerComponent::Start() {
    const std::vector<std::any> none;
    RegisterDebuggerWindow("Console", m_ConsoleWindow, none);
    RegisterDebuggerWindow("Information/System", m_SystemInformationWindow, none);
    RegisterDebuggerWindow("Information/Screen", m_ScreenInformationWindow, none);
    RegisterDebuggerWindow("Information/Graphics", m_GraphicsInformationWindow, none);
    RegisterDebuggerWindow("Information/Input/Summary", m_InputSummaryInformationWindow, none);
    RegisterDebuggerWindow("Information/Input/Touch", m_InputTouchInformationWindow, none);
    RegisterDebuggerWindow("Information/Input/Location", m_InputLocationInformationWindow, none);
    RegisterDebuggerWindow("Information/Input/Acceleration", m_InputAccelerationInformationWindow, none);
    RegisterDebuggerWindow("Information/Input/Gyroscope", m_InputGyroscopeInformationWindow, none);
    RegisterDebuggerWindow("Information/Input/Compass", m_InputCompassInformationWindow, none);
    RegisterDebuggerWindow("Information/Other/Scene", m_SceneInformationWindow, none);
    RegisterDebuggerWindow("Information/Other/Time", m_TimeInformationWindow, none);
    RegisterDebuggerWindow("Information/Other/Quality", m_QualityInformationWindow, none);
    RegisterDebuggerWindow("Information/Other/Web Player", m_WebPlayerInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Summary", m_ProfilerInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/Summary", m_RuntimeMemorySummaryWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/All", m_RuntimeMemoryAllInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/Texture", m_RuntimeMemoryTextureInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/Mesh", m_RuntimeMemoryMeshInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/Material", m_RuntimeMemoryMaterialInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/Shader", m_RuntimeMemoryShaderInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/AnimationClip", m_RuntimeMemoryAnimationClipInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/AudioClip", m_RuntimeMemoryAudioClipInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/Font", m_RuntimeMemoryFontInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/TextAsset", m_RuntimeMemoryTextAssetInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Memory/UserAsset", m_RuntimeMemoryUserAssetInformationWindow, none);
    RegisterDebuggerWindow("Profiler/Reference Pool", m_ReferencePoolInformationWindow, none);

    switch (m_ActiveWindow) {
        case DebuggerActiveWindowType::AlwaysOpen: SetActiveWindow(true); break;
        case DebuggerActiveWindowType::OnlyOpenWhenDevelopment:
            SetActiveWindow(host::SystemInfo::Get().isDevelopmentBuild);
            break;
        case DebuggerActiveWindowType::OnlyOpenInEditor:
            SetActiveWindow(host::Application::Platform() == host::RuntimePlatform::Editor);
            break;
        default: SetActiveWindow(false); break;
    }
}

void DebuggerComponent::Update() { m_FpsCounter->Update(host::Time::DeltaTime(), host::Time::UnscaledDeltaTime()); }

void DebuggerComponent::OnGUI() {
    if (!m_DebuggerManager->ActiveWindow()) return;
    const host::GUISkin& cachedSkin = host::GUI::skin();
    const host::Matrix4x4 cachedMatrix = host::GUI::matrix();

    m_WindowScale = static_cast<float>(host::Screen::width()) / 860.0f;
    host::GUI::SetSkin(m_Skin.get());
    host::GUI::SetMatrix(host::Matrix4x4::TRS({}, host::Quaternion(0, 0, 0, 1), {m_WindowScale, m_WindowScale, 1.0f}));

    if (m_ShowFullWindow) {
        // A reset made while drawing (a toolbar switch) wins over the rectangle the window returns.
        const host::Rect before = m_WindowRect;
        const host::Rect result = host::GUILayout::Window(
            0, m_WindowRect, [this](int id) { DrawWindow(id); }, "<b>Debugger</b>");
        if (m_WindowRect == before) m_WindowRect = result;
    } else {
        m_IconRect = host::GUILayout::Window(
            0, m_IconRect, [this](int id) { DrawDebuggerWindowIcon(id); }, "<b>Debugger</b>");
    }

    host::GUI::SetMatrix(cachedMatrix);
    host::GUI::SetSkin(&cachedSkin == &host::GUISkin::Default() ? nullptr : &cachedSkin);
}

void DebuggerComponent::DrawWindow(int) {
    host::GUI::DragWindow(m_DragRect);
    DrawDebuggerWindowGroup(&m_DebuggerManager->DebuggerWindowRoot());
}

void DebuggerComponent::DrawDebuggerWindowGroup(IDebuggerWindowGroup* debuggerWindowGroup) {
    if (debuggerWindowGroup == nullptr) return;
    const bool isRoot = debuggerWindowGroup == &m_DebuggerManager->DebuggerWindowRoot();
    std::vector<std::string> names;
    for (const std::string& name : debuggerWindowGroup->GetDebuggerWindowNames())
        names.push_back(Utility::Text::Format("<b>{0}</b>", name));
    if (isRoot) names.push_back("<b>Close</b>");

    // A selection set out of range from outside comes back into range, so that it never stands for the
    // root's "Close" slot; an empty group shows no button selected.
    const std::int32_t count = debuggerWindowGroup->DebuggerWindowCount();
    const std::int32_t selectedIndex = count > 0 ? std::clamp(debuggerWindowGroup->SelectedIndex(), 0, count - 1) : -1;
    if (count > 0 && selectedIndex != debuggerWindowGroup->SelectedIndex())
        debuggerWindowGroup->SetSelectedIndex(selectedIndex);

    const int toolbarIndex =
        host::GUILayout::Toolbar(selectedIndex, names, {host::GUILayout::Height(30), host::GUILayout::MaxWidth(800)});
    if (isRoot && toolbarIndex == count) {  // only the root's own "Close" entry closes the window
        SetShowFullWindow(false);
        return;
    }
    if (count == 0) return;  // no selected window
    if (toolbarIndex != debuggerWindowGroup->SelectedIndex()) {
        debuggerWindowGroup->SelectedWindow()->OnLeave();
        m_WindowRect = DefaultWindowRect;
        debuggerWindowGroup->SetSelectedIndex(toolbarIndex);
        debuggerWindowGroup->SelectedWindow()->OnEnter();
    }
    const std::shared_ptr<IDebuggerWindow> selected = debuggerWindowGroup->SelectedWindow();
    if (auto* subGroup = dynamic_cast<IDebuggerWindowGroup*>(selected.get())) DrawDebuggerWindowGroup(subGroup);
    selected->OnDraw();
}

void DebuggerComponent::DrawDebuggerWindowIcon(int) {
    host::GUI::DragWindow(m_DragRect);
    host::GUILayout::Space(5);
    m_ConsoleWindow->RefreshCount();
    host::LogType level = host::LogType::Log;
    if (m_ConsoleWindow->FatalCount() > 0) level = host::LogType::Exception;
    else if (m_ConsoleWindow->ErrorCount() > 0) level = host::LogType::Error;
    else if (m_ConsoleWindow->WarningCount() > 0) level = host::LogType::Warning;
    const host::Color32 color = m_ConsoleWindow->GetLogStringColor(level);

    StringHelper::Clear();
    if (m_FpsCounter->CurrentFps() > 0.0f)
        StringHelper::Append(Utility::Text::Format("<color=#{0:x2}{1:x2}{2:x2}{3:x2}><b>FPS: {4:F2}</b></color>",
                                                   color.r, color.g, color.b, color.a, m_FpsCounter->CurrentFps()));
    if (m_Ping >= 1) StringHelper::Append("\nP:", m_Ping);
    if (m_Delay >= 1) StringHelper::Append("|D:", m_Delay);
    if (host::GUILayout::Button(StringHelper::Result(), {host::GUILayout::Width(100), host::GUILayout::Height(40)}))
        SetShowFullWindow(true);
}

}  // namespace liftoff
