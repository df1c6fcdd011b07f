/*
 * Creates, looks up and tears down a scene's root objects; a lookup matches the first path segment
 * here and hands the rest to that root's own Find.
 */
#include "host/runtime/Scene.h"

namespace liftoff::host {

// Pops from the back, so the last root in the list is destroyed first.
Scene::~Scene() {
    while (!roots_.empty()) roots_.pop_back();
}

SceneObject& Scene::CreateObject(std::string name) {
    roots_.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), this, nullptr)));
    return *roots_.back();
}

SceneObject* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->Name() != first || root->destroying_) continue;
        if (slash == std::string_view::npos) return root.get();
        return root->Find(path.substr(slash + 1));
    }
    return nullptr;
}

}  // namespace liftoff::host
