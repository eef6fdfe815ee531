#pragma once
// A world test with a folder of its own for the picture files it writes, removed after the test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "world_test.h"

namespace render_test {

class PictureFolderTest : public test::WorldTest {
  protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Writes `bytes` as `name` in the folder (its own folders made) and answers its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path file = folder_ / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }

    // One folder per test: the tests may run at once in separate processes.
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() /
        (std::string("gloamward_pictures_") +
         ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

}  // namespace render_test
