// The process-wide message bus. A send calls every listener of the message's kind before it returns,
// from the last registered to the first, on the live list; a post is delivered by the first delivery
// pass (Update) of a later frame, newest post first.
//
// Listeners may change the bus while they are called: a listener may remove itself or listeners already
// called by this send, and every other listener is still called once; a listener added during a send is
// first called by the next send; listeners may send or post (a nested send runs to its end first).
// Removing listeners not yet called during a send, or clearing the table, is outside the contract: the
// walk goes by position and raises IndexOutOfRangeException when a position falls past the end.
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
/// The bus's hot-path state: the message class sent last with its id and listener list, and the sends
/// in progress. Internal to EventManager; in the header so that a send of the same class as the last
/// one is inlined into its caller.
struct SendCache {
    const std::type_info* type = nullptr;
    std::int32_t id = 0;
    std::vector<EventListener>* list = nullptr;
    int dispatching = 0;
    bool hasCleared = false;
};
inline SendCache g_sendCache;
}  // namespace detail

/// Static bus; its state is created on first use and lives to the end of the process.
class EventManager {
public:
    /// Registers `listener` for message type TEvent.
    template <typename TEvent>
        requires std::is_base_of_v<IEventMessage, TEvent>
    static void AddListener(EventListener listener) {
        AddListener(host::TypeOf<TEvent>(), std::move(listener));
    }
    /// Registers `listener` for the message class `eventType`.
    static void AddListener(const host::Type& eventType, EventListener listener);
    /// Appends `listener` to the id's list unless an equal listener is there already.
    static void AddListener(std::int32_t eventId, EventListener listener);

    template <typename TEvent>
        requires std::is_base_of_v<IEventMessage, TEvent>
    static void RemoveListener(const EventListener& listener) {
        RemoveListener(host::TypeOf<TEvent>(), listener);
    }
    static void RemoveListener(const host::Type& eventType, const EventListener& listener);
    /// Removes the first equal listener of the id; nothing when there is none.
    static void RemoveListener(std::int32_t eventId, const EventListener& listener);

    /// Dispatches `message` to the listeners of its concrete class.
    static void SendMessage(const std::shared_ptr<IEventMessage>& message) {
        if (message) {
            detail::SendCache& cache = detail::g_sendCache;
            if (cache.type == &typeid(*message) && cache.list != nullptr) [[likely]] {
                if (!cache.list->empty()) Dispatch(*cache.list, message);
                return;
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
    static std::vector<EventListener>* ListOf(const IEventMessage& message, std::int32_t& eventId);
    static void SendMessageSlow(const std::shared_ptr<IEventMessage>& message);
    /// Frees the tables cleared during the sends that have just ended.
    static void ReleaseCleared();

    /// Walks the live list from the last position down to 0; each position is checked against the
    /// current length, since listeners may change the list.
    static void Dispatch(std::vector<EventListener>& list, const std::shared_ptr<IEventMessage>& message) {
        struct Depth {
            Depth() { ++detail::g_sendCache.dispatching; }
            ~Depth() {
                if (--detail::g_sendCache.dispatching == 0 && detail::g_sendCache.hasCleared) ReleaseCleared();
            }
        } depth;
        for (std::size_t i = list.size(); i-- > 0;) {
            if (i >= list.size()) ThrowPositionPastEnd();
            const EventListener& listener = list[i];
            if (listener.OwnsTarget()) {
                const EventListener keep = listener;  // the listener may drop itself while it runs
                keep(message);
            } else {
                listener(message);
            }
        }
    }
    [[noreturn]] static void ThrowPositionPastEnd();
};

}  // namespace liftoff
