#pragma once
// A folder of a test's own under the test temporary folder, named after `what` and this process
// (tests run at once in separate processes), made empty.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test {

inline std::filesystem::path FreshFolder(const std::string& what) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("gloamward_" + what + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace test
