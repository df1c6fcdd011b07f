// A debugger window that holds named windows, one of them selected.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "debugger/IDebuggerWindow.h"
#include "util/StringHelper.h"

namespace liftoff {

/// A group of debugger windows, itself a window. Paths are "/"-separated (see DebuggerManager.h).
class IDebuggerWindowGroup : public IDebuggerWindow {
public:
    /// The number of windows directly in the group.
    virtual std::int32_t DebuggerWindowCount() const = 0;
    /// The selected entry's position (0 at first).
    virtual std::int32_t SelectedIndex() const = 0;
    virtual void SetSelectedIndex(std::int32_t value) = 0;
    /// The window at SelectedIndex, or null when the index is past the end. A negative index throws
    /// host::ArgumentOutOfRangeException.
    virtual std::shared_ptr<IDebuggerWindow> SelectedWindow() const = 0;
    /// The names of the group's windows in registration order (empty before the first registration).
    virtual std::vector<std::string> GetDebuggerWindowNames() const = 0;
    /// The window at `path` below this group, or null.
    virtual std::shared_ptr<IDebuggerWindow> GetDebuggerWindow(StringArg path) const = 0;
    /// Registers `debuggerWindow` at `path` below this group, creating groups on the way.
    virtual void RegisterDebuggerWindow(StringArg path, std::shared_ptr<IDebuggerWindow> debuggerWindow) = 0;
};

}  // namespace liftoff
