// Letter spacing for UI labels, as a mesh effect.
#pragma once

#include <cstdint>

#include "host/uikit/MeshEffect.h"

namespace liftoff {

/// Adds `Spacing` between neighbouring characters of the label on its object, line by line, keeping
/// each line in place by the label's horizontal alignment. Owned by its scene object; keeps no state
/// between rebuilds. Relies on six stream vertices per UTF-16 unit of the text, line feeds included
/// (the host label's geometry). Listed among the UI effects as "UI/Effects/TextSpacing" (kMenuPath).
class TextSpacing : public host::BaseMeshEffect {
public:
    static constexpr const char* kMenuPath = "UI/Effects/TextSpacing";

    /// Horizontal alignment as the effect sees it.
    enum class HorizontalAligmentType : std::int32_t { Left = 0, Center = 1, Right = 2 };

    /// One line of the text in the triangle vertex stream (six vertices per character).
    class Line {
    public:
        /// A line whose first vertex is `startVertexIndex` and that has `length` characters.
        Line(int startVertexIndex, int length);
        int StartVertexIndex() const { return _startVertexIndex; }
        int EndVertexIndex() const { return _endVertexIndex; }
        int VertexCount() const { return _vertexCount; }

    private:
        int _startVertexIndex;
        int _endVertexIndex;
        int _vertexCount;
    };

    /// Extra space between neighbouring characters, in the label's local units.
    float Spacing = 1.0f;

    /// Moves the characters' vertices; without a label on the object logs "Missing Text component".
    void ModifyMesh(host::VertexHelper& vh) override;
};

}  // namespace liftoff
