// UI images: a graphic that shows a sprite.
#pragma once

#include <memory>

#include "host/uikit/Graphic.h"
#include "host/uikit/Sprite.h"

namespace liftoff::host {

/// A UI image. Owned by its scene object; shares its sprites. Its own geometry is one quad over the
/// rectangle with the sprite's outer texture coordinates.
class Image : public Graphic {
public:
    /// The sprite shown when no override is set.
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite);
    /// A sprite shown instead of `sprite` while set.
    const std::shared_ptr<Sprite>& overrideSprite() const { return override_ ? override_ : sprite_; }
    void SetOverrideSprite(std::shared_ptr<Sprite> sprite);
    /// The sprite actually shown (the override when set), or null.
    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite(); }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Sprite> sprite_;
    std::shared_ptr<Sprite> override_;
};

}  // namespace liftoff::host
