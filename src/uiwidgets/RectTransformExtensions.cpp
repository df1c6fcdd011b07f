/*
 * Maps preset numbers to anchor and pivot coordinates through constant tables and writes them to a
 * UI rectangle. Coordinates are fractions of a rectangle, with (0,0) at the bottom left and (1,1)
 * at the top right.
 */
#include "uiwidgets/RectTransformExtensions.h"

#include "host/core/Errors.h"
#include "host/uikit/RectTransform.h"

namespace liftoff {

void RectTransformExtensions::SetAnchor(host::RectTransform* source, AnchorPresets allign, int offsetX, int offsetY) {
    if (source == nullptr) throw host::NullReferenceException();
    source->anchoredPosition = {static_cast<float>(offsetX), static_cast<float>(offsetY)};
    struct Anchors {
        host::Vector2 min, max;
    };
    // Rows are indexed by the enum's value, so their order must match it: row 13, HorStretchTop,
    // spans (0,1) to (1,1), the whole top edge. Equal min and max pin to a point.
    static constexpr Anchors kTable[] = {
        {{0, 1}, {0, 1}},
        {{0.5f, 1}, {0.5f, 1}},
        {{1, 1}, {1, 1}},
        {{0, 0.5f}, {0, 0.5f}},
        {{0.5f, 0.5f}, {0.5f, 0.5f}},
        {{1, 0.5f}, {1, 0.5f}},
        {{0, 0}, {0, 0}},
        {{0.5f, 0}, {0.5f, 0}},
        {{1, 0}, {1, 0}},
        {{0, 0}, {1, 0}},
        {{0, 0}, {0, 1}},
        {{1, 0}, {1, 1}},
        {{0.5f, 0}, {0.5f, 1}},
        {{0, 1}, {1, 1}},
        {{0, 0.5f}, {1, 0.5f}},
        {{0, 0}, {1, 0}},
        {{0, 0}, {1, 1}},
    };
    const auto index = static_cast<std::int32_t>(allign);
    // An enum can hold any int through a cast; this bound must grow with the table.
    if (index < 0 || index > 16) return;
    source->anchorMin = kTable[index].min;
    source->anchorMax = kTable[index].max;
}

void RectTransformExtensions::SetPivot(host::RectTransform* source, PivotPresets preset) {
    // Same indexing by enum value, nine rows from top left to bottom right.
    static constexpr host::Vector2 kTable[] = {{0, 1},    {0.5f, 1}, {1, 1},    {0, 0.5f}, {0.5f, 0.5f},
                                               {1, 0.5f}, {0, 0},    {0.5f, 0}, {1, 0}};
    const auto index = static_cast<std::int32_t>(preset);
    if (index < 0 || index > 8) return;
    if (source == nullptr) throw host::NullReferenceException();
    source->pivot = kTable[index];
}

}  // namespace liftoff
