// Scene objects: a name, an active flag, a parent owning its children, and components. Found by
// "/"-separated path from a start object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "host/core/Errors.h"
#include "host/core/Object.h"
#include "host/runtime/Component.h"

namespace liftoff::host {

class Scene;
class Engine;

/// A node of the scene tree. Owned by its parent, or by its scene when it is a root.
class SceneObject : public Object {
public:
    ~SceneObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// Own active flag.
    bool ActiveSelf() const { return activeSelf_; }
    /// Active, and every ancestor active.
    bool ActiveInHierarchy() const;
    /// Sets the own active flag; components below get OnEnable / OnDisable (and deferred Awake).
    void SetActive(bool active);

    SceneObject* Parent() const { return parent_; }
    Scene* GetScene() const { return scene_; }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }

    /// Creates a child at the end of the children list.
    SceneObject& CreateChild(std::string name);
    /// Moves this object to the end of `parent`'s children (null: to the end of its scene's roots),
    /// keeping its local placement; components below get Awake / OnEnable / OnDisable as its activity
    /// changes, then the components of the old and of the new parent are told that its children
    /// changed. Throws InvalidOperationException when `parent` is this object or lies below it.
    void SetParent(SceneObject* parent);
    /// Moves this object to the front of its parent's children (of its scene's roots for a root), so
    /// that it is drawn before its siblings.
    void SetAsFirstSibling();

    /// The descendant at `path` ("a/b/c", names of nested children; inactive ones included), or null.
    SceneObject* Find(std::string_view path) const;
    /// As Find, but throws InvalidOperationException naming the path and this object when not found.
    SceneObject& FindOrThrow(std::string_view path) const;
    /// The path from the scene root ("Root/Child").
    std::string Path() const;

    /// Attaches a new component. Its Awake runs now when this object is active in the hierarchy
    /// (also when `enabled` is false), else when the object first becomes active.
    template <typename T, typename... Args>
    requires std::is_base_of_v<Component, T> T& AddComponent(bool enabled, Args&&... args) {
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T& ref = *component;
        Attach(std::move(component), enabled);
        return ref;
    }
    template <typename T>
    requires std::is_base_of_v<Component, T> T& AddComponent() { return AddComponent<T>(true); }

    /// The first component of kind T on this object, or null.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroying_) return t;
        return nullptr;
    }
    /// The first component of kind T on this object or below it, depth first, the object itself first;
    /// only active objects unless `includeInactive`.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// Marks this object to survive later scene loads (moves a root object to the persistent scene).
    void DontDestroyOnLoad();
    bool SurvivesSceneLoad() const { return dontDestroyOnLoad_; }

private:
    friend class Scene;
    friend class Engine;
    friend class Component;
    SceneObject(std::string name, Scene* scene, SceneObject* parent);
    void Attach(std::unique_ptr<Component> component, bool enabled);
    void RefreshHierarchy();  // after an active change: deferred Awake, OnEnable / OnDisable below
    void SetSceneRecursive(Scene* scene);
    /// Takes this object out of its parent's children (its scene's roots for a root).
    std::unique_ptr<SceneObject> Detach();
    /// Tells the woken components of this object that its children changed (not while it is being
    /// destroyed).
    void NotifyChildrenChanged();

    std::string name_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    bool activeSelf_ = true;
    bool dontDestroyOnLoad_ = false;
    bool destroying_ = false;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace liftoff::host
