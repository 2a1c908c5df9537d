// Multicast event: handlers are called in the order they were added. A handler removed while
// the event is being raised is not called afterwards; one added while raising waits for the
// next raise. Handlers can be removed by the handle Add returns or by (object, member).
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using EventHandle = unsigned long long;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventHandle Add(Handler handler) { return Insert(std::move(handler), nullptr, {}); }

    // Binds a member function; remove it again with Remove(object, member).
    template <class T, class R, class... P>
    EventHandle Add(T* object, R (T::*member)(P...)) {
        return Insert([object, member](Args... a) { (object->*member)(a...); }, object, KeyOf(member));
    }

    void Remove(EventHandle handle) {
        for (auto& e : entries)
            if (e.id == handle && e.handler) {
                e.handler = nullptr;
                dirty = true;
                break;
            }
        Compact();
    }

    template <class T, class R, class... P>
    void Remove(T* object, R (T::*member)(P...)) {
        auto key = KeyOf(member);
        for (auto& e : entries)
            if (e.handler && e.owner == object && e.key == key) {
                e.handler = nullptr;
                dirty = true;
                break;
            }
        Compact();
    }

    // Removes every handler bound to the object.
    void RemoveAll(const void* object) {
        for (auto& e : entries)
            if (e.handler && e.owner == object) {
                e.handler = nullptr;
                dirty = true;
            }
        Compact();
    }

    void Clear() {
        for (auto& e : entries) e.handler = nullptr;
        dirty = true;
        Compact();
    }

    bool HasHandlers() const {
        for (auto& e : entries)
            if (e.handler) return true;
        return false;
    }
    int Count() const {
        int n = 0;
        for (auto& e : entries) n += e.handler != nullptr;
        return n;
    }

    // Calls every handler; does nothing without handlers.
    void Raise(Args... args) {
        if (entries.empty()) return;
        ++raising;
        size_t count = entries.size();
        for (size_t i = 0; i < count && i < entries.size(); ++i) {
            if (!entries[i].handler) continue;
            Handler h = entries[i].handler; // the handler may remove itself while running
            h(args...);
        }
        --raising;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

private:
    using Key = std::vector<unsigned char>;
    struct Entry {
        EventHandle id;
        Handler handler;
        const void* owner;
        Key key;
    };

    template <class M>
    static Key KeyOf(M member) {
        Key k(sizeof(M));
        std::memcpy(k.data(), &member, sizeof(M));
        return k;
    }

    EventHandle Insert(Handler h, const void* owner, Key key) {
        EventHandle id = ++nextId;
        entries.push_back(Entry{id, std::move(h), owner, std::move(key)});
        return id;
    }

    void Compact() {
        if (raising || !dirty) return;
        std::erase_if(entries, [](const Entry& e) { return !e.handler; });
        dirty = false;
    }

    std::vector<Entry> entries;
    EventHandle nextId = 0;
    int raising = 0;
    bool dirty = false;
};

using Action = std::function<void()>;

} // namespace Engine
