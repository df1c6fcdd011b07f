/*
 * Builds a halo by copying a sprite's pixels into a larger texture and showing that on a sibling
 * object behind the image. Awake makes sure an image exists; Start then validates the sprite,
 * reads its area back through a temporary render target, pads it, creates the sibling and gives it
 * a glow material. The weak reference to the sibling marks the glow as built and, together with
 * the material, gates later updates of the glow values.
 */
#include "uiwidgets/GlowEffect.h"

#include <cmath>
#include <limits>

#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/runtime/Scene.h"
#include "host/runtime/SceneObject.h"
#include "host/render/Graphics.h"
#include "host/render/Material.h"
#include "host/render/RenderTexture.h"
#include "host/render/Shader.h"
#include "host/render/Texture2D.h"
#include "host/uikit/Image.h"
#include "host/math/FloatToInt.h"
#include "host/uikit/RectTransform.h"
#include "host/uikit/Sprite.h"

namespace liftoff {
namespace {

int Truncate(float v) { return host::TruncateToInt(v); }

// Makes a temporary render target the active one for its lifetime, then restores the target that was
// active and releases the temporary one, also when an error leaves early.
class ActiveTemporaryTarget {
public:
    // The previous target is recorded here, before the blit or Activate can change which one is
    // active.
    ActiveTemporaryTarget(int width, int height)
        : target_(host::RenderTexture::GetTemporary(width, height, 0)),
          previous_(host::RenderTexture::Active()) {}
    ~ActiveTemporaryTarget() {
        // Restoring comes first, so the temporary target is no longer active when it is released.
        host::RenderTexture::SetActive(previous_.Get());
        host::RenderTexture::ReleaseTemporary(target_);
    }
    // A copy would restore and release the same target a second time.
    ActiveTemporaryTarget(const ActiveTemporaryTarget&) = delete;
    ActiveTemporaryTarget& operator=(const ActiveTemporaryTarget&) = delete;

    host::RenderTexture& Target() { return *target_; }
    void Activate() { host::RenderTexture::SetActive(target_); }

private:
    host::RenderTexture* target_;
    host::WeakRef<host::RenderTexture> previous_;
};

}  // namespace

void GlowEffect::Awake() {
    if (GetSceneObject().GetComponent<host::Image>() == nullptr) GetSceneObject().AddComponent<host::Image>();
}

void GlowEffect::CheckSprite(const host::Sprite& sourceSprite, int border) {
    if (!sourceSprite.texture()) throw host::NullReferenceException();
    const host::Rect r = sourceSprite.rect();
    // The negated test also rejects NaN sizes.
    if (!(r.width >= 1.0f && r.height >= 1.0f))
        throw host::ArgumentException("The sprite must be at least one pixel wide and high.");
    // Leaves room for the border, so that W + R and H + R later fit an int; a border of 50 allows
    // sides up to 2147483597.
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) - border;
    if (Truncate(r.width) > limit || Truncate(r.height) > limit)
        throw host::ArgumentOutOfRangeException("The sprite is too large for its glow.");
}

std::shared_ptr<host::Texture2D> GlowEffect::GetTextureFromSprite(const host::Sprite& sourceSprite) {
    const host::Texture2D& tex = *sourceSprite.texture();
    const host::Rect r = sourceSprite.rect();
    // Sized to the whole texture, not the sprite, because the sprite's rectangle is given in the
    // texture's pixel coordinates.
    ActiveTemporaryTarget rt(tex.Width(), tex.Height());
    host::Graphics::Blit(tex, rt.Target());
    rt.Activate();
    auto result =
        std::make_shared<host::Texture2D>(Truncate(r.width), Truncate(r.height), host::TextureFormat::ARGB32, false);
    // the target's rows count from the bottom, as the sprite's rectangle does
    result->ReadPixels(host::Rect(r.xMin(), r.yMin(), r.width, r.height), 0, 0);
    host::Log::Info(host::Format("{0}", r.yMin()));
    result->Apply();
    return result;
}

void GlowEffect::GenerateGlowObject() {
    // Repeated calls do nothing while the glow lives; once it has been destroyed, the next call
    // builds a new one.
    if (glowObject) return;
    host::Image* image = GetSceneObject().GetComponent<host::Image>();
    if (image == nullptr || !image->sprite()) throw host::NullReferenceException();
    // Total pixels added to each dimension, not per side: a range of 5 gives 50, about 25 on each
    // edge.
    const int R = Truncate(glowRange * 10);
    // Runs before any texture or object is made, so a rejected sprite leaves the fields as they
    // were.
    CheckSprite(*image->sprite(), R);
    baseImg = GetTextureFromSprite(*image->sprite());
    const int W = baseImg->Width();
    const int H = baseImg->Height();

    glowImg = std::make_shared<host::Texture2D>(W + R, H + R, host::TextureFormat::RGBA32, false);
    // Offset that centres the copy: W = 64 and R = 50 give 57 - 32 = 25.
    const int ox = (W + R) / 2 - W / 2;
    const int oy = (H + R) / 2 - H / 2;
    const host::Color32 black{0, 0, 0, 255};
    for (int j = 0; j < H + R; ++j)
        for (int i = 0; i < W + R; ++i) {
            const int sx = i - ox;
            const int sy = j - oy;
            host::Color32 c = black;
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) {
                c = baseImg->GetPixel32(sx, sy);
                // Fully transparent pixels become opaque black like the border; partly transparent
                // ones keep their colour and alpha.
                if (c.a == 0) c = black;
            }
            glowImg->SetPixel32(i, j, c);
        }
    glowImg->Apply();

    host::SceneObject& self = GetSceneObject();
    const std::string name = self.Name() + "_GlowEffect";
    host::SceneObject* parent = self.Parent();
    host::SceneObject& glow = parent != nullptr ? parent->CreateChild(name) : self.GetScene()->CreateObject(name);
    // First among the siblings means drawn first, which puts the glow behind the image.
    glow.SetAsFirstSibling();
    auto& glowRect = glow.AddComponent<host::RectTransform>();
    auto& glowImage = glow.AddComponent<host::Image>();
    glowObject = &glow;

    host::RectTransform& own = image->rectTransform();
    glowRect.localScale = {1, 1, 0};
    glowRect.anchoredPosition = own.anchoredPosition;
    // Grows the rectangle by the same ratio as the texture, so the copied sprite keeps its
    // on-screen scale: W = 100, R = 50 and a width of 200 give 300. The result is cut to whole
    // units.
    glowRect.sizeDelta = {
        static_cast<float>(Truncate(static_cast<float>(W + R) / static_cast<float>(W) * own.sizeDelta.x)),
        static_cast<float>(Truncate(static_cast<float>(H + R) / static_cast<float>(H) * own.sizeDelta.y))};
    glowImage.SetSprite(host::Sprite::Create(
        glowImg, host::Rect(0, 0, static_cast<float>(W + R), static_cast<float>(H + R)), {0.5f, 0.5f}));
    material = std::make_shared<host::Material>(host::Shader::Find(kShaderName));
    glowImage.SetMaterial(material);
    // Must follow the assignments of glowObject and material, since UpdateEffect returns early
    // without either.
    UpdateEffect();
}

void GlowEffect::UpdateEffect() {
    // OnValidate can arrive before the glow is built; the values are then applied when it is.
    if (!glowObject || !material) return;
    material->SetFloat("_GlowSize", glowSize);
    material->SetFloat("_GlowStrength", glowStrength);
    material->SetColor("_GlowColor", glowColor);
}

}  // namespace liftoff
