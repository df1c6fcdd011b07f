/*
 * Maintains a tree in which an object is owned by a unique_ptr in its parent's children or its
 * scene's roots, while parent_ and scene_ are plain back pointers that must stay in step with
 * those lists. Activity changes and reparenting go through RefreshHierarchy, which wakes
 * components that have not yet been awake and then refreshes their active state. Component
 * callbacks may alter the tree during a walk, so the loops that run them use indices or weak
 * references.
 */
#include "host/runtime/SceneObject.h"

#include <algorithm>

#include "host/runtime/Engine.h"
#include "host/runtime/Scene.h"

namespace liftoff::host {

SceneObject::SceneObject(std::string name, Scene* scene, SceneObject* parent)
    : name_(std::move(name)),
      scene_(scene),
      parent_(parent) {}

SceneObject::~SceneObject() {
    // children first, then own components in reverse order of attachment
    children_.clear();
    while (!components_.empty()) components_.pop_back();
}

bool SceneObject::ActiveInHierarchy() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchy();
}

// Awake runs at most once per component: awoken_ is set before the call, so a nested refresh
// started from Awake does not wake it again.
void SceneObject::RefreshHierarchy() {
    const bool active = ActiveInHierarchy();
    // index loops: callbacks may add components or children
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (active && !c.awoken_ && !c.destroying_) {
            c.awoken_ = true;
            Engine::CallSafely(c, &Component::Awake);
        }
        // Awake may have removed the component, so its slot is compared by address before c is
        // used again.
        if (i < components_.size() && components_[i].get() == &c) c.RefreshActive();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->RefreshHierarchy();
}

SceneObject& SceneObject::CreateChild(std::string name) {
    children_.push_back(std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene_, this)));
    SceneObject& child = *children_.back();
    NotifyChildrenChanged();
    return child;
}

void SceneObject::SetParent(SceneObject* parent) {
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object there would make it its own ancestor. This
    // runs before anything is detached, so a throw leaves the tree unchanged.
    for (const SceneObject* p = parent; p != nullptr; p = p->parent_)
        if (p == this)
            throw InvalidOperationException("Scene object \"" + Path() + "\" cannot be placed below itself.");
    Scene* scene = parent != nullptr ? parent->scene_ : scene_;
    if (scene == nullptr) return;
    SceneObject* oldParent = parent_;
    // Detach finds the owning list through parent_ and scene_, so it must run before either is
    // changed. From here until the push_back, self alone keeps this object alive.
    std::unique_ptr<SceneObject> self = Detach();
    if (self == nullptr) return;
    parent_ = parent;
    SetSceneRecursive(scene);
    (parent != nullptr ? parent->children_ : scene->roots_).push_back(std::move(self));
    // Runs once the object is linked in its new place, because activity depends on the new
    // ancestors. The old and new parents are notified only after that.
    RefreshHierarchy();
    if (oldParent != nullptr) oldParent->NotifyChildrenChanged();
    if (parent != nullptr) parent->NotifyChildrenChanged();
}

// Hands ownership to the caller and leaves parent_ and scene_ as they were; the caller must update
// them. Null means that no list holds this object.
std::unique_ptr<SceneObject> SceneObject::Detach() {
    if (parent_ == nullptr && scene_ == nullptr) return nullptr;
    auto& list = parent_ != nullptr ? parent_->children_ : scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() != this) continue;
        std::unique_ptr<SceneObject> self = std::move(*it);
        list.erase(it);
        return self;
    }
    return nullptr;
}

void SceneObject::NotifyChildrenChanged() {
    if (destroying_) return;
    // A callback may add, remove or destroy components: call the ones present now that still live.
    std::vector<WeakRef<Component>> listeners;
    // Components that have not had Awake yet are left out, so none of them gets this callback
    // before it is awake.
    for (const auto& c : components_)
        if (c->awoken_ && !c->destroying_) listeners.emplace_back(c.get());
    for (auto& listener : listeners)
        if (Component* c = listener.Get(); c != nullptr && !c->destroying_)
            Engine::CallSafely(*c, &Component::OnTransformChildrenChanged);
}

void SceneObject::SetAsFirstSibling() {
    std::vector<std::unique_ptr<SceneObject>>* siblings = nullptr;
    if (parent_ != nullptr) siblings = &parent_->children_;
    else if (scene_ != nullptr) siblings = &scene_->roots_;
    if (siblings == nullptr) return;
    for (auto it = siblings->begin(); it != siblings->end(); ++it) {
        if (it->get() != this) continue;
        // Rotating keeps the order of the other siblings: with A, B, C and this object being C,
        // the list becomes C, A, B.
        std::rotate(siblings->begin(), it, std::next(it));
        return;
    }
}

// Walks one level per segment: "a/b" looks for "a" among the children, then for "b" among the
// children of that match. The first live child of a name is taken, with no return to a later
// duplicate if the rest of the path fails.
SceneObject* SceneObject::Find(std::string_view path) const {
    const SceneObject* current = this;
    std::size_t pos = 0;
    while (pos <= path.size()) {
        const std::size_t slash = path.find('/', pos);
        const std::string_view name =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // Covers an empty path as well as leading, doubled and trailing slashes: for "a/", pos
        // becomes 2, equal to the size, and the last name is empty.
        if (name.empty()) return nullptr;
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_)
            if (child->name_ == name && !child->destroying_) {
                next = child.get();
                break;
            }
        if (next == nullptr) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<SceneObject*>(current);
}

SceneObject& SceneObject::FindOrThrow(std::string_view path) const {
    if (SceneObject* found = Find(path)) return *found;
    throw InvalidOperationException("Scene object not found: \"" + std::string(path) + "\" (relative to \"" + Path() +
                                    "\").");
}

std::string SceneObject::Path() const {
    std::string path = name_;
    // Builds the path from the end by prepending: "C" becomes "B/C", then "A/B/C".
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_) path.insert(0, "/").insert(0, o->name_);
    return path;
}

// The back pointer and enabled flag are set before Register and Awake, so both see an attached
// component. On an inactive object awoken_ stays false, and RefreshHierarchy runs Awake later.
void SceneObject::Attach(std::unique_ptr<Component> component, bool enabled) {
    Component& c = *component;
    c.object_ = this;
    c.enabled_ = enabled;
    components_.push_back(std::move(component));
    Engine::Register(c);
    if (ActiveInHierarchy()) {
        c.awoken_ = true;
        Engine::CallSafely(c, &Component::Awake);
        c.RefreshActive();
    }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& child : children_) child->SetSceneRecursive(scene);
}

void SceneObject::DontDestroyOnLoad() {
    // The flag is set on a child too, even though only a root changes scene.
    dontDestroyOnLoad_ = true;
    if (parent_ != nullptr || scene_ == nullptr) return;  // only root objects move
    Scene& persistent = Engine::PersistentScene();
    if (scene_ == &persistent) return;
    auto& roots = scene_->roots_;
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<SceneObject> self = std::move(*it);
            roots.erase(it);
            // Descendants hold their own scene_ pointer, so the whole subtree is updated. Activity
            // does not depend on the scene, so no refresh is needed.
            self->SetSceneRecursive(&persistent);
            persistent.roots_.push_back(std::move(self));
            return;
        }
    }
}

}  // namespace liftoff::host
