// Field reflection: every component, asset and record lists its serialised fields once,
//
//     void Fields(FieldVisitor& f) override { Base::Fields(f); f("health", health); f("target", target); }
//
// and the same function serves loading from content, saving records, copying objects
// (Instantiate) and validating content. Supported field types: bool, int, int64, float,
// double, std::string, Vector2/3/4 (and Color), Quaternion, enums, Ref<T> to objects,
// components and assets, records with a Fields member, and std::vector of any of these.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class FieldVisitor;

// Names of an enum's values, for readable content: declare next to the enum
//     inline EnumNames EnumNamesOf(MyEnum) { static const char* n[] = {"A", "B"}; return {n, 2}; }
struct EnumNames {
    const char* const* names;
    int count;
};

template <class T>
concept HasFields = !std::is_base_of_v<Object, T> && requires(T& t, FieldVisitor& f) { t.Fields(f); };

template <class T>
concept HasEnumNames = std::is_enum_v<T> && requires(T e) {
    { EnumNamesOf(e) } -> std::same_as<EnumNames>;
};

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };

class FieldVisitor {
public:
    enum class Mode {
        Load,  // data → fields
        Save,  // fields → data
        Inspect // fields are only looked at (validation, reference walks)
    };
    virtual ~FieldVisitor() = default;
    virtual Mode GetMode() const = 0;
    bool IsLoading() const { return GetMode() == Mode::Load; }

    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, std::int64_t& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vector2& v) = 0;
    virtual void Value(const char* name, Vector3& v) = 0;
    virtual void Value(const char* name, Vector4& v) = 0;
    virtual void Value(const char* name, Quaternion& v) = 0;
    virtual void EnumValue(const char* name, int& v, const EnumNames* names) = 0;
    // A persistent identifier (a GUID in its 36-character lower-case form); validators check
    // form and uniqueness, other visitors treat it as a string.
    virtual void GuidValue(const char* name, std::string& v) { Value(name, v); }
    void Guid(const char* name, std::string& v) { GuidValue(name, v); }

    // `target` holds the referenced object; `accept` converts a resolved object (a game
    // object, a component or an asset) into the field's type and returns null when it does
    // not fit; `typeName` names that type for messages.
    using Acceptor = Object* (*)(Object*);
    virtual void Reference(const char* name, Object*& target, Acceptor accept, const char* typeName) = 0;

    // Nested record: false when there is nothing to visit (member absent while loading).
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // List: on load `count` receives the stored length; on save it gives the current length.
    virtual bool BeginList(const char* name, std::size_t& count) = 0;
    virtual void EndList() = 0;

    // Marks the next field (a reference, or a list of references) as one that content must
    // set: the content validator reports it when it is empty. Other visitors ignore the mark.
    virtual void RequireNext() {}
    template <class T>
    void Required(const char* name, T& value) {
        RequireNext();
        (*this)(name, value);
    }

    template <class T>
    void operator()(const char* name, T& value) {
        if constexpr (IsVector<T>::value) {
            std::size_t n = value.size();
            if (BeginList(name, n)) {
                if (IsLoading()) value.resize(n);
                for (auto& element : value) (*this)(nullptr, element);
                EndList();
            }
        } else if constexpr (IsRef<T>::value) {
            using Target = typename IsRef<T>::Target;
            Object* o = ToObject(value.Get());
            Reference(name, o, &Accept<Target>, TypeNameFor<Target>());
            if (IsLoading()) value = o ? dynamic_cast<Target*>(o) : nullptr;
        } else if constexpr (std::is_enum_v<T>) {
            int i = static_cast<int>(value);
            if constexpr (HasEnumNames<T>) {
                EnumNames names = EnumNamesOf(value);
                EnumValue(name, i, &names);
            } else {
                EnumValue(name, i, nullptr);
            }
            value = static_cast<T>(i);
        } else if constexpr (HasFields<T>) {
            if (BeginRecord(name)) {
                value.Fields(*this);
                EndRecord();
            }
        } else {
            Value(name, value);
        }
    }

    template <class T>
    static Object* Accept(Object* o) {
        if (!o) return nullptr;
        if (auto* t = dynamic_cast<T*>(o)) return ToObject(t);
        if constexpr (!std::is_same_v<T, GameObject>) {
            if (auto* go = dynamic_cast<GameObject*>(o))
                if (T* c = go->GetComponent<T>()) return ToObject(c);
            if (auto* comp = dynamic_cast<Component*>(o))
                if (T* c = comp->gameObject() ? comp->gameObject()->GetComponent<T>() : nullptr) return ToObject(c);
        } else {
            if (auto* comp = dynamic_cast<Component*>(o)) return comp->gameObject();
        }
        return nullptr;
    }

private:
    template <class T>
    static Object* ToObject(T* t) {
        if (!t) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return t;
        else
            return dynamic_cast<Object*>(t);
    }
    template <class T>
    static const char* TypeNameFor();
};

const char* RegisteredTypeName(const std::type_info& type);

template <class T>
const char* FieldVisitor::TypeNameFor() {
    return RegisteredTypeName(typeid(T));
}

} // namespace Engine
