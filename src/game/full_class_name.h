#pragma once
// The full class name ("Orvelle.Gloamward.ObjectGhost") that state tables use to name an object's
// exact class: the registered name of its dynamic type, never that of a registered base. Classes
// that are not registered but name themselves through `TypeName()` answer that.

#include <string_view>

#include "platform/object.h"
#include "platform/reflection.h"

namespace Orvelle::Tools {

inline std::string_view FullClassName(const platform::Object& object) {
    const std::string_view reflected = platform::ReflectedTypeName(object);
    return reflected.empty() ? object.TypeName() : reflected;
}

}  // namespace Orvelle::Tools
