#include "host/uikit/Sprite.h"

#include "host/render/Texture2D.h"

namespace liftoff::host {

Sprite::Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot)
    : texture_(std::move(texture)),
      rect_(rect),
      pivot_(pivot) {}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot) {
    return std::make_shared<Sprite>(std::move(texture), rect, pivot);
}

Vector4 Sprite::OuterUV() const {
    if (!texture_ || texture_->Width() <= 0 || texture_->Height() <= 0) return {};
    const float w = static_cast<float>(texture_->Width());
    const float h = static_cast<float>(texture_->Height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace liftoff::host
