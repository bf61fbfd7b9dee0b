/*
 * Keeps a list of handlers per event type and calls them in the order they were attached. A
 * handler is found by its owner and name together; the owner is compared by address and not
 * dereferenced here, so a destroyed owner's handlers stay until they are removed. Entries are
 * shared with the copy that a running dispatch walks, which is why the removing methods clear
 * `alive` as well as taking them off the list.
 */
#include "runtime/events.h"

#include <algorithm>

namespace mg {

// A repeated key keeps the first handler and its place in the order; the new `fn` is dropped.
bool EventDispatcher::addEventListener(const std::string& type, const void* owner, const std::string& name,
                                       Handler fn) {
    auto& list = m_handlers[type];
    for (auto& e : list)
        if (e->owner == owner && e->name == name) return false;
    list.push_back(std::make_shared<Entry>(Entry{owner, name, std::move(fn), true}));
    return true;
}

bool EventDispatcher::removeEventListener(const std::string& type, const void* owner,
                                          const std::string& name) {
    auto it = m_handlers.find(type);
    if (it == m_handlers.end()) return false;
    auto& list = it->second;
    for (auto e = list.begin(); e != list.end(); ++e) {
        if ((*e)->owner == owner && (*e)->name == name) {
            (*e)->alive = false;
            list.erase(e);
            return true;
        }
    }
    return false;
}

void EventDispatcher::removeAllListenersOf(const void* owner) {
    for (auto& [type, list] : m_handlers) {
        for (auto& e : list)
            if (e->owner == owner) e->alive = false;
        // Marking comes first: an erased entry can't be reached from here, yet a running dispatch
        // may still hold it.
        std::erase_if(list, [owner](const std::shared_ptr<Entry>& e) { return e->owner == owner; });
    }
}

void EventDispatcher::removeAllListeners() {
    for (auto& [type, list] : m_handlers)
        for (auto& e : list)
            e->alive = false;
    m_handlers.clear();
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = m_handlers.find(type);
    // Removing the last handler leaves an empty list in the map, so finding the type isn't enough.
    return it != m_handlers.end() && !it->second.empty();
}

bool EventDispatcher::hasListener(const std::string& type, const void* owner, const std::string& name) const {
    auto it = m_handlers.find(type);
    if (it == m_handlers.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->owner == owner && e->name == name; });
}

std::vector<std::string> EventDispatcher::listenerNames(const std::string& type) const {
    std::vector<std::string> out;
    auto it = m_handlers.find(type);
    if (it != m_handlers.end())
        for (auto& e : it->second)
            out.push_back(e->name);
    return out;
}

size_t EventDispatcher::listenerCount(const std::string& type) const {
    auto it = m_handlers.find(type);
    return it == m_handlers.end() ? 0 : it->second.size();
}

bool EventDispatcher::dispatchEvent(Event& e) {
    auto it = m_handlers.find(e.type());
    if (it == m_handlers.end() || it->second.empty()) return !e.isDefaultPrevented();
    // Walk a copy: handlers detached meanwhile are skipped (alive turns false), handlers attached
    // meanwhile are not in the copy. The shared_ptr keeps a running handler alive.
    auto copy = it->second;
    for (auto& entry : copy) {
        if (!entry->alive) continue;
        // Cancelling doesn't stop the walk: later handlers still run. `it` must not be used from
        // here on, since a handler can clear the map.
        entry->fn(e);
    }
    return !e.isDefaultPrevented();
}

} // namespace mg
