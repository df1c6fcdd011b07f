#include "debugger/ScrollableDebuggerWindowBase.h"

#include "debugger/Utility.h"
#include "host/gui/GUI.h"
#include "host/gui/GUILayout.h"

namespace liftoff {

void DebuggerComponent::ScrollableDebuggerWindowBase::OnDraw() {
    m_ScrollPosition = host::GUILayout::BeginScrollView(m_ScrollPosition);
    OnDrawScrollableWindow();
    host::GUILayout::EndScrollView();
}

void DebuggerComponent::ScrollableDebuggerWindowBase::DrawItem(const std::string& title, const std::string& content) {
    host::GUILayout::BeginHorizontal();
    host::GUILayout::Label(title, {host::GUILayout::Width(TitleWidth)});
    if (host::GUILayout::Button(content, host::GUI::skin().label)) CopyToClipboard(content);
    host::GUILayout::EndHorizontal();
}

std::string DebuggerComponent::ScrollableDebuggerWindowBase::GetByteLengthString(std::int64_t byteLength) {
    const float value = static_cast<float>(byteLength);
    if (byteLength < 1024LL) return Utility::Text::Format("{0} Bytes", byteLength);
    if (byteLength < (1LL << 20)) return Utility::Text::Format("{0:F2} KB", value * (1.0f / 1024.0f));
    if (byteLength < (1LL << 30)) return Utility::Text::Format("{0:F2} MB", value * (1.0f / 1048576.0f));
    if (byteLength < (1LL << 40)) return Utility::Text::Format("{0:F2} GB", value * (1.0f / 1073741824.0f));
    if (byteLength < (1LL << 50)) return Utility::Text::Format("{0:F2} TB", value * (1.0f / 1099511627776.0f));
    if (byteLength < (1LL << 60)) return Utility::Text::Format("{0:F2} PB", value * (1.0f / 1125899906842624.0f));
    return Utility::Text::Format("{0:F2} EB", value * (1.0f / 1152921504606846976.0f));
}

}  // namespace liftoff
