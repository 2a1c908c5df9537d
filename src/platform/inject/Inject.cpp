#include "platform/inject/Inject.h"

#include "platform/core/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine::Inject {
namespace {

struct Method {
    std::type_index type;
    Detail::IsA isA;
    Detail::Invoker invoke;
    std::string key;
    std::string description;
    int depth;
};

// Depth of a class in its inheritance graph (0 for a class without bases), from the C++ ABI's
// type descriptions: base classes sort before the classes derived from them.
int DepthOf(const std::type_info& t) {
    if (auto* si = dynamic_cast<const abi::__si_class_type_info*>(&t)) return 1 + DepthOf(*si->__base_type);
    if (auto* vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&t)) {
        int d = 0;
        for (unsigned i = 0; i < vmi->__base_count; ++i) d = std::max(d, 1 + DepthOf(*vmi->__base_info[i].__base_type));
        return d;
    }
    return 0;
}

struct Registry {
    std::vector<std::unique_ptr<Method>> methods;
    // Run-time type → the methods that apply, in call order.
    std::unordered_map<std::type_index, std::vector<const Method*>> plans;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

const std::vector<const Method*>& PlanFor(const Object& object) {
    Registry& r = TheRegistry();
    std::type_index type(typeid(object));
    auto it = r.plans.find(type);
    if (it != r.plans.end()) return it->second;
    std::vector<const Method*> plan;
    for (auto& m : r.methods)
        if (m->isA(object)) plan.push_back(m.get());
    std::stable_sort(plan.begin(), plan.end(), [](const Method* a, const Method* b) { return a->depth < b->depth; });
    return r.plans.emplace(type, std::move(plan)).first->second;
}

} // namespace

void Detail::Add(const std::type_info& type, IsA isA, Invoker invoke, std::string methodKey, std::string description) {
    Registry& r = TheRegistry();
    int depth = DepthOf(type);
    for (auto& m : r.methods) {
        if (m->key != methodKey) continue;
        // The same method registered again (for the same type, or for a derived or base type):
        // keep one entry, for the least derived type, so it runs once.
        if (depth < m->depth) {
            m->type = std::type_index(type);
            m->isA = isA;
            m->invoke = std::move(invoke);
            m->description = std::move(description);
            m->depth = depth;
            r.plans.clear();
        }
        return;
    }
    r.methods.push_back(std::make_unique<Method>(
        Method{std::type_index(type), isA, std::move(invoke), std::move(methodKey), std::move(description), depth}));
    r.plans.clear();
}

void InjectObject(Object& object, DiContainer& container) {
    const auto& plan = PlanFor(object);
    for (const Method* m : plan) {
        std::string missing;
        if (!m->invoke(object, container, missing))
            Log::Error("Can't inject " + m->description + " on " + object.GetName() + ": nothing is bound to " + missing,
                       &object);
    }
}

} // namespace Engine::Inject
