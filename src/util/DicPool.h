// A map that takes itself from MonoPool::Instance() and gives itself back, emptied.
#pragma once

#include <memory>
#include <unordered_map>

#include "host/core/Errors.h"
#include "util/MonoPool.h"

namespace liftoff {

/// A std::unordered_map<T, K> (every operation of it, the key type's default hash and equality) that
/// is pooled by its exact type. Use through shared pointers (Create, or std::make_shared); dispose it
/// at most once and do not use it afterwards.
template <typename T, typename K>
class DicPool : public std::unordered_map<T, K>, public std::enable_shared_from_this<DicPool<T, K>> {
public:
    /// An empty map.
    DicPool() = default;
    virtual ~DicPool() = default;

    /// A map from the pool (already empty) or a new empty one.
    static std::shared_ptr<DicPool<T, K>> Create() {
        auto& pool = MonoPool::Instance();
        if (!pool) throw host::NullReferenceException();
        return pool->template Fetch<DicPool<T, K>>();
    }

    /// Removes all entries, then hands the map back to MonoPool::Instance(). A map that no shared
    /// pointer owns is only emptied.
    void Dispose() {
        this->clear();
        std::shared_ptr<DicPool<T, K>> self = this->weak_from_this().lock();
        if (!self) return;
        auto& pool = MonoPool::Instance();
        if (!pool) throw host::NullReferenceException();
        pool->Recycle(self);
    }
};

}  // namespace liftoff
