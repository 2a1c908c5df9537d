/*
 * Loads a content prefab into a temporary world, has its baker component turn the animation clips
 * into textures, derives the impostor atlas from that result, and writes everything beside the
 * content. Each step that fails fills the shared `error` text and returns false, so the later ones
 * don't run. The JSON index comes last, after the textures it names, so a bake that fails earlier
 * leaves an existing index as it was.
 */
#include "bake/CrowdBake.h"

#include "enemies/BakedAnimationInfo.h"
#include "enemies/ImpostorBaking.h"
#include "enemies/MultipleAnimationClipTextureBaker.h"
#include "platform/content/AssetDatabase.h"
#include "platform/content/ContentModule.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Core.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/KtxFile.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace BakeTool {
namespace fs = std::filesystem;

namespace {

bool WriteWhole(const fs::path& path, const std::string& text, std::string& error) {
    // The temporary file is a sibling of the target, since a rename can only replace a file within
    // the same file system. Readers find either the old text or the new one under the final name.
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block ends the stream's life, which closes the file before it is renamed.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f << text;
        if (!f) {
            error = tmp.string() + ": can't write";
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) error = path.string() + ": can't replace: " + ec.message();
    return !ec;
}

} // namespace

bool BakePrefab(const BakeRequest& request, std::string& error) {
    std::string lastError;
    Engine::AssetDatabase::Options options;
    // Keeps only the latest line the database reports. If the load fails, that line explains why;
    // if nothing was reported, the "no such prefab" text takes its place.
    options.errorSink = [&](const std::string& line) { lastError = line; };
    Engine::AssetDatabase db(request.contentDir, options);
    Engine::FakeClock clock;
    Engine::World world({&clock, &clock});
    Engine::InstallContent(world, db);

    Engine::GameObject* prefab = db.Load<Engine::GameObject>(request.prefab);
    if (!prefab) {
        error = lastError.empty() ? request.prefab + ": no such prefab" : lastError;
        return false;
    }
    Engine::GameObject* object = world.Attach(Engine::CloneDetached(*prefab));
    // The texture files are named after the object, so the copy has to carry the prefab's own
    // name.
    object->SetName(prefab->GetName());
    auto* baker = object->GetComponent<Framework::MultipleAnimationClipTextureBaker>();
    if (!baker) {
        error = request.prefab + ": no MultipleAnimationClipTextureBaker on its root";
        return false;
    }
    // Clips listed in the prefab are kept; Reset runs only when there are none.
    if (baker->clips.empty()) baker->Reset();
    Framework::AnimationBaking::RegisterInfoTexGen();
    // Bake itself only says true or false, so the capture has to start before it for the last log
    // entry to serve as the reason.
    Engine::LogCapture log;
    if (!baker->Bake()) {
        error = request.prefab + ": " + (log.Entries().empty() ? std::string("bake failed") : log.Entries().back().message);
        return false;
    }
    // A reference into the component, not a copy: the world must stay up until the last use of
    // `set`, which is why Shutdown comes near the end.
    const Framework::AnimationBaking::BakedTextureSet& set = baker->result;

    const fs::path outFile = fs::path(request.contentDir) / (request.out + ".asset.json");
    const std::string texturesName = request.out + "Textures";
    std::error_code ec;
    // For "Baked/ZombieCrowd" this makes Baked/ZombieCrowdTextures under the content directory,
    // and with it the Baked directory the index is written to. A directory left by an earlier bake
    // is no error.
    fs::create_directories(fs::path(request.contentDir) / texturesName, ec);
    if (ec) {
        error = (fs::path(request.contentDir) / texturesName).string() + ": can't create: " + ec.message();
        return false;
    }

    // The far level of detail, from the same poses.
    const Engine::Mesh* mesh = Framework::AnimationBaking::FindSkinnedMesh(*object)->sharedMesh.Get();
    const Framework::ImpostorBaking::Settings impostor;
    Framework::ImpostorBaking::Atlas atlas;
    if (!Framework::ImpostorBaking::Bake(set, *mesh, impostor, atlas, error)) {
        error = request.prefab + ": " + error;
        return false;
    }

    // The ordered kind keeps the order of insertion, so baking again lists the assets in the same
    // order.
    nlohmann::ordered_json assets = nlohmann::ordered_json::object();
    const std::pair<const char*, const Engine::Texture2D*> textures[] = {
        {"PosTex", set.positions.get()}, {"NormTex", set.normals.get()},
        {"TanTex", set.tangents.get()}, {"ClipTable", set.clipTable.get()},
        {"ImpostorAtlas", atlas.cells.get()}, {"ImpostorColor", atlas.colors.get()},
        {"ImpostorBounds", atlas.bounds.get()}};
    for (const auto& [key, texture] : textures) {
        // The path stored in the index is relative to the content directory; only the write below
        // uses the full one.
        const std::string file = texturesName + "/" + texture->GetName() + ".ktx";
        if (!Engine::WriteKtx((fs::path(request.contentDir) / file).string(), *texture, error)) return false;
        assets[key] = {{"type", "Texture2D"}, {"fields", {{"file", file}, {"filterLinear", false}}}};
    }
    // A unit quad facing view 0: the shader takes only its texture coordinates and winding and
    // spans it over each cell's bounds.
    assets["ImpostorQuad"] = {
        {"type", "Model"},
        {"fields",
         {{"parts",
           {{{"shape", "Quad"}, {"position", {0.0f, 0.5f, 0.0f}}, {"rotation", {0.0f, 180.0f, 0.0f}}}}}}}};
    for (std::size_t k = 0; k < set.clips.size(); ++k) {
        const Framework::AnimationBaking::BakedClip& clip = set.clips[k];
        Framework::BakedAnimationInfo info;
        info.SetFromLayout(static_cast<int>(k), clip.frames, clip.length, clip.looped);
        // Clips share one key space with the textures and the quad above. A clip named like
        // another entry would replace it, so clip names must be unique and differ from those keys.
        assets[clip.name] = {{"type", "Framework.BakedAnimationInfo"},
                             {"fields",
                              {{"StartTime", info.StartTime},
                               {"EndTime", info.EndTime},
                               {"AnimationSpeed", info.AnimationSpeed},
                               {"IsLooped", info.IsLooped}}}};
    }
    nlohmann::ordered_json doc = {{"assets", assets}};
    world.Shutdown();
    return WriteWhole(outFile, doc.dump(1) + "\n", error);
}

} // namespace BakeTool
