// A loaded scene: a name and its root objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/runtime/SceneObject.h"

namespace liftoff::host {

/// Owns its root objects. Created and unloaded through the Engine.
class Scene {
public:
    const std::string& Name() const { return name_; }
    /// Creates a root object at the end of the root list.
    SceneObject& CreateObject(std::string name);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
    /// The object at `path` from the roots ("Root/Child"), or null.
    SceneObject* Find(std::string_view path) const;

    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class SceneObject;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace liftoff::host
