// Publishes the wind and grass settings as global shader values every frame, and the wind debug view
// as the global keyword "_WINDDEBUGVIEW_ON". Values are passed on without clamping.
#pragma once

#include "host/runtime/Component.h"

namespace liftoff {

/// The wind-and-grass settings component. Owned by its scene object.
class EnvironmentManager : public host::Component {
public:
    /// The base wind, which sways the trunks: its strength (meant for 0 to 5) and speed.
    float baseWindPower = 3;
    float baseWindSpeed = 1;
    /// Wind bursts: a noise moving through world space that multiplies the base wind's speed and
    /// strength; the bursts' strength (meant for 0 to 10), speed and the noise's scale.
    float burstsPower = 0.5f;
    float burstsSpeed = 5;
    float burstsScale = 10;
    /// The micro wind, which stirs the leaves: its strength (meant for 0 to 1), speed and frequency.
    float microPower = 0.1f;
    float microSpeed = 1;
    float microFrequency = 3;
    /// How far from the camera grass is drawn.
    float renderDistance = 30;
    /// Shows the wind in the debug view ("_WINDDEBUGVIEW_ON").
    bool showWind = false;

protected:
    void Update() override;
};

}  // namespace liftoff
