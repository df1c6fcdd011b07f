#include "bus/EventGroup.h"

#include "host/core/Format.h"
#include "host/core/Log.h"

namespace liftoff {

void EventGroup::AddListener(const host::Type& eventType, EventListener listener) {
    if (!listener) throw host::ArgumentNullException();
    auto& list = _cachedListener[&eventType];
    for (const auto& l : list) {
        if (l == listener) {
            host::Log::Warning(host::Format("Event listener is exist : {0}", eventType.FullName()));
            return;
        }
    }
    list.push_back(listener);
    EventManager::AddListener(eventType, std::move(listener));
}

void EventGroup::RemoveAllListener() {
    for (auto& [type, list] : _cachedListener) {
        for (const auto& listener : list) EventManager::RemoveListener(*type, listener);
        list.clear();
    }
    _cachedListener.clear();
}

std::size_t EventGroup::Count() const {
    std::size_t n = 0;
    for (const auto& [type, list] : _cachedListener) n += list.size();
    return n;
}

}  // namespace liftoff
