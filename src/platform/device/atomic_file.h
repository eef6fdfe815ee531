#pragma once
// File operations that never lose data: replacing a file's contents atomically, and moving a bad
// file out of the way without overwriting anything.
//
// WriteFileAtomically guarantees that a reader (or the next run, after a crash or a kill at any
// moment) sees either the whole old contents or the whole new contents of `target`, never an
// empty or partial file. It writes `<target>.tmp` in the same folder, fsyncs it, renames it over
// the target and fsyncs the folder. The temporary name is fixed, so a temporary left by a killed
// writer is reused (truncated) by the next write instead of accumulating; an advisory lock on it
// keeps two writers of the same target (two threads or two processes) from interleaving. Anything
// else found at the temporary's name never blocks a write: a symbolic link, a fifo or a second name
// of another file is removed (the name only), a folder is kept aside (KeepFileAside, "blocking").
//
// A target that is a symbolic link is written through: the file at the end of its links is
// replaced (its temporary beside it) and the links stay as they were.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Replaces the contents of `target` with `contents`. The folder must exist. Returns false and
// sets `error` (naming the file and the failing step) when anything fails; the target then still
// holds its old contents (or, when only the final folder sync failed, the new ones) and the
// temporary is removed where possible. Blocks on disk I/O: never call it per frame.
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& target, std::string_view contents,
                                       std::string& error);

// The temporary that WriteFileAtomically uses for `target`.
std::filesystem::path AtomicWriteTemporaryPath(const std::filesystem::path& target);

// Renames `file` to `<file>.<label>-<UTC timestamp>` (for example
// "preferences.json.corrupt-20250101T120000Z"), adding "-2", "-3", ... when that name is taken:
// an earlier kept-aside file is never replaced. Returns the new path, or an empty path with
// `error` set when the rename failed (the file is then where it was).
std::filesystem::path KeepFileAside(const std::filesystem::path& file, std::string_view label,
                                    std::string& error);

}  // namespace platform
