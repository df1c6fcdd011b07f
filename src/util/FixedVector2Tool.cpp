#include "util/FixedVector2Tool.h"

namespace liftoff {

host::FixVector2 FixedVector2Tool::MoveTowards(host::FixVector2 current, host::FixVector2 target,
                                               host::FP maxDistanceDelta) {
    const host::FP zero(0.0f);
    const host::FP dx = target.x - current.x;
    const host::FP dy = target.y - current.y;
    const host::FP sq = dx * dx + dy * dy;
    if (sq == zero) return target;
    if (maxDistanceDelta >= zero && sq <= maxDistanceDelta * maxDistanceDelta) return target;
    const host::FP d = host::FP::Sqrt(sq);
    return host::FixVector2(current.x + (dx / d) * maxDistanceDelta, current.y + (dy / d) * maxDistanceDelta);
}

}  // namespace liftoff
