#pragma once
// The content check behind `gloamward --check-content`: reads every authored file of a content
// folder (resources/**/*.asset, resources/**/*.prefab, scenes/*.scene) with the same loader the
// game uses and returns every fault, one line each:
//   content/scenes/Bedroom.scene: Root/Wardrobe/[Orvelle.Gloamward.ObjectGhost].ghostId: expected a string, got 12
// It never throws and never writes to the folder. The resource cache is left pointing at
// `contentDir`, holding what was loaded.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The fault lines (empty: all good); `filesChecked` (optional) receives the number of files read.
// A folder that is missing, or holds no authored file at all, is a fault too, and so is anything
// the loader would pass over without a word: a folder of the content that cannot be listed (the
// content folder itself included), `resources` or `scenes` that is not a folder, an authored file
// that cannot be opened (a link to nothing).
std::vector<std::string> CheckContent(const std::filesystem::path& contentDir,
                                      size_t* filesChecked = nullptr);

// A check that only a library above the engine understands (a level list that names a scene
// nothing can load, interactions that fire each other for ever). It runs after every authored
// file was read, with the resource cache on the content folder, and appends one line per fault.
// A rule that throws adds a line naming it; the other rules still run. Rules run in the order
// they were added; adding one with a name already added replaces it (a library loaded twice).
using ContentRule = std::function<void(std::vector<std::string>& faults)>;
void AddContentRule(std::string name, ContentRule rule);

// How fault lines name a file of the content folder: "content/scenes/Menu.scene" for
// "scenes/Menu.scene", the content folder's own name first.
std::string ContentFileName(std::string_view relativeToContent);

// True while CheckContent runs: loaders that defer work (decoding an image) do it at once then,
// and refuse a file that turns out bad, so the check sees every fault.
bool CheckingContent();

}  // namespace platform
