// Helpers shared by the UI tests: scene objects carrying a label of a given width, and texts shown
// readably in test output.
#pragma once

#include <string>

#include "host/runtime/Engine.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/Label.h"
#include "host/uikit/RectTransform.h"

namespace liftoff::testing {

/// A label whose box is `cells` layout cells wide (font size 2, so one cell is one unit) and tall
/// enough for every line.
inline host::Label& MakeLabel(host::SceneObject& object, int cells, bool richText = true, float height = 1000.0f) {
    auto& rect = object.AddComponent<host::RectTransform>();
    rect.sizeDelta = {static_cast<float>(cells), height};
    auto& label = object.AddComponent<host::Label>();
    label.SetFontSize(2);
    label.SetSupportRichText(richText);
    return label;
}

/// `text` in double quotes, as readable UTF-8 with its line feeds and carriage returns escaped.
inline std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '\n') out += "\\n";
        else if (ch == '\r') out += "\\r";
        else out += ch;
    }
    return out + "\"";
}

}  // namespace liftoff::testing
