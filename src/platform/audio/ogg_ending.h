#pragma once
// Whether an Ogg file ends as a whole stream does: its last page complete, at the end of the
// file, and marked as the stream's end. A file cut short usually still decodes (up to its last
// whole page) without any complaint from the decoder, so the cut is found here.

#include <filesystem>

namespace platform {

// True for a file that does not start as an Ogg stream (nothing to say about it).
bool OggEndsWhole(const std::filesystem::path& file);

}  // namespace platform
