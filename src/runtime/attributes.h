#pragma once
// Authoring markers for fields. They tell authoring tools how to show and check a field and have
// no effect at run time; nothing in the game reads them.

#include <typeindex>
#include <typeinfo>

namespace Orvelle::Tools::Attribute {

// The marked EnumMask field is shown with the member names of the enumeration `type`.
class EnumMaskDisplayAttribute {
  public:
    explicit EnumMaskDisplayAttribute(const std::type_info& type_) : type(type_) {}
    const std::type_index type;
};

// The marked number field accepts no negative values.
struct PositiveOnlyAttribute {};

}  // namespace Orvelle::Tools::Attribute
