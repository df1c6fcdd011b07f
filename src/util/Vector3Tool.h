// Conversions between fixed-point 2D and 3D vectors and single-component edits of 3D vectors. Vectors
// are values: every operation returns a new vector.
#pragma once

#include "host/math/FixVector.h"
#include "host/math/Vector.h"

namespace liftoff {

/// Static vector helpers; instances hold no state.
class Vector3Tool {
public:
    Vector3Tool() = default;

    /// (x, y) of `v`; z is dropped.
    static host::FixVector2 ToVector2(const host::FixVector3& v);
    /// (x, y, z converted to fixed point).
    static host::FixVector3 ToVector3(const host::FixVector2& v, float z);
    /// `v` with x replaced.
    static host::Vector3 SetX(host::Vector3 v, float x);
    /// `v` with y replaced.
    static host::Vector3 SetY(host::Vector3 v, float y);
    /// `v` with z replaced.
    static host::Vector3 SetZ(host::Vector3 v, float z);
    /// `v` with `x` added to x.
    static host::Vector3 AddX(host::Vector3 v, float x);
    /// `v` with `y` added to y.
    static host::Vector3 AddY(host::Vector3 v, float y);
    /// `v` with `z`, converted to fixed point, added to z (a fixed-point vector, unlike AddX and AddY).
    static host::FixVector3 AddZ(const host::FixVector3& v, float z);
};

}  // namespace liftoff
