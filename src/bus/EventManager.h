// The process-wide message bus. A send calls every listener of the message's kind before it returns,
// from the last registered to the first, on the live list; a post is delivered by the first delivery
// pass (Update) of a later frame, newest post first.
//
// Listeners may change the bus while they are called: a listener may remove itself or listeners already
// called by this send, and every other listener is still called once; a listener added during a send is
// first called by the next send; listeners may send or post (a nested send runs to its end first).
// Removing listeners not yet called during a send, or clearing the table, is outside the contract: the
// walk goes by position and raises IndexOutOfRangeException when a position falls past the end.
//
// Cost: a send finds its listener list with one inline lookup keyed by the message's class (the
// class's registry id is fetched once, on its first send), then walks the list in place; it copies no
// listener and allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "bus/IEventMessage.h"
#include "host/core/Delegate.h"
#include "host/core/Type.h"

namespace liftoff {

/// A listener: bound object plus operation; equal listeners are one listener.
using EventListener = host::Delegate<void(const std::shared_ptr<IEventMessage>&)>;

namespace detail {
/// A message class the bus has seen: its event id and listener list (null while the id has none).
struct BusClass {
    const std::type_info* type = nullptr;
    std::vector<EventListener>* list = nullptr;
    std::int32_t id = 0;
};

/// The bus's hot-path state, internal to EventManager; in the header so that a send is inlined into
/// its caller. `classes` is the table of the message classes seen so far, open-addressed by the address
/// of their std::type_info hashed with `classFactor` (2^(64 - classShift) slots, never more than half
/// full, an empty slot ending a probe; before the first class it is a static table of two empty slots).
/// The factor is chosen so that, as long as a few tries find one, every class sits in its home slot:
/// a send of any class then finds its list by one multiplication and one comparison, and the probe
/// ends the same way for every class. `sending` is set while a send runs, and `pending` says that
/// listeners removed or tables cleared during it wait to be released when the outermost send ends (the
/// two sit in separate words, so that reading one never waits on a store to the other). `changes`
/// counts the changes to listener lists (adds, removals, clearing), so that a walk sees by one
/// comparison whether a listener it called has changed any list.
struct BusState {
    const BusClass* classes;
    std::uint64_t classFactor;
    std::size_t classMask;
    int classShift;
    std::uint64_t changes = 0;
    alignas(8) bool sending = false;
    alignas(8) bool pending = false;
};
inline constexpr BusClass kNoClasses[2] = {};
inline constexpr std::uint64_t kFirstClassFactor = 0x9E3779B97F4A7C15ull;
inline BusState g_bus{kNoClasses, kFirstClassFactor, 1, 63};

/// The home slot of a class: its type_info's address, multiplied by `factor` (odd), top bits.
inline std::size_t ClassSlot(const std::type_info* type, std::uint64_t factor, int shift) {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(type) * factor) >> shift);
}
}  // namespace detail

/// Static bus; its state is created on first use and lives to the end of the process.
class EventManager {
public:
    /// Registers `listener` for message type TEvent.
    template <typename TEvent>
        requires std::is_base_of_v<IEventMessage, TEvent>
    static void AddListener(EventListener listener) { AddListener(host::TypeOf<TEvent>(), std::move(listener)); }
    /// Registers `listener` for the message class `eventType`.
    static void AddListener(const host::Type& eventType, EventListener listener);
    /// Appends `listener` to the id's list unless an equal listener is there already.
    static void AddListener(std::int32_t eventId, EventListener listener);

    template <typename TEvent>
        requires std::is_base_of_v<IEventMessage, TEvent>
    static void RemoveListener(const EventListener& listener) { RemoveListener(host::TypeOf<TEvent>(), listener); }
    static void RemoveListener(const host::Type& eventType, const EventListener& listener);
    /// Removes the first equal listener of the id; nothing when there is none. A listener removed
    /// during a send stays alive until the outermost send has returned.
    static void RemoveListener(std::int32_t eventId, const EventListener& listener);

    /// Dispatches `message` to the listeners of its concrete class. Throws ArgumentNullException for a
    /// null message; a listener's error passes to the caller.
    static void SendMessage(const std::shared_ptr<IEventMessage>& message) {
        if (message) [[likely]] {
            const IEventMessage& m = *message;
            const std::type_info* type = &typeid(m);
            const detail::BusState& bus = detail::g_bus;
            for (std::size_t i = detail::ClassSlot(type, bus.classFactor, bus.classShift);;
                 i = (i + 1) & bus.classMask) {
                const detail::BusClass& c = bus.classes[i];
                if (c.type == type) [[likely]] {
                    if (c.list != nullptr && !c.list->empty()) Dispatch(*c.list, message);
                    return;
                }
                if (c.type == nullptr) break;
            }
        }
        SendMessageSlow(message);
    }
    /// Dispatches `message` to the listeners of `eventId`.
    static void SendMessage(std::int32_t eventId, const std::shared_ptr<IEventMessage>& message);
    /// Queues `message` for the listeners of its concrete class.
    static void PostMessage(std::shared_ptr<IEventMessage> message);
    /// Queues `message` for the listeners of `eventId`, stamped with the current frame.
    static void PostMessage(std::int32_t eventId, std::shared_ptr<IEventMessage> message);

    /// The delivery pass: delivers every post of an earlier frame, newest first.
    static void Update();
    /// Empties every listener list and the table; queued posts stay.
    static void ClearListeners();

    /// The event id of a message class.
    static std::int32_t GetEventId(const host::Type& eventType) { return eventType.Id(); }

    /// Number of queued posts.
    static std::size_t PostCount();
    /// Number of listeners of an id.
    static std::size_t ListenerCount(std::int32_t eventId);

    /// Test use only: empties the table and the queue.
    static void ResetForTests();

private:
    static std::vector<EventListener>* FindList(std::int32_t eventId);
    static detail::BusClass& ClassOf(const std::type_info& type);
    static void SendMessageSlow(const std::shared_ptr<IEventMessage>& message);
    /// Releases the listeners and tables dropped during the sends that have just ended.
    static void ReleasePending();

    /// Dispatches to a non-empty list. Only the outermost send marks the bus busy and releases what was
    /// dropped during it; a send made by a listener takes DispatchNested, so that this path keeps no
    /// flag of its own across the calls. The mark is set and cleared with constants, so consecutive
    /// sends do not wait on each other's stores.
    static void Dispatch(std::vector<EventListener>& list, const std::shared_ptr<IEventMessage>& message) {
        if (detail::g_bus.sending) [[unlikely]]
            return DispatchNested(list, message);
        struct Outermost {
            Outermost() { detail::g_bus.sending = true; }
            ~Outermost() {
                detail::g_bus.sending = false;
                if (detail::g_bus.pending) [[unlikely]]
                    ReleasePending();
            }
        } outermost;
        Walk(list, message);
    }
    /// Dispatch for a send made while another one runs.
    static void DispatchNested(std::vector<EventListener>& list, const std::shared_ptr<IEventMessage>& message);
    /// Walks the non-empty live list from the last position down to 0, calling each listener in place:
    /// one that is removed while it runs is kept alive by the removal (see RemoveListener and
    /// ClearListeners). While no list has changed, every lower position is still valid and the storage
    /// has not moved, so a step compares one counter; once a listener has changed a list, WalkChecked
    /// takes over. After the call at position 0 nothing is left to walk, so that one needs no check.
    static void Walk(std::vector<EventListener>& list, const std::shared_ptr<IEventMessage>& message) {
        const std::uint64_t seen = detail::g_bus.changes;
        const EventListener* const first = list.data();
        for (const EventListener* at = first + list.size() - 1;; --at) {
            (*at)(message);
            if (at == first) break;
            if (detail::g_bus.changes != seen) [[unlikely]]
                return WalkChecked(list, PositionOf(at, first), message);
        }
    }
    /// The position of `at` in storage that began at `first`, from the two addresses alone: the storage
    /// may have moved since, so neither is read.
    static std::size_t PositionOf(const EventListener* at, const EventListener* first) {
        return (reinterpret_cast<std::uintptr_t>(at) - reinterpret_cast<std::uintptr_t>(first)) / sizeof(EventListener);
    }
    /// The rest of a walk whose list may have changed: positions below `called` down to 0, each checked
    /// against the current length (IndexOutOfRangeException past the end) and read from the current storage.
    static void WalkChecked(std::vector<EventListener>& list, std::size_t called,
                            const std::shared_ptr<IEventMessage>& message);
    [[noreturn]] static void ThrowPositionPastEnd();
};

}  // namespace liftoff
