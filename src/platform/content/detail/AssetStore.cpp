/*
 * Finds content files by asset name, loads them on first request and keeps the results in
 * `entries`. Load, ResolveAsset and LoadPrefab all go through LoadEntry, which picks the data
 * asset or prefab loader; resolving a reference during a load can come back into it for another
 * file. An entry is marked Loading before its fields are read, which lets assets refer to each
 * other in circles and exposes a prefab that contains itself. Failed entries stay, so a broken
 * file isn't read again. Scenes are not kept: each call builds new objects for the caller.
 */
#include "platform/content/detail/AssetStore.h"

#include "platform/content/detail/JsonVisitors.h"
#include "platform/content/detail/ObjectTreeLoader.h"
#include "platform/core/Asset.h"
#include "platform/core/Log.h"
#include "platform/core/TextFile.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace fs = std::filesystem;

namespace Engine::ContentDetail {

// Climbs to the nearest ancestor with a recorded node, so an object without a place of its own
// gets that ancestor's. The path is empty when there is none, or for null.
JsonPath FileInfo::PathOf(const GameObject* go) const {
    for (const GameObject* g = go; g; g = g->ParentObject())
        if (auto it = nodes.find(g); it != nodes.end()) return it->second;
    return {};
}

namespace {

// The file's text; false with the reason ("is a directory", the OS error) in `why`.
bool ReadFile(const std::string& path, std::string& out, std::string& why) {
    return ReadTextFile(path, out, &why) == TextFileStatus::Read;
}

// "Audio/Sounds/Hit" gives "Hit"; a name without a slash is returned whole.
std::string LastSegment(const std::string& name) {
    auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool IsFile(const std::string& path) {
    // With an error code, a path that can't be examined counts as no file instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

} // namespace

// Trailing slashes are cut because FileOf adds its own, and because the last path component of
// "content/" is empty, which would lose the folder name in messages. A lone "/" is kept.
AssetStore::AssetStore(AssetDatabase& o, std::string r, AssetDatabase::Options opts)
    : owner(o), root(std::move(r)), options(std::move(opts)) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
}

AssetStore::~AssetStore() {
    // Prefabs may refer to data assets and each other; nothing runs on teardown, so any order works.
    entries.clear();
}

void AssetStore::Report(const std::string& line) {
    // Counts every line, whether it goes to the sink or to the log.
    ++reported;
    if (options.errorSink)
        options.errorSink(line);
    else
        Log::Error(line);
}

// For the root "/data/content", the file "/data/content/ui/a.json" is shown as
// "content/ui/a.json". A file outside the root, whose relative path starts with "..", is shown as
// given.
std::string AssetStore::DisplayName(const std::string& file) const {
    std::error_code ec;
    fs::path rel = fs::path(file).lexically_relative(root);
    std::string folder = fs::path(root).filename().string();
    if (rel.empty() || rel.native().rfind("..", 0) == 0) return file;
    return folder.empty() ? rel.string() : folder + "/" + rel.string();
}

bool AssetStore::ValidName(const std::string& name) {
    // Names are paths inside the content folder: no absolute paths, no way out of it.
    if (name.empty() || name.front() == '/' || name.back() == '/' || name.find('\\') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= name.size()) {
        // Checks one segment per round: "a//b" fails on its empty middle segment and "a/../b" on
        // the "..".
        std::size_t end = name.find('/', start);
        std::string segment = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return true;
}

// Any kind other than Prefab gives the data asset's file name.
std::string AssetStore::FileOf(const std::string& name, Kind kind) const {
    return root + "/" + name + (kind == Kind::Prefab ? ".prefab.json" : ".asset.json");
}

// Looks at the disk on each call and ignores `entries`, so it also answers for files that were
// never loaded.
AssetStore::Kind AssetStore::KindOf(const std::string& name) const {
    if (!ValidName(name)) return Kind::None;
    bool asset = IsFile(FileOf(name, Kind::DataAsset));
    bool prefab = IsFile(FileOf(name, Kind::Prefab));
    if (asset && prefab) return Kind::Ambiguous;
    if (asset) return Kind::DataAsset;
    if (prefab) return Kind::Prefab;
    return Kind::None;
}

// Returns the entry for a name, loading its file if needed. A non-null result doesn't mean
// success: the entry may be failed, a bundle or still loading, so callers must check its object or
// state. Null means there is no entry, and `why` says what went wrong.
AssetStore::Entry* AssetStore::LoadEntry(const std::string& name, std::string& why) {
    // Comes before any file access, so failed entries are not retried and a request made during a
    // load finds the entry in progress.
    if (auto it = entries.find(name); it != entries.end()) {
        // Tested before the state, because a bundle's own entry is marked Failed and would
        // otherwise be described as a load failure.
        if (entries.count(name + "/"))
            why = "\"" + name + "\" is a bundle; its assets are named " + name + "/<name>";
        else if (it->second.state == Entry::State::Failed)
            why = "asset \"" + name + "\" failed to load (see the errors above)";
        return &it->second;
    }
    if (!ValidName(name)) {
        why = "\"" + name + "\" is not an asset name (a path inside the content folder, without extension)";
        return nullptr;
    }
    switch (KindOf(name)) {
    case Kind::DataAsset:
        LoadDataAssetFile(name, FileOf(name, Kind::DataAsset));
        break;
    case Kind::Prefab:
        LoadPrefabFile(name, FileOf(name, Kind::Prefab));
        break;
    case Kind::Ambiguous:
        why = "both " + name + ".asset.json and " + name + ".prefab.json exist";
        return nullptr;
    case Kind::None: {
        // A sub-asset of a bundle: "Audio/Sounds/Hit" inside Audio/Sounds.asset.json.
        auto slash = name.rfind('/');
        // "Audio/Sounds/Hit" gives the bundle "Audio/Sounds". Only the last segment is split off,
        // so a bundle's assets sit exactly one level below it.
        std::string bundle = slash == std::string::npos ? std::string() : name.substr(0, slash);
        if (!bundle.empty() && KindOf(bundle) == Kind::DataAsset) {
            // A bundle that has an entry was tried before; its assets are then either in `entries`
            // already or not available.
            if (!entries.count(bundle)) LoadDataAssetFile(bundle, FileOf(bundle, Kind::DataAsset));
            if (auto it = entries.find(name); it != entries.end()) return &it->second;
            // The key with the trailing slash is set once a file turns out to be a bundle. With it
            // present, the file was read and merely lacks this asset.
            if (!entries.count(bundle + "/")) {
                why = "asset file " + DisplayName(FileOf(bundle, Kind::DataAsset)) + " failed to load";
                return nullptr;
            }
            why = "bundle " + DisplayName(FileOf(bundle, Kind::DataAsset)) + " has no asset \"" + name.substr(slash + 1) + "\"";
            return nullptr;
        }
        why = "no asset named \"" + name + "\" (looked for " + name + ".asset.json and " + name + ".prefab.json in " +
              fs::path(root).filename().string() + "/)";
        return nullptr;
    }
    }
    // Looked up again because the loaders return nothing; they leave their result in `entries`.
    auto it = entries.find(name);
    if (it == entries.end()) {
        why = "asset \"" + name + "\" failed to load (see the errors above)";
        return nullptr;
    }
    if (entries.count(name + "/"))
        why = "\"" + name + "\" is a bundle; its assets are named " + name + "/<name>";
    else if (it->second.state == Entry::State::Failed)
        why = "asset \"" + name + "\" failed to load (see the errors above)";
    return &it->second;
}

Object* AssetStore::Load(const std::string& name, std::string* why) {
    std::string reason;
    Entry* e = LoadEntry(name, reason);
    Object* o = e ? e->object : nullptr;
    if (!o && reason.empty()) reason = "asset \"" + name + "\" is still loading (it refers to itself)";
    if (!o) {
        // A caller that passes `why` takes over the reporting; otherwise the reason goes out
        // through Report.
        if (why)
            *why = reason;
        else
            Report("Content: " + reason);
    }
    return o;
}

Object* AssetStore::ResolveAsset(const std::string& name, std::string& why) {
    Entry* e = LoadEntry(name, why);
    if (!e) return nullptr;
    // LoadEntry can hand back a failed sub-asset without giving a reason, so one is supplied here.
    if (!e->object && why.empty()) why = "asset \"" + name + "\" failed to load";
    return e->object; // an asset still loading is already usable as a reference target
}

GameObject* AssetStore::LoadPrefab(const std::string& name, std::string& why) {
    Entry* e = LoadEntry(name, why);
    if (!e) return nullptr;
    // If A contains B and B contains A, loading A marks it Loading, B's load asks for A again, and
    // the request ends here instead of recursing without end.
    if (e->state == Entry::State::Loading) {
        why = "it contains itself (a prefab cycle)";
        return nullptr;
    }
    auto* go = dynamic_cast<GameObject*>(e->object);
    // A reason that LoadEntry already gave, such as a failed load, is more exact and is kept.
    if (!go && why.empty()) why = "\"" + name + "\" is a data asset, not a prefab";
    return go;
}

// ---- data assets ---------------------------------------------------------------------------
void AssetStore::LoadDataAssetFile(const std::string& name, const std::string& file) {
    // Shared, because every asset of a bundle points to the same source text and positions.
    auto info = std::make_shared<FileInfo>();
    std::string text;
    std::string why;
    if (!ReadFile(file, text, why)) {
        Report(DisplayName(file) + ": can't read the file: " + why);
        // The failed entry makes later requests find the failure instead of reading the file and
        // reporting it again.
        entries[name].state = Entry::State::Failed;
        return;
    }
    info->source = SourceText(DisplayName(file), std::move(text));
    Json doc;
    LoadContext context;
    context.source = &info->source;
    context.errors = [this](const std::string& line) { Report(line); };
    context.reportUnknownMembers = options.strict;
    // May load further files and add entries while this file's fields are being read.
    context.resolveAsset = [this](const std::string& n, std::string& why) { return ResolveAsset(n, why); };
    if (!ParseJson(info->source, doc, context.errors)) {
        entries[name].state = Entry::State::Failed;
        return;
    }
    if (!doc.is_object()) {
        context.Report({}, "expected an object {\"type\", \"fields\"} or a bundle {\"assets\": {...}}");
        entries[name].state = Entry::State::Failed;
        return;
    }

    struct Made {
        std::string name;
        Asset* asset;
        // Points into `doc`, so it is valid only while this function runs; null when the node has
        // no "fields".
        const Json* fields;
        JsonPath at;
    };
    std::vector<Made> made;
    // Makes one asset and its entry without loading fields. `at` is the node's path in the
    // document: empty for a single asset, {"assets", "Hit"} for a bundle member.
    auto create = [&](const std::string& assetName, const Json& node, const JsonPath& at) {
        Entry& entry = entries[assetName];
        entry.info = info;
        // Failed is set up front so that each early return below leaves a failed entry; only an
        // asset that was really made moves on to Loading.
        entry.state = Entry::State::Failed;
        if (!node.is_object()) {
            context.Report(at, "expected an object {\"type\", \"fields\"}");
            return;
        }
        if (options.strict)
            for (auto it = node.begin(); it != node.end(); ++it)
                if (it.key() != "type" && it.key() != "fields") {
                    JsonPath p = at;
                    p.push_back(it.key());
                    context.Report(p, "unknown member \"" + it.key() + "\"");
                }
        auto type = node.find("type");
        JsonPath typeAt = at;
        typeAt.push_back("type");
        if (type == node.end() || !type->is_string()) {
            // A missing "type" has no position of its own, so the error points at the node; a
            // \"type\" that is not a string is pointed at directly.
            context.Report(type == node.end() ? at : typeAt, "a data asset needs a \"type\"");
            return;
        }
        const std::string& typeName = type->get_ref<const std::string&>();
        const TypeInfo* t = FindContentType(typeName);
        if (!t) {
            context.Report(typeAt, "unknown asset type \"" + typeName + "\"");
            return;
        }
        if (t->kind != TypeInfo::Kind::Asset) {
            context.Report(typeAt, "\"" + typeName + "\" is not an asset type");
            return;
        }
        if (!t->create) {
            context.Report(typeAt, "\"" + typeName + "\" can't be created (abstract, or no default constructor)");
            return;
        }
        std::unique_ptr<Object> object = t->create();
        // The registered kind was checked above, but the object itself decides. On a mismatch
        // `object` still owns it and frees it.
        auto* asset = dynamic_cast<Asset*>(object.get());
        if (!asset) {
            context.Report(typeAt, "\"" + typeName + "\" is not an asset type");
            return;
        }
        // The path is the full name, such as "Audio/Sounds/Hit", and the object's name its last
        // segment, "Hit". Both are set before the fields load.
        asset->SetAssetPath(assetName);
        asset->SetName(LastSegment(assetName));
        entry.owned = std::move(object);
        // From here on ResolveAsset can hand this asset out although its fields are not loaded
        // yet.
        entry.object = asset;
        entry.state = Entry::State::Loading;
        auto fields = node.find("fields");
        JsonPath fieldsAt = at;
        fieldsAt.push_back("fields");
        entry.at = fieldsAt;
        // An asset without "fields" is still listed, so that it becomes Loaded and is announced;
        // it keeps its construction values.
        made.push_back({assetName, asset, fields == node.end() ? nullptr : &*fields, fieldsAt});
    };

    if (auto assets = doc.find("assets"); assets != doc.end()) {
        if (options.strict)
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (it.key() != "assets") context.Report({it.key()}, "unknown member \"" + it.key() + "\" (a bundle has only \"assets\")");
        // Valid names never end in a slash, so this key can't clash with an asset's. It is set
        // before the shape check, so a malformed bundle still counts as one.
        entries[name + "/"].state = Entry::State::Loaded; // marks the bundle as read
        if (!assets->is_object()) {
            context.Report({"assets"}, "\"assets\" must be an object of named assets");
        } else {
            for (auto it = assets->begin(); it != assets->end(); ++it) {
                // LoadEntry splits names at the last slash, so a key such as "a/b" would be looked
                // for in the wrong bundle.
                if (!ValidName(it.key()) || it.key().find('/') != std::string::npos) {
                    context.Report({"assets", it.key()}, "\"" + it.key() + "\" is not a sub-asset name");
                    continue;
                }
                create(name + "/" + it.key(), it.value(), {"assets", it.key()});
            }
        }
        // The bundle itself is not an asset.
        Entry& self = entries[name];
        self.info = info;
        // With no object and this state, LoadedEntries leaves the bundle out, while LoadEntry sees
        // the marker first and explains that it is a bundle.
        self.state = Entry::State::Failed;
    } else {
        create(name, doc, {});
    }

    // Every asset of the file exists before any field loads: they may refer to each other.
    for (auto& m : made) {
        if (m.fields) {
            JsonLoadVisitor visitor(*m.fields, m.at, context);
            m.asset->Fields(visitor);
        }
        entries[m.name].state = Entry::State::Loaded;
    }
    if (!options.strict)
        for (auto& m : made) entries[m.name].info.reset(); // positions are only kept for validation
    // Raised in a loop of its own, so a handler finds every asset made from this file already
    // loaded.
    for (auto& m : made) owner.assetLoaded.Raise(*m.asset);
}

// Skips KindOf, so the data asset is read even when a prefab shares its name. Does nothing if the
// name was already tried or is a known bundle.
void AssetStore::LoadAssetFile(const std::string& name) {
    if (entries.count(name) || entries.count(name + "/")) return;
    std::string file = FileOf(name, Kind::DataAsset);
    LoadDataAssetFile(name, file);
}

// ---- prefabs -------------------------------------------------------------------------------
void AssetStore::LoadPrefabFile(const std::string& name, const std::string& file) {
    Entry& entry = entries[name];
    // Set before the tree is built, because LoadPrefab recognises a prefab inside itself by this
    // state.
    entry.state = Entry::State::Loading;
    auto info = std::make_shared<FileInfo>();
    entry.info = info;
    std::string text;
    std::string why;
    if (!ReadFile(file, text, why)) {
        Report(DisplayName(file) + ": can't read the file: " + why);
        entry.state = Entry::State::Failed;
        return;
    }
    info->source = SourceText(DisplayName(file), std::move(text));
    LoadContext context;
    context.source = &info->source;
    context.errors = [this](const std::string& line) { Report(line); };
    context.reportUnknownMembers = options.strict;
    Json doc;
    if (!ParseJson(info->source, doc, context.errors)) {
        entries[name].state = Entry::State::Failed;
        return;
    }
    // Positions are recorded in either mode, and dropped at the end when not strict.
    ObjectTreeLoader loader(*this, context, info.get());
    std::unique_ptr<GameObject> rootObject = loader.Build(doc, {}, LastSegment(name));
    Entry& e = entry; // map nodes stay put while nested prefabs add entries
    if (!rootObject) {
        e.state = Entry::State::Failed;
        return;
    }
    // Published between building and field loading, so a field that refers to this same prefab
    // resolves to it while the state is still Loading.
    e.object = rootObject.get();
    e.owned = std::move(rootObject);
    loader.LoadFields();
    e.state = Entry::State::Loaded;
    // The local `info` still holds the data until return, so the pointers in `context` and
    // `loader` stay valid.
    if (!options.strict) e.info.reset();
}

// ---- scenes and the build list -------------------------------------------------------------
std::string AssetStore::SceneFile(const std::string& entry) const {
    // An empty result means the name is invalid or has no file; ReadBuildList relies on this.
    if (!ValidName(entry)) return {};
    // The scenes folder is tried first and wins when both files exist.
    for (const std::string& candidate : {root + "/scenes/" + entry + ".scene.json", root + "/" + entry + ".scene.json"})
        if (IsFile(candidate)) return candidate;
    return {};
}

bool AssetStore::ReadBuildList(std::vector<std::string>& sceneNames) {
    std::string file = root + "/build.json";
    std::string text;
    std::string why;
    if (!ReadFile(file, text, why)) {
        Report(DisplayName(file) + ": can't read the build list: " + why);
        return false;
    }
    SourceText source(DisplayName(file), std::move(text));
    LoadContext context;
    context.source = &source;
    context.errors = [this](const std::string& line) { Report(line); };
    Json doc;
    if (!ParseJson(source, doc, context.errors)) return false;
    auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (!doc.is_object() || scenes == doc.end() || !scenes->is_array()) {
        // The error points at the "scenes" member when there is one of the wrong type, otherwise
        // at the document itself.
        context.Report(doc.is_object() && scenes != doc.end() ? JsonPath{"scenes"} : JsonPath{},
                       "expected {\"scenes\": [\"<scene name>\", ...]}");
        return false;
    }
    if (options.strict)
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "scenes") context.Report({it.key()}, "unknown member \"" + it.key() + "\"");
    bool ok = true;
    // Cleared only now, so the caller's list is untouched when the file can't be read or has the
    // wrong shape.
    sceneNames.clear();
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Json& s = (*scenes)[i];
        // Array positions are path steps too: the third entry is at {"scenes", "2"}.
        JsonPath at{"scenes", std::to_string(i)};
        if (!s.is_string()) {
            context.Report(at, "a scene entry must be the scene's name");
            ok = false;
            continue;
        }
        if (SceneFile(s.get<std::string>()).empty()) {
            context.Report(at, "no scene file for \"" + s.get<std::string>() + "\" (looked for scenes/" +
                                   s.get<std::string>() + ".scene.json and " + s.get<std::string>() + ".scene.json)");
            ok = false;
        }
        // A name without a scene file makes the result false but is still listed; an entry that is
        // not a string is left out.
        sceneNames.push_back(s.get<std::string>());
    }
    return ok;
}

// `sceneName` comes in as the fallback and changes only if the file has a string "name". The
// finished roots belong to the caller.
bool AssetStore::BuildSceneFile(const std::string& file, std::string& sceneName,
                                std::vector<std::unique_ptr<GameObject>>& roots, FileInfo* infoOut) {
    FileInfo local;
    // The source text is needed for error positions in any case, hence the local one; object
    // positions are recorded only when the caller asked for them.
    FileInfo& info = infoOut ? *infoOut : local;
    std::string text;
    std::string why;
    if (!ReadFile(file, text, why)) {
        Report(DisplayName(file) + ": can't read the file: " + why);
        return false;
    }
    info.source = SourceText(DisplayName(file), std::move(text));
    LoadContext context;
    context.source = &info.source;
    context.errors = [this](const std::string& line) { Report(line); };
    context.reportUnknownMembers = options.strict;
    Json doc;
    if (!ParseJson(info.source, doc, context.errors)) return false;
    if (!doc.is_object()) {
        context.Report({}, "expected a scene {\"name\", \"objects\": [...]}");
        return false;
    }
    if (options.strict)
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "name" && it.key() != "objects") context.Report({it.key()}, "unknown member \"" + it.key() + "\"");
    if (auto n = doc.find("name"); n != doc.end()) {
        if (n->is_string())
            sceneName = n->get<std::string>();
        else
            context.Report({"name"}, "\"name\" must be a string");
    }
    auto objects = doc.find("objects");
    if (objects == doc.end()) return true; // an empty scene
    if (!objects->is_array()) {
        context.Report({"objects"}, "\"objects\" must be an array of object nodes");
        return false;
    }
    ObjectTreeLoader loader(*this, context, infoOut ? &info : nullptr);
    // A node that can't be built is left out and the rest go on, so a true result doesn't mean
    // that no errors were reported.
    for (std::size_t i = 0; i < objects->size(); ++i)
        if (auto go = loader.Build((*objects)[i], {"objects", std::to_string(i)}, "GameObject"))
            roots.push_back(std::move(go));
    // Runs after all the roots exist, so that a field in one root can refer to an object in a
    // later one.
    loader.LoadFields();
    return true;
}

// Bundle markers and failed entries have no object, and unfinished ones are not Loaded, so all of
// these are left out. The pointers belong to the store, and `info` is null for entries that
// dropped their positions.
std::vector<AssetStore::Loaded> AssetStore::LoadedEntries() const {
    std::vector<Loaded> out;
    for (auto& [name, e] : entries)
        if (e.object && e.state == Entry::State::Loaded) out.push_back({name, e.object, e.info.get(), e.at});
    return out;
}

} // namespace Engine::ContentDetail
