// Crash-safe whole-file replacement for the data folder's files (preferences, settings,
// saved configuration copies).
//
// A write goes to a temporary file in the target's folder, is flushed to the disk (fsync),
// renamed over the target and the folder is flushed too, so after a crash or power loss the
// target holds either its previous contents or the new ones, never a mix. Temporary files are
// named ATOMIC_TEMP_PREFIX + target name + "." + a unique suffix; a leftover one is the trace
// of a write that never reached its rename and can be removed with RemoveInterruptedWrites.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

inline constexpr std::string_view ATOMIC_TEMP_PREFIX = ".tmp.";

// Replaces the file at `path` (its folder must exist) with `contents`. On failure returns
// false and, when `error` is given, sets it to "<path>: <OS error>"; nothing is logged here.
bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error = nullptr);

// Flushes a folder's entries (after a rename or an unlink in it). Same error convention.
bool SyncFolder(const std::string& folder, std::string* error = nullptr);

// Removes the temporary files of interrupted writes in `folder`; returns how many it removed.
int RemoveInterruptedWrites(const std::string& folder);

namespace AtomicFileDetail {
// WriteFileAtomically with a test hook: with stopBeforeRename the write ends after the
// temporary file is flushed, as if the process died there, and returns false.
bool Write(const std::string& path, std::string_view contents, std::string* error, bool stopBeforeRename);
} // namespace AtomicFileDetail

} // namespace Engine
