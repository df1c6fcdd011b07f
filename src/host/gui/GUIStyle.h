// Looks of the immediate-mode GUI: styles, contents and skins.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "host/math/Color.h"
#include "host/render/Texture2D.h"
#include "host/uikit/TextGenerator.h"  // TextAnchor, shared with the UI labels

namespace liftoff::host {

/// What happens to text that does not fit.
enum class TextClipping : int { Overflow = 0, Clip = 1 };

/// Space on each side of a box, in GUI units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    constexpr RectOffset() = default;
    constexpr RectOffset(int l, int r, int t, int b) : left(l), right(r), top(t), bottom(b) {}
    constexpr friend bool operator==(RectOffset, RectOffset) = default;
};

/// The look of one state of a control. The background texture is shared with whoever loaded it.
struct GUIStyleState {
    std::shared_ptr<Texture2D> background;
    Color textColor = Color::White();
};

/// How a control is drawn. A value type; `name` identifies it in a skin ("box", "label", ...).
struct GUIStyle {
    std::string name;
    /// 0: the skin's default font size.
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    TextClipping clipping = TextClipping::Overflow;
    RectOffset border;
    RectOffset margin;
    RectOffset padding;
    GUIStyleState normal;
    GUIStyleState active;

    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}
};

/// What a control shows: text, an image, a tooltip.
struct GUIContent {
    std::string text;
    std::shared_ptr<Texture2D> image;
    std::string tooltip;

    GUIContent() = default;
    GUIContent(std::string t) : text(std::move(t)) {}
    GUIContent(const char* t) : text(t != nullptr ? t : "") {}
    GUIContent(std::string t, std::shared_ptr<Texture2D> i, std::string tip = {})
        : text(std::move(t)),
          image(std::move(i)),
          tooltip(std::move(tip)) {}
};

/// A set of named styles. Value type; GUISkin::Default() is the engine's default skin.
struct GUISkin {
    std::string name = "Default";
    GUIStyle box{"box"};
    GUIStyle label{"label"};
    GUIStyle button{"button"};
    GUIStyle toggle{"toggle"};
    GUIStyle textField{"textfield"};
    GUIStyle window{"window"};
    GUIStyle scrollView{"scrollview"};

    /// The style called `styleName` (case-insensitive, as the engine looks styles up), or null.
    const GUIStyle* FindStyle(std::string_view styleName) const;
    /// The engine's default skin (process-wide).
    static const GUISkin& Default();
};

}  // namespace liftoff::host
