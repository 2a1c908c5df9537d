/*
 * Keeps one process-wide table of types, looked up by C++ type, by dotted name or by short name.
 * Registration ends in Add, which owns each entry and fills the three indexes; the Find overloads
 * read them, and Create goes through the name lookup. The naming functions at the end ask the
 * table first and fall back to the demangled C++ name. The table takes no lock, so registration
 * must not overlap with lookups on other threads.
 */
#include "platform/core/TypeRegistry.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

#include <cxxabi.h>
#include <cstdlib>
#include <mutex>

namespace Engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

std::string TypeRegistry::Dotted(std::string_view qualifiedName) {
    std::string out;
    for (size_t i = 0; i < qualifiedName.size(); ++i) {
        // At the last character compare sees only one character, so a lone trailing ':' is copied
        // unchanged. "A::B" becomes "A.B".
        if (qualifiedName.compare(i, 2, "::") == 0) {
            out += '.';
            ++i;
        } else {
            out += qualifiedName[i];
        }
    }
    return out;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    auto existing = byType.find(info.type);
    if (existing != byType.end()) return *existing->second; // registering twice is harmless
    size_t dot = info.name.rfind('.');
    info.shortName = dot == std::string::npos ? info.name : info.name.substr(dot + 1);
    // Each entry has its own heap block, so the pointers in the indexes survive growth of the
    // vector.
    types.push_back(std::make_unique<TypeInfo>(std::move(info)));
    TypeInfo* t = types.back().get();
    byType.emplace(t->type, t);
    byName[t->name] = t;
    byShortName[t->shortName].push_back(t);
    return *t;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    std::string key(name);
    if (auto it = byName.find(key); it != byName.end()) return it->second;
    if (auto it = byShortName.find(key); it != byShortName.end() && it->second.size() == 1) return it->second[0];
    return nullptr;
}

const TypeInfo* TypeRegistry::Find(const std::type_info& type) const {
    auto it = byType.find(std::type_index(type));
    return it == byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types) out.push_back(t.get());
    return out;
}

std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) const {
    const TypeInfo* t = Find(name);
    if (!t || !t->create) return nullptr;
    return t->create();
}

namespace {
std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : type.name();
    // __cxa_demangle allocates its result with malloc, so it has to go back through free, which
    // also accepts null.
    std::free(d);
    return TypeRegistry::Dotted(out);
}
} // namespace

std::string TypeNameOf(const std::type_info& type) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type)) return t->name;
    return Demangle(type);
}

const char* RegisteredTypeName(const std::type_info& type) {
    if (const TypeInfo* t = TypeRegistry::Instance().Find(type)) return t->name.c_str();
    static std::mutex lock;
    static std::unordered_map<std::type_index, std::string> cache;
    std::lock_guard<std::mutex> guard(lock);
    // References to unordered_map elements survive a rehash, so the returned pointer stays valid
    // while other types are added.
    auto& s = cache[std::type_index(type)];
    if (s.empty()) s = Demangle(type);
    return s.c_str();
}

} // namespace Engine
