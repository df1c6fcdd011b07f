// The process-wide pool of reusable objects, one collection per exact class.
//
// A class takes part by implementing IReference. Acquire hands out an unused object (the oldest
// released first) or a new one; Release clears an object and keeps it. Each class's collection counts
// unused, using, acquired, released, added and removed objects (GetAllReferencePoolInfos).
//
// Run-time classes are host type descriptors. Whether a class implements IReference, and how an
// instance is made, is read from its descriptor (Type::IsAssignableTo, Type::CreateInstanceAs), so a
// class needs no introduction to the pool before its run-time-class forms are used.
//
// Threads: any thread may call every operation. Each thread keeps the unused objects it released of a
// class in a cache of its own and hands them back oldest first, taking no lock and making no atomic
// read-modify-write; the class's shared queue holds what Add made, what ended threads left and what a
// cache gave up past 64 objects while other threads use the class, and a thread whose cache is empty
// takes all of it. A thread alone therefore sees exactly one first-in first-out queue. The statistics,
// Remove, RemoveAll, ClearAll and strict check reach every thread's cache: they hold the collection's
// lock and keep the other threads out of their caches meanwhile, so every record is exact at one moment.
// The pool's lock is always taken before a collection's, and no object is created or destroyed while
// either is held, so constructors and destructors may use the pool. Counters change only once an
// object exists: a failed creation changes nothing. Objects are shared pointers: with strict check off
// an object released twice sits twice in the pool and may be handed out twice, but is destroyed once.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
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

    /// An object of T, reused or new. T never goes through the strict check.
    template <typename T>
        requires(std::is_base_of_v<IReference, T>&& std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    static std::shared_ptr<T> Acquire() {
        // The collection of T holds objects of exactly T.
        return std::static_pointer_cast<T>(AcquireFrom(CollectionOf<T>(), &NewObject<T>));
    }
    /// An object of `referenceType`, reused or new (strict check first). A class that does not
    /// implement IReference, or cannot be made without arguments, fails with the platform's error
    /// (host::InvalidCastException, host::MissingMethodException) and changes no counter.
    static std::shared_ptr<IReference> Acquire(const host::Type* referenceType);
    /// Clears `reference` and keeps it for reuse. Null raises "Reference is invalid.".
    static void Release(std::shared_ptr<IReference> reference);
    /// The same for an object held as its own class T: when it is exactly a T, its collection is known
    /// without looking its class up.
    template <typename T>
        requires(std::is_base_of_v<IReference, T> && !std::is_same_v<T, IReference>)
    static void Release(std::shared_ptr<T> reference) {
        if (reference != nullptr && typeid(*reference) == typeid(T)) ReleaseTo(CollectionOf<T>(), std::move(reference));
        else Release(std::shared_ptr<IReference>(std::move(reference)));
    }

    /// Creates `count` unused objects of T in advance (none for a count of 0 or less).
    template <typename T>
        requires(std::is_base_of_v<IReference, T>&& std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
    static void Add(std::int32_t count) { AddTo(CollectionOf<T>(), &NewObject<T>, count); }
    static void Add(const host::Type* referenceType, std::int32_t count);

    /// Drops up to `count` unused objects of T, the oldest first.
    template <typename T>
        requires std::is_base_of_v<IReference, T>
    static void Remove(std::int32_t count) { RemoveFrom(CollectionOf<T>(), count); }
    static void Remove(const host::Type* referenceType, std::int32_t count);

    /// Drops every unused object of T.
    template <typename T>
        requires std::is_base_of_v<IReference, T>
    static void RemoveAll() { RemoveAllFrom(CollectionOf<T>()); }
    static void RemoveAll(const host::Type* referenceType);

private:
    class ReferenceCollection;
    struct PoolState;
    using Maker = std::shared_ptr<IReference> (*)(const host::Type&);

    template <typename T>
    static std::shared_ptr<IReference> NewObject(const host::Type&) {
        return std::make_shared<T>();
    }
    /// T's collection, looked up once: a class's collection object lives for the process (ClearAll
    /// empties it and takes it off the list).
    template <typename T>
    static ReferenceCollection& CollectionOf() {
        static ReferenceCollection& collection = CollectionRecord(host::TypeOf<T>(), true);
        return collection;
    }

    static PoolState& State();
    /// The collection object of `type`, made on first request; it is listed in the pool only from its
    /// first operation (Listed). `isReference` records that the class is known to implement IReference.
    static ReferenceCollection& CollectionRecord(const host::Type& type, bool isReference = false);
    static ReferenceCollection& CollectionOfObject(const IReference& reference);
    /// Puts `collection` on the pool's list unless it is there.
    static void List(ReferenceCollection& collection);
    static void InternalCheckReferenceType(const host::Type* referenceType);
    static ReferenceCollection& GetReferenceCollection(const host::Type* referenceType);

    // The forms that know their collection. References are passed on as rvalues: no copy, no extra move.
    static void ReleaseTo(ReferenceCollection& collection, std::shared_ptr<IReference>&& reference);
    static std::shared_ptr<IReference> AcquireFrom(ReferenceCollection& collection, Maker make);
    static void AddTo(ReferenceCollection& collection, Maker make, std::int32_t count);
    static void RemoveFrom(ReferenceCollection& collection, std::int32_t count);
    static void RemoveAllFrom(ReferenceCollection& collection);
};

}  // namespace liftoff
