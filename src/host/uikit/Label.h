// A UI text label: a graphic holding the text its object shows, with its headless layout.
#pragma once

#include <string>

#include "host/math/Vector.h"
#include "host/uikit/Graphic.h"
#include "host/uikit/TextGenerator.h"

namespace liftoff::host {

/// A line or block of UI text (UTF-8). Owned by its scene object. Its layout is TextGenerator's
/// (see TextGenerator.h). Its geometry is one quad per UTF-16 unit of the text, in the label's colour.
class Label : public Graphic {
public:
    /// The text shown.
    const std::string& Text() const { return text_; }
    /// Replaces the text shown; a different text marks the vertices dirty (which calls the
    /// vertices-changed callbacks at once).
    void SetText(std::string text);

    /// Whether markup tags are interpreted (true by default).
    bool SupportRichText() const { return richText_; }
    void SetSupportRichText(bool on);
    /// Font size in pixels (14 by default): a narrow character is half of it wide, a line its height.
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    /// Line height factor (1 by default).
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing);
    /// Where the text sits in the rectangle (upper left by default).
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor);
    /// Wrapping at the rectangle's width (on by default) and truncation below it (on by default).
    HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode);

    /// The layout settings for a box of `extents`, from the label's own settings and colour.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    /// The label's own cached layout object (its geometry is laid out with it too).
    TextGenerator& cachedTextGenerator() { return generator_; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::string text_;
    bool richText_ = true;
    int fontSize_ = 14;
    float lineSpacing_ = 1.0f;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;
    TextGenerator generator_;
};

}  // namespace liftoff::host
