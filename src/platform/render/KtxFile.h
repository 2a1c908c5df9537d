// KTX 1.1 texture files (the Khronos container for GL textures): one 2D image of RGBA8 or
// RGBA16F, without mipmaps, the format baked data is stored in. Rows are in GL order
// (bottom-up), as Texture2D keeps them. Reading checks every header field against the file's
// size, so a truncated or hostile file gives one error line naming the file, never a crash.
#pragma once

#include <string>

namespace Engine {

class Texture2D;

// Largest width or height accepted when reading.
inline constexpr int KTX_MAX_SIZE = 16384;

// False with `error` ("<path>: <what>") when the file can't be read or is not such a texture.
bool ReadKtx(const std::string& path, Texture2D& out, std::string& error);
// Writes through a temporary file renamed over `path`, so readers never see half a file.
bool WriteKtx(const std::string& path, const Texture2D& texture, std::string& error);

} // namespace Engine
