/*
 * Copies one component's registered fields into another, after checking that their classes match
 * and are registered.
 */
#include "util/component_extensions.h"

#include <string>
#include <typeindex>

#include "platform/authoring/reflection.h"

namespace Orvelle::Tools::Extensions::detail {

void RequireSameType(const std::type_info& a, const std::type_info& b) {
    if (std::type_index(a) != std::type_index(b)) throw TypeNotCompatibleError();
}

void CopyReflectedFields(platform::Component& obj, const platform::Component& other) {
    // typeid on a reference gives the dynamic type, so a derived `obj` is refused for a base-class
    // `other`; field.Copy below can then treat both as one class.
    RequireSameType(typeid(obj), typeid(other));
    const platform::TypeInfo* type = platform::TypeRegistry::Of(other);
    if (type == nullptr) {
        throw std::invalid_argument(std::string("GetCopyOf: the class ") + typeid(other).name() +
                                    " is not registered for reflection, so its fields cannot be copied");
    }
    type->ForEachField([&](const platform::FieldInfo& field) { field.Copy(other, obj); });
}

}  // namespace Orvelle::Tools::Extensions::detail
