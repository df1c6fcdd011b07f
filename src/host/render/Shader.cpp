#include "host/render/Shader.h"

#include <algorithm>
#include <map>
#include <set>

namespace liftoff::host {

namespace {

struct Globals {
    std::map<std::string, float> floats;
    std::map<std::string, Vector4> vectors;
    std::map<std::string, Color> colors;
    std::map<std::string, std::shared_ptr<Texture2D>> textures;
    std::set<std::string> keywords;
    std::map<std::string, std::int64_t> writeCount;
    std::map<std::string, std::int64_t> lastWrite;
    std::int64_t sequence = 0;

    void Note(const std::string& name, bool count) {
        if (count) ++writeCount[name];
        lastWrite[name] = ++sequence;
    }
};

Globals& G() {
    static Globals globals;
    return globals;
}

std::vector<std::shared_ptr<Shader>>& Registry() {
    static std::vector<std::shared_ptr<Shader>> registry;
    return registry;
}

template <typename Map>
typename Map::mapped_type Lookup(const Map& map, const std::string& name) {
    auto it = map.find(name);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    for (const auto& s : Registry())
        if (s->Name() == name) return s;
    return nullptr;
}

std::shared_ptr<Shader> Shader::Register(const std::string& name) {
    if (auto found = Find(name)) return found;
    Registry().push_back(std::make_shared<Shader>(name));
    return Registry().back();
}

std::vector<std::shared_ptr<Shader>> Shader::All() { return Registry(); }
void Shader::ClearRegistry() { Registry().clear(); }

void Shader::SetGlobalFloat(const std::string& name, float value) {
    G().floats[name] = value;
    G().Note(name, true);
}
float Shader::GetGlobalFloat(const std::string& name) { return Lookup(G().floats, name); }
void Shader::SetGlobalVector(const std::string& name, Vector4 value) {
    G().vectors[name] = value;
    G().Note(name, true);
}
Vector4 Shader::GetGlobalVector(const std::string& name) { return Lookup(G().vectors, name); }
void Shader::SetGlobalColor(const std::string& name, Color value) {
    G().colors[name] = value;
    G().Note(name, true);
}
Color Shader::GetGlobalColor(const std::string& name) { return Lookup(G().colors, name); }
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture2D> value) {
    G().textures[name] = std::move(value);
    G().Note(name, true);
}
std::shared_ptr<Texture2D> Shader::GetGlobalTexture(const std::string& name) { return Lookup(G().textures, name); }

void Shader::EnableKeyword(const std::string& keyword) {
    G().keywords.insert(keyword);
    G().Note(keyword, true);
}
void Shader::DisableKeyword(const std::string& keyword) {
    G().keywords.erase(keyword);
    G().Note(keyword, true);
}
bool Shader::IsKeywordEnabled(const std::string& keyword) { return G().keywords.count(keyword) != 0; }

std::int64_t Shader::GlobalWriteCount(const std::string& name) { return Lookup(G().writeCount, name); }
std::int64_t Shader::LastGlobalWrite(const std::string& name) { return Lookup(G().lastWrite, name); }
void Shader::ResetGlobals() { G() = Globals{}; }

}  // namespace liftoff::host
