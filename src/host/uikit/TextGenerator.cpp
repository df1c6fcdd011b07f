#include "host/uikit/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/Text.h"

namespace liftoff::host {
namespace {

bool IsTagNameStart(std::u16string_view units, std::size_t pos, std::u16string_view name) {
    if (units.substr(pos, name.size()) != name) return false;
    const std::size_t after = pos + name.size();
    return after < units.size() &&
           (units[after] == u'>' || units[after] == u'=' || (name == u"quad" && units[after] == u' '));
}

// Length in units of the rich-text tag at `pos`, or 0 when no tag starts there.
std::size_t TagLength(std::u16string_view units, std::size_t pos) {
    if (pos >= units.size() || units[pos] != u'<') return 0;
    std::size_t name = pos + 1;
    const bool closing = name < units.size() && units[name] == u'/';
    if (closing) ++name;
    static constexpr std::u16string_view kNames[] = {u"b", u"i", u"color", u"size", u"material", u"quad"};
    bool known = false;
    for (auto n : kNames)
        if (IsTagNameStart(units, name, n)) known = true;
    if (!known) return 0;
    for (std::size_t i = name; i < units.size(); ++i) {
        if (units[i] == u'>') return i - pos + 1;
        if (units[i] == u'<' || units[i] == u'\n') return 0;
    }
    return 0;
}

bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Where each unit of a text goes: its cells, its line, and where each line starts.
struct UnitLayout {
    std::vector<int> cells;       // by unit: the cells of the character that starts there, else 0
    std::vector<int> lineOfUnit;  // by unit
    std::vector<int> starts{0};   // by line: its first unit
};

// The cells of every unit and the line starts: a line feed ends a line, and with wrapping a character
// that would pass the extents' width in cells of `cell` begins a new one (never the first of a line).
UnitLayout LayOutUnits(std::u16string_view units, const TextGenerationSettings& settings, float cell) {
    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap && cell > 0.0f;
    long long maxCells = std::numeric_limits<long long>::max();
    if (wrap) {
        const float w = settings.generationExtents.x / cell;
        maxCells = std::isnan(w) || w < 0 ? 0 : (w >= 1e15f ? maxCells : static_cast<long long>(std::floor(w)));
    }
    const std::size_t n = units.size();
    UnitLayout out;
    out.cells.assign(n, 0);
    out.lineOfUnit.assign(n, 0);
    long long pen = 0;
    for (std::size_t i = 0; i < n;) {
        const char16_t u = units[i];
        std::size_t len = settings.richText ? TagLength(units, i) : 0;
        int c = 0;
        if (len == 0) {
            len = 1;
            char32_t cp = u;
            if (IsHigh(u) && i + 1 < n && IsLow(units[i + 1])) {
                cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) +
                     (static_cast<char32_t>(units[i + 1]) - 0xDC00);
                len = 2;
            }
            c = TextGenerator::CellsOf(cp);
        }
        if (wrap && c > 0 && pen > 0 && pen + c > maxCells) {
            out.starts.push_back(static_cast<int>(i));
            pen = 0;
        }
        for (std::size_t k = 0; k < len; ++k) out.lineOfUnit[i + k] = static_cast<int>(out.starts.size() - 1);
        out.cells[i] = c;
        pen += c;
        if (u == u'\n') {
            out.starts.push_back(static_cast<int>(i + 1));
            pen = 0;
        }
        i += len;
    }
    return out;
}

// How many of the `n` units are visible: with truncation, those of the lines that fit the extents'
// height whole.
int VisibleUnits(const std::vector<UILineInfo>& lines, std::size_t n, const TextGenerationSettings& settings,
                 float lineHeight) {
    if (settings.verticalOverflow != VerticalWrapMode::Truncate || lineHeight <= 0.0f) return static_cast<int>(n);
    for (std::size_t l = 0; l < lines.size(); ++l)
        if (lineHeight * static_cast<float>(l + 1) > settings.generationExtents.y)
            return l == 0 ? 0 : std::min(lines[l].startCharIdx, static_cast<int>(n));
    return static_cast<int>(n);
}

// One quad per unit, in the settings' colour, each line placed by the anchor's column.
void AddQuads(const UnitLayout& layout, const std::vector<UILineInfo>& lines, const TextGenerationSettings& settings,
              float cell, float lineHeight, std::vector<UIVertex>& verts) {
    const std::size_t n = layout.cells.size();
    std::vector<long long> lineCells(layout.starts.size(), 0);
    for (std::size_t i = 0; i < n; ++i) lineCells[static_cast<std::size_t>(layout.lineOfUnit[i])] += layout.cells[i];
    const int col = static_cast<int>(settings.textAnchor) % 3;
    const Color32 color = Color32::From(settings.color);
    std::size_t currentLine = static_cast<std::size_t>(-1);
    float x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto l = static_cast<std::size_t>(layout.lineOfUnit[i]);
        if (l != currentLine) {
            currentLine = l;
            const float width = static_cast<float>(lineCells[l]) * cell;
            const float box = settings.generationExtents.x;
            x = col == 0 ? 0.0f : (col == 1 ? (box - width) * 0.5f : box - width);
        }
        const float w = static_cast<float>(layout.cells[i]) * cell;
        const float top = lines[l].topY;
        const float bottom = top - lineHeight;
        const Vector3 corners[4] = {{x, top, 0}, {x + w, top, 0}, {x + w, bottom, 0}, {x, bottom, 0}};
        for (const Vector3& p : corners) {
            UIVertex v;
            v.position = p;
            v.color = color;
            verts.push_back(v);
        }
        x += w;
    }
}

}  // namespace

int TextGenerator::CellsOf(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return 0;
    const bool wide =
        (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) ||
        (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE10 && cp <= 0xFE19) ||
        (cp >= 0xFE30 && cp <= 0xFE6F) || (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) ||
        (cp >= 0x1F300 && cp <= 0x1F64F) || (cp >= 0x1F900 && cp <= 0x1F9FF) || (cp >= 0x20000 && cp <= 0x3FFFD);
    return wide ? 2 : 1;
}

bool TextGenerator::Populate(std::string_view text, const TextGenerationSettings& settings) {
    ++populateCount_;
    units_ = text::ToUtf16(text);
    lines_.clear();
    verts_.clear();

    const float cell = settings.fontSize > 0 ? static_cast<float>(settings.fontSize) * 0.5f : 0.0f;
    const float lineHeight = static_cast<float>(settings.fontSize > 0 ? settings.fontSize : 0) *
                             (std::isnan(settings.lineSpacing) ? 1.0f : settings.lineSpacing);
    const UnitLayout layout = LayOutUnits(units_, settings, cell);
    for (std::size_t l = 0; l < layout.starts.size(); ++l)
        lines_.push_back({layout.starts[l], lineHeight, -lineHeight * static_cast<float>(l)});
    visible_ = VisibleUnits(lines_, units_.size(), settings, lineHeight);
    AddQuads(layout, lines_, settings, cell, lineHeight, verts_);
    return true;
}

}  // namespace liftoff::host
