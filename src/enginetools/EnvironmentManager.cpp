/*
 * Copies the component's fields out on each Update, so a field changed at run time takes effect at
 * the next one. The keyword is switched in both directions each time; clearing showWind is
 * therefore enough to turn the debug view off.
 */
#include "enginetools/EnvironmentManager.h"

#include "host/render/Shader.h"

namespace liftoff {

void EnvironmentManager::Update() {
    host::Shader::SetGlobalFloat("WindPower", baseWindPower);
    host::Shader::SetGlobalFloat("WindSpeed", baseWindSpeed);
    host::Shader::SetGlobalFloat("WindBurstsPower", burstsPower);
    host::Shader::SetGlobalFloat("WindBurstsSpeed", burstsSpeed);
    host::Shader::SetGlobalFloat("WindBurstsScale", burstsScale);
    host::Shader::SetGlobalFloat("MicroPower", microPower);
    host::Shader::SetGlobalFloat("MicroSpeed", microSpeed);
    host::Shader::SetGlobalFloat("MicroFrequency", microFrequency);
    host::Shader::SetGlobalFloat("GrassRenderDist", renderDistance);
    if (showWind) host::Shader::EnableKeyword("_WINDDEBUGVIEW_ON");
    else host::Shader::DisableKeyword("_WINDDEBUGVIEW_ON");
}

}  // namespace liftoff
