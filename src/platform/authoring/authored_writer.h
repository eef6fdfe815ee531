#pragma once
// Writing reflected values in the authoring format: the inverse of the reader, for tests, tools
// and diagnostics. The game never writes authored content.

#include <functional>

#include <nlohmann/json.hpp>

#include "platform/authoring/reflection.h"
#include "platform/core/object.h"

namespace platform {

// How a reference is written: a local id, a resource path, or null for none.
using ReferenceNamer = std::function<nlohmann::json(const Object* target)>;

nlohmann::json WriteValue(const ValueType& type, const void* value, const ReferenceNamer& name);
// Every reflected field of `object` (an instance of `type`), as a "fields" object.
nlohmann::json WriteFields(const TypeInfo& type, const Object& object, const ReferenceNamer& name);

}  // namespace platform
