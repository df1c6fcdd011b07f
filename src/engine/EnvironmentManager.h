// Publishes the wind and grass settings as global shader values every frame, and the wind debug view
// as the global keyword "_WINDDEBUGVIEW_ON". Values are passed on without clamping.
#pragma once

#include "host/engine/Component.h"

namespace liftoff {

/// The wind-and-grass settings component. Owned by its scene object.
class EnvironmentManager : public host::Component {
public:
    // Base Wind: "Base wind animate the trunks" (baseWindPower shown as a slider 0 to 5).
    float baseWindPower = 3;
    float baseWindSpeed = 1;
    // Wind Bursts: "Bursts are managed by a moving World-Space noise that multiply the base wind speed
    // and power" (burstsPower shown as a slider 0 to 10).
    float burstsPower = 0.5f;
    float burstsSpeed = 5;
    float burstsScale = 10;
    // Micro Wind: "Micro wind animate the leaves" (microPower shown as a slider 0 to 1).
    float microPower = 0.1f;
    float microSpeed = 1;
    float microFrequency = 3;
    // Grass.
    float renderDistance = 30;
    // Debug.
    bool showWind = false;

protected:
    void Update() override;
};

}  // namespace liftoff
