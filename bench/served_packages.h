#pragma once
// What the transfer benchmarks serve: packages of incompressible entries stored as they are (so
// their size on the wire is their size on disk), and the tests' HTTP server on a folder.

#include <zip.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#ifndef GLOAMWARD_TESTS_DIR
#define GLOAMWARD_TESTS_DIR ""
#endif
#include "../tests/platform/web/loopback_server.h"

namespace bench {

// `bytes` of a seeded sequence that no compressor shrinks.
inline std::string IncompressibleBytes(size_t bytes, unsigned seed) {
    std::string content(bytes, '\0');
    for (char& c : content)
        c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    return content;
}

// A package of `entries` copies of `content`, stored: "Entry0.prefab", then "Entry1.bin" and on.
inline void WriteStoredPackage(const std::filesystem::path& file, const std::string& content,
                               size_t entries) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (size_t i = 0; i < entries; ++i) {
        const std::string name = "Entry" + std::to_string(i) + (i == 0 ? ".prefab" : ".bin");
        const zip_int64_t at = zip_file_add(archive, name.c_str(),
                                            zip_source_buffer(archive, content.data(), content.size(), 0), 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
}

// The tests' HTTP server, serving `folder` on loopback.
inline std::unique_ptr<test::LoopbackServer> ServeFolder(const std::filesystem::path& folder) {
    const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path().parent_path() /
                                         "tests/platform/web/http_test_server.py";
    return std::make_unique<test::LoopbackServer>(script.string(), std::vector<std::string>{folder.string()});
}

}  // namespace bench
