#include "util/Vector3Tool.h"

namespace liftoff {

host::FixVector2 Vector3Tool::ToVector2(const host::FixVector3& v) { return host::FixVector2(v.x, v.y); }

host::FixVector3 Vector3Tool::ToVector3(const host::FixVector2& v, float z) {
    return host::FixVector3(v.x, v.y, host::FP(z));
}

host::Vector3 Vector3Tool::SetX(host::Vector3 v, float x) {
    v.x = x;
    return v;
}
host::Vector3 Vector3Tool::SetY(host::Vector3 v, float y) {
    v.y = y;
    return v;
}
host::Vector3 Vector3Tool::SetZ(host::Vector3 v, float z) {
    v.z = z;
    return v;
}
host::Vector3 Vector3Tool::AddX(host::Vector3 v, float x) {
    v.x += x;
    return v;
}
host::Vector3 Vector3Tool::AddY(host::Vector3 v, float y) {
    v.y += y;
    return v;
}

host::FixVector3 Vector3Tool::AddZ(const host::FixVector3& v, float z) {
    return host::FixVector3(v.x, v.y, v.z + host::FP(z));
}

}  // namespace liftoff
