#include "enginetools/WaterReflection.h"

#include <cmath>

#include "host/runtime/SceneObject.h"

namespace liftoff {

void WaterReflection::Start() { playerCamera = &host::Transform::Of(GetSceneObject()); }

void WaterReflection::Update() {
    host::Transform* camera = playerCamera.Get();
    host::Transform* target = probe.Get();
    if (camera == nullptr || target == nullptr) return;
    const host::Vector3 p = camera->Position();
    target->SetPosition({p.x, -std::fabs(p.y), p.z});
}

}  // namespace liftoff
