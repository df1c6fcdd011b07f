#include "debugger/ConsoleToScreen.h"

#include <algorithm>

#include "host/core/Text.h"
#include "host/device/Screen.h"
#include "host/gui/GUI.h"

namespace liftoff {

namespace {

// The bytes of the longest start of `text` that fits in maxLineLength text units without splitting a
// character: a piece that would end inside a surrogate pair ends before it. Never 0 for a non-empty text.
std::size_t PieceLength(std::string_view text) {
    std::size_t end = 0;
    std::size_t units = 0;
    while (end < text.size()) {
        std::size_t next = end;
        units += host::text::DecodeAt(text, next) >= 0x10000 ? 2u : 1u;
        if (units > static_cast<std::size_t>(ConsoleToScreen::maxLineLength) && end > 0) break;
        end = next;
    }
    return end;
}

}  // namespace

host::Log::Hook ConsoleToScreen::Hook() { return host::Log::Hook::Bind<&ConsoleToScreen::Log>(this); }

void ConsoleToScreen::OnEnable() { host::Log::MessageReceived().Add(Hook()); }

void ConsoleToScreen::OnDisable() { host::Log::MessageReceived().Remove(Hook()); }

void ConsoleToScreen::Log(const std::string& logString, const std::string&, host::LogType) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = logString.find('\n', start);
        std::string_view part =
            std::string_view(logString).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (host::text::Utf16Length(part) <= static_cast<std::size_t>(maxLineLength)) {
            _lines.emplace_back(part);
        } else {
            while (!part.empty()) {
                const std::size_t cut = PieceLength(part);
                _lines.emplace_back(part.substr(0, cut));
                part.remove_prefix(cut);
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (_lines.size() > static_cast<std::size_t>(maxLines)) _lines.erase(_lines.begin(), _lines.end() - maxLines);
    _logStr.clear();
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (i > 0) _logStr += '\n';
        _logStr += _lines[i];
    }
}

void ConsoleToScreen::OnGUI() {
    const float sx = static_cast<float>(host::Screen::width()) / 1200.0f;
    const float sy = static_cast<float>(host::Screen::height()) / 800.0f;
    host::GUI::SetMatrix(host::Matrix4x4::TRS({}, host::Quaternion(0, 0, 0, 1), {sx, sy, 1.0f}));
    host::GUIStyle style;
    style.fontSize = std::max(10, fontSize);
    host::GUI::Label(host::Rect(10, 10, 800, 370), _logStr, style);
}

}  // namespace liftoff
