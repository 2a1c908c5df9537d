/*
 * Runs named compute programs on the CPU from a process-wide registry that maps a program name to
 * its kernels. RegisterProgram fills the registry; a shader looks its program up by name when it
 * is asked for a kernel or dispatched. Ints are kept once per shader, buffers and textures per
 * kernel index, and Dispatch merges them into one ComputeBindings that the kernel reads by name.
 * Buffers and textures are held as plain pointers, so whoever binds them keeps them alive until
 * the last dispatch that uses them.
 */
#include "platform/render/ComputeShader.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace Engine {
namespace {
// Built on the first call, so programs can register from static initialisers in whatever order
// these run.
std::map<std::string, std::vector<ComputeKernel>, std::less<>>& Programs() {
    static std::map<std::string, std::vector<ComputeKernel>, std::less<>> programs;
    return programs;
}

// Names stay unique: a second Put overwrites the first value, so binding a null pointer reads the
// same as not binding.
template <class T>
void Put(std::vector<std::pair<std::string, T>>& list, std::string_view name, T value) {
    for (auto& [n, v] : list)
        if (n == name) {
            v = value;
            return;
        }
    list.emplace_back(std::string(name), value);
}

template <class T>
T Get(const std::vector<std::pair<std::string, T>>& list, std::string_view name, T fallback) {
    for (const auto& [n, v] : list)
        if (n == name) return v;
    return fallback;
}
} // namespace

// ---- ComputeBuffer ---------------------------------------------------------------------------
ComputeBuffer::ComputeBuffer(int count, int stride)
    : elements(std::max(0, count)), elementStride(std::max(0, stride)),
      bytes(static_cast<std::size_t>(elements) * static_cast<std::size_t>(elementStride), 0) {}

void ComputeBuffer::SetData(const void* data, std::size_t n) {
    if (data) std::memcpy(bytes.data(), data, std::min(n, bytes.size()));
}

void ComputeBuffer::Release() {
    bytes.clear();
    // clear keeps the capacity, so this asks for the memory back.
    bytes.shrink_to_fit();
    elements = 0;
}

// ---- ComputeBindings -------------------------------------------------------------------------
int ComputeBindings::GetInt(std::string_view name) const { return Get(ints, name, 0); }
// T is spelled out because nullptr alone would deduce a different type from the list's.
const ComputeBuffer* ComputeBindings::GetBuffer(std::string_view name) const {
    return Get<const ComputeBuffer*>(buffers, name, nullptr);
}
Texture2D* ComputeBindings::GetTexture(std::string_view name) const { return Get<Texture2D*>(textures, name, nullptr); }

// ---- ComputeShader ---------------------------------------------------------------------------
void ComputeShader::RegisterProgram(const std::string& name, std::vector<ComputeKernel> kernels) {
    Programs()[name] = std::move(kernels);
}

const std::vector<ComputeKernel>* ComputeShader::Kernels() const {
    auto it = Programs().find(program);
    return it == Programs().end() ? nullptr : &it->second;
}

int ComputeShader::FindKernel(std::string_view name) const {
    const auto* kernels = Kernels();
    if (!kernels) {
        Log::Error("ComputeShader " + GetName() + ": unknown program \"" + program + "\"", this);
        return -1;
    }
    for (size_t i = 0; i < kernels->size(); ++i)
        if ((*kernels)[i].name == name) return static_cast<int>(i);
    Log::Error("ComputeShader " + GetName() + ": program " + program + " has no kernel " + std::string(name), this);
    return -1;
}

void ComputeShader::GetKernelThreadGroupSizes(int kernel, unsigned& x, unsigned& y, unsigned& z) const {
    // Preset so that an unknown kernel reports groups of one thread.
    x = y = z = 1;
    const auto* kernels = Kernels();
    if (!kernels || kernel < 0 || kernel >= static_cast<int>(kernels->size())) return;
    const ComputeKernel& k = (*kernels)[static_cast<size_t>(kernel)];
    x = std::max(1u, k.groupX);
    y = std::max(1u, k.groupY);
    z = std::max(1u, k.groupZ);
}

void ComputeShader::SetInt(std::string_view name, int value) { Put(shared.ints, name, value); }

void ComputeShader::SetBuffer(int kernel, std::string_view name, const ComputeBuffer* buffer) {
    if (kernel < 0) return;
    // Entries are made on demand: binding to kernel 2 first makes three, with 0 and 1 empty.
    if (perKernel.size() <= static_cast<size_t>(kernel)) perKernel.resize(static_cast<size_t>(kernel) + 1);
    Put<const ComputeBuffer*>(perKernel[static_cast<size_t>(kernel)].buffers, name, buffer);
}

void ComputeShader::SetTexture(int kernel, std::string_view name, Texture2D* texture) {
    if (kernel < 0) return;
    if (perKernel.size() <= static_cast<size_t>(kernel)) perKernel.resize(static_cast<size_t>(kernel) + 1);
    Put<Texture2D*>(perKernel[static_cast<size_t>(kernel)].textures, name, texture);
}

bool ComputeShader::Dispatch(int kernel, unsigned gx, unsigned gy, unsigned gz) {
    const auto* kernels = Kernels();
    if (!kernels || kernel < 0 || kernel >= static_cast<int>(kernels->size())) {
        Log::Error("ComputeShader " + GetName() + ": dispatch of an unknown kernel", this);
        return false;
    }
    const ComputeKernel& k = (*kernels)[static_cast<size_t>(kernel)];
    // A copy, so a kernel that sets values on this shader changes the next dispatch and not this
    // one.
    ComputeBindings b;
    b.ints = shared.ints;
    if (static_cast<size_t>(kernel) < perKernel.size()) {
        b.buffers = perKernel[static_cast<size_t>(kernel)].buffers;
        b.textures = perKernel[static_cast<size_t>(kernel)].textures;
    }
    unsigned sx, sy, sz;
    GetKernelThreadGroupSizes(kernel, sx, sy, sz);
    // With a group size of 8, two groups give ids 0 to 15; a target 10 texels wide needs both
    // groups, and its kernel must ignore ids 10 to 15.
    const unsigned nx = gx * sx, ny = gy * sy, nz = gz * sz;
    if (k.run)
        for (unsigned z = 0; z < nz; ++z)
            for (unsigned y = 0; y < ny; ++y)
                for (unsigned x = 0; x < nx; ++x) k.run(b, x, y, z);
    // Runs for each bound texture, whether or not the kernel wrote to it.
    for (auto& [name, t] : b.textures)
        if (t) t->Apply();
    return true;
}

void ComputeShader::Fields(FieldVisitor& f) {
    Asset::Fields(f);
    f("program", program);
}

} // namespace Engine
