// Construct injection: a component type registers its injection method once,
//
//     Engine::Inject::Register<GameObjectPool>(&GameObjectPool::Construct);
//
// and the container calls it on every object of that type (derived types included) with the
// bound services: each parameter is a pointer or a reference to a bound service (or to the
// DiContainer / IInstantiator itself). Methods of base classes run before those of derived
// classes, so a derived type's Construct sees its base already injected. When a parameter has no
// service, the method is not called and an error line names the missing service.
#pragma once

#include "platform/inject/DiContainer.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>

namespace Engine::Inject {

namespace Detail {
using Invoker = std::function<bool(Object& object, DiContainer& container, std::string& missing)>;
using IsA = bool (*)(const Object&);
// `methodKey` identifies the member function (class and pointer bytes) so that registering the
// same base method for several types runs it once.
void Add(const std::type_info& type, IsA isA, Invoker invoke, std::string methodKey, std::string description);

template <class P>
using ServiceOf = std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<P>>>;

template <class P>
ServiceOf<P>* ResolveParameter(DiContainer& c, std::string& missing) {
    static_assert(std::is_pointer_v<P> || std::is_reference_v<P>,
                  "Construct parameters are pointers or references to bound services");
    ServiceOf<P>* s = c.TryResolve<ServiceOf<P>>();
    if (!s) missing += (missing.empty() ? "" : ", ") + TypeNameOf<ServiceOf<P>>();
    return s;
}
template <class P>
decltype(auto) Pass(ServiceOf<P>* s) {
    if constexpr (std::is_pointer_v<P>)
        return s;
    else
        return static_cast<P>(*s);
}
} // namespace Detail

template <class T, class C, class... P>
void Register(void (C::*method)(P...)) {
    static_assert(std::is_base_of_v<C, T>, "the method must belong to T or one of its bases");
    static_assert(std::is_base_of_v<Object, T>, "Construct injection is for engine objects (components)");
    std::string key = typeid(C).name();
    key.append(reinterpret_cast<const char*>(&method), sizeof(method));
    Detail::Add(
        typeid(T), [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; },
        [method](Object& o, DiContainer& c, std::string& missing) {
            T* target = dynamic_cast<T*>(&o);
            if (!target) return true;
            std::tuple<Detail::ServiceOf<P>*...> services{Detail::ResolveParameter<P>(c, missing)...};
            if (!missing.empty()) return false;
            std::apply([&](auto*... s) { (target->*method)(Detail::Pass<P>(s)...); }, services);
            return true;
        },
        std::move(key), TypeNameOf<T>() + ".Construct");
}

// Runs every registered method that applies to the object (base classes first).
void InjectObject(Object& object, DiContainer& container);

} // namespace Engine::Inject
