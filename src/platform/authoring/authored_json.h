#pragma once
// Reading an authored JSON file under hard limits, so that no file can exhaust memory or the
// stack: files over kMaxAuthoredFileBytes are refused before they are read, and the document is
// built by a SAX handler that refuses nesting deeper than kMaxAuthoredDepth before any deeper
// value exists (nlohmann's own DOM builders would accept any depth). Duplicate keys are refused.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

inline constexpr size_t kMaxAuthoredFileBytes = 16u * 1024u * 1024u;
// Far above what authoring needs (a scene tree of depth d takes about 2d levels).
inline constexpr size_t kMaxAuthoredDepth = 256;

// Reads and parses `file` into `out`. On failure returns false with a one-line `error` (no file
// name: the caller prefixes it), e.g. "invalid JSON at line 3, column 7: expected a key in double
// quotes".
bool ReadAuthoredJson(const std::filesystem::path& file, nlohmann::json& out, std::string& error);
// The same for text already in memory.
bool ParseAuthoredJson(std::string_view text, nlohmann::json& out, std::string& error);

// Reads a whole file of at most `maxBytes`; false with a one-line `error` otherwise.
bool ReadFileLimited(const std::filesystem::path& file, size_t maxBytes, std::string& out,
                     std::string& error);

// A short rendering of an authored value for messages ("12", "'abc'", "[1, 2]", "{...}"): strings
// quoted by log::Quoted (escaped, cut), so no value can break a message's line.
std::string ShortJson(const nlohmann::json& value);

// An authored name or key as a part of an object path: as it is when short and plain, otherwise
// quoted by log::Quoted, so that "Root/<name>/[Class].<key>" stays one readable line.
std::string AuthoredName(std::string_view text);

}  // namespace platform
