// Multicast event: handlers are called in the order they were added. A handler removed while
// the event is being raised is not called afterwards; one added while raising waits for the
// next raise. Handlers can be removed by the handle Add returns or by (object, member).
//
// Raising allocates nothing, and neither does adding a handler that captures little (a bound
// member, a few Refs) once the event's list has grown: handlers sit in pooled blocks and keep
// their captures inline.
#pragma once

#include "platform/core/BlockPool.h"
#include "platform/core/InlineFunction.h"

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
    using Handler = InlineFunction<void(Args...)>;

    EventHandle Add(Handler handler) { return Insert(std::move(handler), nullptr, Key{}); }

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
            // Shared: the handler may remove itself, or add handlers, while it runs.
            std::shared_ptr<const Handler> h = entries[i].handler;
            (*h)(args...);
        }
        --raising;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

    EventHandle operator+=(Handler handler) { return Add(std::move(handler)); }

private:
    // The bytes of a member function pointer (two words at most).
    struct Key {
        unsigned char bytes[2 * sizeof(void*)] = {};
        std::size_t size = 0;
        bool operator==(const Key& other) const {
            return size == other.size && std::memcmp(bytes, other.bytes, size) == 0;
        }
    };
    struct Entry {
        EventHandle id;
        std::shared_ptr<const Handler> handler;
        const void* owner;
        Key key;
    };

    template <class M>
    static Key KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(Key::bytes), "a member function pointer of more than two words");
        Key k;
        k.size = sizeof(M);
        std::memcpy(k.bytes, &member, sizeof(M));
        return k;
    }

    EventHandle Insert(Handler h, const void* owner, Key key) {
        EventHandle id = ++nextId;
        std::shared_ptr<const Handler> shared;
        if (h) shared = std::allocate_shared<Handler>(PoolAllocator<Handler>(), std::move(h));
        entries.push_back(Entry{id, std::move(shared), owner, key});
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
