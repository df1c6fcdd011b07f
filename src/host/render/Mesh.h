// Meshes: vertices and triangles (index lists per sub-mesh). A shared asset held through
// std::shared_ptr.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/math/Vector.h"

namespace liftoff::host {

/// A mesh. Main thread only.
class Mesh : public Object {
public:
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    /// Triangle index lists, one per sub-mesh.
    std::vector<std::vector<std::int32_t>> subMeshes;

    int SubMeshCount() const { return static_cast<int>(subMeshes.size()); }

private:
    std::string name_;
};

}  // namespace liftoff::host
