#pragma once
// Internal: what the authored-file reader asks of the resource cache.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class ObjectTemplate;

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

// The display name of a file of the content folder ("content/resources/Ghosts/A.prefab").
std::string DisplayName(std::string_view relativeToContent);

// Every authored resource file (.asset, .prefab), loaded in path order; the faults of the bad
// ones, and the number of files.
std::vector<std::string> LoadEveryAuthoredFile(size_t& files);

}  // namespace resources_internal
}  // namespace platform
