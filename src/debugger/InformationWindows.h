// The thirteen debugger windows under "Information": device, screen, graphics, input (summary, touch,
// location, acceleration, gyroscope, compass), scene, time, quality and web-player values, read from
// the engine at every draw and shown as rows under a bold heading.
#pragma once

#include <string>
#include <vector>

#include "debugger/ScrollableDebuggerWindowBase.h"
#include "host/device/Screen.h"
#include "host/device/Sensors.h"

namespace liftoff {

class DebuggerComponent::SystemInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    SystemInformationWindow() = default;
    /// "Unavailable" below 0, else a whole percentage.
    static std::string GetBatteryLevelString(float batteryLevel);

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::ScreenInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    ScreenInformationWindow() = default;
    static std::string GetResolutionString(const host::Resolution& resolution);
    static std::string GetResolutionsString(const std::vector<host::Resolution>& resolutions);
    static std::string GetCutoutsString(const std::vector<host::Rect>& cutouts);
    /// -1 "Never Sleep", -2 "System Setting", otherwise the number.
    static std::string GetSleepTimeoutDescription(int sleepTimeout);

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::GraphicsInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    GraphicsInformationWindow() = default;
    /// "Shader Model {level / 10}.{level % 10}".
    static std::string GetShaderLevelString(int shaderLevel);

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::InputSummaryInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    InputSummaryInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::InputTouchInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    InputTouchInformationWindow() = default;
    static std::string GetTouchString(const host::Touch& touch);
    static std::string GetTouchesString(const std::vector<host::Touch>& touches);

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::InputLocationInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    InputLocationInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::InputAccelerationInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    InputAccelerationInformationWindow() = default;
    static std::string GetAccelerationEventString(const host::AccelerationEvent& accelerationEvent);
    static std::string GetAccelerationEventsString(const std::vector<host::AccelerationEvent>& accelerationEvents);

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::InputGyroscopeInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    InputGyroscopeInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::InputCompassInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    InputCompassInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::SceneInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    SceneInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::TimeInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    TimeInformationWindow() = default;
    /// "Pause" at 0 or less, "Slower" below 1, "Faster" above 1, "Normal" at exactly 1.
    static std::string GetTimeScaleDescription(float timeScale);

protected:
    void OnDrawScrollableWindow() override;
};

class DebuggerComponent::QualityInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    QualityInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;

private:
    friend class DebuggerComponentTestPeer;
    bool m_ApplyExpensiveChanges = false;
};

class DebuggerComponent::WebPlayerInformationWindow final : public ScrollableDebuggerWindowBase {
public:
    WebPlayerInformationWindow() = default;

protected:
    void OnDrawScrollableWindow() override;
};

}  // namespace liftoff
