// Materials: a shader plus named properties (floats, colours, vectors, textures) and keywords.
// Materials are shared assets, held through std::shared_ptr by renderers and components.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/math/Color.h"
#include "host/math/Rect.h"

namespace liftoff::host {

class Shader;
class Texture2D;

/// A material. Keeps its shader and the textures set on it alive. Main thread only.
class Material : public Object {
public:
    /// A material of `shader` (may be null: a material without a shader).
    explicit Material(std::shared_ptr<Shader> shader);
    /// A copy of `other`: same shader, properties and keywords.
    static std::shared_ptr<Material> CopyOf(const Material& other);
    ~Material() override;

    const std::shared_ptr<Shader>& GetShader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Properties by name. A getter of a name never set gives 0 / zero / null.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetColor(const std::string& name, Color value);
    Color GetColor(const std::string& name) const;
    void SetVector(const std::string& name, Vector4 value);
    Vector4 GetVector(const std::string& name) const;
    void SetTexture(const std::string& name, std::shared_ptr<Texture2D> value);
    std::shared_ptr<Texture2D> GetTexture(const std::string& name) const;
    /// Whether a property of any kind named `name` has been set.
    bool HasProperty(const std::string& name) const;
    /// How many times the property `name` (of any kind) has been set.
    std::int64_t WriteCount(const std::string& name) const;

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }

    /// Every live material, in creation order (memory listings).
    static std::vector<Material*> LiveMaterials();

private:
    std::shared_ptr<Shader> shader_;
    std::string name_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<Texture2D>> textures_;
    std::map<std::string, std::int64_t> writes_;
    std::set<std::string> keywords_;
};

}  // namespace liftoff::host
