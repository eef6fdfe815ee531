#pragma once
// Internal: the parsing of manifests, with the reason a text is refused.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "promotion/assets_downloader.h"

namespace Orvelle::Bellmast {

// The lines of a text split at '\n' alone (a '\r' stays part of its line); "a\n" is {"a", ""}.
std::vector<std::string_view> SplitLines(std::string_view text);

// The version of a version line: nothing when it is shorter than 21 characters or what follows is
// not a decimal integer (spaces around it allowed).
std::optional<int> ParseVersionLine(std::string_view line);

// A list manifest; nothing, with `problem`, when any part of it is malformed or names a package
// with a name that is not a plain file name.
std::optional<AssetsDownloader::DownloadDatas> ParseListManifest(std::string_view text, std::string& problem);

}  // namespace Orvelle::Bellmast
