#include "host/runtime/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "host/core/Log.h"
#include "host/runtime/Application.h"

namespace liftoff::host {

namespace {

struct State {
    std::vector<std::unique_ptr<Scene>> scenes;
    Scene* persistent = nullptr;
    std::vector<Component*> components;  // creation order; null where one was destroyed mid-pass
    bool componentsHaveHoles = false;
    int iterating = 0;
    RoutineScheduler routines;
    std::vector<Engine::FrameService> services;
    std::vector<WeakRef<SceneObject>> pendingObjects;
    std::vector<WeakRef<Component>> pendingComponents;
    bool inFrame = false;
    std::uint64_t nextSequence = 1;
};

State& S() {
    static State* state = new State();  // lives to the end of the process: components may outlive statics
    return *state;
}

void CompactComponents() {
    State& s = S();
    if (s.iterating > 0 || !s.componentsHaveHoles) return;
    std::erase(s.components, nullptr);
    s.componentsHaveHoles = false;
}

}  // namespace

const std::vector<Component*>& Engine::AllComponents() {
    CompactComponents();
    return S().components;
}

bool Engine::IsBeingDestroyed(const Component& c) { return c.destroying_; }

void Engine::Register(Component& c) {
    c.sequence_ = S().nextSequence++;
    S().components.push_back(&c);
}

void Engine::Unregister(Component& c) {
    State& s = S();
    auto it = std::find(s.components.begin(), s.components.end(), &c);
    if (it == s.components.end()) return;
    if (s.iterating > 0) {
        *it = nullptr;
        s.componentsHaveHoles = true;
    } else {
        s.components.erase(it);
    }
}

void Engine::CallSafely(Component& c, void (Component::*callback)()) {
    try {
        (c.*callback)();
    } catch (...) {
        Log::CurrentException();
    }
}

Scene& Engine::CreateScene(std::string name) {
    S().scenes.push_back(std::make_unique<Scene>(std::move(name)));
    return *S().scenes.back();
}

Scene& Engine::PersistentScene() {
    State& s = S();
    if (s.persistent == nullptr) {
        s.scenes.push_back(std::make_unique<Scene>("DontDestroyOnLoad"));
        s.persistent = s.scenes.back().get();
    }
    return *s.persistent;
}

std::vector<Scene*> Engine::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : S().scenes)
        if (scene.get() != S().persistent) out.push_back(scene.get());
    if (S().persistent != nullptr) out.push_back(S().persistent);
    return out;
}

Event<void(Scene&, LoadSceneMode)>& Engine::SceneLoaded() {
    static Event<void(Scene&, LoadSceneMode)> event;
    return event;
}

void Engine::NotifySceneLoaded(Scene& scene, LoadSceneMode mode) { SceneLoaded().Invoke(scene, mode); }

void Engine::UnloadScene(Scene& scene) {
    State& s = S();
    while (!scene.roots_.empty()) DestroyImmediate(*scene.roots_.back());
    if (&scene == s.persistent) s.persistent = nullptr;
    std::erase_if(s.scenes, [&](const std::unique_ptr<Scene>& p) { return p.get() == &scene; });
}

void Engine::DestroyImmediate(Component& c) {
    if (c.finalizing_) return;
    c.finalizing_ = true;
    SceneObject& owner = *c.object_;
    c.destroying_ = true;
    if (c.wasActive_) {
        c.wasActive_ = false;
        CallSafely(c, &Component::OnDisable);
    }
    if (c.awoken_) CallSafely(c, &Component::OnDestroy);
    Routines().StopAll(c);
    auto& list = owner.components_;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (it != list.end()) {
        std::unique_ptr<Component> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
    }
}

void Engine::DestroyImmediate(SceneObject& o) {
    o.destroying_ = true;
    while (!o.children_.empty()) DestroyImmediate(*o.children_.back());
    while (!o.components_.empty()) DestroyImmediate(*o.components_.back());
    SceneObject* parent = o.parent_;
    if (parent != nullptr) {
        auto& list = parent->children_;
        std::erase_if(list, [&](const std::unique_ptr<SceneObject>& p) { return p.get() == &o; });
        parent->NotifyChildrenChanged();
    } else if (o.scene_ != nullptr) {
        auto& list = o.scene_->roots_;
        std::erase_if(list, [&](const std::unique_ptr<SceneObject>& p) { return p.get() == &o; });
    }
}

void Engine::Destroy(SceneObject& o) {
    if (!S().inFrame) {
        DestroyImmediate(o);
        return;
    }
    o.destroying_ = true;
    S().pendingObjects.emplace_back(&o);
}

void Engine::Destroy(Component& c) {
    if (!S().inFrame) {
        DestroyImmediate(c);
        return;
    }
    if (c.wasActive_) {
        c.wasActive_ = false;
        CallSafely(c, &Component::OnDisable);
    }
    c.destroying_ = true;
    S().pendingComponents.emplace_back(&c);
}

bool Engine::InFrame() { return S().inFrame; }

RoutineScheduler& Engine::Routines() { return S().routines; }

void Engine::AddFrameService(FrameService service) { S().services.push_back(std::move(service)); }

void Engine::RemoveFrameService(const FrameService& service) {
    auto& v = S().services;
    auto it = std::find(v.begin(), v.end(), service);
    if (it != v.end()) v.erase(it);
}

void Engine::Step() {
    State& s = S();
    s.inFrame = true;
    Time::BeginFrame();

    ++s.iterating;
    for (std::size_t i = 0; i < s.components.size(); ++i) {
        Component* c = s.components[i];
        if (c == nullptr || c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        CallSafely(*c, &Component::Start);
    }
    for (std::size_t i = 0; i < s.components.size(); ++i) {
        Component* c = s.components[i];
        if (c == nullptr || !c->started_ || !c->IsActiveAndEnabled()) continue;
        CallSafely(*c, &Component::Update);
    }
    --s.iterating;
    CompactComponents();

    s.routines.ResumeFrame();

    for (std::size_t i = 0; i < s.services.size(); ++i) {
        const FrameService service = s.services[i];
        try {
            service();
        } catch (...) {
            Log::CurrentException();
        }
    }

    ++s.iterating;
    for (std::size_t i = 0; i < s.components.size(); ++i) {
        Component* c = s.components[i];
        if (c == nullptr || !c->started_ || !c->IsActiveAndEnabled()) continue;
        CallSafely(*c, &Component::OnGUI);
    }
    --s.iterating;
    CompactComponents();

    s.routines.ResumeEndOfFrame();

    auto objects = std::move(s.pendingObjects);
    s.pendingObjects.clear();
    for (auto& o : objects)
        if (SceneObject* p = o.Get()) DestroyImmediate(*p);
    auto components = std::move(s.pendingComponents);
    s.pendingComponents.clear();
    for (auto& c : components)
        if (Component* p = c.Get()) DestroyImmediate(*p);
    s.inFrame = false;
}

void Engine::Run(std::int64_t frames, const volatile bool* stop) {
    using clock = std::chrono::steady_clock;
    Application::SetIsPlaying(true);
    auto next = clock::now();
    for (std::int64_t n = 0; frames <= 0 || n < frames; ++n) {
        if ((stop != nullptr && *stop) || Application::IsQuitRequested()) break;
        Step();
        const int fps = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
        next += std::chrono::nanoseconds(1'000'000'000LL / fps);
        const auto now = clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        else next = now;
    }
    Application::SetIsPlaying(false);
}

void Engine::Reset(std::shared_ptr<Clock> clock) {
    State& s = S();
    while (!s.scenes.empty()) UnloadScene(*s.scenes.back());
    s.persistent = nullptr;
    s.routines.Clear();
    s.services.clear();
    s.pendingObjects.clear();
    s.pendingComponents.clear();
    s.inFrame = false;
    Time::Reset(std::move(clock));
}

}  // namespace liftoff::host
