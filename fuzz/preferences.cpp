// The preferences file: opened as at start-up. A file the store accepts must survive a change and
// a save, and read back with the change. Seeds: written by scripts/fuzz.

#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/device/preferences_store.h"
#include "require.h"

namespace {

// The data folder of every input, emptied each time.
const std::filesystem::path& DataFolder() {
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("gloamward-fuzz-preferences-" + std::to_string(::getpid()));
    return folder;
}

struct RemoveAtExit {
    ~RemoveAtExit() {
        std::error_code ignored;
        std::filesystem::remove_all(DataFolder(), ignored);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RemoveAtExit removeAtExit;
    using fuzzing::Require;
    const std::filesystem::path& folder = DataFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream out(folder / platform::PreferencesStore::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Require(out.good(), "cannot write the input file");
    }

    platform::log::Capture quiet;
    platform::PreferencesStore store;
    if (!store.Open(folder)) return 0;
    store.SetInt("fuzz.marker", 12345);
    Require(store.Save(), "an accepted preferences file cannot be saved again");
    platform::PreferencesStore reopened;
    Require(reopened.Open(folder), "a saved preferences file is refused when read back");
    Require(reopened.GetInt("fuzz.marker") == 12345, "a saved value does not read back");
    return 0;
}
