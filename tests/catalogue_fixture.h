#pragma once
// A fixture for catalogue tests: a fresh, empty content folder per test that the resource layer
// reads from, so the default-data mechanisms find the test's assets exactly as they find the
// shipped ones. Assets are written as authored files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "world_test.h"

namespace test {

class CatalogueTest : public test::WorldTest {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        contentDir_ = std::filesystem::temp_directory_path() /
                      ("gw_catalogue_" + std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(contentDir_);
        std::filesystem::create_directories(contentDir_ / "resources");
        platform::Resources::SetContentRoot(contentDir_);
    }
    void TearDown() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::filesystem::remove_all(contentDir_);
    }

    // Writes `text` to resources/<path> (with its extension). Write before the first load of the
    // class: each class is loaded once.
    void WriteResource(std::string_view path, std::string_view text) const {
        const auto file = contentDir_ / "resources" / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A data asset file of `type` with the given fields (a JSON object's text).
    void WriteAsset(std::string_view path, std::string_view type, std::string_view fields = "{}") const {
        WriteResource(std::string(path) + ".asset",
                      R"({"type": ")" + std::string(type) + R"(", "fields": )" + std::string(fields) + "}");
    }
    // The cached object at a resource path, as the mechanisms see it.
    template <class T>
    static T* Loaded(std::string_view path) {
        return platform::Resources::Load<T>(path);
    }

  private:
    std::filesystem::path contentDir_;
};

}  // namespace test
