#pragma once
// A check that no transform of the world holds a value that is not a finite number (NaN or an
// infinity), local or world: bad input must never reach a pose. Cheap enough to run after every
// test's frames:
//
//   EXPECT_TRUE(test::EveryTransformIsFinite());

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/quaternion.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"

namespace test {

namespace finite_internal {

inline bool Finite(platform::Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(platform::Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The first value of `object`'s subtree that is not finite, as "<path>: <what>"; empty when none.
inline std::string FirstNonFinite(const platform::SceneObject& object) {
    const platform::Transform& t = object.GetTransform();
    const char* what = !Finite(t.LocalPosition())   ? "local position"
                       : !Finite(t.LocalRotation()) ? "local rotation"
                       : !Finite(t.LocalScale())    ? "local scale"
                       : !Finite(t.Position())      ? "position"
                       : !Finite(t.Rotation())      ? "rotation"
                                                    : nullptr;
    if (what != nullptr) return object.Path() + ": " + what;
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        std::string found = FirstNonFinite(object.Child(i));
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace finite_internal

// Every transform of every loaded scene and of the kept one.
inline ::testing::AssertionResult EveryTransformIsFinite() {
    std::string found;
    platform::Engine::Get().Scenes().ForEachRoot([&](const platform::SceneObject& root) {
        if (found.empty()) found = finite_internal::FirstNonFinite(root);
    });
    if (found.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a value that is not a finite number reached " << found;
}

}  // namespace test
