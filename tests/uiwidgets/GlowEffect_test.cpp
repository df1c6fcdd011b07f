#include "uiwidgets/GlowEffect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/core/Errors.h"
#include "host/render/Material.h"
#include "host/render/RenderTexture.h"
#include "host/render/Shader.h"
#include "host/render/Texture2D.h"
#include "host/uikit/Image.h"
#include "host/uikit/RectTransform.h"
#include "host/uikit/Sprite.h"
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
        image->SetSprite(
            host::Sprite::Create(tex, host::Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), {0.5f, 0.5f}));
    }
    static Color32 PositionColour(int x, int y) {
        return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255};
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
    EXPECT_EQ(img->GetMaterial()->GetFloat("_GlowSize"), 1.5f);
    EXPECT_EQ(img->GetMaterial()->GetFloat("_GlowStrength"), 0.5f);
    EXPECT_EQ(img->GetMaterial()->GetColor("_GlowColor"), host::Color::White());
}

TEST_F(GlowEffectTest, GlowValuesReachTheMaterialWhenBuiltAndWhenEdited) {
    GiveSprite(10, 10);
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    glow.glowSize = 3;
    glow.glowStrength = 0.25f;
    glow.glowColor = host::Color(1, 0, 0, 1);
    Frame();
    const auto& material = glow.GlowMaterial();
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetFloat("_GlowSize"), 3.0f);
    EXPECT_EQ(material->GetFloat("_GlowStrength"), 0.25f);
    EXPECT_EQ(material->GetColor("_GlowColor"), host::Color(1, 0, 0, 1));
    glow.glowSize = 4;
    EXPECT_EQ(material->GetFloat("_GlowSize"), 3.0f);  // until the editor's hook pushes the change
    glow.OnValidate();
    EXPECT_EQ(material->GetFloat("_GlowSize"), 4.0f);
}

// A sprite's rectangle in a 100 x 100 texture whose every pixel tells its own position.
struct SpriteAreaCase {
    const char* name;
    host::Rect rect;
};

void PrintTo(const SpriteAreaCase& c, std::ostream* os) {
    *os << c.name << ": (" << c.rect.x << ", " << c.rect.y << ") size " << c.rect.width << " x " << c.rect.height;
}

class GlowSpriteArea : public GlowEffectTest, public ::testing::WithParamInterface<SpriteAreaCase> {};

TEST_P(GlowSpriteArea, BaseTextureHoldsTheSpritesOwnPixels) {
    const host::Rect r = GetParam().rect;
    auto tex = std::make_shared<host::Texture2D>(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) tex->SetPixel32(x, y, PositionColour(x, y));
    image->SetSprite(host::Sprite::Create(tex, r, {0.5f, 0.5f}));
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    Frame();
    const auto& base = glow.BaseTexture();
    ASSERT_TRUE(base);
    ASSERT_EQ(base->Width(), static_cast<int>(r.width));
    ASSERT_EQ(base->Height(), static_cast<int>(r.height));
    int wrong = 0;
    for (int y = 0; y < base->Height(); ++y)
        for (int x = 0; x < base->Width(); ++x)
            if (base->GetPixel32(x, y) != PositionColour(static_cast<int>(r.x) + x, static_cast<int>(r.y) + y)) ++wrong;
    EXPECT_EQ(wrong, 0) << "of " << base->Width() * base->Height() << " pixels";
    EXPECT_EQ(log.Messages(host::LogType::Log), std::vector<std::string>{std::to_string(static_cast<int>(r.y))});
}

INSTANTIATE_TEST_SUITE_P(Cases, GlowSpriteArea,
                         ::testing::Values(SpriteAreaCase{"AtTheBottom", {10, 0, 40, 20}},
                                           SpriteAreaCase{"AtTheTop", {50, 80, 40, 20}},
                                           SpriteAreaCase{"OffCentre", {30, 10, 40, 20}},
                                           SpriteAreaCase{"VerticallyCentred", {0, 40, 40, 20}},
                                           SpriteAreaCase{"WholeTexture", {0, 0, 100, 100}}),
                         [](const ::testing::TestParamInfo<SpriteAreaCase>& param) {
                             return std::string(param.param.name);
                         });

// Sprite sizes the glow cannot be built for.
struct BadSizeCase {
    const char* name;
    float width;
    float height;
};

void PrintTo(const BadSizeCase& c, std::ostream* os) { *os << c.name << ": " << c.width << " x " << c.height; }

class GlowBadSpriteSize : public GlowEffectTest, public ::testing::WithParamInterface<BadSizeCase> {};

TEST_P(GlowBadSpriteSize, IsAnArgumentErrorThatChangesNothing) {
    const BadSizeCase& c = GetParam();
    auto tex = std::make_shared<host::Texture2D>(10, 10);
    image->SetSprite(host::Sprite::Create(tex, host::Rect(0, 0, c.width, c.height), {0.5f, 0.5f}));
    GlowEffect& glow = object->AddComponent<GlowEffect>();
    host::RenderTexture own(4, 4, 0);
    host::RenderTexture::SetActive(&own);
    const std::size_t textures = host::Texture2D::LiveTextures().size();
    const std::size_t children = parent->Children().size();

    EXPECT_THROW(glow.GenerateGlowObject(), host::ArgumentException);
    EXPECT_EQ(host::RenderTexture::Active(), &own);
    EXPECT_EQ(host::RenderTexture::LiveTargets(), std::vector<host::RenderTexture*>{&own});
    EXPECT_EQ(host::Texture2D::LiveTextures().size(), textures);
    EXPECT_EQ(parent->Children().size(), children);
    EXPECT_FALSE(glow.glowObject);
    EXPECT_FALSE(glow.BaseTexture());
    host::RenderTexture::SetActive(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlowBadSpriteSize,
                         ::testing::Values(BadSizeCase{"HalfAPixelWide", 0.5f, 10},
                                           BadSizeCase{"LessThanAPixelHigh", 10, 0.9f}, BadSizeCase{"NoWidth", 0, 10},
                                           BadSizeCase{"NegativeWidth", -3, 10}, BadSizeCase{"NegativeHeight", 10, -3},
                                           BadSizeCase{"WidthNotANumber", std::numeric_limits<float>::quiet_NaN(), 10},
                                           BadSizeCase{"TooWideForTheBorder", 3e9f, 10}),
                         [](const ::testing::TestParamInfo<BadSizeCase>& param) {
                             return std::string(param.param.name);
                         });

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
