// The engine: owns the scenes and the frame loop. One frame, in order:
//   1. time advances (frame counter, real and game time);
//   2. Start of every component that is enabled and active and has not started, in creation order;
//   3. Update of every started component that is enabled and active, in creation order;
//   4. resumption of waiting routines whose wait is over, in the order they were started;
//   5. the services' per-frame work (downloads, asset loads, web requests; their callbacks run here);
//   6. the immediate-mode GUI pass (OnGUI of enabled and active components);
//   7. end-of-frame waits, then the destruction of objects destroyed during the frame.
// Everything runs on the thread that calls Step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/Delegate.h"
#include "host/runtime/Scene.h"
#include "host/runtime/Time.h"
#include "host/runtime/Routine.h"

namespace liftoff::host {

/// How a scene was loaded: replacing the loaded scenes, or beside them.
enum class LoadSceneMode : std::int32_t { Single = 0, Additive = 1 };

/// Static engine facade.
class Engine {
public:
    using FrameService = Delegate<void()>;

    /// Creates and loads an empty scene.
    static Scene& CreateScene(std::string name);
    /// Unloads `scene`, destroying its objects; objects marked to survive scene loads live in the
    /// persistent scene and are not affected.
    static void UnloadScene(Scene& scene);
    /// The loaded scenes, in load order (the persistent scene, once used, last).
    static std::vector<Scene*> LoadedScenes();

    /// Raised after a scene has been loaded and filled: by whoever builds a scene (a scene builder
    /// calls NotifySceneLoaded when its objects are in place). Listeners are called in order.
    static Event<void(Scene&, LoadSceneMode)>& SceneLoaded();
    static void NotifySceneLoaded(Scene& scene, LoadSceneMode mode = LoadSceneMode::Single);

    /// The first component of kind T (in creation order) on an object active in the hierarchy, or null.
    template <typename T>
    static T* FindObjectOfType() {
        for (Component* c : AllComponents())
            if (auto* t = dynamic_cast<T*>(c);
                t != nullptr && !IsBeingDestroyed(*c) && c->GetSceneObject().ActiveInHierarchy())
                return t;
        return nullptr;
    }

    /// Destroys `object` at the end of the frame (now, when no frame is running).
    static void Destroy(SceneObject& object);
    static void Destroy(Component& component);
    /// Destroys at once (OnDisable, OnDestroy, then the object is gone).
    static void DestroyImmediate(SceneObject& object);
    static void DestroyImmediate(Component& component);

    /// Runs one frame.
    static void Step();
    /// Runs frames in real time at the frame-rate target until `frames` have run (0: no limit),
    /// `*stop` becomes true or the application asks to quit.
    static void Run(std::int64_t frames, const volatile bool* stop);

    /// Adds a per-frame service step (phase 5), in order; returns nothing. Removal by equal delegate.
    static void AddFrameService(FrameService service);
    static void RemoveFrameService(const FrameService& service);

    /// The routine scheduler.
    static RoutineScheduler& Routines();

    /// Whether a frame is being run.
    static bool InFrame();

    /// Destroys every scene, routine and service, installs `clock` and restarts time (tests, client).
    static void Reset(std::shared_ptr<Clock> clock = nullptr);

    /// Every live component in creation order (engine use).
    static const std::vector<Component*>& AllComponents();

private:
    friend class Component;
    friend class SceneObject;
    static bool IsBeingDestroyed(const Component& c);
    static void Register(Component& c);
    static void Unregister(Component& c);
    static void CallSafely(Component& c, void (Component::*callback)());
    static Scene& PersistentScene();
};

}  // namespace liftoff::host
