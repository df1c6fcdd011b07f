#include "host/render/Material.h"

#include <algorithm>

#include "host/render/Shader.h"
#include "host/render/Texture2D.h"

namespace liftoff::host {

namespace {

std::vector<Material*>& Live() {
    static std::vector<Material*> live;
    return live;
}

template <typename Map>
typename Map::mapped_type Lookup(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) { Live().push_back(this); }

std::shared_ptr<Material> Material::CopyOf(const Material& other) {
    auto copy = std::make_shared<Material>(other.shader_);
    copy->name_ = other.name_;
    copy->floats_ = other.floats_;
    copy->colors_ = other.colors_;
    copy->vectors_ = other.vectors_;
    copy->textures_ = other.textures_;
    copy->keywords_ = other.keywords_;
    copy->writes_ = other.writes_;
    return copy;
}

Material::~Material() {
    auto& live = Live();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void Material::SetFloat(const std::string& name, float value) {
    floats_[name] = value;
    ++writes_[name];
}
float Material::GetFloat(const std::string& name) const { return Lookup(floats_, name); }
void Material::SetColor(const std::string& name, Color value) {
    colors_[name] = value;
    ++writes_[name];
}
Color Material::GetColor(const std::string& name) const { return Lookup(colors_, name); }
void Material::SetVector(const std::string& name, Vector4 value) {
    vectors_[name] = value;
    ++writes_[name];
}
Vector4 Material::GetVector(const std::string& name) const { return Lookup(vectors_, name); }
void Material::SetTexture(const std::string& name, std::shared_ptr<Texture2D> value) {
    textures_[name] = std::move(value);
    ++writes_[name];
}
std::shared_ptr<Texture2D> Material::GetTexture(const std::string& name) const { return Lookup(textures_, name); }
bool Material::HasProperty(const std::string& name) const { return writes_.count(name) != 0; }
std::int64_t Material::WriteCount(const std::string& name) const { return Lookup(writes_, name); }

std::vector<Material*> Material::LiveMaterials() { return Live(); }

}  // namespace liftoff::host
