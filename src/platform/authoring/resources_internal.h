#pragma once
// Internal: what the authored-file reader asks of the resource cache.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class ObjectTemplate;
class SceneObject;
struct ValueType;

namespace resources_internal {

// The object a reference by path names, as MatchReference() gives it for `accepts`. A resource
// that is still loading (a cycle of references) is returned as it is. nullptr with a one-line
// `error` when the path is bad, nothing is there, the file is bad, or it holds another class;
// `becauseBad` tells the case of a file that is bad itself (its own faults say why).
Object* LoadForReference(std::string_view path, const std::function<bool(const Object*)>& accepts,
                         std::string& error, bool& becauseBad);

// The template to copy into a file being built. nullptr with `error` when it is missing or bad,
// when it is one of the templates being built right now (a template that nests itself, directly
// or through others: "A -> B -> A"), or when templates nest deeper than the limit. `becauseBad`
// as above.
const ObjectTemplate* LoadForNesting(std::string_view path, std::string& error, bool& becauseBad);

// Loads a template that a file about to be built nests, before the build starts, so that the
// stack grows by a few frames per file, never by a file's object levels. Errors are left for
// the build (LoadForNesting) to report.
void PreloadForNesting(std::string_view path);

// Notes a copy of a nested template made while the cache loads (see FinishOutermostLoad).
void NoteNestedCopy(const ObjectTemplate& source, SceneObject& copy);

// Whether a reference to `path` must wait: a file is being built and nothing at `path` is
// loaded yet. Following references then could only lead back into a file without a tree.
bool ShouldPostpone(std::string_view path);
// Sets `*address` (of `type`, inside `owner`) to what `path` names once the outermost load has
// built everything; a fault then is logged and kept with `file`'s faults.
void PostponeReference(Object* owner, void* address, const ValueType& type, std::string path,
                       std::string file, std::string where);

// Whether `file` really lies inside the content folder (a symbolic link may lead out of it).
bool InsideContentFolder(const std::filesystem::path& file, std::string& error);

// The display name of a file of the content folder ("content/resources/Ghosts/A.prefab").
std::string DisplayName(std::string_view relativeToContent);

// Every authored resource file (.asset, .prefab), loaded in path order; the faults of the bad
// ones, and the number of files.
std::vector<std::string> LoadEveryAuthoredFile(size_t& files);

}  // namespace resources_internal
}  // namespace platform
