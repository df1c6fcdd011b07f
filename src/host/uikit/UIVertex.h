// One vertex of UI geometry.
#pragma once

#include "host/math/Color.h"
#include "host/math/Rect.h"
#include "host/math/Vector.h"

namespace liftoff::host {

/// A UI vertex: position, normal, tangent, 8-bit colour and four texture-coordinate sets. A value type;
/// every field is zero unless set.
struct UIVertex {
    Vector3 position{};
    Vector3 normal{};
    Vector4 tangent{};
    Color32 color{};
    Vector4 uv0{};
    Vector4 uv1{};
    Vector4 uv2{};
    Vector4 uv3{};
    friend bool operator==(const UIVertex&, const UIVertex&) = default;
};

}  // namespace liftoff::host
