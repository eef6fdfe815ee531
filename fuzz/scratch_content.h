#pragma once
// A private copy of the shipped content that a fuzz target writes its input into, so that the input
// goes through the same file reading, caching and nested loading as the game's own files do, and
// may refer to the shipped templates and assets.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/authoring/resources.h"
#include "require.h"

namespace fuzzing {

class ScratchContent {
  public:
    // Made on first use: the shipped content copied to a fresh temporary folder, which becomes the
    // content root. Removed when the fuzzer exits normally.
    static ScratchContent& Get() {
        static ScratchContent content;
        return content;
    }

    const std::filesystem::path& Root() const { return root_; }

    // Writes `data` to <root>/<relative> and empties the resource cache, so that nothing read
    // from an earlier input is served again.
    void Put(const std::string& relative, const uint8_t* data, size_t size) const {
        {
            std::ofstream out(root_ / relative, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
            Require(out.good(), "cannot write the input file " + (root_ / relative).string());
        }
        platform::Resources::Clear();
    }

    ScratchContent(const ScratchContent&) = delete;
    ScratchContent& operator=(const ScratchContent&) = delete;

  private:
    ScratchContent()
        : base_(std::filesystem::temp_directory_path() / ("gloamward-fuzz-" + std::to_string(::getpid()))),
          root_(base_ / "content") {
        std::filesystem::remove_all(base_);
        std::filesystem::create_directories(base_);
        std::filesystem::copy(GLOAMWARD_CONTENT_DIR, root_, std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(root_ / "resources" / "Fuzz");
        platform::Resources::SetContentRoot(root_);
    }
    ~ScratchContent() {
        std::error_code ignored;
        std::filesystem::remove_all(base_, ignored);
    }

    std::filesystem::path base_;
    std::filesystem::path root_;
};

}  // namespace fuzzing
