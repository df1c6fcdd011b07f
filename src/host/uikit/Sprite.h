// Sprites: a rectangle of a texture with a pivot, as UI images show them.
#pragma once

#include <memory>

#include "host/core/Object.h"
#include "host/math/Rect.h"
#include "host/math/Vector.h"

namespace liftoff::host {

class Texture2D;

/// A sprite. Keeps its texture alive; held through std::shared_ptr by the images that show it.
class Sprite : public Object {
public:
    /// A sprite over `rect` (pixels) of `texture` with `pivot` normalised in the rectangle.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot);

    /// The texture (may be null when the sprite was made without one).
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    /// The sprite's rectangle in the texture's pixels.
    Rect rect() const { return rect_; }
    /// The normalised pivot.
    Vector2 pivot() const { return pivot_; }
    /// The outer texture coordinates (xMin, yMin, xMax, yMax) of the rectangle in the texture, 0..1;
    /// zero when the texture is missing or empty.
    Vector4 OuterUV() const;

    Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot);

private:
    std::shared_ptr<Texture2D> texture_;
    Rect rect_;
    Vector2 pivot_;
};

}  // namespace liftoff::host
