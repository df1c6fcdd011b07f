#include "bus/EventManager.h"

#include <typeinfo>

#include "host/core/Errors.h"
#include "host/engine/Time.h"

namespace liftoff {

namespace {

struct PostWrapper {
    std::int32_t PostFrame;
    std::int32_t EventID;
    std::shared_ptr<IEventMessage> Message;
};

struct State {
    // Node-based: a list's address stays the same until ClearListeners removes it.
    std::unordered_map<std::int32_t, std::vector<EventListener>> _listeners;
    std::vector<PostWrapper> _postWrappers;
    // Tables cleared during a send: a walk still refers to its list, so a cleared table is kept (with its
    // lists emptied) until the outermost send has returned.
    std::vector<std::unordered_map<std::int32_t, std::vector<EventListener>>> cleared;

    State() {
        _listeners.reserve(1000);
        _postWrappers.reserve(1000);
    }
};

// Created on first use, never destroyed; a plain pointer keeps the hot path free of guard calls.
State* g_state = nullptr;

[[gnu::noinline]] State& CreateState() {
    static State state;
    g_state = &state;
    return state;
}

inline State& S() {
    if (g_state != nullptr) [[likely]]
        return *g_state;
    return CreateState();
}

}  // namespace

std::vector<EventListener>* EventManager::FindList(std::int32_t eventId) {
    auto& table = S()._listeners;
    auto it = table.find(eventId);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<EventListener>* EventManager::ListOf(const IEventMessage& message, std::int32_t& eventId) {
    detail::SendCache& c = detail::g_sendCache;
    const std::type_info& type = typeid(message);
    if (c.type != &type) {
        c.type = &type;
        c.id = host::TypeRegistry::Get(type).Id();
        c.list = FindList(c.id);
    } else if (c.list == nullptr) {
        c.list = FindList(c.id);
    }
    eventId = c.id;
    return c.list;
}

void EventManager::AddListener(const host::Type& eventType, EventListener listener) {
    AddListener(GetEventId(eventType), std::move(listener));
}

void EventManager::AddListener(std::int32_t eventId, EventListener listener) {
    if (!listener) throw host::ArgumentNullException();
    auto& list = S()._listeners[eventId];
    for (const auto& l : list)
        if (l == listener) return;
    list.push_back(std::move(listener));
}

void EventManager::RemoveListener(const host::Type& eventType, const EventListener& listener) {
    RemoveListener(GetEventId(eventType), listener);
}

void EventManager::RemoveListener(std::int32_t eventId, const EventListener& listener) {
    auto* list = FindList(eventId);
    if (list == nullptr) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it == listener) {
            list->erase(it);
            return;
        }
    }
}

void EventManager::ThrowPositionPastEnd() { throw host::IndexOutOfRangeException(); }

void EventManager::ReleaseCleared() {
    S().cleared.clear();
    detail::g_sendCache.hasCleared = false;
}

void EventManager::SendMessageSlow(const std::shared_ptr<IEventMessage>& message) {
    if (!message) throw host::ArgumentNullException();
    std::int32_t id = 0;
    auto* list = ListOf(*message, id);
    if (list == nullptr || list->empty()) return;
    Dispatch(*list, message);
}

void EventManager::SendMessage(std::int32_t eventId, const std::shared_ptr<IEventMessage>& message) {
    if (!message) throw host::ArgumentNullException();
    auto* list = FindList(eventId);
    if (list == nullptr || list->empty()) return;
    Dispatch(*list, message);
}

void EventManager::PostMessage(std::shared_ptr<IEventMessage> message) {
    if (!message) throw host::ArgumentNullException();
    std::int32_t id = 0;
    ListOf(*message, id);
    PostMessage(id, std::move(message));
}

void EventManager::PostMessage(std::int32_t eventId, std::shared_ptr<IEventMessage> message) {
    if (!message) throw host::ArgumentNullException();
    S()._postWrappers.push_back(PostWrapper{host::Time::FrameCount(), eventId, std::move(message)});
}

void EventManager::Update() {
    auto& queue = S()._postWrappers;
    const std::int32_t frame = host::Time::FrameCount();
    for (std::size_t i = queue.size(); i-- > 0;) {
        if (i >= queue.size()) throw host::IndexOutOfRangeException();
        if (queue[i].PostFrame >= frame) continue;
        // copies: the dispatch may append to the queue
        const std::int32_t id = queue[i].EventID;
        const std::shared_ptr<IEventMessage> message = queue[i].Message;
        SendMessage(id, message);
        if (i >= queue.size()) throw host::IndexOutOfRangeException();
        queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void EventManager::ClearListeners() {
    State& s = S();
    for (auto& [id, list] : s._listeners) list.clear();
    if (detail::g_sendCache.dispatching > 0) {
        s.cleared.push_back(std::move(s._listeners));
        detail::g_sendCache.hasCleared = true;
        s._listeners = {};
        s._listeners.reserve(1000);
    } else {
        s._listeners.clear();
    }
    detail::g_sendCache.type = nullptr;
    detail::g_sendCache.list = nullptr;
}

std::size_t EventManager::PostCount() { return S()._postWrappers.size(); }

std::size_t EventManager::ListenerCount(std::int32_t eventId) {
    auto* list = FindList(eventId);
    return list == nullptr ? 0 : list->size();
}

void EventManager::ResetForTests() {
    ClearListeners();
    S()._postWrappers.clear();
}

}  // namespace liftoff
