#include "host/uikit/Label.h"

#include <array>
#include <utility>

#include "host/uikit/RectTransform.h"

namespace liftoff::host {

void Label::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    SetVerticesDirty();
}

void Label::SetSupportRichText(bool on) {
    if (on == richText_) return;
    richText_ = on;
    SetVerticesDirty();
}

void Label::SetFontSize(int size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    SetVerticesDirty();
}

void Label::SetLineSpacing(float spacing) {
    if (spacing == lineSpacing_) return;
    lineSpacing_ = spacing;
    SetVerticesDirty();
}

void Label::SetAlignment(TextAnchor anchor) {
    if (anchor == alignment_) return;
    alignment_ = anchor;
    SetVerticesDirty();
}

void Label::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == horizontalOverflow_) return;
    horizontalOverflow_ = mode;
    SetVerticesDirty();
}

void Label::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == verticalOverflow_) return;
    verticalOverflow_ = mode;
    SetVerticesDirty();
}

TextGenerationSettings Label::GetGenerationSettings(Vector2 extents) const {
    TextGenerationSettings s;
    s.generationExtents = extents;
    s.fontSize = fontSize_;
    s.lineSpacing = lineSpacing_;
    s.richText = richText_;
    s.textAnchor = alignment_;
    s.horizontalOverflow = horizontalOverflow_;
    s.verticalOverflow = verticalOverflow_;
    s.color = GetColor();
    return s;
}

void Label::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = rectTransform().rect();
    generator_.Populate(text_, GetGenerationSettings({r.width, r.height}));
    const auto& verts = generator_.verts();
    for (std::size_t i = 0; i + 3 < verts.size(); i += 4) {
        std::array<UIVertex, 4> quad{verts[i], verts[i + 1], verts[i + 2], verts[i + 3]};
        for (UIVertex& v : quad) {
            v.position.x += r.xMin();
            v.position.y += r.yMax();
        }
        vh.AddUIVertexQuad(quad);
    }
}

}  // namespace liftoff::host
