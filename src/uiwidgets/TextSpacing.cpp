#include "uiwidgets/TextSpacing.h"

#include <string>
#include <string_view>
#include <vector>

#include "host/core/Log.h"
#include "host/core/Text.h"
#include "host/runtime/SceneObject.h"
#include "host/uikit/Label.h"

namespace liftoff {

TextSpacing::Line::Line(int startVertexIndex, int length)
    : _startVertexIndex(startVertexIndex),
      _endVertexIndex(startVertexIndex + 6 * length - 1),
      _vertexCount(6 * length) {}

void TextSpacing::ModifyMesh(host::VertexHelper& vh) {
    if (!IsActive() || vh.CurrentVertCount() <= 0) return;
    host::Label* label = GetSceneObject().GetComponent<host::Label>();
    if (label == nullptr) {
        host::Log::Error("Missing Text component");
        return;
    }

    HorizontalAligmentType alignment = HorizontalAligmentType::Right;
    switch (label->Alignment()) {
        case host::TextAnchor::UpperLeft:
        case host::TextAnchor::MiddleLeft:
        case host::TextAnchor::LowerLeft: alignment = HorizontalAligmentType::Left; break;
        case host::TextAnchor::UpperCenter:
        case host::TextAnchor::MiddleCenter:
        case host::TextAnchor::LowerCenter: alignment = HorizontalAligmentType::Center; break;
        default: break;
    }

    std::vector<host::UIVertex> stream;
    vh.GetUIVertexStream(stream);

    // one line per part of the text between line feeds; a line that a line feed ends counts its quad
    const std::string& text = label->Text();
    std::vector<int> partLengths;
    std::size_t from = 0;
    for (;;) {
        const std::size_t lf = text.find('\n', from);
        const std::string_view part =
            std::string_view(text).substr(from, lf == std::string::npos ? std::string::npos : lf - from);
        partLengths.push_back(static_cast<int>(host::text::Utf16Length(part)));
        if (lf == std::string::npos) break;
        from = lf + 1;
    }
    std::vector<Line> lines;
    int start = 0;
    for (std::size_t i = 0; i < partLengths.size(); ++i) {
        const bool last = i + 1 == partLengths.size();
        lines.emplace_back(start, partLengths[i] + (last ? 0 : 1));
        start = lines.back().EndVertexIndex() + 1;
    }

    const long long streamLength = static_cast<long long>(stream.size());
    const int vertexCount = vh.CurrentVertCount();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const int s = line.StartVertexIndex();
        const int c = line.EndVertexIndex() - s + (l + 1 == lines.size() ? 6 : 0);
        for (long long j = s; j <= line.EndVertexIndex(); ++j) {
            if (j < 0 || j >= streamLength) continue;
            const int jj = static_cast<int>(j);
            const int k = (jj - s) / 6;
            float dx = 0.0f;
            switch (alignment) {
                case HorizontalAligmentType::Left: dx = Spacing * static_cast<float>(k); break;
                case HorizontalAligmentType::Center: {
                    const float hf = (c / 6) % 2 == 0 ? 0.5f : 0.0f;
                    const int halfLine = c / 12;  // half the line's characters, rounded down
                    dx = Spacing * (hf + static_cast<float>(k) - static_cast<float>(halfLine));
                    break;
                }
                case HorizontalAligmentType::Right: {
                    const int fromEnd = (jj - c - s) / 6 + 1;  // minus the characters after this one
                    dx = Spacing * static_cast<float>(fromEnd);
                    break;
                }
            }
            host::UIVertex v = stream[static_cast<std::size_t>(jj)];
            v.position.x += dx;
            const int corner = jj % 6;
            int target = -1;
            if (corner <= 2) target = 4 * (jj / 6) + corner;
            else if (corner == 4) target = 4 * (jj / 6) + 3;
            if (target >= 0 && target < vertexCount) vh.SetUIVertex(v, target);
        }
    }
}

}  // namespace liftoff
