#pragma once
// Names that come from a server (manifest entries, the last segment of a URL) become file names in
// the download cache. Only a plain file name may: it can name nothing outside the cache folder.

#include <cstddef>
#include <string>
#include <string_view>

namespace Orvelle::Bellmast {

inline constexpr std::size_t kMaxCacheNameLength = 128;

// True for a name of 1 to kMaxCacheNameLength bytes without '/', '\\', ':', NUL or other control
// characters, that is neither "." nor ".." nor holds "..". Otherwise false, with `why` saying what
// is wrong with it.
bool IsPlainFileName(std::string_view name, std::string& why);

}  // namespace Orvelle::Bellmast
