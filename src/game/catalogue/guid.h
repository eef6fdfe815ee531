#pragma once
// `GUID`: one catalogue entry, a display name and a stable string id. Designers rename freely; the
// rest of the system refers to the entry by `id` only. The toolkit and the game each have their own
// copy of the record; the two are identical.

#include <string>

#include "game/catalogue/random_uuid.h"

namespace Orvelle::Tools {

struct GUID {
    std::string name;                  // display name
    std::string id = NewRandomUuid();  // stable id; a new entry gets a fresh one

    const std::string& ID() const { return id; }
};

}  // namespace Orvelle::Tools

namespace Orvelle::Gloamward {

struct GUID {
    std::string name;                                  // display name
    std::string id = Orvelle::Tools::NewRandomUuid();  // stable id; a new entry gets a fresh one

    const std::string& ID() const { return id; }
};

}  // namespace Orvelle::Gloamward
