#include "debugger/ReferencePool.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "debugger/Utility.h"
#include "host/core/Errors.h"

namespace liftoff {

namespace {

// Counters wrap on overflow, as the managed original's unchecked arithmetic does, without undefined
// behaviour.
void Bump(std::int32_t& counter, std::int32_t delta) {
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + static_cast<std::uint32_t>(delta));
}

}  // namespace

/// One class's unused objects and statistics. Every change of the queue and the counters happens under
/// `m_Lock` (the collection's lock).
class ReferencePool::ReferenceCollection {
public:
    explicit ReferenceCollection(const host::Type* referenceType) : m_ReferenceType(referenceType) {}

    const host::Type* ReferenceType() const { return m_ReferenceType; }

    ReferencePoolInfo Info() {
        std::lock_guard<std::mutex> lock(m_Lock);
        return ReferencePoolInfo(m_ReferenceType, static_cast<std::int32_t>(m_References.size()),
                                 m_UsingReferenceCount, m_AcquireReferenceCount, m_ReleaseReferenceCount,
                                 m_AddReferenceCount, m_RemoveReferenceCount);
    }

    /// Takes the oldest unused object, or makes a new one with `make` (outside the lock).
    std::shared_ptr<IReference> Acquire(const std::function<std::shared_ptr<IReference>()>& make) {
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            Bump(m_UsingReferenceCount, 1);
            Bump(m_AcquireReferenceCount, 1);
            if (!m_References.empty()) {
                std::shared_ptr<IReference> reference = std::move(m_References.front());
                m_References.pop_front();
                return reference;
            }
            Bump(m_AddReferenceCount, 1);
        }
        return make();
    }

    void Release(const std::shared_ptr<IReference>& reference, bool strictCheck) {
        reference->Clear();
        std::lock_guard<std::mutex> lock(m_Lock);
        if (strictCheck && std::find(m_References.begin(), m_References.end(), reference) != m_References.end())
            throw DebuggerException("The reference has been released.");
        m_References.push_back(reference);
        Bump(m_ReleaseReferenceCount, 1);
        Bump(m_UsingReferenceCount, -1);
    }

    void Add(const std::function<std::shared_ptr<IReference>()>& make, std::int32_t count) {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (count <= 0) return;
        Bump(m_AddReferenceCount, count);
        for (std::int32_t i = 0; i < count; ++i) m_References.push_back(make());
    }

    void Remove(std::int32_t count) {
        std::lock_guard<std::mutex> lock(m_Lock);
        const std::int32_t n =
            std::max<std::int32_t>(0, std::min<std::int64_t>(count, static_cast<std::int64_t>(m_References.size())));
        Bump(m_RemoveReferenceCount, n);
        for (std::int32_t i = 0; i < n; ++i) m_References.pop_front();
    }

    void RemoveAll() {
        std::lock_guard<std::mutex> lock(m_Lock);
        Bump(m_RemoveReferenceCount, static_cast<std::int32_t>(m_References.size()));
        m_References.clear();
    }

private:
    std::mutex m_Lock;
    std::deque<std::shared_ptr<IReference>> m_References;
    const host::Type* m_ReferenceType;
    std::int32_t m_UsingReferenceCount = 0;
    std::int32_t m_AcquireReferenceCount = 0;
    std::int32_t m_ReleaseReferenceCount = 0;
    std::int32_t m_AddReferenceCount = 0;
    std::int32_t m_RemoveReferenceCount = 0;
};

namespace {

struct PoolState {
    std::mutex lock;  // the pool's lock: the map of collections
    // Insertion order, with an index by class.
    std::vector<std::pair<const host::Type*, std::shared_ptr<void>>> order;
    std::unordered_map<const host::Type*, std::size_t> index;
    std::atomic<bool> strictCheck{false};
    std::atomic<std::int32_t> count{0};

    std::mutex describeLock;  // the classes known as reference classes, with their factories
    std::unordered_map<const host::Type*, std::function<std::shared_ptr<IReference>()>> described;
};

PoolState& Pool() {
    static PoolState s;
    return s;
}

}  // namespace

bool ReferencePool::EnableStrictCheck() { return Pool().strictCheck.load(); }
void ReferencePool::SetEnableStrictCheck(bool value) { Pool().strictCheck.store(value); }
std::int32_t ReferencePool::Count() { return Pool().count.load(); }

void ReferencePool::Describe(const host::Type& type, Factory factory) {
    PoolState& s = Pool();
    std::lock_guard<std::mutex> lock(s.describeLock);
    auto& slot = s.described[&type];
    if (factory) slot = std::move(factory);
}

std::vector<ReferencePoolInfo> ReferencePool::GetAllReferencePoolInfos() {
    PoolState& s = Pool();
    std::lock_guard<std::mutex> lock(s.lock);
    std::vector<ReferencePoolInfo> results;
    results.reserve(s.order.size());
    for (const auto& [type, collection] : s.order)
        results.push_back(std::static_pointer_cast<ReferenceCollection>(collection)->Info());
    return results;
}

void ReferencePool::ClearAll() {
    PoolState& s = Pool();
    std::lock_guard<std::mutex> lock(s.lock);
    for (const auto& [type, collection] : s.order) std::static_pointer_cast<ReferenceCollection>(collection)->RemoveAll();
    s.order.clear();
    s.index.clear();
    s.count.store(0);
}

void ReferencePool::InternalCheckReferenceType(const host::Type* referenceType) {
    PoolState& s = Pool();
    if (!s.strictCheck.load()) return;
    if (referenceType == nullptr) throw DebuggerException("Reference type is invalid.");
    if (referenceType->IsInterface() || referenceType->IsEnum() || referenceType->IsAbstract())
        throw DebuggerException("Reference type is not a non-abstract class type.");
    bool known = false;
    {
        std::lock_guard<std::mutex> lock(s.describeLock);
        known = s.described.count(referenceType) != 0;
    }
    if (!known) throw DebuggerException(Utility::Text::Format("Reference type '{0}' is invalid.", referenceType->FullName()));
}

std::shared_ptr<ReferencePool::ReferenceCollection> ReferencePool::GetReferenceCollection(const host::Type* referenceType) {
    if (referenceType == nullptr) throw DebuggerException("ReferenceType is invalid.");
    PoolState& s = Pool();
    std::lock_guard<std::mutex> lock(s.lock);
    if (auto it = s.index.find(referenceType); it != s.index.end())
        return std::static_pointer_cast<ReferenceCollection>(s.order[it->second].second);
    auto collection = std::make_shared<ReferenceCollection>(referenceType);
    s.index.emplace(referenceType, s.order.size());
    s.order.emplace_back(referenceType, collection);
    s.count.store(static_cast<std::int32_t>(s.order.size()));
    return collection;
}

namespace {
// A maker for a class known only at run time: its described factory, or the platform's error.
std::function<std::shared_ptr<IReference>()> RuntimeMaker(const host::Type* type) {
    PoolState& s = Pool();
    std::function<std::shared_ptr<IReference>()> factory;
    {
        std::lock_guard<std::mutex> lock(s.describeLock);
        if (auto it = s.described.find(type); it != s.described.end()) factory = it->second;
    }
    if (factory) return factory;
    return [type]() -> std::shared_ptr<IReference> {
        // Not described as a reference class: the platform cannot make it into one.
        if (!type->HasFactory() || type->IsAbstract()) throw host::MissingMethodException();
        throw host::InvalidCastException(Utility::Text::Format(
            "Unable to cast object of type '{0}' to type 'IReference'.", type->FullName()));
    };
}
}  // namespace

std::shared_ptr<IReference> ReferencePool::Acquire(const host::Type* referenceType) {
    InternalCheckReferenceType(referenceType);
    auto collection = GetReferenceCollection(referenceType);
    return collection->Acquire(RuntimeMaker(referenceType));
}

void ReferencePool::Release(const std::shared_ptr<IReference>& reference) {
    if (reference == nullptr) throw DebuggerException("Reference is invalid.");
    const host::Type& type = host::TypeOfObject(*reference);
    // Its static type proves that the object's class implements IReference.
    Describe(type, nullptr);
    InternalCheckReferenceType(&type);
    GetReferenceCollection(&type)->Release(reference, EnableStrictCheck());
}

void ReferencePool::Add(const host::Type* referenceType, std::int32_t count) {
    InternalCheckReferenceType(referenceType);
    auto collection = GetReferenceCollection(referenceType);
    collection->Add(RuntimeMaker(referenceType), count);
}

void ReferencePool::Remove(const host::Type* referenceType, std::int32_t count) {
    InternalCheckReferenceType(referenceType);
    GetReferenceCollection(referenceType)->Remove(count);
}

void ReferencePool::RemoveAll(const host::Type* referenceType) {
    InternalCheckReferenceType(referenceType);
    GetReferenceCollection(referenceType)->RemoveAll();
}

std::shared_ptr<IReference> ReferencePool::AcquireTyped(const host::Type& type, std::shared_ptr<IReference> (*make)()) {
    auto collection = GetReferenceCollection(&type);
    if (collection->ReferenceType() != &type) throw DebuggerException("Type is invalid.");
    return collection->Acquire(make);
}

void ReferencePool::AddTyped(const host::Type& type, std::shared_ptr<IReference> (*make)(), std::int32_t count) {
    auto collection = GetReferenceCollection(&type);
    if (collection->ReferenceType() != &type) throw DebuggerException("Type is invalid.");
    collection->Add(make, count);
}

void ReferencePool::RemoveTyped(const host::Type& type, std::int32_t count) { GetReferenceCollection(&type)->Remove(count); }

void ReferencePool::RemoveAllTyped(const host::Type& type) { GetReferenceCollection(&type)->RemoveAll(); }

}  // namespace liftoff
