// Internal to the content module: builds object trees from their JSON nodes (prefab files,
// scene files, nested prefab instances) in two passes. The first pass creates every object and
// component, so that references between objects of one file can be resolved in the second
// pass, which loads the fields. Node format: see ContentModule.h.
#pragma once

#include "platform/content/detail/AssetStore.h"
#include "platform/content/detail/JsonVisitors.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::ContentDetail {

class ObjectTreeLoader {
public:
    ObjectTreeLoader(AssetStore& store, LoadContext& context, FileInfo* info);

    // Pass 1: the object of `node` (at `at` in the document) with its subtree; null (reported)
    // when the node can't be built at all.
    std::unique_ptr<GameObject> Build(const Json& node, const JsonPath& at, const std::string& defaultName);
    // Pass 2: fields of everything built so far.
    void LoadFields();

private:
    struct PendingFields {
        Object* target;
        const Json* fields;
        JsonPath at;
        std::string typeName;
    };
    void BuildComponents(GameObject& go, const Json& node, const JsonPath& at);
    void ApplyOverrides(GameObject& instance, const Json& overrides, const JsonPath& at);
    void ApplyCommon(GameObject& go, const Json& node, const JsonPath& at);
    void RegisterId(const Json& node, const JsonPath& at, Object* object);
    void CheckMembers(const Json& node, const JsonPath& at, std::initializer_list<const char*> known);
    Object* ResolveRef(const std::string& id, const std::string* component, std::string& why);
    void Fail(const JsonPath& at, const std::string& message) { context.Report(at, message); }

    AssetStore& store;
    LoadContext& context;
    FileInfo* info;
    std::unordered_map<std::string, Object*> ids;
    std::vector<PendingFields> pending;
};

// Registered type by a content name ("Framework.Player", "Framework::Player" or "Player").
const TypeInfo* FindContentType(const std::string& name);

} // namespace Engine::ContentDetail
