// Whole-file reads of the text files the engine and the game open by path (content, settings,
// input scripts, small state files), with one clear reason when it can't: "is a directory",
// the operating system's error, or a size past the caller's limit. Nothing is logged here.
#pragma once

#include <cstddef>
#include <string>

namespace Engine {

// Larger than any text file the game reads; a bigger one is refused rather than buffered.
inline constexpr std::size_t MAX_TEXT_FILE_BYTES = 64u * 1024u * 1024u;

enum class TextFileStatus { Read, Missing, Failed };

// Reads the file at `path` into `out`. Missing: it does not exist. Failed: it exists but can't
// be read. In both cases `error` receives the reason alone (the caller names the file).
TextFileStatus ReadTextFile(const std::string& path, std::string& out, std::string* error = nullptr,
                            std::size_t maxBytes = MAX_TEXT_FILE_BYTES);

} // namespace Engine
