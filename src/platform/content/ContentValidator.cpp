/*
 * Walks a content folder and loads what it finds through a strict AssetDatabase whose error sink
 * appends to the caller's list. Loading itself brings out syntax, type and reference errors; a
 * second look at the built objects finds required references left empty, and empty or repeated
 * GUIDs. Scenes get that look while their objects exist, inside the file loop, and assets and
 * prefabs after it, from the store's entries. One Checker serves the whole run, so a GUID repeated
 * in different files is noticed.
 */
#include "platform/content/ContentValidator.h"

#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentTypes.h"
#include "platform/content/detail/AssetStore.h"
#include "platform/content/detail/InspectVisitor.h"
#include "platform/content/detail/JsonVisitors.h"
#include "platform/core/Asset.h"
#include "platform/core/TextFile.h"
#include "platform/core/TypeRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace Engine {
namespace {

using ContentDetail::FileInfo;
using ContentDetail::JsonPath;

// The size test comes first because the subtraction would wrap for a string shorter than the
// suffix.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "stats[0].key" → {"stats", "0", "key"}: where a field's value is in the document.
JsonPath LabelPath(const JsonPath& fieldsAt, const std::string& label) {
    JsonPath p = fieldsAt;
    std::string part;
    for (char c : label) {
        if (c == '.' || c == '[' || c == ']') {
            // Two separators can meet, as in "stats[0].key": "]" ends "0" and the "." right after
            // it finds an empty part, which must not become a path step.
            if (!part.empty()) p.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) p.push_back(part);
    return p;
}

// Holds the caller's error list by reference, and the GUIDs seen so far across all Inspect calls.
class Checker {
public:
    explicit Checker(std::vector<std::string>& e) : errors(e) {}

    // Required references and GUIDs of one object's fields. `countGuids`: the GUIDs are real
    // identities (scenes, data assets) rather than a template's.
    void Inspect(Object& object, const FileInfo* info, const JsonPath& fieldsAt, const std::string& subject,
                 bool countGuids) {
        ContentDetail::InspectVisitor v;
        // Without a FileInfo there is no text to take a line and column from, so the message goes
        // out without a position.
        auto where = [&](const std::string& label, const std::string& message) {
            std::string text = subject + ": field \"" + label + "\"" + message;
            return info ? info->source.Format(LabelPath(fieldsAt, label), text) : text;
        };
        v.onReference = [&](const std::string& label, Object* target, bool required) {
            if (required && !target) errors.push_back(where(label, " is required but not set"));
        };
        v.onGuid = [&](const std::string& label, const std::string& value) {
            if (!countGuids) return;
            // Built before the checks because it serves twice: as the start of an error line and
            // as the place remembered for this GUID.
            std::string line = where(label, "");
            if (value.empty()) {
                errors.push_back(line + ": the GUID is empty");
                return;
            }
            // emplace leaves an existing entry alone, so a third use of a GUID is also reported
            // against the first place, not the second.
            auto [it, fresh] = guids.emplace(value, line);
            if (!fresh) errors.push_back(line + ": GUID \"" + value + "\" is also used by " + it->second);
        };
        object.Fields(v);
    }

    void InspectTree(GameObject& root, const FileInfo& info, bool countGuids) {
        root.Walk(true, [&](const GameObject& g) {
            JsonPath objectAt = info.PathOf(&g);
            for (auto& c : g.Components()) {
                JsonPath at = objectAt;
                // A component without a recorded place is reported at its object's path, which
                // PathOf may take from an ancestor.
                if (auto it = info.components.find(c.get()); it != info.components.end()) {
                    at = it->second;
                    at.push_back("fields");
                }
                Inspect(*c, &info, at, g.transform->GetPath() + ": " + TypeNameOf(typeid(*c)), countGuids);
            }
            return true;
        });
    }

private:
    std::vector<std::string>& errors;
    std::map<std::string, std::string> guids; // GUID → where it was first seen
};

// Parses a JSON file that has no content role just for its syntax errors; the document is dropped.
void CheckSyntax(ContentDetail::AssetStore& store, const std::string& file, std::vector<std::string>& errors) {
    std::string text, error;
    if (ReadTextFile(file, text, &error) != TextFileStatus::Read) {
        errors.push_back(store.DisplayName(file) + ": can't read the file: " + error);
        return;
    }
    ContentDetail::SourceText source(store.DisplayName(file), std::move(text));
    ContentDetail::Json doc;
    ContentDetail::ParseJson(source, doc, [&](const std::string& line) { errors.push_back(line); });
}

} // namespace

bool ValidateContent(const std::string& root, std::vector<std::string>& errors) {
    // The list may already hold lines from the caller, so success is judged by growth, not by
    // emptiness.
    std::size_t before = errors.size();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        errors.push_back(root + ": not a content folder");
        return false;
    }
    RegisterContentTypes();
    AssetDatabase::Options options;
    options.registerAsMain = false;
    // Strict mode reports unknown members and also keeps each entry's FileInfo after loading. The
    // last loop skips entries without one, so without strict mode assets and prefabs would not be
    // inspected.
    options.strict = true;
    options.errorSink = [&errors](const std::string& line) { errors.push_back(line); };
    AssetDatabase db(root, options);
    ContentDetail::AssetStore& store = db.Store();
    Checker checker(errors);

    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().string());
    // Directory order is unspecified; sorting fixes the order in which files are loaded and scenes
    // are inspected.
    std::sort(files.begin(), files.end());

    std::string base = fs::path(store.Root()).string();
    auto nameOf = [&](const std::string& file, const std::string& suffix) {
        // With the suffix ".prefab.json", "chars/hero.prefab.json" below the root becomes the
        // asset name "chars/hero".
        std::string rel = fs::path(file).lexically_relative(base).generic_string();
        return rel.substr(0, rel.size() - suffix.size());
    };

    bool sawScene = false;
    bool sawBuildList = false;
    for (const std::string& file : files) {
        // The plain ".json" test has to stay last, since the names matched by the earlier branches
        // end that way too.
        if (EndsWith(file, ".asset.json")) {
            std::string name = nameOf(file, ".asset.json");
            if (store.KindOf(name) == ContentDetail::AssetStore::Kind::Ambiguous)
                errors.push_back(store.DisplayName(file) + ": a prefab of the same name exists; names must be unique");
            // Loads by file rather than through Load, which refuses an ambiguous name; this way
            // the data asset's contents are still checked.
            store.LoadAssetFile(name);
        } else if (EndsWith(file, ".prefab.json")) {
            std::string name = nameOf(file, ".prefab.json");
            if (store.KindOf(name) == ContentDetail::AssetStore::Kind::Ambiguous) continue; // reported above
            std::string why;
            store.Load(name, &why);
        } else if (EndsWith(file, ".scene.json")) {
            sawScene = true;
            FileInfo info;
            std::string sceneName = fs::path(file).filename().string();
            // These objects live for one iteration only, and `info` is keyed by their addresses,
            // so the inspection can't wait for the loop below.
            std::vector<std::unique_ptr<GameObject>> roots;
            if (store.BuildSceneFile(file, sceneName, roots, &info))
                for (auto& r : roots) checker.InspectTree(*r, info, true);
        } else if (fs::path(file).lexically_relative(base) == "build.json") {
            // Set even when reading fails: an unreadable list has its own error, and "missing"
            // would be wrong. A build.json in a subfolder doesn't count and gets the syntax check.
            sawBuildList = true;
            std::vector<std::string> names;
            store.ReadBuildList(names);
        } else if (EndsWith(file, ".json")) {
            CheckSyntax(store, file, errors);
        }
    }

    if (sawScene && !sawBuildList)
        errors.push_back(store.DisplayName(base + "/build.json") + ": missing; the scenes can't be loaded without a build list");

    // Covers entries that were loaded through a reference from another file as well as those the
    // loop asked for.
    for (const auto& loaded : store.LoadedEntries()) {
        if (!loaded.info) continue;
        if (auto* go = dynamic_cast<GameObject*>(loaded.object))
            checker.InspectTree(*go, *loaded.info, false);
        else
            checker.Inspect(*loaded.object, loaded.info, loaded.at, "asset \"" + loaded.name + "\"", true);
    }
    return errors.size() == before;
}

} // namespace Engine
