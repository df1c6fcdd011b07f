// A base for lazily created single instances.
#pragma once

#include <type_traits>

namespace liftoff {

/// Instance() makes one T with its public constructor without arguments on first read and returns it
/// ever after; nothing releases or replaces it, and no lock is taken (main thread only). T need not
/// derive from SingleTon<T>. Create, Init and Disappear are hooks for subclasses; the class never
/// calls them.
template <typename T>
class SingleTon {
public:
    SingleTon() = default;
    virtual ~SingleTon() = default;

    /// The single instance of T (owned by the class, alive until the process ends).
    static T& Instance() {
        static_assert(std::is_default_constructible_v<T>, "SingleTon<T> needs T's constructor without arguments");
        if (_instance == nullptr) _instance = new T();
        return *_instance;
    }

    /// Empty in the base.
    virtual void Create() {}
    /// Empty in the base.
    virtual void Init() {}
    /// Empty in the base.
    virtual void Disappear() {}

private:
    static inline T* _instance = nullptr;
};

}  // namespace liftoff
