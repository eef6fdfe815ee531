#pragma once
// How a catalogue class's assets are found: every data asset of class T (or of a class derived
// from it) anywhere in the built-in resources, in the resource layer's order (sorted by path).
// Both default-data mechanisms load through here. The assets are owned by the resource cache.

#include <vector>

#include "platform/authoring/resources.h"

namespace Orvelle::Tools {

template <class T>
std::vector<T*> LoadCatalogueAssets() {
    return platform::Resources::LoadAll<T>("");
}

}  // namespace Orvelle::Tools
