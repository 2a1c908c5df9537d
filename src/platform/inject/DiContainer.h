// DiContainer: the service container of one scene. Installers bind services; every binding is
// single (one instance per container), created when first needed, and destroyed with the
// container in reverse creation order. Instances given with FromInstance are handed out as they
// are and never destroyed by the container.
//
// Binding forms (C++ can't enumerate a type's interfaces, so they are listed):
//   c.BindInterfacesTo<UpdateService, IUpdateService>();           reachable as IUpdateService only
//   c.BindInterfacesAndSelfTo<VfxPool, IVfxPool>().FromInstance(p); the scene's object, as is
//   c.BindInterfacesTo<LootDropPool, ILootDropPool>().WithArguments(5);
//   c.Bind<Settings>().FromFactory([](DiContainer& c) { return std::make_unique<Settings>(...); });
//   .NonLazy() creates the service when the installers are done instead of on first need.
//
// Construction: the constructor with the most parameters that the container can fill is used.
// Leading parameters come from WithArguments; the others must be pointers to bound services
// (or DiContainer&), resolved from the container, e.g.
//     LootDropPool(int initialItemsCount, IItemsFactory* itemsFactory)
// A missing service is an error line and the service is not created.
//
// Ticking: services bound by interfaces that implement ITickable are ticked once per frame
// (see ITickable.h). The container is also the IInstantiator of its scene.
#pragma once

#include "platform/inject/IInstantiator.h"
#include "platform/inject/ITickable.h"

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

class DiContainer;
class Scene;

namespace InjectDetail {

struct Binding {
    std::string typeName;
    std::function<void*(DiContainer&)> create; // a new instance, or null (logged)
    void (*destroy)(void*) = nullptr;
    void (*tick)(void*) = nullptr;
    void* instance = nullptr;
    std::shared_ptr<LifeBlock> life; // set when the instance is an engine object
    bool owned = false;
    bool creating = false;
    bool failed = false;
    bool nonLazy = false;
};

// Thrown inside construction only (caught by the container): a constructor parameter has no
// service. It never leaves the container.
struct MissingService {
    std::string typeName;
};

// Stands for one constructor parameter that the container fills.
struct AutoArg {
    DiContainer* container;
    template <class P>
    operator P*() const;
    operator DiContainer&() const { return *container; }
};
template <std::size_t>
using AutoArgAt = AutoArg;

template <class T, class Args, class Seq>
struct ConstructibleWith;
template <class T, class... A, std::size_t... R>
struct ConstructibleWith<T, std::tuple<A...>, std::index_sequence<R...>>
    : std::bool_constant<std::is_constructible_v<T, const A&..., AutoArgAt<R>...>> {};

// Largest number of container-filled parameters (0..8) after the given arguments; -1: none.
template <class T, class Args, int N = 8>
constexpr int AutoArity() {
    if constexpr (N < 0)
        return -1;
    else if constexpr (ConstructibleWith<T, Args, std::make_index_sequence<N>>::value)
        return N;
    else
        return AutoArity<T, Args, N - 1>();
}

template <class T, class... A, std::size_t... I, std::size_t... R>
T* MakeNew(DiContainer& c, const std::tuple<A...>& args, std::index_sequence<I...>, std::index_sequence<R...>) {
    return new T(std::get<I>(args)..., AutoArgAt<R>{&c}...);
}

} // namespace InjectDetail

template <class T>
class BindingBuilder {
public:
    BindingBuilder(DiContainer& c, InjectDetail::Binding& b) : container(c), binding(b) {}

    // Hands out `instance` as it is (not owned).
    BindingBuilder& FromInstance(T* instance);
    // Leading constructor arguments (copied); the rest are resolved from the container.
    template <class... A>
    BindingBuilder& WithArguments(A... args);
    BindingBuilder& FromFactory(std::function<std::unique_ptr<T>(DiContainer&)> factory);
    BindingBuilder& NonLazy() {
        binding.nonLazy = true;
        return *this;
    }

private:
    DiContainer& container;
    InjectDetail::Binding& binding;
};

class DiContainer final : public IInstantiator {
public:
    // `scene`: where copies without a parent go; null for a container outside scenes.
    explicit DiContainer(Scene* scene = nullptr);
    ~DiContainer() override;
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    Scene* scene() const { return ownerScene; }

    // ---- bindings
    template <class T>
    BindingBuilder<T> Bind() {
        InjectDetail::Binding& b = NewBinding<T>(false);
        AddContract<T, T>(b);
        return BindingBuilder<T>(*this, b);
    }
    template <class T, class... I>
    BindingBuilder<T> BindInterfacesTo() {
        static_assert(sizeof...(I) > 0, "list the interfaces the service is reachable through");
        static_assert((std::is_base_of_v<I, T> && ...), "the service must implement every listed interface");
        InjectDetail::Binding& b = NewBinding<T>(true);
        (AddContract<T, I>(b), ...);
        return BindingBuilder<T>(*this, b);
    }
    template <class T, class... I>
    BindingBuilder<T> BindInterfacesAndSelfTo() {
        static_assert((std::is_base_of_v<I, T> && ...), "the service must implement every listed interface");
        InjectDetail::Binding& b = NewBinding<T>(true);
        (AddContract<T, I>(b), ...);
        AddContract<T, T>(b);
        return BindingBuilder<T>(*this, b);
    }

    // Runs a plain installer: TInstaller(args...).InstallBindings(*this).
    template <class TInstaller, class... A>
    void Install(A&&... args) {
        TInstaller installer(std::forward<A>(args)...);
        installer.InstallBindings(*this);
    }

    // ---- resolving
    // The bound service (created now if needed); null with an error line when nothing is bound.
    template <class T>
    T* Resolve() {
        return static_cast<T*>(ResolveAs<T>(true));
    }
    // The same without the error line.
    template <class T>
    T* TryResolve() {
        return static_cast<T*>(ResolveAs<T>(false));
    }
    template <class T>
    bool HasBinding() const {
        return IsSelf<T>() || contracts.count(std::type_index(typeid(T))) > 0;
    }

    // ---- injection
    // Runs the object's registered Construct methods (base classes first) with bound services.
    void Inject(Object& object);
    // Injects every component of the object and its descendants, inactive ones too.
    void InjectGameObject(GameObject& root);

    // ---- IInstantiator: copies are injected before they join the scene.
    using IInstantiator::InstantiatePrefab;
    GameObject* InstantiatePrefab(const GameObject& original, Transform* parent) override;
    GameObject* InstantiatePrefab(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) override;
    Object* InstantiateComponentCopy(const Component& component, const Vector3* position, const Quaternion* rotation,
                                     Transform* parent) override;

    // ---- frame
    // Ticks the existing tickable services in binding order (SceneContainers calls it).
    void Tick();
    // Creates the NonLazy services (after the installers ran).
    void CreateNonLazy();

    // Used by constructor parameter filling: the service or MissingService thrown.
    template <class P>
    P* ResolveForConstructor() {
        using U = std::remove_cv_t<P>;
        U* found = TryResolve<U>();
        if (!found) throw InjectDetail::MissingService{TypeNameOf<U>()};
        return found;
    }

private:
    template <class T>
    friend class BindingBuilder;

    struct Contract {
        InjectDetail::Binding* binding;
        void* (*cast)(void*); // concrete → contract pointer
    };

    template <class T>
    static constexpr bool IsSelf() {
        return std::is_same_v<T, DiContainer> || std::is_same_v<T, IInstantiator>;
    }

    template <class T>
    void* ResolveAs(bool logMissing) {
        if constexpr (std::is_same_v<T, DiContainer>)
            return this;
        else if constexpr (std::is_same_v<T, IInstantiator>)
            return static_cast<IInstantiator*>(this);
        else
            return ResolveRaw(typeid(T), logMissing);
    }
    void* ResolveRaw(const std::type_info& type, bool logMissing);
    void* InstanceOf(InjectDetail::Binding& binding);
    void ReportDuplicate(const std::type_info& contract, const std::string& newService);

    template <class T>
    InjectDetail::Binding& NewBinding(bool byInterfaces);
    template <class T, class I>
    void AddContract(InjectDetail::Binding& b) {
        auto& list = contracts[std::type_index(typeid(I))];
        if (!list.empty()) ReportDuplicate(typeid(I), b.typeName);
        list.push_back(Contract{&b, [](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); }});
    }
    template <class T, class... A>
    static void* Construct(DiContainer& c, const std::tuple<A...>& args);

    Scene* ownerScene;
    std::vector<std::unique_ptr<InjectDetail::Binding>> bindings; // binding order
    std::unordered_map<std::type_index, std::vector<Contract>> contracts;
    std::vector<InjectDetail::Binding*> tickables;                // binding order
    std::vector<InjectDetail::Binding*> created;                  // creation order
};

// ---- implementation of the templates --------------------------------------------------------
namespace InjectDetail {
template <class P>
AutoArg::operator P*() const {
    if constexpr (std::is_same_v<std::remove_cv_t<P>, DiContainer>)
        return container;
    else
        return container->template ResolveForConstructor<P>();
}
void ReportNotConstructible(const std::string& typeName, const char* why);
void ReportCreateFailed(const std::string& typeName, const std::string& missing);
void ReportNullInstance(const std::string& typeName);
} // namespace InjectDetail

template <class T, class... A>
void* DiContainer::Construct(DiContainer& c, const std::tuple<A...>& args) {
    if constexpr (std::is_base_of_v<Component, T>) {
        InjectDetail::ReportNotConstructible(TypeNameOf<T>(), "it is a component: bind the scene's object with FromInstance");
        return nullptr;
    } else {
        constexpr int n = InjectDetail::AutoArity<T, std::tuple<A...>>();
        if constexpr (n < 0) {
            InjectDetail::ReportNotConstructible(
                TypeNameOf<T>(), "no constructor fits the arguments and container services (use FromFactory)");
            return nullptr;
        } else {
            try {
                return InjectDetail::MakeNew<T>(c, args, std::index_sequence_for<A...>{}, std::make_index_sequence<n>{});
            } catch (const InjectDetail::MissingService& missing) {
                InjectDetail::ReportCreateFailed(TypeNameOf<T>(), missing.typeName);
                return nullptr;
            }
        }
    }
}

template <class T>
InjectDetail::Binding& DiContainer::NewBinding(bool byInterfaces) {
    auto b = std::make_unique<InjectDetail::Binding>();
    b->typeName = TypeNameOf<T>();
    b->create = [](DiContainer& c) { return Construct<T>(c, std::tuple<>{}); };
    b->destroy = [](void* p) { delete static_cast<T*>(p); };
    if constexpr (std::is_base_of_v<ITickable, T>)
        if (byInterfaces) b->tick = [](void* p) { static_cast<ITickable*>(static_cast<T*>(p))->Tick(); };
    bindings.push_back(std::move(b));
    InjectDetail::Binding& ref = *bindings.back();
    if (ref.tick) tickables.push_back(&ref);
    return ref;
}

template <class T>
BindingBuilder<T>& BindingBuilder<T>::FromInstance(T* instance) {
    binding.create = nullptr;
    binding.instance = instance;
    binding.owned = false;
    if constexpr (std::is_polymorphic_v<T>) {
        if (auto* o = dynamic_cast<Object*>(instance)) binding.life = o->Life();
    }
    if (!instance) {
        binding.failed = true;
        InjectDetail::ReportNullInstance(binding.typeName);
    }
    return *this;
}

template <class T>
template <class... A>
BindingBuilder<T>& BindingBuilder<T>::WithArguments(A... args) {
    binding.create = [stored = std::tuple<A...>(std::move(args)...)](DiContainer& c) {
        return DiContainer::Construct<T>(c, stored);
    };
    return *this;
}

template <class T>
BindingBuilder<T>& BindingBuilder<T>::FromFactory(std::function<std::unique_ptr<T>(DiContainer&)> factory) {
    binding.create = [f = std::move(factory)](DiContainer& c) -> void* { return f ? f(c).release() : nullptr; };
    return *this;
}

// The container of a scene (null when the scene has none); see SceneContainers.h.
DiContainer* ContainerFor(const Scene& scene);
DiContainer* ContainerFor(const Component& component);

} // namespace Engine
