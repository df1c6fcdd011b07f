// The process-wide pool of reusable objects, one collection per exact class.
//
// A class takes part by implementing IReference. Acquire hands out an unused object (the oldest
// released first) or a new one; Release clears an object and keeps it. Each class's collection counts
// unused, using, acquired, released, added and removed objects (GetAllReferencePoolInfos).
//
// Run-time classes are host type descriptors. The pool knows a class as a reference class once it has
// been described to it: by a typed operation (Acquire<T>, Add<T>, ...), by DescribeReferenceType<T>(),
// or by the release of one of its objects. The run-time-class forms create objects through that
// description.
//
// Threads: the pool's lock guards the map of collections, each collection's lock its queue and its
// counters (all counters are changed under it, so they stay exact); the pool's lock is always taken
// before a collection's. Objects are shared pointers: with strict check off an object released twice
// sits twice in its queue and may be handed out twice, but is destroyed once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "debugger/DebuggerException.h"
#include "debugger/IReference.h"
#include "debugger/ReferencePoolInfo.h"
#include "host/core/Type.h"

namespace liftoff {

/// Static pool operations. Public: the game logic may pool classes of its own.
class ReferencePool {
public:
    ReferencePool() = delete;

    /// Whether the run-time-class forms and Release check their class, and Release refuses an object
    /// already in the pool. Off at start.
    static bool EnableStrictCheck();
    static void SetEnableStrictCheck(bool value);
    /// The number of classes in the pool.
    static std::int32_t Count();
    /// One record per collection, in the order the classes first reached the pool.
    static std::vector<ReferencePoolInfo> GetAllReferencePoolInfos();
    /// Empties every collection and forgets all of them with their statistics.
    static void ClearAll();

    /// Makes T known to the run-time-class forms; returns its descriptor.
    template <typename T>
        requires std::is_base_of_v<IReference, T>
    static const host::Type& DescribeReferenceType() {
        const host::Type& type = host::TypeOf<T>();
        Factory factory;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            factory = [] { return std::static_pointer_cast<IReference>(std::make_shared<T>()); };
        Describe(type, std::move(factory));
        return type;
    }

    /// An object of T, reused or new. T never goes through the strict check.
    template <typename T>
        requires(std::is_base_of_v<IReference, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    static std::shared_ptr<T> Acquire() {
        const host::Type& type = DescribeReferenceType<T>();
        return std::dynamic_pointer_cast<T>(AcquireTyped(type, &NewObject<T>));
    }
    /// An object of `referenceType`, reused or new (strict check first).
    static std::shared_ptr<IReference> Acquire(const host::Type* referenceType);
    /// Clears `reference` and keeps it for reuse. Null raises "Reference is invalid.".
    static void Release(const std::shared_ptr<IReference>& reference);

    /// Creates `count` unused objects of T in advance (none for a count of 0 or less).
    template <typename T>
        requires(std::is_base_of_v<IReference, T> && std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    static void Add(std::int32_t count) {
        const host::Type& type = DescribeReferenceType<T>();
        AddTyped(type, &NewObject<T>, count);
    }
    static void Add(const host::Type* referenceType, std::int32_t count);

    /// Drops up to `count` unused objects of T, the oldest first.
    template <typename T>
        requires std::is_base_of_v<IReference, T>
    static void Remove(std::int32_t count) {
        RemoveTyped(DescribeReferenceType<T>(), count);
    }
    static void Remove(const host::Type* referenceType, std::int32_t count);

    /// Drops every unused object of T.
    template <typename T>
        requires std::is_base_of_v<IReference, T>
    static void RemoveAll() {
        RemoveAllTyped(DescribeReferenceType<T>());
    }
    static void RemoveAll(const host::Type* referenceType);

private:
    using Factory = std::function<std::shared_ptr<IReference>()>;
    class ReferenceCollection;

    template <typename T>
    static std::shared_ptr<IReference> NewObject() {
        return std::static_pointer_cast<IReference>(std::make_shared<T>());
    }

    static void Describe(const host::Type& type, Factory factory);
    static void InternalCheckReferenceType(const host::Type* referenceType);
    static std::shared_ptr<ReferenceCollection> GetReferenceCollection(const host::Type* referenceType);

    static std::shared_ptr<IReference> AcquireTyped(const host::Type& type, std::shared_ptr<IReference> (*make)());
    static void AddTyped(const host::Type& type, std::shared_ptr<IReference> (*make)(), std::int32_t count);
    static void RemoveTyped(const host::Type& type, std::int32_t count);
    static void RemoveAllTyped(const host::Type& type);
};

}  // namespace liftoff
