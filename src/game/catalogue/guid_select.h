#pragma once
// `GUIDSelect`: an authored reference to one entry of the general id catalogue, by id.

#include <string>

namespace Orvelle::Tools {

struct GUIDSelect {
    std::string value;  // the entry's id

    // The entry's name in the default `GUIDData`; empty when the id is not listed or no catalogue
    // exists.
    std::string Name() const;
};

}  // namespace Orvelle::Tools
