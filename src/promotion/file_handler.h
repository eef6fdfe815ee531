#pragma once
// `FileHandler`: the small file routines the promotion content stores its downloads with.
//
// A file is never reached through a symbolic link: a link at its name is refused when reading and
// replaced (the link itself, not what it points to) when writing. Replacing a file's content goes
// through a temporary beside it and a rename, so a reader sees the old or the new content, never a
// part. Failures are logged with the file and the reason; reads answer empty then. These calls
// block on disk I/O: never call them per frame.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Orvelle::Bellmast {

class FileHandler {
  public:
    // Creates the file if missing, then writes `text`, appended or replacing the content.
    static void WriteFile(const std::string& file, std::string_view text, bool append);
    // Creates the file if missing, then replaces its whole content with `datas`.
    static void WriteFile(const std::string& file, const std::vector<std::byte>& datas);
    // The whole text of the file; empty when it does not exist.
    static std::string ReadFile(const std::string& file);
    // The whole content of the file; empty when it does not exist.
    static std::vector<std::byte> ReadBytes(const std::string& file);

    // The forms above, with the outcome: false (and `error`) when the file could not be written.
    static bool Replace(const std::string& file, std::string_view content, std::string& error);
};

}  // namespace Orvelle::Bellmast
