// The UI mesh builder: the vertices and triangles a UI graphic generates, handed to its mesh effects.
#pragma once

#include <array>
#include <vector>

#include "host/uikit/UIVertex.h"

namespace liftoff::host {

/// Vertices and triangle indices of one UI graphic's geometry. A value type owned by whoever fills it.
class VertexHelper {
public:
    /// Removes every vertex and triangle.
    void Clear();
    /// Number of vertices.
    int CurrentVertCount() const { return static_cast<int>(vertices_.size()); }
    /// Number of triangle indices (three per triangle).
    int CurrentIndexCount() const { return static_cast<int>(indices_.size()); }

    /// Reads vertex `i` into `vertex`; ArgumentOutOfRangeException when there is no such vertex.
    void PopulateUIVertex(UIVertex& vertex, int i) const;
    /// Replaces vertex `i`; ArgumentOutOfRangeException when there is no such vertex.
    void SetUIVertex(const UIVertex& vertex, int i);
    /// Appends a vertex.
    void AddVert(const UIVertex& vertex);
    /// Appends a vertex with the given position, colour and first texture coordinates.
    void AddVert(Vector3 position, Color32 color, Vector4 uv0);
    /// Appends the triangle of vertices a, b, c (indices are checked when the stream is read).
    void AddTriangle(int a, int b, int c);
    /// Appends the four corners and the triangles 0-1-2 and 2-3-0 of them.
    void AddUIVertexQuad(const std::array<UIVertex, 4>& quad);

    /// The triangle vertex stream: one vertex per triangle index, in index order. Fills the caller's
    /// list (emptied first). IndexOutOfRangeException when an index names no vertex.
    void GetUIVertexStream(std::vector<UIVertex>& stream) const;

    const std::vector<UIVertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace liftoff::host
