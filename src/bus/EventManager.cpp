#include "bus/EventManager.h"

#include <algorithm>
#include <bit>
#include <typeinfo>

#include "host/core/Errors.h"
#include "host/runtime/Time.h"

namespace liftoff {

namespace {

using ListenerTable = std::unordered_map<std::int32_t, std::vector<EventListener>>;

struct PostWrapper {
    std::int32_t PostFrame;
    std::int32_t EventID;
    std::shared_ptr<IEventMessage> Message;
};

struct State {
    // Node-based: a list's address stays the same until ClearListeners removes it.
    ListenerTable _listeners;
    std::vector<PostWrapper> _postWrappers;
    // The message classes seen so far (detail::BusState tells how they are laid out); the send path
    // reads them through detail::g_bus.
    std::vector<detail::BusClass> classes;
    std::size_t classCount = 0;
    std::uint64_t factorSeed = 0;
    // Dropped during a send and still possibly in use by it: removed listeners that own their target,
    // and cleared tables (a walk still refers to its list). Released when the outermost send returns.
    std::vector<EventListener> removed;
    std::vector<ListenerTable> cleared;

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

// The slot of `type` in `slots` laid out with `factor`: its own, or the empty one where it would go.
detail::BusClass* Probe(std::vector<detail::BusClass>& slots, std::uint64_t factor, int shift,
                        const std::type_info* type) {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t i = detail::ClassSlot(type, factor, shift);; i = (i + 1) & mask) {
        if (slots[i].type == type || slots[i].type == nullptr) return &slots[i];
    }
}

// Lays `classes` out in `size` slots with `factor`; whether every class got its home slot.
bool LayOut(const std::vector<detail::BusClass>& classes, std::size_t size, std::uint64_t factor,
            std::vector<detail::BusClass>& slots) {
    const int shift = 64 - std::countr_zero(size);
    slots.assign(size, detail::BusClass{});
    bool home = true;
    for (const detail::BusClass& c : classes) {
        detail::BusClass* slot = Probe(slots, factor, shift, c.type);
        home = home && slot == &slots[detail::ClassSlot(c.type, factor, shift)];
        *slot = c;
    }
    return home;
}

// A new odd hash factor (splitmix64 of a running count).
std::uint64_t NextFactor(State& s) {
    std::uint64_t z = (s.factorSeed += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return (z ^ (z >> 31)) | 1;
}

// Lays the class table out again for `classes`, at least twice as many slots as classes (16 at the
// least): tries a few factors at that size and at up to three doublings of it, and takes the first
// layout that gives every class its home slot, or else the first one tried. Points the send path at it.
void RebuildClasses(State& s, const std::vector<detail::BusClass>& classes) {
    const std::size_t least = std::max<std::size_t>(16, std::bit_ceil(2 * classes.size()));
    std::vector<detail::BusClass> slots;
    std::size_t size = least;
    std::uint64_t factor = detail::g_bus.classFactor;
    bool found = false;
    for (std::size_t tried = least; !found && tried <= 8 * least; tried *= 2) {
        for (int attempt = 0; !found && attempt < 8; ++attempt) {
            const std::uint64_t f = tried == least && attempt == 0 ? factor : NextFactor(s);
            if (LayOut(classes, tried, f, slots)) {
                found = true;
                size = tried;
                factor = f;
            }
        }
    }
    if (!found) LayOut(classes, size, factor, slots);
    s.classes.swap(slots);
    detail::g_bus.classes = s.classes.data();
    detail::g_bus.classFactor = factor;
    detail::g_bus.classMask = size - 1;
    detail::g_bus.classShift = 64 - std::countr_zero(size);
}

// Points every known class of `eventId` at `list` (null: the id has no list).
void SetClassList(State& s, std::int32_t eventId, std::vector<EventListener>* list) {
    for (detail::BusClass& c : s.classes)
        if (c.type != nullptr && c.id == eventId) c.list = list;
}

// Keeps a listener that owns its target alive while a send may still be running it.
void Retire(State& s, EventListener& listener) {
    if (detail::g_bus.sending && listener.OwnsTarget()) {
        s.removed.push_back(std::move(listener));
        detail::g_bus.pending = true;
    }
}

}  // namespace

std::vector<EventListener>* EventManager::FindList(std::int32_t eventId) {
    auto& table = S()._listeners;
    auto it = table.find(eventId);
    return it == table.end() ? nullptr : &it->second;
}

detail::BusClass& EventManager::ClassOf(const std::type_info& type) {
    State& s = S();
    const detail::BusState& bus = detail::g_bus;
    if (!s.classes.empty()) {
        detail::BusClass* slot = Probe(s.classes, bus.classFactor, bus.classShift, &type);
        if (slot->type == &type) return *slot;
        // A new class that finds its home slot free in a table that stays half empty goes in directly.
        if (slot == &s.classes[detail::ClassSlot(&type, bus.classFactor, bus.classShift)] &&
            2 * (s.classCount + 1) <= s.classes.size()) {
            const std::int32_t id = host::TypeRegistry::Get(type).Id();
            *slot = detail::BusClass{&type, FindList(id), id};
            ++s.classCount;
            return *slot;
        }
    }
    const std::int32_t id = host::TypeRegistry::Get(type).Id();
    std::vector<detail::BusClass> classes;
    classes.reserve(s.classCount + 1);
    for (const detail::BusClass& c : s.classes)
        if (c.type != nullptr) classes.push_back(c);
    classes.push_back(detail::BusClass{&type, FindList(id), id});
    RebuildClasses(s, classes);
    ++s.classCount;
    return *Probe(s.classes, bus.classFactor, bus.classShift, &type);
}

void EventManager::AddListener(const host::Type& eventType, EventListener listener) {
    AddListener(GetEventId(eventType), std::move(listener));
}

void EventManager::AddListener(std::int32_t eventId, EventListener listener) {
    if (!listener) throw host::ArgumentNullException();
    State& s = S();
    auto [it, created] = s._listeners.try_emplace(eventId);
    auto& list = it->second;
    if (created) SetClassList(s, eventId, &list);
    for (const auto& l : list)
        if (l == listener) return;
    list.push_back(std::move(listener));
    ++detail::g_bus.changes;
}

void EventManager::RemoveListener(const host::Type& eventType, const EventListener& listener) {
    RemoveListener(GetEventId(eventType), listener);
}

void EventManager::RemoveListener(std::int32_t eventId, const EventListener& listener) {
    auto* list = FindList(eventId);
    if (list == nullptr) return;
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it == listener) {
            Retire(S(), *it);
            list->erase(it);
            ++detail::g_bus.changes;
            return;
        }
    }
}

void EventManager::ThrowPositionPastEnd() { throw host::IndexOutOfRangeException(); }

void EventManager::DispatchNested(std::vector<EventListener>& list, const std::shared_ptr<IEventMessage>& message) {
    Walk(list, message);
}

void EventManager::WalkChecked(std::vector<EventListener>& list, std::size_t called,
                               const std::shared_ptr<IEventMessage>& message) {
    for (std::size_t i = called; i-- > 0;) {
        if (i >= list.size()) ThrowPositionPastEnd();
        list[i](message);
    }
}

void EventManager::ReleasePending() {
    State& s = S();
    s.removed.clear();
    s.cleared.clear();
    detail::g_bus.pending = false;
}

void EventManager::SendMessageSlow(const std::shared_ptr<IEventMessage>& message) {
    if (!message) throw host::ArgumentNullException();
    const IEventMessage& m = *message;
    const detail::BusClass& c = ClassOf(typeid(m));
    if (c.list == nullptr || c.list->empty()) return;
    Dispatch(*c.list, message);
}

void EventManager::SendMessage(std::int32_t eventId, const std::shared_ptr<IEventMessage>& message) {
    if (!message) throw host::ArgumentNullException();
    auto* list = FindList(eventId);
    if (list == nullptr || list->empty()) return;
    Dispatch(*list, message);
}

void EventManager::PostMessage(std::shared_ptr<IEventMessage> message) {
    if (!message) throw host::ArgumentNullException();
    const IEventMessage& m = *message;
    const std::int32_t id = ClassOf(typeid(m)).id;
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
    ++detail::g_bus.changes;
    for (auto& [id, list] : s._listeners) {
        for (EventListener& listener : list) Retire(s, listener);
        list.clear();
    }
    if (detail::g_bus.sending) {
        s.cleared.push_back(std::move(s._listeners));
        detail::g_bus.pending = true;
        s._listeners = {};
        s._listeners.reserve(1000);
    } else {
        s._listeners.clear();
    }
    for (detail::BusClass& c : s.classes) c.list = nullptr;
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
