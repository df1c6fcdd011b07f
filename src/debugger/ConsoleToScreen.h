// A simple on-screen log: while enabled it collects every engine log message and draws the last 50
// lines (pieces of at most 120 characters) as one label over the game view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Log.h"
#include "host/runtime/Component.h"

namespace liftoff {

/// A scene component; placed in scenes, never created by the system.
class ConsoleToScreen final : public host::Component {
public:
    static constexpr std::int32_t maxLines = 50;
    static constexpr std::int32_t maxLineLength = 120;

    /// Font size of the label (at least 10 is used).
    std::int32_t fontSize = 15;

    /// Adds a message: split at "\n", long parts cut into pieces of 120 characters (UTF-16 units; a
    /// piece that would end inside a surrogate pair ends before it, at 119); the newest 50 lines are kept. `stackTrace`
    /// and `type` are not used.
    void Log(const std::string& logString, const std::string& stackTrace, host::LogType type);

    /// The kept lines, oldest first, and their text joined by "\n".
    const std::vector<std::string>& Lines() const { return _lines; }
    const std::string& LogStr() const { return _logStr; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

private:
    host::Log::Hook Hook();
    std::vector<std::string> _lines;
    std::string _logStr;
};

}  // namespace liftoff
