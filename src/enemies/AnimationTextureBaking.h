// The baked animation texture layout and the baking pass both crowd bakers share.
//
// Layout: three half-float RGBA textures per bake (positions, normals, tangents, each in the
// skinned mesh's own space), cleared to transparent black. Width = the smallest power of two
// ≥ the mesh's vertex count, texel x of a row is vertex x. A clip of length T gets
// F = the smallest power of two ≥ int(T / 0.05) rows; row j of it is the pose at T / F × j;
// clips follow each other in order. Beside them a clip table (one texel per clip: first row,
// frame count, 1 when looping, total rows) lets the shader find a clip from its index.
//
// Baking samples each clip on the tool's object through the engine's own clip sampling and
// skins the first skinned mesh below it (SkinnedMeshRenderer::BakeMesh), so a baked pose is the
// pose the animated model draws; the records are packed into the textures by the "CSMain"
// kernel of the "InfoTexGen" compute program, as the GPU tools do.
#pragma once

#include "platform/core/Math.h"
#include "platform/render/Texture2D.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class AnimationClip;
class ComputeShader;
class GameObject;
class SkinnedMeshRenderer;
} // namespace Engine

namespace Framework {

// One vertex of one baked frame: what the kernel reads from "Info" (36 bytes, in this order).
struct VertInfo {
    Engine::Vector3 position;
    Engine::Vector3 normal;
    Engine::Vector3 tangent;
};
static_assert(sizeof(VertInfo) == 36);

namespace AnimationBaking {

inline constexpr float FRAME_STEP = 0.05f; // seconds per baked frame before rounding to a power of two
inline constexpr const char* KERNEL_PROGRAM = "InfoTexGen";

int NextPowerOfTwo(int value); // 1 for values below 2
// Rows of a clip of `length` seconds: the smallest power of two ≥ int(length / 0.05).
int FramesFor(float clipLength);
int TextureWidthFor(int vertexCount);

// Where one clip landed in a bake.
struct BakedClip {
    std::string name;
    int firstRow = 0;
    int frames = 0;
    float length = 0.0f;
    bool looped = false;
};

// One set of baked textures, named "{0}.{1}.posTex", ".normTex", ".tanTex" (and ".clipTable").
struct BakedTextureSet {
    std::string name; // "{0}.{1}"
    std::unique_ptr<Engine::Texture2D> positions, normals, tangents, clipTable;
    std::vector<BakedClip> clips;
    int vertexCount = 0;
    // The pose of every frame as baked (row-major, vertexCount records per row): kept for tools
    // that derive more from the same data (the impostors).
    std::vector<VertInfo> records;
};

// The first skinned mesh renderer below (or on) `root`, inactive ones included; null if none.
Engine::SkinnedMeshRenderer* FindSkinnedMesh(Engine::GameObject& root);

// Registers the "InfoTexGen" program: kernel "CSMain" (8 × 8 threads) writes record
// y × "VertCount" + x of the buffer "Info" into texel (x, y) of "OutPosition", "OutNormal" and
// "OutTangent" for x < "VertCount" and y below the textures' height, alpha 1.
void RegisterInfoTexGen();

// Bakes `clips` in order on `root` into `out` (named `name`). False, with a log line naming
// `who`, when something needed is missing (a skinned mesh, the kernel, clips).
bool BakeClips(Engine::GameObject& root, const std::vector<Engine::AnimationClip*>& clips,
               Engine::ComputeShader* infoTexGen, const std::string& name, const std::string& who,
               BakedTextureSet& out);

} // namespace AnimationBaking
} // namespace Framework
