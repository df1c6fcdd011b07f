// Draws a volume of clouds as a stack of `volumeSamples` textured quads spread over a quarter of
// `volumeSize` above and below the object, every frame; each layer is drawn alone and once more in
// one instanced draw. Publishes "_cloudsPosition" and "_cloudsHeight" on its material; with fewer than
// one layer it publishes them and draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/runtime/Component.h"
#include "host/render/Material.h"
#include "host/render/Matrix4x4.h"
#include "host/render/Mesh.h"

namespace liftoff {

/// The cloud-volume component. Owned by its scene object; uses the object's Transform.
class CloudsVolume : public host::Component {
public:
    std::int32_t volumeSamples = 50;
    float volumeSize = 500;
    std::shared_ptr<host::Mesh> quadMesh;
    std::shared_ptr<host::Material> cloudsMaterial;

protected:
    void Update() override;

private:
    float volumeOffset = 0;
    host::Matrix4x4 matrix;
    std::vector<host::Matrix4x4> matrices;
};

}  // namespace liftoff
