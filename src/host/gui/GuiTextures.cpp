#include "host/gui/GuiTextures.h"

#include <map>

#include "host/runtime/Resources.h"

namespace liftoff::host {

namespace {
std::map<std::string, std::shared_ptr<Texture2D>>& Registry() {
    static std::map<std::string, std::shared_ptr<Texture2D>> textures;
    return textures;
}
}  // namespace

std::shared_ptr<Texture2D> GuiTextures::Load(const std::string& name) {
    auto& textures = Registry();
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    for (const std::string& candidate : {name, name + ".png"}) {
        auto bytes = Resources::Load(candidate);
        if (!bytes) continue;
        auto texture = std::make_shared<Texture2D>(0, 0);
        if (!texture->LoadImage(*bytes)) continue;
        texture->SetName(name);
        textures[name] = texture;
        return texture;
    }
    return nullptr;
}

void GuiTextures::Register(const std::string& name, std::shared_ptr<Texture2D> texture) {
    if (texture == nullptr) Registry().erase(name);
    else Registry()[name] = std::move(texture);
}

void GuiTextures::Clear() { Registry().clear(); }

}  // namespace liftoff::host
