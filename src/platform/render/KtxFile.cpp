/*
 * Reads and writes a texture as a fixed 64-byte header, optional key/value bytes, a 4-byte image
 * size and then the raw pixels. ReadKtx checks the header step by step and resizes the output only
 * once the sizes agree with the file's length. A file in the other byte order has its header
 * fields swapped, and its half-float pixels too. WriteKtx makes the subset that ReadKtx accepts,
 * in the machine's own order, and puts it in place by a rename.
 */
#include "platform/render/KtxFile.h"

#include "platform/render/Texture2D.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace Engine {
namespace {

constexpr std::uint8_t IDENTIFIER[12] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
// Read from a file of the other byte order, this mark shows up as 0x01020304, which is how ReadKtx
// knows to swap.
constexpr std::uint32_t ENDIAN_SAME = 0x04030201u;
constexpr std::uint32_t GL_UNSIGNED_BYTE_ = 0x1401u, GL_HALF_FLOAT_ = 0x140Bu, GL_RGBA_ = 0x1908u;
constexpr std::uint32_t GL_RGBA8_ = 0x8058u, GL_RGBA16F_ = 0x881Au;
// 12 identifier bytes plus the 13 four-byte fields of Header: 12 + 52 = 64.
constexpr std::size_t HEADER_SIZE = 64;

// Copied to and from the file as raw bytes, so the order and 32-bit size of the fields are the
// file layout and must not change.
struct Header {
    std::uint32_t endianness, glType, glTypeSize, glFormat, glInternalFormat, glBaseInternalFormat;
    std::uint32_t pixelWidth, pixelHeight, pixelDepth, numberOfArrayElements, numberOfFaces, numberOfMipmapLevels;
    std::uint32_t bytesOfKeyValueData;
};

std::uint32_t Swap(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

} // namespace

bool ReadKtx(const std::string& path, Texture2D& out, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("can't open the texture file");
    std::error_code ec;
    const std::uintmax_t fileSize = std::filesystem::file_size(path, ec);
    if (ec) return fail("can't read the texture file's size");
    std::uint8_t head[HEADER_SIZE];
    if (fileSize < HEADER_SIZE || !in.read(reinterpret_cast<char*>(head), HEADER_SIZE))
        return fail("not a KTX texture (too short)");
    if (std::memcmp(head, IDENTIFIER, sizeof IDENTIFIER) != 0) return fail("not a KTX 1.1 texture (bad identifier)");
    Header h;
    std::memcpy(&h, head + sizeof IDENTIFIER, sizeof h);
    bool swap = false;
    if (h.endianness == Swap(ENDIAN_SAME)) {
        swap = true;
        auto* words = reinterpret_cast<std::uint32_t*>(&h);
        for (std::size_t i = 0; i < sizeof h / 4; ++i) words[i] = Swap(words[i]);
    } else if (h.endianness != ENDIAN_SAME) {
        return fail("bad endianness mark");
    }
    TextureFormat format;
    if (h.glType == GL_UNSIGNED_BYTE_ && h.glFormat == GL_RGBA_ && h.glInternalFormat == GL_RGBA8_ && h.glTypeSize == 1)
        format = TextureFormat::RGBA32;
    else if (h.glType == GL_HALF_FLOAT_ && h.glFormat == GL_RGBA_ && h.glInternalFormat == GL_RGBA16F_ &&
             h.glTypeSize == 2)
        format = TextureFormat::RGBAHalf;
    else
        return fail("unsupported pixel format (RGBA8 and RGBA16F are read)");
    if (h.pixelDepth > 1 || h.numberOfArrayElements > 0 || h.numberOfFaces != 1)
        return fail("not a single 2D image (depth, array or cube map)");
    if (h.pixelWidth < 1 || h.pixelHeight < 1 || h.pixelWidth > KTX_MAX_SIZE || h.pixelHeight > KTX_MAX_SIZE)
        return fail("size " + std::to_string(h.pixelWidth) + "x" + std::to_string(h.pixelHeight) +
                    " outside 1.." + std::to_string(KTX_MAX_SIZE));
    const std::uint64_t bpp = format == TextureFormat::RGBAHalf ? 8 : 4;
    const std::uint64_t imageSize = std::uint64_t{h.pixelWidth} * h.pixelHeight * bpp;
    // Summed in 64 bits: a key/value length of 4294967295 plus 68 would wrap to 67 in 32 bits and
    // pass the next check.
    const std::uint64_t dataStart = HEADER_SIZE + std::uint64_t{h.bytesOfKeyValueData} + 4;
    if (dataStart > fileSize) return fail("truncated (key/value data runs past the end)");
    in.seekg(static_cast<std::streamoff>(dataStart - 4));
    std::uint32_t storedSize = 0;
    if (!in.read(reinterpret_cast<char*>(&storedSize), 4)) return fail("truncated (no image size)");
    if (swap) storedSize = Swap(storedSize);
    // A 2 x 2 RGBA8 image must state 2 * 2 * 4 = 16 here.
    if (storedSize != imageSize)
        return fail("image size " + std::to_string(storedSize) + " does not match " + std::to_string(imageSize) +
                    " for its dimensions");
    // Bytes after the image are allowed and ignored.
    if (dataStart + imageSize > fileSize) return fail("truncated (image data runs past the end)");
    // From here on the output is changed, even if the read below fails.
    out.Resize(static_cast<int>(h.pixelWidth), static_cast<int>(h.pixelHeight), format);
    if (!in.read(reinterpret_cast<char*>(out.Data()), static_cast<std::streamsize>(imageSize)))
        return fail("truncated (image data)");
    // Only half floats span two bytes; RGBA8 channels are single bytes and read the same in either
    // order.
    if (swap && format == TextureFormat::RGBAHalf) {
        std::uint8_t* p = out.Data();
        for (std::uint64_t i = 0; i + 1 < imageSize; i += 2) std::swap(p[i], p[i + 1]);
    }
    out.Apply();
    return true;
}

bool WriteKtx(const std::string& path, const Texture2D& texture, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    if (texture.width() < 1 || texture.height() < 1) return fail("empty texture");
    const bool half = texture.format() == TextureFormat::RGBAHalf;
    // Zeroed, so depth, array elements and key/value length are 0 and the image size follows the
    // header directly.
    Header h{};
    h.endianness = ENDIAN_SAME; // written in this machine's order; readers swap when needed
    h.glType = half ? GL_HALF_FLOAT_ : GL_UNSIGNED_BYTE_;
    h.glTypeSize = half ? 2 : 1;
    h.glFormat = GL_RGBA_;
    h.glInternalFormat = half ? GL_RGBA16F_ : GL_RGBA8_;
    h.glBaseInternalFormat = GL_RGBA_;
    h.pixelWidth = static_cast<std::uint32_t>(texture.width());
    h.pixelHeight = static_cast<std::uint32_t>(texture.height());
    h.numberOfFaces = 1;
    h.numberOfMipmapLevels = 1;
    const auto imageSize = static_cast<std::uint32_t>(texture.DataSize());

    std::error_code ec;
    std::filesystem::path target(path);
    // A failure here isn't reported by itself; it shows when the temporary file can't be created.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    // Beside the target, so that the rename stays within one directory.
    const std::string temp = path + ".tmp";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        if (!o) return fail("can't create the file");
        o.write(reinterpret_cast<const char*>(IDENTIFIER), sizeof IDENTIFIER);
        o.write(reinterpret_cast<const char*>(&h), sizeof h);
        o.write(reinterpret_cast<const char*>(&imageSize), 4);
        o.write(reinterpret_cast<const char*>(texture.Data()), static_cast<std::streamsize>(imageSize));
        // Buffered bytes may fail only when they are flushed, so this comes before the stream is
        // tested.
        o.flush();
        if (!o) {
            o.close();
            std::filesystem::remove(temp, ec);
            return fail("write failed");
        }
    }
    // The stream's block has ended and closed it by now; some systems refuse to rename an open
    // file.
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return fail("can't replace the file");
    }
    return true;
}

} // namespace Engine
