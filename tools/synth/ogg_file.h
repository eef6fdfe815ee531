#pragma once
// Writes a sound as a small mono OGG Vorbis file.

#include <filesystem>
#include <string>

#include "dsp.h"

namespace synth {

// False, with `error` saying why, when the file cannot be written.
bool WriteOgg(const std::filesystem::path& file, const Samples& samples, double quality, std::string& error);

}  // namespace synth
