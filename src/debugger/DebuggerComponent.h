// The in-game debugger: a scene component that draws, in every GUI pass while it is shown, either a
// small icon with the frame rate (coloured by the most severe log level the console holds, with the
// game's ping and delay) or the full window with a toolbar of the registered debugger windows.
//
// It owns the window manager, the 27 built-in windows (the console, 13 information and 13 profiler
// windows) and a frame-rate counter. `instance` is the component created last; it reads as null once
// that component is destroyed. Destroying the component shuts its registered windows down. The windows are nested
// classes, declared here and defined in their own headers (ConsoleWindow.h, InformationWindows.h, ProfilerWindows.h,
// ...). Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "debugger/DebuggerManager.h"
#include "host/core/Enum.h"
#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/gui/GUIStyle.h"
#include "host/math/Rect.h"

namespace liftoff {

/// When the debugger is shown at all, decided when the component starts.
enum class DebuggerActiveWindowType : std::uint8_t {
    AlwaysOpen = 0,
    OnlyOpenWhenDevelopment = 1,
    OnlyOpenInEditor = 2,
    AlwaysClose = 3
};

}  // namespace liftoff

LIFTOFF_ENUM_NAMES(liftoff::DebuggerActiveWindowType, {liftoff::DebuggerActiveWindowType::AlwaysOpen, "AlwaysOpen"},
                   {liftoff::DebuggerActiveWindowType::OnlyOpenWhenDevelopment, "OnlyOpenWhenDevelopment"},
                   {liftoff::DebuggerActiveWindowType::OnlyOpenInEditor, "OnlyOpenInEditor"},
                   {liftoff::DebuggerActiveWindowType::AlwaysClose, "AlwaysClose"});

namespace liftoff {

/// The debugger component. Owned by its scene object; owns its manager, windows and counter.
class DebuggerComponent final : public host::Component {
public:
    class LogNode;                       // one captured log message (LogNode.h)
    class ScrollableDebuggerWindowBase;  // base of the information and profiler windows

    static constexpr host::Rect DefaultIconRect{10, 10, 60, 60};
    static constexpr host::Rect DefaultWindowRect{10, 10, 640, 480};
    static constexpr float DefaultWindowScale = 1.0f;

    /// The component created last; null before the first and once it has been destroyed.
    static inline host::WeakRef<DebuggerComponent> instance;

    DebuggerComponent();
    ~DebuggerComponent() override;

    /// Whether the debugger is shown (the manager's flag).
    bool ActiveWindow() const;
    void SetActiveWindow(bool value);
    /// Full window (true) or icon; the setter calls OnWindowChange with the value every time.
    bool ShowFullWindow() const { return m_ShowFullWindow; }
    void SetShowFullWindow(bool value);
    host::Rect IconRect() const { return m_IconRect; }
    void SetIconRect(host::Rect value) { m_IconRect = value; }
    host::Rect WindowRect() const { return m_WindowRect; }
    void SetWindowRect(host::Rect value) { m_WindowRect = value; }
    /// The GUI scale of the last pass (screen width / 860).
    float WindowScale() const { return m_WindowScale; }

    /// The manager's operations; the manager's errors reach the caller.
    void RegisterDebuggerWindow(StringArg path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                const std::vector<std::any>& args = {});
    bool UnregisterDebuggerWindow(StringArg path);
    std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(StringArg path);
    bool SelectDebuggerWindow(StringArg path);
    /// Icon and window rectangles and the scale back to their defaults.
    void ResetLayout();
    /// The console's records, oldest first (all, or the newest `count`); see ConsoleWindow.
    void GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results);
    void GetRecentLogs(std::vector<std::shared_ptr<LogNode>>* results, std::int32_t count);

    // Set in the scene (before the first frame).
    /// The GUI skin; null means the engine's default skin.
    std::shared_ptr<host::GUISkin> m_Skin;
    DebuggerActiveWindowType m_ActiveWindow = DebuggerActiveWindowType::AlwaysOpen;
    bool m_ShowFullWindow = false;

    /// Set by the game logic: shown on the icon when 1 or more.
    std::int64_t m_Ping = 0;
    std::int64_t m_Delay = 0;
    /// Told the new value on every change between icon (false) and full window (true).
    std::function<void(bool)> OnWindowChange;

protected:
    void Start() override;
    void Update() override;
    void OnGUI() override;
    /// Clears `instance` when it is this component and shuts every registered window down.
    void OnDestroy() override;

private:
    friend class DebuggerComponentTestPeer;

    class ConsoleWindow;
    class FpsCounter;
    class SystemInformationWindow;
    class ScreenInformationWindow;
    class GraphicsInformationWindow;
    class InputSummaryInformationWindow;
    class InputTouchInformationWindow;
    class InputLocationInformationWindow;
    class InputAccelerationInformationWindow;
    class InputGyroscopeInformationWindow;
    class InputCompassInformationWindow;
    class SceneInformationWindow;
    class TimeInformationWindow;
    class QualityInformationWindow;
    class ProfilerInformationWindow;
    class WebPlayerInformationWindow;
    class RuntimeMemorySummaryWindow;
    class RuntimeMemoryInformationWindow;
    class ReferencePoolInformationWindow;

    /// Puts `content` on the system clipboard through the shared text editor.
    static void CopyToClipboard(const std::string& content);

    void DrawWindow(int windowId);
    void DrawDebuggerWindowGroup(IDebuggerWindowGroup* debuggerWindowGroup);
    void DrawDebuggerWindowIcon(int windowId);

    std::unique_ptr<IDebuggerManager> m_DebuggerManager;
    host::Rect m_DragRect{0, 0, 3.40282347e+38f, 25};
    host::Rect m_IconRect = DefaultIconRect;
    host::Rect m_WindowRect = DefaultWindowRect;
    float m_WindowScale = DefaultWindowScale;

    std::shared_ptr<ConsoleWindow> m_ConsoleWindow;
    std::shared_ptr<SystemInformationWindow> m_SystemInformationWindow;
    std::shared_ptr<ScreenInformationWindow> m_ScreenInformationWindow;
    std::shared_ptr<GraphicsInformationWindow> m_GraphicsInformationWindow;
    std::shared_ptr<InputSummaryInformationWindow> m_InputSummaryInformationWindow;
    std::shared_ptr<InputTouchInformationWindow> m_InputTouchInformationWindow;
    std::shared_ptr<InputLocationInformationWindow> m_InputLocationInformationWindow;
    std::shared_ptr<InputAccelerationInformationWindow> m_InputAccelerationInformationWindow;
    std::shared_ptr<InputGyroscopeInformationWindow> m_InputGyroscopeInformationWindow;
    std::shared_ptr<InputCompassInformationWindow> m_InputCompassInformationWindow;
    std::shared_ptr<SceneInformationWindow> m_SceneInformationWindow;
    std::shared_ptr<TimeInformationWindow> m_TimeInformationWindow;
    std::shared_ptr<QualityInformationWindow> m_QualityInformationWindow;
    std::shared_ptr<ProfilerInformationWindow> m_ProfilerInformationWindow;
    std::shared_ptr<WebPlayerInformationWindow> m_WebPlayerInformationWindow;
    std::shared_ptr<RuntimeMemorySummaryWindow> m_RuntimeMemorySummaryWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryAllInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryTextureInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryMeshInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryMaterialInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryShaderInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryAnimationClipInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryAudioClipInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryFontInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryTextAssetInformationWindow;
    std::shared_ptr<RuntimeMemoryInformationWindow> m_RuntimeMemoryUserAssetInformationWindow;
    std::shared_ptr<ReferencePoolInformationWindow> m_ReferencePoolInformationWindow;
    std::unique_ptr<FpsCounter> m_FpsCounter;
};

}  // namespace liftoff
