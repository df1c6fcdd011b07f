// The headless text layout of UI labels.
//
// Layout model (deterministic, font-free): every character has an advance of one or two cells; a
// cell is half the font size wide. Two cells: East Asian wide and full-width characters (Hangul
// Jamo, CJK radicals to Yi, Hangul syllables, CJK compatibility ideographs, vertical and compatibility
// forms, full-width forms U+FF00..U+FF60 and U+FFE0..U+FFE6, the supplementary ideograph planes and
// the common emoji blocks). One cell: everything else, including the curly quotes, the em dash, the
// ellipsis and the middle dot. Zero cells: the line feed (which ends the line), other control
// characters, and, with rich text on, the markup tags <b> <i> <color=…> <size=…> <material=…>
// <quad…> and their closing forms. A surrogate pair is one character; its second unit is zero wide.
//
// Lines: with horizontal wrapping on, a character that would end beyond the box width (in whole
// cells) starts a new line, unless it is the first character of its line; a line therefore never
// breaks inside a surrogate pair or a tag. Every line is reported, also lines below the box. Each line
// is one font size high (times the line spacing); lines run downward from the top of the box.
// Visible characters: with vertical truncation, the lines whose bottom lies within the box height are
// visible; the visible count is the number of UTF-16 units before the first line that is not (every
// unit when all lines fit, tags and line feeds included).
//
// Geometry: one quad per UTF-16 unit, corners upper left, upper right, lower right, lower left,
// positioned by the line's horizontal alignment in the box; zero-wide units give quads of zero width
// at the pen position.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/math/Color.h"
#include "host/math/Vector.h"
#include "host/uikit/UIVertex.h"

namespace liftoff::host {

/// Where text sits in its box.
enum class TextAnchor : std::int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
/// Whether lines wrap at the box width.
enum class HorizontalWrapMode : std::int32_t { Wrap = 0, Overflow = 1 };
/// Whether lines below the box are hidden (and not counted as visible).
enum class VerticalWrapMode : std::int32_t { Truncate = 0, Overflow = 1 };

/// The settings of one layout. A value type.
struct TextGenerationSettings {
    Vector2 generationExtents{};
    int fontSize = 14;
    float lineSpacing = 1.0f;
    bool richText = true;
    TextAnchor textAnchor = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    Color color = Color::White();
};

/// One laid-out line.
struct UILineInfo {
    /// Index (UTF-16 units) of the line's first character.
    int startCharIdx = 0;
    /// Height of the line.
    float height = 0;
    /// Top of the line, in the box's coordinates (0 at the top, negative downward).
    float topY = 0;
};

/// Lays strings out; keeps the result of the last Populate. A value type; a label owns its cached one.
class TextGenerator {
public:
    /// Lays `text` (UTF-8) out with `settings`; returns true.
    bool Populate(std::string_view text, const TextGenerationSettings& settings);

    /// The lines of the last layout (at least one, also for empty text).
    const std::vector<UILineInfo>& lines() const { return lines_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    /// UTF-16 units visible in the box (see the file comment).
    int characterCountVisible() const { return visible_; }
    /// UTF-16 units laid out.
    int characterCount() const { return static_cast<int>(units_.size()); }
    /// Four vertices per UTF-16 unit, in text order.
    const std::vector<UIVertex>& verts() const { return verts_; }
    /// How many layouts this generator has done.
    int PopulateCount() const { return populateCount_; }

    /// Cells (half font sizes) a code point advances; the line feed and other controls advance 0.
    static int CellsOf(char32_t cp);

private:
    std::u16string units_;
    std::vector<UILineInfo> lines_;
    std::vector<UIVertex> verts_;
    int visible_ = 0;
    int populateCount_ = 0;
};

}  // namespace liftoff::host
