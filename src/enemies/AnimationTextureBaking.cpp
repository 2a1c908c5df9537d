/*
 * Turns animation clips into textures of per-vertex poses. BakeClips poses the object frame by
 * frame, collects one VertInfo per vertex in a flat array, uploads it as a buffer and dispatches
 * the kernel that copies it into three textures, then writes the clip table directly.
 * RegisterInfoTexGen registers that kernel, so it has to come before a bake. The two must agree on
 * record order and vertex count, since the kernel finds a record by arithmetic alone.
 */
#include "enemies/AnimationTextureBaking.h"

#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ComputeShader.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture2D.h"

#include <cstring>

namespace Framework::AnimationBaking {

// Doubles from 1 until the value is reached, so 20 gives 32 and 32 stays 32. The stop at 2^30
// keeps the signed shift from overflowing; a larger value gets 2^30, which is then below it.
int NextPowerOfTwo(int value) {
    int p = 1;
    while (p < value && p < (1 << 30)) p <<= 1;
    return p;
}

// The cast drops the fraction before the rounding up: a 1.33 s clip gives 26 steps and so 32 rows,
// while a clip shorter than one step gives 0 and still gets one row.
int FramesFor(float clipLength) { return NextPowerOfTwo(static_cast<int>(clipLength / FRAME_STEP)); }

int TextureWidthFor(int vertexCount) { return NextPowerOfTwo(vertexCount); }

Engine::SkinnedMeshRenderer* FindSkinnedMesh(Engine::GameObject& root) {
    return root.GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
}

void RegisterInfoTexGen() {
    using Engine::ComputeBindings;
    Engine::ComputeKernel kernel;
    kernel.name = "CSMain";
    kernel.groupX = 8;
    kernel.groupY = 8;
    kernel.run = [](const ComputeBindings& b, unsigned x, unsigned y, unsigned) {
        const int vertCount = b.GetInt("VertCount");
        const Engine::ComputeBuffer* info = b.GetBuffer("Info");
        Engine::Texture2D* pos = b.GetTexture("OutPosition");
        Engine::Texture2D* nrm = b.GetTexture("OutNormal");
        Engine::Texture2D* tan = b.GetTexture("OutTangent");
        if (!info || !pos || !nrm || !tan) return;
        // The dispatch covers whole thread groups, so some threads fall past the last vertex or
        // row; they must leave without writing.
        if (static_cast<int>(x) >= vertCount || static_cast<int>(y) >= pos->height()) return;
        // Records are packed by vertex count, not by texture width: with 100 vertices, vertex 5 of
        // row 2 is record 205, though the texture is 128 wide.
        const std::size_t index = static_cast<std::size_t>(y) * static_cast<std::size_t>(vertCount) + x;
        if ((index + 1) * sizeof(VertInfo) > info->Size()) return;
        VertInfo v;
        std::memcpy(&v, info->Data() + index * sizeof(VertInfo), sizeof v);
        const int ix = static_cast<int>(x), iy = static_cast<int>(y);
        pos->SetPixelValue(ix, iy, Engine::Vector4(v.position, 1.0f));
        nrm->SetPixelValue(ix, iy, Engine::Vector4(v.normal, 1.0f));
        tan->SetPixelValue(ix, iy, Engine::Vector4(v.tangent, 1.0f));
    };
    Engine::ComputeShader::RegisterProgram(KERNEL_PROGRAM, {kernel});
}

namespace {
// Local transforms of a whole tree, to give every clip the same starting pose: a clip leaves
// alone what it does not animate, and that must not be the previous clip's last frame.
struct RestPose {
    struct Entry {
        Engine::Transform* t;
        Engine::Vector3 p, s;
        Engine::Quaternion r;
    };
    std::vector<Entry> entries;
    explicit RestPose(Engine::GameObject& root) {
        root.Walk(true, [&](const Engine::GameObject& g) {
            Engine::Transform* t = g.transform;
            entries.push_back({t, t->localPosition(), t->localScale(), t->localRotation()});
            return true;
        });
    }
    void Restore() const {
        for (const Entry& e : entries) {
            e.t->SetLocalPositionAndRotation(e.p, e.r);
            e.t->SetLocalScale(e.s);
        }
    }
};
} // namespace

// The checks on the inputs come first, so those failures leave out untouched. The missing-kernel
// failure comes after out has been filled, so a caller must discard out whenever this returns
// false.
bool BakeClips(Engine::GameObject& root, const std::vector<Engine::AnimationClip*>& clips,
               Engine::ComputeShader* infoTexGen, const std::string& name, const std::string& who,
               BakedTextureSet& out) {
    auto fail = [&](const std::string& why) {
        Engine::Log::Error(who + ": " + why);
        return false;
    };
    Engine::SkinnedMeshRenderer* skinned = FindSkinnedMesh(root);
    if (!skinned || !skinned->sharedMesh) return fail("no skinned mesh below " + root.GetName());
    if (!infoTexGen) return fail("no compute shader to write the textures (infoTexGen)");
    if (clips.empty()) return fail("no clips to bake");
    for (const Engine::AnimationClip* c : clips)
        if (!c) return fail("a clip of the list is missing");

    const int v = skinned->sharedMesh->vertexCount();
    if (v <= 0) return fail("the skinned mesh has no vertices");
    const int w = TextureWidthFor(v);
    int h = 0;
    // Each clip is rounded up on its own: clips of 1.33 s and 0.5 s take 32 and 16 rows, 48 in
    // all, so the height need not be a power of two.
    for (const Engine::AnimationClip* c : clips) h += FramesFor(c->Length());
    // Half floats hold whole rows exactly up to 2048, which the clip table relies on.
    if (w > 16384 || h > 2048)
        return fail("the textures would be " + std::to_string(w) + "x" + std::to_string(h) +
                    " (at most 16384 wide and 2048 rows)");

    out = BakedTextureSet{};
    out.name = name;
    out.vertexCount = v;
    auto make = [&](const char* suffix) {
        auto t = std::make_unique<Engine::Texture2D>(w, h, Engine::TextureFormat::RGBAHalf);
        t->SetName(name + suffix);
        t->filterLinear = false;
        return t;
    };
    out.positions = make(".posTex");
    out.normals = make(".normTex");
    out.tangents = make(".tanTex");

    const RestPose rest(root);
    Engine::Mesh pose;
    out.records.reserve(static_cast<std::size_t>(v) * static_cast<std::size_t>(h));
    int row = 0;
    for (Engine::AnimationClip* clip : clips) {
        const float length = clip->Length();
        const int frames = FramesFor(length);
        Engine::ClipSampler sampler(*clip, root);
        out.clips.push_back({clip->ClipName(), row, frames, length, clip->loop});
        for (int j = 0; j < frames; ++j) {
            rest.Restore();
            // Steps of length / frames, not FRAME_STEP, spread the rows over the whole clip: 1.33
            // s in 32 rows gives about 0.042 s each. The last row lies one step before the end, so
            // the end pose itself is not stored.
            sampler.Sample(length / static_cast<float>(frames) * static_cast<float>(j));
            skinned->BakeMesh(pose);
            for (int i = 0; i < v; ++i) {
                const std::size_t k = static_cast<std::size_t>(i);
                out.records.push_back({pose.vertices[k], pose.normals[k], Engine::Vector3(pose.tangents[k])});
            }
        }
        row += frames;
    }
    // Without this last restore the object would be left in the final sampled pose after the bake.
    rest.Restore();

    Engine::ComputeBuffer buffer(v * h, static_cast<int>(sizeof(VertInfo)));
    buffer.SetData(out.records.data(), out.records.size() * sizeof(VertInfo));
    const int kernel = infoTexGen->FindKernel("CSMain");
    if (kernel < 0) return fail("the compute shader has no kernel CSMain");
    unsigned gx, gy, gz;
    infoTexGen->GetKernelThreadGroupSizes(kernel, gx, gy, gz);
    infoTexGen->SetInt("VertCount", v);
    infoTexGen->SetBuffer(kernel, "Info", &buffer);
    infoTexGen->SetTexture(kernel, "OutPosition", out.positions.get());
    infoTexGen->SetTexture(kernel, "OutNormal", out.normals.get());
    infoTexGen->SetTexture(kernel, "OutTangent", out.tangents.get());
    // Integer division plus one covers a partial last group: with groups of 8, 100 vertices give
    // 13 groups or 104 threads. An exact multiple such as 64 gets 9 groups, the last of them idle.
    infoTexGen->Dispatch(kernel, static_cast<unsigned>(v) / gx + 1, static_cast<unsigned>(h) / gy + 1, 1);
    // Unbinds the buffer before its release, as the shader outlives this call and the buffer is a
    // local.
    infoTexGen->SetBuffer(kernel, "Info", nullptr);
    buffer.Release();

    out.clipTable = std::make_unique<Engine::Texture2D>(static_cast<int>(out.clips.size()), 1,
                                                        Engine::TextureFormat::RGBAHalf);
    out.clipTable->SetName(name + ".clipTable");
    out.clipTable->filterLinear = false;
    for (std::size_t k = 0; k < out.clips.size(); ++k) {
        const BakedClip& c = out.clips[k];
        out.clipTable->SetPixelValue(static_cast<int>(k), 0,
                                     Engine::Vector4(static_cast<float>(c.firstRow), static_cast<float>(c.frames),
                                                     c.looped ? 1.0f : 0.0f, static_cast<float>(h)));
    }
    return true;
}

} // namespace Framework::AnimationBaking
