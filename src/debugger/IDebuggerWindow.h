// One window of the in-game debugger.
#pragma once

#include <any>
#include <vector>

namespace liftoff {

/// A debugger window. Windows are shared: the debugger component and the window manager hold them.
class IDebuggerWindow {
public:
    virtual ~IDebuggerWindow() = default;
    /// Once, right after the window has been registered (the built-in windows get no arguments).
    virtual void Initialize(const std::vector<std::any>& args) = 0;
    /// When the window is unregistered, and by its group's Shutdown.
    virtual void Shutdown() = 0;
    /// When the user selects the window with its group's toolbar.
    virtual void OnEnter() = 0;
    /// When the user leaves the window with its group's toolbar.
    virtual void OnLeave() = 0;
    /// Forwarded by groups: scaled and real seconds since the last frame.
    virtual void OnUpdate(float elapseSeconds, float realElapseSeconds) = 0;
    /// In each GUI pass while the full window is shown and this window is selected.
    virtual void OnDraw() = 0;
};

}  // namespace liftoff
