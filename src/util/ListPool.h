// A growable list that takes itself from MonoPool::Instance() and gives itself back, emptied.
#pragma once

#include <memory>
#include <vector>

#include "host/core/Errors.h"
#include "util/MonoPool.h"

namespace liftoff {

/// A std::vector<T> (every operation of it) that is pooled by its exact type: ListPool<int> and
/// ListPool<std::string> have separate queues. Use through shared pointers (Create, or
/// std::make_shared); dispose it at most once and do not use it afterwards.
template <typename T>
class ListPool : public std::vector<T>, public std::enable_shared_from_this<ListPool<T>> {
public:
    /// An empty list.
    ListPool() = default;
    virtual ~ListPool() = default;

    /// A list from the pool (already empty) or a new empty one.
    static std::shared_ptr<ListPool<T>> Create() {
        auto& pool = MonoPool::Instance();
        if (!pool) throw host::NullReferenceException();
        return pool->template Fetch<ListPool<T>>();
    }

    /// Removes all elements (the capacity is kept), then hands the list back to MonoPool::Instance().
    /// A list that no shared pointer owns is only emptied: the pool cannot take ownership of it.
    void Dispose() {
        this->clear();
        std::shared_ptr<ListPool<T>> self = this->weak_from_this().lock();
        if (!self) return;
        auto& pool = MonoPool::Instance();
        if (!pool) throw host::NullReferenceException();
        pool->Recycle(self);
    }
};

}  // namespace liftoff
