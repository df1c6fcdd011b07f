// The debugger's window manager interface.
#pragma once

#include <any>
#include <memory>
#include <vector>

#include "debugger/IDebuggerWindowGroup.h"

namespace liftoff {

/// Holds the root window group and whether the debugger is shown.
class IDebuggerManager {
public:
    virtual ~IDebuggerManager() = default;
    /// Whether the debugger is shown.
    virtual bool ActiveWindow() const = 0;
    virtual void SetActiveWindow(bool value) = 0;
    /// The root group (owned by the manager).
    virtual IDebuggerWindowGroup& DebuggerWindowRoot() = 0;
    /// Registers `debuggerWindow` at `path`, then calls its Initialize(args).
    virtual void RegisterDebuggerWindow(StringArg path, std::shared_ptr<IDebuggerWindow> debuggerWindow,
                                        const std::vector<std::any>& args) = 0;
    /// Removes the window at `path` and shuts it down; false when there is none.
    virtual bool UnregisterDebuggerWindow(StringArg path) = 0;
    /// The window at `path`, or null.
    virtual std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(StringArg path) = 0;
    /// Selects the window at `path` (and its groups on the way); false when it does not exist.
    virtual bool SelectDebuggerWindow(StringArg path) = 0;
};

}  // namespace liftoff
