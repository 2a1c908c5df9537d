// Process-wide table of the types that content can name: components, assets and records.
// Each module registers its types once at start-up (RegisterXxxTypes functions), so a scene
// file can say {"type": "PlayerBehaviour"} and get a PlayerBehaviour with its fields loaded.
#pragma once

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Engine {

struct TypeInfo {
    enum class Kind { Component, Asset, Other };
    std::string name;      // qualified, dot separated: "Framework.PlayerBehaviour"
    std::string shortName; // "PlayerBehaviour"
    std::type_index type;
    Kind kind = Kind::Other;
    std::function<std::unique_ptr<Object>()> create; // empty for abstract types
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Registers T under its qualified name ("Framework::Foo" or "Framework.Foo").
    template <class T>
    TypeInfo& Register(std::string_view qualifiedName) {
        TypeInfo info{Dotted(qualifiedName), {}, std::type_index(typeid(T)), KindOf<T>(), {}};
        if constexpr (std::is_base_of_v<Object, T> && !std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            info.create = [] { return std::unique_ptr<Object>(new T()); };
        return Add(std::move(info));
    }

    // By qualified or short name; null when unknown or when a short name is ambiguous.
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(const std::type_info& type) const;
    std::vector<const TypeInfo*> All() const;
    std::unique_ptr<Object> Create(std::string_view name) const;

    static std::string Dotted(std::string_view qualifiedName);

private:
    template <class T>
    static TypeInfo::Kind KindOf() {
        if constexpr (std::is_base_of_v<Component, T>)
            return TypeInfo::Kind::Component;
        else if constexpr (std::is_base_of_v<Asset, T>)
            return TypeInfo::Kind::Asset;
        else
            return TypeInfo::Kind::Other;
    }
    TypeInfo& Add(TypeInfo info);

    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::type_index, TypeInfo*> byType;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::string, std::vector<TypeInfo*>> byShortName;
};

// Registered name of a type, or its demangled C++ name with "::" turned into ".".
std::string TypeNameOf(const std::type_info& type);
template <class T>
std::string TypeNameOf() {
    return TypeNameOf(typeid(T));
}

} // namespace Engine
