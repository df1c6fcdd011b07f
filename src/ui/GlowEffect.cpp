#include "ui/GlowEffect.h"

#include <cmath>
#include <limits>

#include "host/core/Errors.h"
#include "host/core/Format.h"
#include "host/core/Log.h"
#include "host/engine/Scene.h"
#include "host/engine/SceneObject.h"
#include "host/render/Graphics.h"
#include "host/render/Material.h"
#include "host/render/RenderTexture.h"
#include "host/render/Shader.h"
#include "host/render/Texture2D.h"
#include "host/ui/Image.h"
#include "host/math/FloatToInt.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"

namespace liftoff {
namespace {

int Truncate(float v) { return host::TruncateToInt(v); }

}  // namespace

void GlowEffect::Awake() {
    if (GetSceneObject().GetComponent<host::Image>() == nullptr) GetSceneObject().AddComponent<host::Image>();
}

std::shared_ptr<host::Texture2D> GlowEffect::GetTextureFromSprite(const host::Sprite& sourceSprite) {
    const std::shared_ptr<host::Texture2D>& tex = sourceSprite.texture();
    if (!tex) throw host::NullReferenceException();
    host::RenderTexture* rt = host::RenderTexture::GetTemporary(tex->Width(), tex->Height(), 0);
    host::Graphics::Blit(*tex, *rt);
    host::RenderTexture* previous = host::RenderTexture::Active();
    host::RenderTexture::SetActive(rt);
    const host::Rect r = sourceSprite.rect();
    auto result = std::make_shared<host::Texture2D>(Truncate(r.width), Truncate(r.height), host::TextureFormat::ARGB32, false);
    result->ReadPixels(host::Rect(r.xMin(), static_cast<float>(tex->Height()) - r.yMax(), r.width, r.height), 0, 0);
    host::Log::Info(host::Format("{0}", r.yMin()));
    result->Apply();
    host::RenderTexture::SetActive(previous);
    host::RenderTexture::ReleaseTemporary(rt);
    return result;
}

void GlowEffect::GenerateGlowObject() {
    if (glowObject) return;
    host::Image* image = GetSceneObject().GetComponent<host::Image>();
    if (image == nullptr || !image->sprite()) throw host::NullReferenceException();
    baseImg = GetTextureFromSprite(*image->sprite());
    const int W = baseImg->Width();
    const int H = baseImg->Height();
    const int R = Truncate(glowRange * 10);

    glowImg = std::make_shared<host::Texture2D>(W + R, H + R, host::TextureFormat::RGBA32, false);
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
                if (c.a == 0) c = black;
            }
            glowImg->SetPixel32(i, j, c);
        }
    glowImg->Apply();

    host::SceneObject& self = GetSceneObject();
    const std::string name = self.Name() + "_GlowEffect";
    host::SceneObject* parent = self.Parent();
    host::SceneObject& glow = parent != nullptr ? parent->CreateChild(name) : self.GetScene()->CreateObject(name);
    glow.SetAsFirstSibling();
    auto& glowRect = glow.AddComponent<host::RectTransform>();
    auto& glowImage = glow.AddComponent<host::Image>();
    glowObject = &glow;

    host::RectTransform& own = image->rectTransform();
    glowRect.localScale = {1, 1, 0};
    glowRect.anchoredPosition = own.anchoredPosition;
    glowRect.sizeDelta = {
        static_cast<float>(Truncate(static_cast<float>(W + R) / static_cast<float>(W) * own.sizeDelta.x)),
        static_cast<float>(Truncate(static_cast<float>(H + R) / static_cast<float>(H) * own.sizeDelta.y))};
    glowImage.SetSprite(host::Sprite::Create(glowImg, host::Rect(0, 0, static_cast<float>(W + R), static_cast<float>(H + R)), {0.5f, 0.5f}));
    material = std::make_shared<host::Material>(host::Shader::Find(kShaderName));
    glowImage.SetMaterial(material);
}

void GlowEffect::UpdateEffect() {
    if (!glowObject || !material) return;
    material->SetFloat("_GlowSize", glowSize);
    material->SetFloat("_GlowStrength", glowStrength);
    material->SetColor("_GlowColor", glowColor);
}

}  // namespace liftoff
