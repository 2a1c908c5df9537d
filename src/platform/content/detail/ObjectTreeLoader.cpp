/*
 * Builds GameObject trees from JSON in two phases. Build creates the objects, transforms and
 * components, records their ids and queues their "fields" in `pending`; LoadFields then fills
 * these through JsonLoadVisitor. The split lets a reference name an object that appears later in
 * the file, so LoadFields has to run after the whole tree is built. Until then the JSON document
 * and the objects must stay alive, because the queue holds raw pointers to both. Faults are
 * reported with their path and mostly cost just the piece they are in.
 */
#include "platform/content/detail/ObjectTreeLoader.h"

#include "platform/content/Instantiate.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine::ContentDetail {

// Types named in files are looked up through this function, so the same spelling of a name works
// for components, transforms and references. Null means the name is not registered.
const TypeInfo* FindContentType(const std::string& name) {
    return TypeRegistry::Instance().Find(TypeRegistry::Dotted(name));
}

namespace {

// Works on a copy, so a caller can go on using its own path for the next member.
JsonPath Child(const JsonPath& at, const std::string& segment) {
    JsonPath p = at;
    p.push_back(segment);
    return p;
}
JsonPath Child(const JsonPath& at, std::size_t index) { return Child(at, std::to_string(index)); }

// Null means that the member is absent; a member holding JSON null gives a non-null pointer, and
// the caller's type check then reports it.
const Json* Member(const Json& node, const char* name) {
    auto it = node.find(name);
    return it == node.end() ? nullptr : &*it;
}

// Compares the dynamic type for equality, so a component of a derived type is no match for its
// base. With several of the same type the first one is returned.
Component* FindExact(const GameObject& go, const TypeInfo& type) {
    for (auto& c : go.Components())
        if (std::type_index(typeid(*c)) == type.type) return c.get();
    return nullptr;
}

// A component leads to the object it sits on. Anything else, such as an asset, has no owner and
// gives null.
GameObject* OwnerOf(Object* o) {
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

} // namespace

// Both resolvers capture `this`, so the context must not be used to resolve references once the
// loader is gone.
ObjectTreeLoader::ObjectTreeLoader(AssetStore& s, LoadContext& c, FileInfo* i) : store(s), context(c), info(i) {
    context.resolveRef = [this](const std::string& id, const std::string* component, std::string& why) {
        return ResolveRef(id, component, why);
    };
    context.resolveAsset = [this](const std::string& name, std::string& why) { return store.ResolveAsset(name, why); };
}

// The lists given by the callers have to name each member that is read from the node; one left out
// would be reported as a typo when the check is on.
void ObjectTreeLoader::CheckMembers(const Json& node, const JsonPath& at, std::initializer_list<const char*> known) {
    if (!context.reportUnknownMembers) return;
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; }))
            Fail(Child(at, it.key()), "unknown member \"" + it.key() + "\"");
}

// Objects and components share one set of ids, so an id may stand for either. A node without an
// "id" is fine; it just cannot be named directly.
void ObjectTreeLoader::RegisterId(const Json& node, const JsonPath& at, Object* object) {
    const Json* id = Member(node, "id");
    if (!id) return;
    if (!id->is_string() || id->get_ref<const std::string&>().empty()) {
        Fail(Child(at, "id"), "\"id\" must be a non-empty string");
        return;
    }
    const std::string& key = id->get_ref<const std::string&>();
    // ResolveRef splits at the first '/', so an id "a/b" would be looked up as "a" with child "b"
    // and never found under its own name.
    if (key.find('/') != std::string::npos) {
        Fail(Child(at, "id"), "id \"" + key + "\" must not contain '/' (it separates child paths in references)");
        return;
    }
    // emplace leaves an existing entry alone, so after a duplicate the first holder keeps the id.
    if (!ids.emplace(key, object).second) Fail(Child(at, "id"), "duplicate id \"" + key + "\" in this file");
}

// A member that is absent or of the wrong kind leaves the object's present value, so a prefab
// instance keeps what its clone came with.
void ObjectTreeLoader::ApplyCommon(GameObject& go, const Json& node, const JsonPath& at) {
    if (const Json* active = Member(node, "active")) {
        if (active->is_boolean())
            go.SetActive(active->get<bool>());
        else
            Fail(Child(at, "active"), "\"active\" must be true or false");
    }
    if (const Json* layer = Member(node, "layer")) {
        if (layer->is_number_integer() && layer->get<int>() >= 0 && layer->get<int>() < 32)
            go.layer = layer->get<int>();
        else
            Fail(Child(at, "layer"), "\"layer\" must be an integer from 0 to 31");
    }
    if (const Json* tag = Member(node, "tag")) {
        if (tag->is_string())
            go.tag = tag->get<std::string>();
        else
            Fail(Child(at, "tag"), "\"tag\" must be a string");
    }
}

// Builds one node and, by recursion, its children. Returns null when the node is not an object or
// its prefab cannot be had; the caller then goes on without this subtree.
std::unique_ptr<GameObject> ObjectTreeLoader::Build(const Json& node, const JsonPath& at, const std::string& defaultName) {
    if (!node.is_object()) {
        Fail(at, "expected an object node");
        return nullptr;
    }
    std::string name = defaultName;
    if (const Json* n = Member(node, "name")) {
        if (n->is_string())
            name = n->get<std::string>();
        else
            Fail(Child(at, "name"), "\"name\" must be a string");
    }

    std::unique_ptr<GameObject> go;
    const Json* transformNode = Member(node, "transform");
    if (transformNode && !transformNode->is_object()) {
        Fail(Child(at, "transform"), "\"transform\" must be an object {\"type\"?, \"fields\"?}");
        // Treated as absent from here on, so the rest of the node is still built and checked.
        transformNode = nullptr;
    }
    if (const Json* prefab = Member(node, "prefab")) {
        CheckMembers(node, at, {"prefab", "name", "id", "active", "layer", "tag", "transform", "overrides", "components", "children"});
        if (!prefab->is_string()) {
            Fail(Child(at, "prefab"), "\"prefab\" must be the prefab's asset name");
            return nullptr;
        }
        std::string why;
        GameObject* original = store.LoadPrefab(prefab->get<std::string>(), why);
        if (!original) {
            Fail(Child(at, "prefab"), "prefab \"" + prefab->get<std::string>() + "\": " + why);
            return nullptr;
        }
        // The prefab's object stays untouched; overrides and fields apply to the clone.
        go = CloneDetached(*original);
        // `name` may hold the default or a value left by a bad "name", so it is used only if the
        // node gives a string. Otherwise the instance is called what the prefab is called.
        go->SetName(Member(node, "name") && Member(node, "name")->is_string() ? name : original->GetName());
    } else {
        CheckMembers(node, at, {"name", "id", "active", "layer", "tag", "transform", "components", "children"});
        const Json* type = transformNode ? Member(*transformNode, "type") : nullptr;
        if (type) {
            const TypeInfo* t = type->is_string() ? FindContentType(type->get<std::string>()) : nullptr;
            std::unique_ptr<Object> made = t && t->create ? t->create() : nullptr;
            auto* madeTransform = dynamic_cast<Transform*>(made.get());
            if (madeTransform) {
                // Ownership leaves `made` only after the cast has succeeded; an object of another
                // type is destroyed with `made`.
                made.release();
                go = GameObject::CreateDetachedWith(name, std::unique_ptr<Transform>(madeTransform));
            } else {
                Fail(Child(Child(at, "transform"), "type"),
                     type->is_string() ? "\"" + type->get<std::string>() + "\" is not a registered transform type"
                                       : "\"type\" must be a type name");
            }
        }
        // Also reached after a bad transform type, so that the object still exists and its other
        // members are checked.
        if (!go) go = GameObject::CreateDetached(name);
    }
    // `info` is optional; when given, it maps each built object back to its place in the document.
    if (info) info->nodes[go.get()] = at;
    RegisterId(node, at, go.get());
    ApplyCommon(*go, node, at);

    if (transformNode) {
        JsonPath tAt = Child(at, "transform");
        CheckMembers(*transformNode, tAt, {"type", "fields"});
        if (info) info->components[go->transform] = tAt;
        // Queued ahead of the overrides, components and children below. LoadFields works in that
        // order, so where two entries set the same field the later one wins.
        if (const Json* fields = Member(*transformNode, "fields"))
            pending.push_back({go->transform, fields, Child(tAt, "fields"), TypeNameOf(typeid(*go->transform))});
    }
    // Runs before the node's own components and children are added, so overrides find only what
    // the prefab brought along.
    if (const Json* overrides = Member(node, "overrides")) ApplyOverrides(*go, *overrides, Child(at, "overrides"));
    BuildComponents(*go, node, at);

    if (const Json* children = Member(node, "children")) {
        if (!children->is_array()) {
            Fail(Child(at, "children"), "\"children\" must be an array of object nodes");
        } else {
            // The path uses the index in the document, so messages stay correct for the nodes
            // after a skipped child.
            for (std::size_t i = 0; i < children->size(); ++i)
                if (auto child = Build((*children)[i], Child(Child(at, "children"), i), "GameObject"))
                    go->transform->AdoptChild(std::move(child));
        }
    }
    return go;
}

// Each faulty entry is reported and skipped, and the ones after it are still built. No instance is
// created until the type is known, of the component kind and creatable.
void ObjectTreeLoader::BuildComponents(GameObject& go, const Json& node, const JsonPath& at) {
    const Json* components = Member(node, "components");
    if (!components) return;
    JsonPath listAt = Child(at, "components");
    if (!components->is_array()) {
        Fail(listAt, "\"components\" must be an array");
        return;
    }
    for (std::size_t i = 0; i < components->size(); ++i) {
        const Json& c = (*components)[i];
        JsonPath cAt = Child(listAt, i);
        if (!c.is_object()) {
            Fail(cAt, "expected a component {\"type\", \"fields\"}");
            continue;
        }
        CheckMembers(c, cAt, {"type", "id", "enabled", "fields"});
        const Json* type = Member(c, "type");
        if (!type || !type->is_string()) {
            Fail(cAt, "component without a \"type\"");
            continue;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* t = FindContentType(typeName);
        if (!t) {
            Fail(Child(cAt, "type"), "unknown component type \"" + typeName + "\"");
            continue;
        }
        if (t->kind != TypeInfo::Kind::Component) {
            Fail(Child(cAt, "type"), "\"" + typeName + "\" is not a component type");
            continue;
        }
        if (!t->create) {
            Fail(Child(cAt, "type"), "\"" + typeName + "\" can't be created (abstract, or no default constructor)");
            continue;
        }
        std::unique_ptr<Object> made = t->create();
        auto* component = dynamic_cast<Component*>(made.get());
        // A transform passes the kind test above, so it is caught here on the instance itself. The
        // rejected object is destroyed with `made`.
        if (!component || dynamic_cast<Transform*>(component)) {
            Fail(Child(cAt, "type"), "\"" + typeName + "\" is a transform: give it as the object's \"transform\"");
            continue;
        }
        made.release();
        // Set before the component joins the object, so it is already in its final state when
        // AddComponent sees it.
        if (const Json* enabled = Member(c, "enabled")) {
            if (enabled->is_boolean())
                component->SetEnabled(enabled->get<bool>());
            else
                Fail(Child(cAt, "enabled"), "\"enabled\" must be true or false");
        }
        // The object owns the component from here on; the raw pointer stays in use for `info`, the
        // id table and the field queue.
        go.AddComponent(std::unique_ptr<Component>(component));
        if (info) info->components[component] = cAt;
        RegisterId(c, cAt, component);
        if (const Json* fields = Member(c, "fields")) pending.push_back({component, fields, Child(cAt, "fields"), t->name});
    }
}

// Applies changes to parts of a prefab instance. An entry picks a child by "path" (the instance
// itself if absent or empty) and a component by type. "active" and "enabled" take effect at once,
// while "fields" wait for LoadFields like all others.
void ObjectTreeLoader::ApplyOverrides(GameObject& instance, const Json& overrides, const JsonPath& at) {
    if (!overrides.is_array()) {
        Fail(at, "\"overrides\" must be an array of {\"path\"?, \"component\"?, \"active\"?, \"enabled\"?, \"fields\"?}");
        return;
    }
    for (std::size_t i = 0; i < overrides.size(); ++i) {
        const Json& o = overrides[i];
        JsonPath oAt = Child(at, i);
        if (!o.is_object()) {
            Fail(oAt, "expected an override object");
            continue;
        }
        CheckMembers(o, oAt, {"path", "component", "active", "enabled", "fields"});
        GameObject* target = &instance;
        if (const Json* path = Member(o, "path")) {
            Transform* t = path->is_string() ? (path->get_ref<const std::string&>().empty()
                                                    ? instance.transform
                                                    : instance.transform->Find(path->get<std::string>()))
                                             : nullptr;
            if (!t) {
                Fail(Child(oAt, "path"), path->is_string() ? "the prefab has no child \"" + path->get<std::string>() + "\""
                                                           : "\"path\" must be a child path like \"Body/Axe\"");
                continue;
            }
            target = t->gameObject();
        }
        // Applied before the component lookup, so it takes effect even if the entry is then
        // dropped for an unknown component.
        if (const Json* active = Member(o, "active")) {
            if (active->is_boolean())
                target->SetActive(active->get<bool>());
            else
                Fail(Child(oAt, "active"), "\"active\" must be true or false");
        }
        Object* fieldsTarget = nullptr;
        std::string typeName;
        if (const Json* component = Member(o, "component")) {
            const TypeInfo* t = component->is_string() ? FindContentType(component->get<std::string>()) : nullptr;
            // Exact type again: naming a base class does not reach a derived component.
            Component* c = t ? FindExact(*target, *t) : nullptr;
            if (!c) {
                Fail(Child(oAt, "component"), component->is_string()
                                                  ? "object \"" + target->GetName() + "\" has no component \"" +
                                                        component->get<std::string>() + "\""
                                                  : "\"component\" must be a type name");
                continue;
            }
            fieldsTarget = c;
            typeName = t->name;
            // Positions for this component now lead to the override entry, the place in this file
            // that changes it.
            if (info) info->components[c] = oAt;
            if (const Json* enabled = Member(o, "enabled")) {
                if (enabled->is_boolean())
                    c->SetEnabled(enabled->get<bool>());
                else
                    Fail(Child(oAt, "enabled"), "\"enabled\" must be true or false");
            }
        }
        if (const Json* fields = Member(o, "fields")) {
            if (!fieldsTarget) {
                Fail(Child(oAt, "fields"), "an override with \"fields\" needs a \"component\"");
                continue;
            }
            pending.push_back({fieldsTarget, fields, Child(oAt, "fields"), typeName});
        }
    }
}

// Splits "player/Body/Axe" into the id "player" and the child path "Body/Axe". The steps are id,
// then child, then component, each starting from the result of the one before. `why` is set on
// each null return.
Object* ObjectTreeLoader::ResolveRef(const std::string& id, const std::string* component, std::string& why) {
    std::string base = id;
    std::string rest;
    if (auto slash = id.find('/'); slash != std::string::npos) {
        base = id.substr(0, slash);
        rest = id.substr(slash + 1);
    }
    auto it = ids.find(base);
    if (it == ids.end()) {
        why = "no object or component with id \"" + base + "\" in this file";
        return nullptr;
    }
    Object* o = it->second;
    if (!rest.empty()) {
        // The id may name a component; the child path then starts at the object that holds it.
        GameObject* go = OwnerOf(o);
        Transform* t = go ? go->transform->Find(rest) : nullptr;
        if (!t) {
            why = "object \"" + base + "\" has no child \"" + rest + "\"";
            return nullptr;
        }
        o = t->gameObject();
    }
    if (component) {
        const TypeInfo* t = FindContentType(*component);
        if (!t) {
            why = "unknown component type \"" + *component + "\"";
            return nullptr;
        }
        // Without a child path, an id naming a component leads to its object, so "component" can
        // pick a sibling on the same object.
        GameObject* go = OwnerOf(o);
        Component* c = go ? FindExact(*go, *t) : nullptr;
        if (!c) {
            why = "object \"" + (go ? go->GetName() : id) + "\" has no " + t->name + " component";
            return nullptr;
        }
        // Without "component" the result is whatever the id or path named, be it an object or a
        // component.
        o = c;
    }
    return o;
}

void ObjectTreeLoader::LoadFields() {
    // Fields of one object may add pending work (never in practice); walk by index.
    for (std::size_t i = 0; i < pending.size(); ++i) {
        // A copy, because work added to `pending` during the visit may move its storage and would
        // leave a reference dangling.
        PendingFields p = pending[i];
        auto* c = dynamic_cast<Component*>(p.target);
        // Prefixes messages, as in "Player/Axe: Framework.Weapon"; "?" stands in when there is no
        // transform to take a path from.
        std::string subject = (c && c->transform() ? c->transform()->GetPath() : std::string("?")) + ": " + p.typeName;
        // One visitor per entry: it is destroyed at the end of each pass, and that is when unknown
        // members at the top of "fields" are reported.
        JsonLoadVisitor visitor(*p.fields, p.at, context, subject);
        p.target->Fields(visitor);
    }
    // Drops the pointers into the document and keeps a second call from loading the same fields
    // again.
    pending.clear();
}

} // namespace Engine::ContentDetail
