// A glow halo behind a UI image: an enlarged, black-bordered copy of its sprite on a sibling object
// drawn first, with a material of the glow shader.
#pragma once

#include <memory>

#include "host/core/Object.h"
#include "host/runtime/Component.h"
#include "host/math/Color.h"

namespace liftoff::host {
class Material;
class SceneObject;
class Sprite;
class Texture2D;
}  // namespace liftoff::host

namespace liftoff {

/// Builds the glow once, when it starts. Requires a UI image on its object (added when missing).
/// Owned by its scene object; keeps its textures and material alive; the glow object is owned by the
/// scene (held weakly here).
class GlowEffect : public host::Component {
public:
    /// The glow shader's name.
    static constexpr const char* kShaderName = "Custom/SpriteGlow";

    /// The generated glow object; null until GenerateGlowObject has run (and once it is destroyed).
    host::WeakRef<host::SceneObject> glowObject;
    float glowSize = 1.5f;
    float glowStrength = 0.5f;
    host::Color glowColor = host::Color::White();

    /// Builds the glow texture and object unless the glow object exists, and sets the three glow
    /// values on its material. The image needs a sprite with a texture (otherwise
    /// NullReferenceException) at least one pixel wide and high (otherwise ArgumentException; one
    /// too large for the border, ArgumentOutOfRangeException). On an error nothing is created and the
    /// active render target is the one before.
    void GenerateGlowObject();
    /// Called after the glow values were changed from outside the frame loop: pushes the three glow
    /// values to the material again.
    void OnValidate() { UpdateEffect(); }

    /// The textures and material made (null until built).
    const std::shared_ptr<host::Texture2D>& BaseTexture() const { return baseImg; }
    const std::shared_ptr<host::Texture2D>& GlowTexture() const { return glowImg; }
    const std::shared_ptr<host::Material>& GlowMaterial() const { return material; }

protected:
    void Awake() override;
    void Start() override { GenerateGlowObject(); }

private:
    /// Throws unless a glow with a border of `border` pixels can be built for the sprite.
    static void CheckSprite(const host::Sprite& sourceSprite, int border);
    /// A new readable texture of the sprite's area of its texture (checked by CheckSprite).
    std::shared_ptr<host::Texture2D> GetTextureFromSprite(const host::Sprite& sourceSprite);
    void UpdateEffect();

    std::shared_ptr<host::Texture2D> baseImg;
    std::shared_ptr<host::Texture2D> glowImg;
    float glowRange = 5.0f;
    std::shared_ptr<host::Material> material;
};

}  // namespace liftoff
