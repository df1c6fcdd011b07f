/*
 * Keeps vertices and the indices that name them in two lists, so triangles can share a vertex
 * until GetUIVertexStream copies it out once per use.
 */
#include "host/uikit/VertexHelper.h"

#include "host/core/Errors.h"

namespace liftoff::host {

void VertexHelper::Clear() {
    // Both lists go together, since indices left behind would name removed vertices.
    vertices_.clear();
    indices_.clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& vertex, int i) const {
    // Tested while still signed, because the cast below would turn a negative index into a huge
    // one.
    if (i < 0 || i >= CurrentVertCount()) throw ArgumentOutOfRangeException("Vertex index out of range.");
    vertex = vertices_[static_cast<std::size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& vertex, int i) {
    if (i < 0 || i >= CurrentVertCount()) throw ArgumentOutOfRangeException("Vertex index out of range.");
    vertices_[static_cast<std::size_t>(i)] = vertex;
}

void VertexHelper::AddVert(const UIVertex& vertex) { vertices_.push_back(vertex); }

void VertexHelper::AddVert(Vector3 position, Color32 color, Vector4 uv0) {
    UIVertex v;
    v.position = position;
    v.color = color;
    v.uv0 = uv0;
    vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void VertexHelper::AddUIVertexQuad(const std::array<UIVertex, 4>& quad) {
    // Taken before the corners are appended: with 4 vertices present, the triangles become 4-5-6
    // and 6-7-4.
    const int start = CurrentVertCount();
    for (const UIVertex& v : quad) vertices_.push_back(v);
    AddTriangle(start, start + 1, start + 2);
    AddTriangle(start + 2, start + 3, start);
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
    stream.clear();
    stream.reserve(indices_.size());
    for (int index : indices_) {
        // A throw here leaves the vertices copied so far in the caller's list.
        if (index < 0 || index >= CurrentVertCount()) throw IndexOutOfRangeException();
        stream.push_back(vertices_[static_cast<std::size_t>(index)]);
    }
}

}  // namespace liftoff::host
