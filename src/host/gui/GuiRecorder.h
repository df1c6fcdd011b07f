// Internal to the GUI: the current pass's record and scripted input, shared by GUI.cpp and GUILayout.cpp.
#pragma once

#include <string>

#include "host/gui/GUI.h"

namespace liftoff::host::gui_detail {

/// Starts a pass when a new frame has begun, then returns a new element of `kind` stamped with the
/// current depth, matrix scale and skin; the element is appended to the pass's record.
GuiElement& Record(GuiElementKind kind);
/// Whether a scripted click hits the clickable control labelled `text` (or `tooltip` when text is empty).
bool TakeClick(const std::string& text, const std::string& tooltip = {});
/// The scripted text for the next text field of the pass, if any.
bool TakeTyping(std::string& text);
/// Group nesting.
void Enter();
void Leave();
/// Remembers the last laid-out control's options for GUILayoutUtility::GetLastRect.
void SetLastRect(Rect rect);
Rect LastRect();

}  // namespace liftoff::host::gui_detail
