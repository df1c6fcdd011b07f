#include "enginetools/TrafficLight.h"

#include "host/runtime/SceneObject.h"

namespace liftoff {

void TrafficLight::InitChild() {
    childs.clear();
    for (const auto& child : GetSceneObject().Children()) childs.emplace_back(child.get());
    for (std::size_t i = 0; i < childs.size(); ++i)
        if (auto* child = childs[i].Get()) child->SetActive(static_cast<std::int64_t>(i) == curid);
}

void TrafficLight::SetCurID(std::int32_t value) {
    if (value == curid) return;
    if (value < 0 || static_cast<std::size_t>(value) >= childs.size()) return;
    if (curid >= 0 && static_cast<std::size_t>(curid) < childs.size())
        if (auto* shown = childs[static_cast<std::size_t>(curid)].Get()) shown->SetActive(false);
    curid = value;
    if (auto* next = childs[static_cast<std::size_t>(curid)].Get()) next->SetActive(true);
}

}  // namespace liftoff
