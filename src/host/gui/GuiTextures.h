// Textures the GUI loads by name: ones registered by the application (the client, tests), else an
// image of that name among the built-in resources (the resource named exactly so, or with ".png").
#pragma once

#include <memory>
#include <string>

#include "host/render/Texture2D.h"

namespace liftoff::host {

/// Static texture registry. Main thread only.
class GuiTextures {
public:
    /// The texture `name`, or null when there is none (or the resource is not a PNG image). A name that
    /// would leave the resources folder is never found. Loaded textures are kept for later calls.
    static std::shared_ptr<Texture2D> Load(const std::string& name);
    /// Registers `texture` under `name` (null removes it).
    static void Register(const std::string& name, std::shared_ptr<Texture2D> texture);
    /// Forgets every texture (tests).
    static void Clear();
};

}  // namespace liftoff::host
