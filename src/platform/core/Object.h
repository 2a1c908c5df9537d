// Base of every engine object (game objects, components, assets) and the weak reference
// Ref<T> that game code keeps to objects it does not own.
//
// An object's life block is shared with every Ref to it; when the object is destroyed the
// block is cleared, so a Ref compares equal to nullptr from then on (like the engine's
// "destroyed object == null" rule). Destroy is deferred to the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

class FieldVisitor;
class Object;

struct LifeBlock {
    Object* object = nullptr; // null once the object is gone
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Components share their game object's name.
    virtual const std::string& GetName() const { return objectName; }
    virtual void SetName(std::string name) { objectName = std::move(name); }

    std::uint64_t GetInstanceID() const { return instanceId; }
    // Registered type name ("Framework.Destructable"); the demangled C++ name otherwise.
    std::string GetTypeName() const;

    // Serialised fields: one visitor serves loading, saving and copying.
    virtual void Fields(FieldVisitor& visitor) {}

    const std::shared_ptr<LifeBlock>& Life() const { return life; }
    bool IsDestroyRequested() const { return destroyRequested; }

    // Deferred destruction (game objects and components): the object goes away at the end of
    // the current frame, or after `delay` seconds of scaled time.
    static void Destroy(Object* object, float delay = 0.0f);
    // Immediate destruction; prefer Destroy inside a frame.
    static void DestroyImmediate(Object* object);

protected:
    // Called by DestroyImmediate; engine types override it to run their teardown.
    virtual void DestroyNow();
    friend class World;
    bool destroyRequested = false;

private:
    std::string objectName;
    std::shared_ptr<LifeBlock> life;
    std::uint64_t instanceId;
};

// Weak, liveness-checked reference. T may be any type reachable from an Object (an interface
// implemented by a component works too). Copy freely; it never keeps the target alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.ptr), life(other.life) {}

    Ref& operator=(T* target) {
        Reset(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    T* Get() const { return life && life->object ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    // True when the reference was set and its target has died since.
    bool IsDead() const { return life && !life->object; }

    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return Get() != nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

    void Reset(T* target) {
        ptr = target;
        if (!target) {
            life.reset();
            return;
        }
        const Object* obj = AsObject(target);
        life = obj ? obj->Life() : nullptr;
        if (!life) ptr = nullptr;
    }

private:
    template <class U>
    friend class Ref;
    static const Object* AsObject(T* t) {
        if constexpr (std::is_base_of_v<Object, T>)
            return t;
        else
            return dynamic_cast<const Object*>(t);
    }
    T* ptr = nullptr;
    std::shared_ptr<LifeBlock> life;
};

// True when the pointer is set and its object is alive and not queued for destruction.
inline bool IsAlive(const Object* o) { return o && o->Life() && o->Life()->object && !o->IsDestroyRequested(); }

} // namespace Engine
