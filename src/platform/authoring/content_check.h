#pragma once
// The content check behind `gloamward --check-content`: reads every authored file of a content
// folder (resources/**/*.asset, resources/**/*.prefab, scenes/*.scene) with the same loader the
// game uses and returns every fault, one line each:
//   content/scenes/Bedroom.scene: Root/Wardrobe/[Orvelle.Gloamward.ObjectGhost].ghostId: expected a string, got 12
// It never throws and never writes to the folder. The resource cache is left pointing at
// `contentDir`, holding what was loaded.

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The fault lines (empty: all good); `filesChecked` (optional) receives the number of files read.
// A folder that is missing, or holds no authored file at all, is a fault too.
std::vector<std::string> CheckContent(const std::filesystem::path& contentDir,
                                      size_t* filesChecked = nullptr);

// True while CheckContent runs: loaders that defer work (decoding an image) do it at once then,
// and refuse a file that turns out bad, so the check sees every fault.
bool CheckingContent();

}  // namespace platform
