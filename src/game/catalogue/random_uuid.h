#pragma once
// Fresh ids for catalogue entries and assets: random (version 4) UUIDs in their 36-character
// textual form, lower-case hexadecimal digits grouped 8-4-4-4-12 and joined by hyphens.
//
// The bits come from a generator seeded once from the operating system's random source, never from
// the shared game generator: an id must not repeat because two runs were given the same game seed.

#include <string>

namespace Orvelle::Tools {

std::string NewRandomUuid();

}  // namespace Orvelle::Tools
