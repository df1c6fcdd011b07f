#include "ui/GlowEffect.h"

#include <gtest/gtest.h>

#include "host/core/Errors.h"
#include "host/render/Material.h"
#include "host/render/Shader.h"
#include "host/render/Texture2D.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Sprite.h"
#include "support/EngineFixture.h"

namespace liftoff {
namespace {

using host::Color32;

class GlowEffectTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        host::Shader::ClearRegistry();
        shader = host::Shader::Register(GlowEffect::kShaderName);
        parent = &host::Engine::CreateScene("ui").CreateObject("panel");
        parent->CreateChild("first");
        object = &parent->CreateChild("icon");
        auto& rt = object->AddComponent<host::RectTransform>();
        rt.sizeDelta = {200, 120};
        rt.anchoredPosition = {3, 4};
        image = &object->AddComponent<host::Image>();
    }
    void TearDown() override {
        host::Shader::ClearRegistry();
        EngineFixture::TearDown();
    }
    void GiveSprite(int w, int h) {
        auto tex = std::make_shared<host::Texture2D>(w, h);
        tex->Fill({255, 0, 0, 255});
        tex->SetPixel32(0, 0, {0, 0, 0, 0});
        image->SetSprite(host::Sprite::Create(tex, host::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}));
    }
    std::shared_ptr<host::Shader> shader;
    host::SceneObject* parent = nullptr;
    host::SceneObject* object = nullptr;
    host::Image* image = nullptr;
};

TEST_F(GlowEffectTest, GlowTextureFramesTheSpriteInBlack) {
    GiveSprite(100, 60);
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    Frame();
    const auto& tex = glow.GlowTexture();
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->Width(), 150);
    EXPECT_EQ(tex->Height(), 110);
    EXPECT_EQ(tex->GetPixel32(0, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(tex->GetPixel32(25, 25), (Color32{0, 0, 0, 255}));  // transparent sprite pixel
    EXPECT_EQ(tex->GetPixel32(26, 25), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(tex->GetPixel32(124, 84), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(tex->GetPixel32(125, 84), (Color32{0, 0, 0, 255}));
    EXPECT_TRUE(log.Contains("0"));  // the sprite rectangle's bottom edge
}

TEST_F(GlowEffectTest, GlowObjectIsTheFirstSiblingAndLarger) {
    GiveSprite(100, 60);
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    Frame();
    host::SceneObject* g = glow.glowObject.Get();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Name(), "icon_GlowEffect");
    EXPECT_EQ(parent->Children().front().get(), g);
    auto* rt = g->GetComponent<host::RectTransform>();
    EXPECT_EQ(rt->sizeDelta, (host::Vector2{300, 220}));
    EXPECT_EQ(rt->anchoredPosition, (host::Vector2{3, 4}));
    EXPECT_EQ(rt->localScale, (host::Vector3{1, 1, 0}));
    auto* img = g->GetComponent<host::Image>();
    EXPECT_EQ(img->sprite()->rect(), host::Rect(0, 0, 150, 110));
    EXPECT_EQ(img->GetMaterial()->GetShader(), shader);
    EXPECT_FALSE(img->GetMaterial()->HasProperty("_GlowSize"));  // only the editor pushes the values
    glow.OnValidate();
    EXPECT_EQ(img->GetMaterial()->GetFloat("_GlowSize"), 1.5f);
    EXPECT_EQ(img->GetMaterial()->GetColor("_GlowColor"), host::Color::White());
}

TEST_F(GlowEffectTest, OddSpriteSizeStillCopiesAtTwentyFive) {
    GiveSprite(101, 61);
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    Frame();
    EXPECT_EQ(glow.GlowTexture()->Width(), 151);
    EXPECT_EQ(glow.GlowTexture()->Height(), 111);
    EXPECT_EQ(glow.GlowTexture()->GetPixel32(24, 30), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(glow.GlowTexture()->GetPixel32(25, 30), (Color32{255, 0, 0, 255}));
}

TEST_F(GlowEffectTest, SecondCallBuildsNothingUntilTheGlowIsGone) {
    GiveSprite(10, 10);
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    Frame();
    const auto first = glow.GlowTexture();
    glow.GenerateGlowObject();
    EXPECT_EQ(glow.GlowTexture(), first);
    host::Engine::DestroyImmediate(*glow.glowObject.Get());
    glow.GenerateGlowObject();
    EXPECT_NE(glow.GlowTexture(), first);
    EXPECT_TRUE(glow.glowObject);
}

TEST_F(GlowEffectTest, WithoutASpriteStartFailsAndMakesNoGlow) {
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    Frame();
    EXPECT_FALSE(glow.glowObject);
    EXPECT_FALSE(log.Messages(host::LogType::Exception).empty());
    EXPECT_THROW(glow.GenerateGlowObject(), host::NullReferenceException);
}

}  // namespace
}  // namespace liftoff
