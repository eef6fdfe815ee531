/*
 * Decides whether an outside name may be joined to a cache folder path; the first broken rule puts
 * its reason in `why`, which stays untouched on success.
 */
#include "promotion/cache_names.h"

namespace Orvelle::Bellmast {

bool IsPlainFileName(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "it is empty";
        return false;
    }
    if (name.size() > kMaxCacheNameLength) {
        why = "it is longer than " + std::to_string(kMaxCacheNameLength) + " bytes";
        return false;
    }
    for (char ch : name) {
        // Unsigned, since UTF-8 bytes from 0x80 up could be negative as char and pass for control
        // characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            why = "it holds a control character";
            return false;
        }
        if (ch == '/' || ch == '\\' || ch == ':') {
            why = "it holds a path separator";
            return false;
        }
    }
    // Two dots are refused anywhere, so "a..b" fails too.
    if (name.find("..") != std::string_view::npos || name == ".") {
        why = "it names a folder rather than a file";
        return false;
    }
    return true;
}

}  // namespace Orvelle::Bellmast
