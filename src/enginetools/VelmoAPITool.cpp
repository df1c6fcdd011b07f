#include "enginetools/VelmoAPITool.h"

#include <vector>

#include "host/render/ObjectLayer.h"

namespace liftoff {

void VelmoAPITool::SetLayerRecursively(host::SceneObject* object, std::int32_t _layer) {
    if (object == nullptr) throw host::NullReferenceException();
    // Depth first, pre-order, with an explicit stack so that a deep tree cannot exhaust the call stack.
    std::vector<host::SceneObject*> pending{object};
    while (!pending.empty()) {
        host::SceneObject* current = pending.back();
        pending.pop_back();
        host::ObjectLayer::Set(*current, _layer);
        const auto& children = current->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(it->get());
    }
}

}  // namespace liftoff
