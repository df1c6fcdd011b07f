#include "debugger/ReferencePool.h"

// Contents:
//   1. The queue of unused objects (ReferenceQueue)
//   2. Settings and counters of the whole pool
//   3. Barriers between a thread's own operations and the operations that reach every thread
//   4. Thread caches: each thread's unused objects and counts of one class, and the thread's index of them
//   5. ReferenceCollection: one class's shared queue, thread caches and statistics
//   6. The pool's state and its operations

#include <algorithm>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "debugger/Utility.h"
#include "host/core/Errors.h"
#include "host/core/ProcessBarrier.h"

namespace liftoff {

namespace {

// ---- 1. The queue of unused objects ----

using References = std::vector<std::shared_ptr<IReference>>;

// An array of null object slots on cache lines of its own, so that the queue of one thread shares no
// line with what other threads write.
class SlotArray {
public:
    static constexpr std::size_t kLine = 64;

    SlotArray() = default;
    explicit SlotArray(std::size_t count)
        : slots_(static_cast<std::shared_ptr<IReference>*>(::operator new (Bytes(count), std::align_val_t{kLine}))),
          count_(count) {
        std::uninitialized_value_construct_n(slots_, count_);
    }
    SlotArray(SlotArray&& other) noexcept
        : slots_(std::exchange(other.slots_, nullptr)),
          count_(std::exchange(other.count_, 0)) {}
    SlotArray& operator=(SlotArray&& other) noexcept {
        SlotArray(std::move(other)).Swap(*this);
        return *this;
    }
    ~SlotArray() {
        if (slots_ == nullptr) return;
        std::destroy_n(slots_, count_);
        ::operator delete (slots_, std::align_val_t{kLine});
    }
    void Swap(SlotArray& other) noexcept {
        std::swap(slots_, other.slots_);
        std::swap(count_, other.count_);
    }
    std::shared_ptr<IReference>& operator[](std::size_t i) const { return slots_[i]; }

private:
    static std::size_t Bytes(std::size_t count) {
        const std::size_t bytes = count * sizeof(std::shared_ptr<IReference>);
        return (bytes + kLine - 1) / kLine * kLine;
    }

    std::shared_ptr<IReference>* slots_ = nullptr;
    std::size_t count_ = 0;
};

// A first-in first-out queue of unused objects in a ring of slots, their number a power of two: taking
// from the front and adding at the back move one index each, so a steady acquire-release cycle
// allocates nothing and touches no other entry. The ring grows (doubling) only when it is full.
class ReferenceQueue {
public:
    bool Empty() const { return size_ == 0; }
    std::size_t Size() const { return size_; }
    /// Whether PushBackInPlace may be called (a full ring must grow first).
    bool HasRoom() const { return size_ < capacity_; }
    bool Contains(const std::shared_ptr<IReference>& reference) const {
        for (std::size_t i = 0; i < size_; ++i)
            if (At(i) == reference) return true;
        return false;
    }
    /// Adds at the back; the ring must have room.
    void PushBackInPlace(std::shared_ptr<IReference>&& reference) { At(size_++) = std::move(reference); }
    void PushBack(std::shared_ptr<IReference>&& reference) {
        if (!HasRoom()) Reserve(size_ + 1);
        PushBackInPlace(std::move(reference));
    }
    void Append(References& references) {
        Reserve(size_ + references.size());
        for (std::shared_ptr<IReference>& reference : references) PushBackInPlace(std::move(reference));
    }
    /// The oldest object; the queue must not be empty.
    std::shared_ptr<IReference> PopFront() {
        std::shared_ptr<IReference> reference = std::move(slots_[head_]);
        head_ = (head_ + 1) & (capacity_ - 1);
        --size_;
        return reference;
    }
    /// Moves the oldest `n` objects (at most Size()) into `out`.
    void TakeFront(std::size_t n, References& out) {
        out.reserve(out.size() + n);
        for (; n > 0; --n) out.push_back(PopFront());
    }
    /// Moves the oldest `n` objects (at most Size()) to the back of `to`, in their order.
    void MoveFrontTo(std::size_t n, ReferenceQueue& to) {
        to.Reserve(to.size_ + n);
        for (; n > 0; --n) to.PushBackInPlace(PopFront());
    }
    void Swap(ReferenceQueue& other) noexcept {
        slots_.Swap(other.slots_);
        std::swap(capacity_, other.capacity_);
        std::swap(head_, other.head_);
        std::swap(size_, other.size_);
    }

private:
    static constexpr std::size_t kMinSlots = 8;

    std::shared_ptr<IReference>& At(std::size_t i) { return slots_[(head_ + i) & (capacity_ - 1)]; }
    const std::shared_ptr<IReference>& At(std::size_t i) const { return slots_[(head_ + i) & (capacity_ - 1)]; }
    // Room for `n` objects at least, the oldest moved to the first slot.
    void Reserve(std::size_t n) {
        if (n <= capacity_) return;
        const std::size_t capacity = std::bit_ceil(std::max(n, kMinSlots));
        SlotArray slots(capacity);
        for (std::size_t i = 0; i < size_; ++i) slots[i] = std::move(At(i));
        slots_ = std::move(slots);
        capacity_ = capacity;
        head_ = 0;
    }

    SlotArray slots_;  // empty slots hold null
    std::size_t capacity_ = 0;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// ---- 2. Settings and counters of the whole pool ----

constinit std::atomic<std::int32_t> s_Count{0};
constinit std::atomic<bool> m_EnableStrictCheck{false};
constinit std::atomic<std::uint32_t> s_NextSerial{0};

// The hot paths read the setting through this rather than through the public EnableStrictCheck, which a
// position-independent build does not inline.
bool StrictCheck() { return m_EnableStrictCheck.load(); }

// Counters wrap on overflow, as unchecked 32-bit arithmetic does, without undefined behaviour.
void Bump(std::uint32_t& counter, std::uint32_t delta = 1) { counter += delta; }

// A new object of a class known only at run time; the platform's errors when the class is no
// reference class or cannot be made.
std::shared_ptr<IReference> CreateByType(const host::Type& type) {
    std::shared_ptr<IReference> reference = type.CreateInstanceAs<IReference>();
    if (reference == nullptr)
        throw host::InvalidCastException(
            Utility::Text::Format("Unable to cast object of type '{0}' to type 'IReference'.", type.FullName()));
    return reference;
}

// ---- 3. Barriers ----
//
// A thread marks its cache busy and then reads the collection's gate; a thread that must reach every
// cache (to read exact statistics, drop objects or look for a released one) sets the gate and then
// reads every busy mark. Each side needs its store seen before its load. Where the system offers a
// process-wide barrier (host::ProcessBarrier), the rare side pays for both with it and the thread's own
// side is a plain store behind a compiler barrier; elsewhere both sides order their store and load as
// sequentially consistent read-modify-writes and loads.

constinit std::atomic<bool> s_Asymmetric{false};

// Once, before the first thread cache exists: whether the process-wide barrier is there.
void ChooseBarriers() {
    static std::once_flag once;
    std::call_once(once, [] { s_Asymmetric.store(host::ProcessBarrier::Available()); });
}

// The cheap side: the busy mark, seen by the rare side before the gate is read.
inline void MarkBusy(std::atomic<std::uint32_t>& busy) {
    if (s_Asymmetric.load(std::memory_order_relaxed)) {
        busy.store(1, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        busy.exchange(1);
    }
}

// The rare side, between setting the gate and reading the busy marks: every running thread of the
// process passes a full barrier before it returns.
void HeavyBarrier() {
    if (s_Asymmetric.load(std::memory_order_relaxed)) host::ProcessBarrier::Issue();
}

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// ---- 4. Thread caches ----

// What a thread cache or the collection itself has counted; wraps as the counters do.
struct Counts {
    std::uint32_t acquired = 0;
    std::uint32_t released = 0;
    std::uint32_t created = 0;  // made new by an acquisition

    Counts& operator+=(const Counts& other) {
        Bump(acquired, other.acquired);
        Bump(released, other.released);
        Bump(created, other.created);
        return *this;
    }
};

// One thread's unused objects of one class, in the order the thread released them, and what the thread
// has counted for the class. The owner changes it inside its busy mark, or holding the collection's
// lock; anyone else only holding that lock with the owners kept out (ReferenceCollection::Frozen).
// A cache outlives its thread: once the thread has ended, its objects are in the shared queue, its
// counts stay, and a later thread may take the cache over.
struct alignas(64) ThreadCache {
    std::atomic<std::uint32_t> busy{0};
    ReferenceQueue queue;
    Counts counts;
    const void* owner = nullptr;  // the owning thread (its t_Self), null once it has ended; under the lock
};

// The calling thread's caches by collection serial, read on every operation. `ended` is set once the
// thread's caches have been handed back (during the thread's exit): later operations go to the shared
// queue.
struct ThreadIndex {
    ThreadCache* const* caches = nullptr;
    std::uint32_t count = 0;
    bool ended = false;
};
constinit thread_local ThreadIndex t_Index;
constinit thread_local char t_Self = 0;  // its address names the thread

inline ThreadCache* CacheHere(std::uint32_t serial) {
    const ThreadIndex& index = t_Index;
    return serial < index.count ? index.caches[serial] : nullptr;
}

inline void Enter(ThreadCache& cache) { MarkBusy(cache.busy); }
inline void Leave(ThreadCache& cache) { cache.busy.store(0, std::memory_order_release); }

// Gate bits of a collection, read by every operation.
constexpr std::uint32_t kFrozen = 1;    // a thread is reaching every cache: the others wait for the lock
constexpr std::uint32_t kUnlisted = 2;  // not in the pool's list (never used, or dropped by ClearAll)
constexpr std::uint32_t kShared = 4;    // the shared queue holds objects
constexpr std::uint32_t kCrowded = 8;   // more than one running thread has a cache of this class

// A thread keeps this many unused objects of a class while other threads use the class too; past it, a
// release gives the oldest to the shared queue until half are left.
constexpr std::size_t kCacheMost = 64;

}  // namespace

// ---- 5. ReferenceCollection ----

/// One class's unused objects and statistics. Each thread that uses the class keeps its unused objects
/// in a cache of its own and hands them out oldest first without a lock; the shared queue holds what
/// Add made, what ended threads left and what crowded caches gave up, oldest first, and a thread takes
/// all of it once its own cache is empty (so a thread alone sees one first-in first-out queue). The
/// statistics are the collection's counts plus every cache's, summed under the lock while the owners
/// wait. The object lives for the process; ClearAll empties it and takes it off the pool's list.
class ReferencePool::ReferenceCollection {
public:
    explicit ReferenceCollection(const host::Type& referenceType)
        : m_ReferenceType(&referenceType),
          m_Serial(s_NextSerial.fetch_add(1)) {}

    const host::Type* ReferenceType() const { return m_ReferenceType; }

    /// Whether the class implements IReference: read from its descriptor, or proven by a released object.
    bool IsReference() {
        if (m_IsReference.load(std::memory_order_relaxed)) return true;
        if (!m_ReferenceType->IsAssignableTo<IReference>()) return false;
        MarkReference();
        return true;
    }
    void MarkReference() { m_IsReference.store(true, std::memory_order_relaxed); }

    /// This collection, listed in the pool first when it is not.
    ReferenceCollection& Listed() {
        if ((m_Gate.load(std::memory_order_acquire) & kUnlisted) != 0) [[unlikely]]
            List(*this);
        return *this;
    }
    /// Puts the collection on the pool's list; holding the pool's lock.
    bool TakeOnList() {
        if ((m_Gate.load() & kUnlisted) == 0) return false;
        m_Gate.fetch_and(~kUnlisted);
        return true;
    }

    ReferencePoolInfo Info() {
        std::lock_guard<std::mutex> lock(m_Lock);
        Frozen frozen(*this);
        Counts counts = m_Counts;
        std::size_t unused = m_References.Size();
        for (const auto& cache : m_Caches) {
            counts += cache->counts;
            unused += cache->queue.Size();
        }
        const auto value = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
        return ReferencePoolInfo(m_ReferenceType, value(static_cast<std::uint32_t>(unused)),
                                 value(counts.acquired - counts.released), value(counts.acquired),
                                 value(counts.released), value(m_AddReferenceCount + counts.created),
                                 value(m_RemoveReferenceCount));
    }

    /// Takes the oldest unused object of this thread, or makes a new one with `make`; counts only what
    /// it hands out.
    std::shared_ptr<IReference> Acquire(Maker make) {
        if (ThreadCache* cache = CacheHere(m_Serial)) [[likely]] {
            Enter(*cache);
            if ((m_Gate.load() & (kFrozen | kUnlisted)) == 0 && !cache->queue.Empty()) [[likely]] {
                // Taken into a local first: the result is then written out in one piece, which the caller
                // reads back at once (a result built field by field stalls that read).
                std::shared_ptr<IReference> reference = cache->queue.PopFront();
                Bump(cache->counts.acquired);
                Leave(*cache);
                return reference;
            }
            Leave(*cache);
        }
        return AcquireSlow(make);
    }

    void Release(std::shared_ptr<IReference>&& reference, bool strictCheck) {
        reference->Clear();
        ThreadCache* cache = CacheHere(m_Serial);
        if (cache != nullptr && !strictCheck) [[likely]] {
            Enter(*cache);
            const std::uint32_t gate = m_Gate.load();
            ReferenceQueue& queue = cache->queue;
            // An empty cache first takes the shared queue, whose objects are older.
            if ((gate & (kFrozen | kUnlisted)) == 0 && queue.HasRoom() && !(queue.Empty() && (gate & kShared) != 0))
                [[likely]] {
                queue.PushBackInPlace(std::move(reference));
                Bump(cache->counts.released);
                const bool spill = queue.Size() > kCacheMost && (gate & kCrowded) != 0;
                Leave(*cache);
                if (spill) [[unlikely]]
                    Spill(*cache);
                return;
            }
            Leave(*cache);
        }
        ReleaseSlow(std::move(reference), strictCheck);
    }

    /// Makes all `count` objects first; a failed creation adds none. This thread's unused objects go to
    /// the shared queue before them, so that they are still handed out first.
    void Add(Maker make, std::int32_t count) {
        if (count <= 0) return;
        References made;
        for (std::int32_t i = 0; i < count; ++i) made.push_back(make(*m_ReferenceType));
        ThreadCache* cache = CacheHere(m_Serial);
        std::lock_guard<std::mutex> lock(m_Lock);
        if (cache != nullptr) cache->queue.MoveFrontTo(cache->queue.Size(), m_References);
        Bump(m_AddReferenceCount, static_cast<std::uint32_t>(count));
        m_References.Append(made);
        m_Gate.fetch_or(kShared);
    }

    /// Drops the oldest unused objects: the shared queue's, then this thread's, then other threads'.
    void Remove(std::int32_t count) {
        References dropped;  // destroyed after the lock is let go
        std::lock_guard<std::mutex> lock(m_Lock);
        Frozen frozen(*this);
        std::size_t left = static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
        const auto take = [&](ReferenceQueue& queue) {
            const std::size_t n = std::min(left, queue.Size());
            queue.TakeFront(n, dropped);
            left -= n;
        };
        take(m_References);
        ThreadCache* mine = CacheHere(m_Serial);
        if (mine != nullptr) take(mine->queue);
        for (const auto& cache : m_Caches)
            if (cache.get() != mine) take(cache->queue);
        Bump(m_RemoveReferenceCount, static_cast<std::uint32_t>(dropped.size()));
        SharedChanged();
    }

    void RemoveAll() {
        References dropped;
        std::lock_guard<std::mutex> lock(m_Lock);
        Frozen frozen(*this);
        TakeAll(dropped);
        Bump(m_RemoveReferenceCount, static_cast<std::uint32_t>(dropped.size()));
    }

    /// Empties every queue, sets every counter back to 0 and takes the collection off the pool's list
    /// (holding the pool's lock); returns the dropped objects.
    References Reset() {
        References dropped;
        std::lock_guard<std::mutex> lock(m_Lock);
        Frozen frozen(*this);
        TakeAll(dropped);
        m_Counts = {};
        for (const auto& cache : m_Caches) cache->counts = {};
        m_AddReferenceCount = m_RemoveReferenceCount = 0;
        m_Gate.fetch_or(kUnlisted);
        return dropped;
    }

    /// The calling thread's cache, made (or taken over from an ended thread) on first use; null once the
    /// thread is ending. Not while holding the lock.
    ThreadCache* CacheFor();
    /// Hands an ending thread's cache back: its objects go to the shared queue, its counts stay.
    void Disown(ThreadCache& cache) {
        std::lock_guard<std::mutex> lock(m_Lock);
        cache.queue.MoveFrontTo(cache.queue.Size(), m_References);
        SharedChanged();
        cache.owner = nullptr;
        OwnersChanged(-1);
    }

private:
    struct ThreadCaches;

    // Holding the lock: keeps every other thread that owns a cache out of its fast path until the end
    // of the scope, so that all caches may be read and changed. Nothing to do when no other running
    // thread owns one.
    class Frozen {
    public:
        explicit Frozen(ReferenceCollection& collection) : collection_(collection), on_(collection.OthersOwn()) {
            if (on_) collection_.Freeze();
        }
        ~Frozen() {
            if (on_) collection_.m_Gate.fetch_and(~kFrozen, std::memory_order_release);
        }
        Frozen(const Frozen&) = delete;
        Frozen& operator=(const Frozen&) = delete;

    private:
        ReferenceCollection& collection_;
        bool on_;
    };

    bool OthersOwn() const {
        for (const auto& cache : m_Caches)
            if (cache->owner != nullptr && cache->owner != &t_Self) return true;
        return false;
    }
    void Freeze() {
        m_Gate.fetch_or(kFrozen);
        HeavyBarrier();
        for (const auto& cache : m_Caches) {
            for (int spins = 0; cache->busy.load() != 0; ++spins) {
                if (spins < 100) Pause();
                else std::this_thread::yield();
            }
        }
    }

    // Holding the lock: keeps the gate's shared bit and owner bit true to the state.
    void SharedChanged() {
        if (m_References.Empty()) m_Gate.fetch_and(~kShared);
        else m_Gate.fetch_or(kShared);
    }
    void OwnersChanged(int delta) {
        m_Owners = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_Owners) + delta);
        if (m_Owners > 1) m_Gate.fetch_or(kCrowded);
        else m_Gate.fetch_and(~kCrowded);
    }
    Counts& CountsOf(ThreadCache* cache) { return cache != nullptr ? cache->counts : m_Counts; }

    // Holding the lock, with the owners kept out: every unused object into `dropped`.
    void TakeAll(References& dropped) {
        m_References.TakeFront(m_References.Size(), dropped);
        for (const auto& cache : m_Caches) cache->queue.TakeFront(cache->queue.Size(), dropped);
        m_Gate.fetch_and(~kShared);
    }

    // Holding the lock: an empty cache takes the whole shared queue, which keeps its order.
    void TakeShared(ThreadCache& cache) {
        if (m_References.Empty()) return;
        cache.queue.Swap(m_References);
        m_Gate.fetch_and(~kShared);
    }

    // Acquire when this thread has no unused object at hand (or is kept out, or has no cache).
    std::shared_ptr<IReference> AcquireSlow(Maker make) {
        Listed();
        ThreadCache* cache = CacheFor();
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            if (cache != nullptr && cache->queue.Empty()) TakeShared(*cache);
            ReferenceQueue& queue = cache != nullptr ? cache->queue : m_References;
            if (!queue.Empty()) {
                std::shared_ptr<IReference> reference = queue.PopFront();
                Bump(CountsOf(cache).acquired);
                if (cache == nullptr) SharedChanged();
                return reference;
            }
        }
        // Made outside the lock, then counted.
        std::shared_ptr<IReference> reference = make(*m_ReferenceType);
        std::lock_guard<std::mutex> lock(m_Lock);
        Counts& counts = CountsOf(cache);
        Bump(counts.acquired);
        Bump(counts.created);
        return reference;
    }

    // Release that found the gate set, a full ring, strict check on or no cache.
    void ReleaseSlow(std::shared_ptr<IReference>&& reference, bool strictCheck) {
        ThreadCache* cache = CacheFor();
        std::lock_guard<std::mutex> lock(m_Lock);
        if (strictCheck) {
            Frozen frozen(*this);
            if (Holds(reference)) throw DebuggerException("The reference has been released.");
            Keep(cache, std::move(reference));
        } else {
            Keep(cache, std::move(reference));
        }
    }
    bool Holds(const std::shared_ptr<IReference>& reference) const {
        if (m_References.Contains(reference)) return true;
        for (const auto& cache : m_Caches)
            if (cache->queue.Contains(reference)) return true;
        return false;
    }
    // Holding the lock: puts a released object at the back of this thread's queue.
    void Keep(ThreadCache* cache, std::shared_ptr<IReference>&& reference) {
        if (cache == nullptr) {
            m_References.PushBack(std::move(reference));
            Bump(m_Counts.released);
            SharedChanged();
            return;
        }
        if (cache->queue.Empty()) TakeShared(*cache);
        cache->queue.PushBack(std::move(reference));
        Bump(cache->counts.released);
        SpillLocked(*cache);
    }
    void Spill(ThreadCache& cache) {
        std::lock_guard<std::mutex> lock(m_Lock);
        SpillLocked(cache);
    }
    // Holding the lock: a cache past kCacheMost, while other threads use the class, gives its oldest
    // objects to the shared queue until half are left.
    void SpillLocked(ThreadCache& cache) {
        if (cache.queue.Size() <= kCacheMost || m_Owners < 2) return;
        cache.queue.MoveFrontTo(cache.queue.Size() - kCacheMost / 2, m_References);
        SharedChanged();
    }

    // Read by every operation, on a line of their own.
    alignas(64) std::atomic<std::uint32_t> m_Gate{kUnlisted};
    const host::Type* m_ReferenceType;
    const std::uint32_t m_Serial;
    std::atomic<bool> m_IsReference{false};

    // Under the lock.
    alignas(64) std::mutex m_Lock;
    ReferenceQueue m_References;  // the shared queue
    Counts m_Counts;              // what threads without a cache counted
    std::uint32_t m_AddReferenceCount = 0;
    std::uint32_t m_RemoveReferenceCount = 0;
    std::vector<std::unique_ptr<ThreadCache>> m_Caches;
    std::size_t m_Owners = 0;  // caches of running threads
};

/// The calling thread's caches; handed back when the thread ends.
struct ReferencePool::ReferenceCollection::ThreadCaches {
    std::vector<ThreadCache*> bySerial;
    std::vector<ReferenceCollection*> collections;

    ~ThreadCaches() {
        t_Index = ThreadIndex{nullptr, 0, true};
        for (ReferenceCollection* collection : collections) collection->Disown(*bySerial[collection->m_Serial]);
    }
};

ThreadCache* ReferencePool::ReferenceCollection::CacheFor() {
    if (ThreadCache* cache = CacheHere(m_Serial)) return cache;
    if (t_Index.ended) return nullptr;
    static thread_local ThreadCaches caches;
    ChooseBarriers();
    ThreadCache* cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (const auto& c : m_Caches)
            if (c->owner == nullptr) cache = c.get();
        if (cache == nullptr) cache = m_Caches.emplace_back(std::make_unique<ThreadCache>()).get();
        cache->owner = &t_Self;
        OwnersChanged(+1);
    }
    if (caches.bySerial.size() <= m_Serial) caches.bySerial.resize(m_Serial + 1);
    caches.bySerial[m_Serial] = cache;
    caches.collections.push_back(this);
    t_Index = ThreadIndex{caches.bySerial.data(), static_cast<std::uint32_t>(caches.bySerial.size()), false};
    return cache;
}

// ---- 6. The pool's state and its operations ----

/// The pool's state. `lock` (the pool's lock) guards the list and the records.
struct ReferencePool::PoolState {
    std::mutex lock;
    std::vector<ReferenceCollection*> listed;  // the pool's collections, in the order classes first reached it
    std::unordered_map<const host::Type*, std::unique_ptr<ReferenceCollection>> records;  // every class seen
};

ReferencePool::PoolState& ReferencePool::State() {
    static PoolState s;
    return s;
}

bool ReferencePool::EnableStrictCheck() { return StrictCheck(); }
void ReferencePool::SetEnableStrictCheck(bool value) { m_EnableStrictCheck.store(value); }
std::int32_t ReferencePool::Count() { return s_Count.load(); }

std::vector<ReferencePoolInfo> ReferencePool::GetAllReferencePoolInfos() {
    PoolState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    std::vector<ReferencePoolInfo> results;
    results.reserve(s.listed.size());
    for (ReferenceCollection* collection : s.listed) results.push_back(collection->Info());
    return results;
}

void ReferencePool::ClearAll() {
    PoolState& s = State();
    std::vector<References> dropped;  // destroyed after the locks are let go
    std::lock_guard<std::mutex> lock(s.lock);
    for (ReferenceCollection* collection : s.listed) dropped.push_back(collection->Reset());
    s.listed.clear();
    s_Count.store(0);
}

ReferencePool::ReferenceCollection& ReferencePool::CollectionRecord(const host::Type& type, bool isReference) {
    PoolState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    std::unique_ptr<ReferenceCollection>& record = s.records[&type];
    if (record == nullptr) record = std::make_unique<ReferenceCollection>(type);
    if (isReference) record->MarkReference();
    return *record;
}

ReferencePool::ReferenceCollection& ReferencePool::CollectionOfObject(const IReference& reference) {
    // The last class released on this thread, found again without a look-up.
    struct LastClass {
        const std::type_info* info = nullptr;
        ReferenceCollection* collection = nullptr;
    };
    thread_local LastClass last;
    const std::type_info& info = typeid(reference);
    if (last.info != &info) {
        last = {&info, &CollectionRecord(host::TypeOfObject(reference), true)};
    }
    return *last.collection;
}

void ReferencePool::List(ReferenceCollection& collection) {
    PoolState& s = State();
    std::lock_guard<std::mutex> lock(s.lock);
    if (!collection.TakeOnList()) return;
    s.listed.push_back(&collection);
    s_Count.store(static_cast<std::int32_t>(s.listed.size()));
}

void ReferencePool::InternalCheckReferenceType(const host::Type* referenceType) {
    if (!StrictCheck()) return;
    if (referenceType == nullptr) throw DebuggerException("Reference type is invalid.");
    if (referenceType->IsInterface() || referenceType->IsEnum() || referenceType->IsAbstract())
        throw DebuggerException("Reference type is not a non-abstract class type.");
    if (!CollectionRecord(*referenceType).IsReference())
        throw DebuggerException(Utility::Text::Format("Reference type '{0}' is invalid.", referenceType->FullName()));
}

ReferencePool::ReferenceCollection& ReferencePool::GetReferenceCollection(const host::Type* referenceType) {
    if (referenceType == nullptr) throw DebuggerException("ReferenceType is invalid.");
    return CollectionRecord(*referenceType).Listed();
}

std::shared_ptr<IReference> ReferencePool::Acquire(const host::Type* referenceType) {
    InternalCheckReferenceType(referenceType);
    return GetReferenceCollection(referenceType).Acquire(&CreateByType);
}

void ReferencePool::Release(std::shared_ptr<IReference> reference) {
    if (reference == nullptr) throw DebuggerException("Reference is invalid.");
    ReferenceCollection& collection = CollectionOfObject(*reference);
    ReleaseTo(collection, std::move(reference));
}

void ReferencePool::ReleaseTo(ReferenceCollection& collection, std::shared_ptr<IReference>&& reference) {
    const bool strictCheck = StrictCheck();
    if (strictCheck) InternalCheckReferenceType(collection.ReferenceType());
    collection.Listed().Release(std::move(reference), strictCheck);
}

void ReferencePool::Add(const host::Type* referenceType, std::int32_t count) {
    InternalCheckReferenceType(referenceType);
    GetReferenceCollection(referenceType).Add(&CreateByType, count);
}

void ReferencePool::Remove(const host::Type* referenceType, std::int32_t count) {
    InternalCheckReferenceType(referenceType);
    GetReferenceCollection(referenceType).Remove(count);
}

void ReferencePool::RemoveAll(const host::Type* referenceType) {
    InternalCheckReferenceType(referenceType);
    GetReferenceCollection(referenceType).RemoveAll();
}

std::shared_ptr<IReference> ReferencePool::AcquireFrom(ReferenceCollection& collection, Maker make) {
    return collection.Acquire(make);  // an unlisted collection takes the slow path, which lists it
}

void ReferencePool::AddTo(ReferenceCollection& collection, Maker make, std::int32_t count) {
    collection.Listed().Add(make, count);
}

void ReferencePool::RemoveFrom(ReferenceCollection& collection, std::int32_t count) {
    collection.Listed().Remove(count);
}

void ReferencePool::RemoveAllFrom(ReferenceCollection& collection) { collection.Listed().RemoveAll(); }

}  // namespace liftoff
