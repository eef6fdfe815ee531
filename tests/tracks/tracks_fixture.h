#pragma once
// Lines and followers made the way a loaded scene makes them: fields first, then the component
// joins an active object and its creation hooks run.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "tracks/line.h"
#include "tracks/line_follower.h"
#include "world_test.h"

namespace tracks_test {

using Orvelle::Utils::Line;
using Orvelle::Utils::LineFollower;
using platform::Vector3;
using Mode = Line::EMode;

// A node that starts a straight segment.
inline Line::Node Straight(Vector3 position) {
    Line::Node node;
    node.mode = Mode::TagentFull;
    node.position = position;
    return node;
}

// A node that starts (or ends) a Bezier curve, with its two control points.
inline Line::Node Curve(Vector3 position, Vector3 tangentLeft, Vector3 tangentRight) {
    Line::Node node;
    node.mode = Mode::Free;
    node.position = position;
    node.tangentLeft = tangentLeft;
    node.tangentRight = tangentRight;
    return node;
}

// A node with its control points on itself: a curve to or from it is straight in space but still
// sampled as a curve.
inline Line::Node Point(Vector3 position) { return Curve(position, position, position); }

// The two nodes of a curve from `a` to `b` whose control points lie at thirds: sampled at t, it
// stands at a + (b - a) t.
inline std::vector<Line::Node> Linear(Vector3 a, Vector3 b) {
    const Vector3 third = (b - a) / 3.0f;
    return {Curve(a, a, a + third), Curve(b, b - third, b)};
}

// How a line or follower is made; each setter returns the setup, so they chain.
struct LineSetup {
    Vector3 position;
    Vector3 scale = Vector3::One();
    int breakPrecision = 25;
    bool addToGlobalLine = true;

    LineSetup& At(Vector3 p) { return position = p, *this; }
    LineSetup& Scale(Vector3 s) { return scale = s, *this; }
    LineSetup& Precision(int p) { return breakPrecision = p, *this; }
    LineSetup& Global(bool global) { return addToGlobalLine = global, *this; }
};

inline Line& MakeLine(std::vector<Line::Node> nodes, const LineSetup& setup = LineSetup()) {
    auto& object = platform::SceneObject::Create("line");
    object.GetTransform().SetPosition(setup.position);
    object.GetTransform().SetLocalScale(setup.scale);
    auto line = std::make_unique<Line>();
    line->nodes = std::move(nodes);
    line->breakPrecision = setup.breakPrecision;
    line->addToGlobalLine = setup.addToGlobalLine;
    return static_cast<Line&>(object.AddComponent(std::move(line)));
}

// A curve from `a` to `b` at precision 10, placed at `at`: break nodes at tenths of the way, the
// last on `b`.
inline Line& Tenths(Vector3 a, Vector3 b, Vector3 at = {}) {
    return MakeLine(Linear(a, b), LineSetup().At(at).Precision(10));
}

struct FollowerSetup {
    Vector3 position;
    float speed = 6.0f;    // 0.1 per frame at the default step
    Line* line = nullptr;  // with none: the closest line of the global network
    bool selfOrientation = false;

    FollowerSetup& At(Vector3 p) { return position = p, *this; }
    FollowerSetup& Speed(float s) { return speed = s, *this; }
    FollowerSetup& On(Line* l) { return line = l, *this; }
    FollowerSetup& Mirroring(bool on) { return selfOrientation = on, *this; }
};

inline LineFollower& MakeFollower(const FollowerSetup& setup = FollowerSetup()) {
    auto& object = platform::SceneObject::Create("follower");
    object.GetTransform().SetPosition(setup.position);
    auto follower = std::make_unique<LineFollower>();
    follower->speed = setup.speed;
    follower->selfOrientation = setup.selfOrientation;
    follower->useGlobalLine = setup.line == nullptr;
    follower->line = platform::Ref<Line>(setup.line);
    return static_cast<LineFollower&>(object.AddComponent(std::move(follower)));
}

inline Vector3 WorldOf(const platform::Component& component) { return component.GetTransform().Position(); }

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Each component within `tolerance`.
inline ::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance &&
        std::abs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within " << tolerance
           << " of (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

}  // namespace tracks_test

// Vectors in failure messages (found by argument lookup).
namespace platform {
inline void PrintTo(const Vector3& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace platform
