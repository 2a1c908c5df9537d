// Compute programs run on the CPU, for tools that shape data the way a GPU compute pass would
// (the crowd baker packs vertex records into textures with one). A program is registered in
// code under a name with its kernels; a ComputeShader asset names the program it runs:
//     {"type": "ComputeShader", "fields": {"program": "InfoTexGen"}}
// Dispatch(kernel, gx, gy, gz) calls the kernel once per thread id of gx × gy × gz groups of
// the kernel's group size, like the GPU does, so a kernel checks its own bounds. Values are
// bound by name per shader (ints) or per kernel (buffers, textures), as on the GPU.
#pragma once

#include "platform/core/Asset.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Texture2D;

// A structured buffer: `count` elements of `stride` bytes.
class ComputeBuffer {
public:
    ComputeBuffer(int count, int stride);
    int count() const { return elements; }
    int stride() const { return elementStride; }
    // Copies min(bytes, size) bytes from `data` to the start of the buffer.
    void SetData(const void* data, std::size_t bytes);
    const std::uint8_t* Data() const { return bytes.data(); }
    std::size_t Size() const { return bytes.size(); }
    void Release(); // frees the storage; count becomes 0

private:
    int elements = 0, elementStride = 0;
    std::vector<std::uint8_t> bytes;
};

// What a kernel reads and writes during one dispatch.
class ComputeBindings {
public:
    int GetInt(std::string_view name) const; // 0 when unset
    const ComputeBuffer* GetBuffer(std::string_view name) const;
    Texture2D* GetTexture(std::string_view name) const;

private:
    friend class ComputeShader;
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, const ComputeBuffer*>> buffers;
    std::vector<std::pair<std::string, Texture2D*>> textures;
};

struct ComputeKernel {
    std::string name;
    unsigned groupX = 1, groupY = 1, groupZ = 1;
    std::function<void(const ComputeBindings&, unsigned x, unsigned y, unsigned z)> run;
};

class ComputeShader : public Asset {
public:
    std::string program; // a registered program's name

    // Adds or replaces a program.
    static void RegisterProgram(const std::string& name, std::vector<ComputeKernel> kernels);

    // Index of the kernel, or -1 (logged) when the program or kernel is unknown.
    int FindKernel(std::string_view name) const;
    void GetKernelThreadGroupSizes(int kernel, unsigned& x, unsigned& y, unsigned& z) const;
    void SetInt(std::string_view name, int value);
    void SetBuffer(int kernel, std::string_view name, const ComputeBuffer* buffer);
    void SetTexture(int kernel, std::string_view name, Texture2D* texture);
    // False (logged) for an unknown kernel; textures written are marked changed.
    bool Dispatch(int kernel, unsigned groupsX, unsigned groupsY, unsigned groupsZ);

    void Fields(FieldVisitor& f) override;

private:
    const std::vector<ComputeKernel>* Kernels() const;
    ComputeBindings shared;                   // ints
    std::vector<ComputeBindings> perKernel;   // buffers and textures
};

} // namespace Engine
