#pragma once
// The one way to name an object's class. Reflection (authoring/reflection.h) registers each type's
// full name here, so core can name classes without knowing the registry.
//
//   RegisteredClassName  the registered full name of the object's exact dynamic type
//                        ("Orvelle.Gloamward.ObjectGhost"), never a registered base's; empty when
//                        that type is not registered. This is Object::TypeName()'s default.
//   ClassName            for messages: the object's TypeName(), or else its readable C++ name.

#include <string>
#include <string_view>
#include <typeindex>

namespace platform {

class Object;

void RegisterClassName(std::type_index type, std::string_view fullName);
std::string_view RegisteredClassName(const Object& object);
std::string ClassName(const Object& object);
// The readable (demangled) C++ name of a type.
std::string CppClassName(const std::type_info& type);

}  // namespace platform
