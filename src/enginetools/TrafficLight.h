// Shows exactly one child of its object, chosen by index (the lamps of a traffic light).
#pragma once

#include <cstdint>
#include <vector>

#include "host/core/Object.h"
#include "host/runtime/Component.h"

namespace liftoff::host {
class SceneObject;
}

namespace liftoff {

/// The traffic-light component. Owned by its scene object.
class TrafficLight : public host::Component {
public:
    /// Collects the object's children in child order and shows only the child at the current index.
    void InitChild();
    /// Shows the child at `value` instead of the current one; an index equal to the current one, below
    /// 0 or not below the number of collected children changes nothing.
    void SetCurID(std::int32_t value);
    /// Same as SetCurID.
    void SetId(std::int32_t _id) { SetCurID(_id); }
    /// The index of the child shown.
    std::int32_t CurrentIndex() const { return curid; }

protected:
    void Awake() override { InitChild(); }
    /// The children of the object changed (one created, moved or destroyed): collect them again.
    void OnTransformChildrenChanged() override { InitChild(); }

private:
    std::vector<host::WeakRef<host::SceneObject>> childs;
    std::int32_t curid = 0;
};

}  // namespace liftoff
