/*
 * Samples a chain of nodes into a table of points by arc length and answers position queries by
 * walking that table. ComputePath writes the table together with the lengths and start indices
 * held in the nodes, and EvalLocal and ClosestNodeOnCurve read both, building them on first use if
 * the table is empty. The world-space forms only add an anchor's rotation and position around the
 * local result. Node edits go through NodeAt to static functions that work on a node by value, and
 * they don't touch the table, so ComputePath has to follow them. The registrations at the end name
 * the fields for authoring and bound the precision and the table size.
 */
#include "tracks/curve.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "tracks/tween.h"
#include "util/object_extensions.h"

namespace Orvelle::Tools {
namespace {

using platform::Quaternion;
using platform::Vector3;

// Into [0, 1]; NaN goes to 0.
float Clamp01(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }

}  // namespace

// The computed fields keep their defaults, so a new node is dirty and has a start index of -1
// until ComputePath runs.
Curve::NodeData::NodeData(Vector3 position, Vector3 controle_p, Vector3 controle_n, NodeDataType type,
                          std::string name)
    : name(std::move(name)), position(position), controle_p(controle_p), controle_n(controle_n), type(type) {}

// Works in two passes: the first stores raw distances while summing them, the second divides by
// the total, which is known only once every segment has been sampled. With three nodes and
// precision 10 the table has 22 samples and the segments start at 0 and 11.
void Curve::ComputePath() {
    std::vector<ComputedPath> samples;
    length = 0.0f;
    const int32_t steps = std::max(precision, 1);
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        NodeData& from = path[i];
        const NodeData& to = path[i + 1];
        from.length = 0.0f;
        from.preComputedPathStart = static_cast<int32_t>(samples.size());
        for (int32_t j = 0; j <= steps; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(steps);
            const Vector3 point = Utils::Tween::Bezier_Quadratic(
                from.position, to.position, from.position + from.controle_n, to.position + to.controle_p, t);
            // At j = 0 of a later segment the previous sample is the same joint point, so the
            // distance stored there is 0 and the joint adds nothing to either segment's length.
            if (!samples.empty()) {
                const float distance = Vector3::Distance(samples.back().position, point);
                samples.back().lengthInProgress = distance;
                from.length += distance;
            }
            samples.emplace_back(point, 0.0f);
        }
        length += from.length;
    }
    if (!path.empty()) {  // the last node starts no segment
        path.back().length = 0.0f;
        path.back().lengthInProgress = 0.0f;
        path.back().preComputedPathStart = -1;
    }
    // A path of no length (or one too long for a float) keeps every fraction at 0.
    const bool measurable = length > 0.0f && std::isfinite(length);
    for (size_t i = 0; i + 1 < path.size(); ++i)
        path[i].lengthInProgress = measurable ? path[i].length / length : 0.0f;
    for (ComputedPath& sample : samples)
        sample.lengthInProgress = measurable ? sample.lengthInProgress / length : 0.0f;
    // With fewer than two nodes this leaves the table empty, which the evaluating methods test
    // for.
    preComputedPath = std::move(samples);
}

// Skips whole segments first, then single samples, with `a` holding the fraction already passed.
// Take two segments at precision 2 with evenly spaced samples, so the fractions are 0.25, 0.25, 0,
// 0.25, 0.25, 0. Progress 0.6 passes segment 0 (a = 0.5), starts at sample 3, and gives t = (0.6 -
// 0.5) / 0.25 = 0.4 between samples 3 and 4.
Vector3 Curve::EvalLocal(float progress) {
    progress = Clamp01(progress);
    // Only an empty table triggers the build; `isDirty` is not consulted, so after an edit the old
    // curve is answered until ComputePath is called.
    if (preComputedPath.empty()) ComputePath();
    if (preComputedPath.empty()) return path.empty() ? Vector3{} : path.front().position;
    const size_t last = preComputedPath.size() - 1;

    // The segment: never past the last one, whatever the fractions add up to.
    float a = 0.0f;
    size_t segment = 0;
    // The last segment has index size - 2; adding 2 on the left instead of subtracting on the
    // right keeps the unsigned size of a short path from wrapping.
    while (segment + 2 < path.size() && progress > a + path[segment].lengthInProgress) {
        a += path[segment].lengthInProgress;
        ++segment;
    }
    size_t k = 0;
    if (segment < path.size())
        k = static_cast<size_t>(
            std::clamp<int64_t>(path[segment].preComputedPathStart, 0, static_cast<int64_t>(last)));

    // The sample: the walk may run on into later segments (their samples follow on), never past
    // the last sample, which is the end of the path.
    while (k < last && progress > a + preComputedPath[k].lengthInProgress) {
        a += preComputedPath[k].lengthInProgress;
        ++k;
    }
    // Rounding can leave the fractions summing to just under 1, so progress 1 may walk to the end;
    // there is no sample after it to blend with. When every fraction is 0, any progress above 0
    // ends here too.
    if (k >= last) return preComputedPath[last].position;
    const float span = preComputedPath[k].lengthInProgress;
    // A span of 0 occurs where samples coincide, and the test avoids dividing by it.
    const float t = span > 0.0f ? Clamp01((progress - a) / span) : 0.0f;
    return Vector3::Lerp(preComputedPath[k].position, preComputedPath[k + 1].position, t);
}

// Rotates before translating, and applies no scale.
Vector3 Curve::EvalWorld(Vector3 curveAnchorPosition, Quaternion curveAnchorOrientation, float progress) {
    return curveAnchorPosition + curveAnchorOrientation * EvalLocal(progress);
}

Vector3 Curve::EvalWorld(const platform::SceneObject* curveAnchor, float progress) {
    if (Extensions::IsNull(curveAnchor)) return EvalLocal(progress);
    const platform::Transform& anchor = curveAnchor->GetTransform();
    return EvalWorld(anchor.Position(), anchor.Rotation(), progress);
}

// Scans every sample and returns the sum of the fractions before the closest one, so the answer is
// as coarse as the table and is not refined between samples. With fractions 0.25, 0.25, 0, 0.25,
// 0.25, 0, sample 4 gives 0.75.
float Curve::ClosestNodeOnCurve(Vector3 curveAnchorPosition, Quaternion curveAnchorOrientation,
                                Vector3 worldPosition) {
    if (preComputedPath.empty()) ComputePath();
    size_t closest = 0;
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < preComputedPath.size(); ++i) {
        const Vector3 world = curveAnchorPosition + curveAnchorOrientation * preComputedPath[i].position;
        // Squared distances order the same way as distances and need no square root.
        const float distance = (world - worldPosition).SqrLength();
        if (distance < best) {
            best = distance;
            closest = i;
        }
    }
    float progress = 0.0f;
    for (size_t i = 0; i < closest; ++i)
        progress += preComputedPath[i].lengthInProgress;
    return progress;
}

float Curve::ClosestNodeOnCurve(const platform::SceneObject* curveAnchor, Vector3 position) {
    if (Extensions::IsNull(curveAnchor))
        return ClosestNodeOnCurve(Vector3{}, Quaternion::Identity(), position);
    const platform::Transform& anchor = curveAnchor->GetTransform();
    return ClosestNodeOnCurve(anchor.Position(), anchor.Rotation(), position);
}

// The pointer refers into `path`, so it holds only until the vector is resized.
Curve::NodeData* Curve::NodeAt(int nodeID, const char* operation) {
    if (nodeID >= 0 && static_cast<size_t>(nodeID) < path.size()) return &path[static_cast<size_t>(nodeID)];
    platform::log::Error(fmt::format("Curve.{}: there is no node {} in a path of {} nodes; nothing changed",
                                     operation, nodeID, path.size()));
    return nullptr;
}

// ComputePath does not read the type, so the table stays valid; the new type first matters when a
// handle is next moved.
void Curve::SwitchNodeType(int nodeID, NodeDataType newType) {
    if (NodeData* node = NodeAt(nodeID, "SwitchNodeType")) node->type = newType;
}

void Curve::MoveNode(int nodeID, Vector3 position) {
    if (NodeData* node = NodeAt(nodeID, "MoveNode")) *node = MoveNode(std::move(*node), position);
}

// The handles are offsets from the node, so they travel with it unchanged.
Curve::NodeData Curve::MoveNode(NodeData data, Vector3 position) {
    data.position = position;
    data.isDirty = true;
    return data;
}

void Curve::MovedControle_Previous(int nodeID, Vector3 position) {
    if (NodeData* node = NodeAt(nodeID, "MovedControle_Previous"))
        *node = MovedControle_Previous(std::move(*node), position);
}

void Curve::MovedControle_Next(int nodeID, Vector3 position) {
    if (NodeData* node = NodeAt(nodeID, "MovedControle_Next"))
        *node = MovedControle_Next(std::move(*node), position);
}

// `position` is stored as the handle itself, so it must be an offset from the node and not a point
// on the curve.
Curve::NodeData Curve::MovedControle_Previous(NodeData data, Vector3 position) {
    data.controle_n = MovedControle_s(position, data.controle_n, data.type);
    data.controle_p = position;
    data.isDirty = true;
    return data;
}

Curve::NodeData Curve::MovedControle_Next(NodeData data, Vector3 position) {
    data.controle_p = MovedControle_s(position, data.controle_p, data.type);
    data.controle_n = position;
    data.isDirty = true;
    return data;
}

Vector3 Curve::MovedControle_s(Vector3 controle_moved, Vector3 controle_not_moved, NodeDataType nodeType) {
    switch (nodeType) {
        case NodeDataType::Hard:
            return controle_not_moved;
        case NodeDataType::Soft:
            // A moved handle of (3, 0, 0) and another of length 2 give (-2, 0, 0) here, while
            // Symmetry would give (-3, 0, 0).
            return (-controle_moved).Normalized() * controle_not_moved.Length();
        case NodeDataType::Symmetry:
            return -controle_moved;
    }
    return Vector3{};
}

}  // namespace Orvelle::Tools

using Orvelle::Tools::Curve;

GW_REFLECT(Curve::NodeData, "Orvelle.Tools.Curve.NodeData")
    .Field("name", &Curve::NodeData::name)
    .Field("position", &Curve::NodeData::position)
    .Field("controle_p", &Curve::NodeData::controle_p)
    .Field("controle_n", &Curve::NodeData::controle_n)
    .Field("type", &Curve::NodeData::type)
    .Field("length", &Curve::NodeData::length)
    .Field("lengthInProgress", &Curve::NodeData::lengthInProgress)
    .Field("isDirty", &Curve::NodeData::isDirty)
    .Field("preComputedPathStart", &Curve::NodeData::preComputedPathStart);

GW_REFLECT(Curve::ComputedPath, "Orvelle.Tools.Curve.ComputedPath")
    .Field("position", &Curve::ComputedPath::position)
    .Field("lengthInProgress", &Curve::ComputedPath::lengthInProgress);

// The computed fields may be authored (the authoring tools save them), but the table is rebuilt
// from the nodes whenever a saved path loads (path_saved.h), so they are never trusted.
GW_REFLECT(Curve, "Orvelle.Tools.Curve")
    .Field("path", &Curve::path)
    .Field("loop", &Curve::loop)
    .Field("clamp2dXY", &Curve::clamp2dXY)
    .Field("autoCompute", &Curve::autoCompute)
    .Field("precision", &Curve::precision)
    .Field("preComputedPath", &Curve::preComputedPath)
    .Field("length", &Curve::length)
    .Check("precision", fmt::format("a precision from 1 to {}", Curve::kMaxPrecision),
           [](const Curve& c) { return c.precision >= 1 && c.precision <= Curve::kMaxPrecision; })
    .Check("path",
           fmt::format("at most {} samples in all (precision + 1 for each segment)", Curve::kMaxSamples),
           [](const Curve& c) {
               // The size is unsigned, so subtracting 1 from an empty path would wrap to a huge
               // count.
               const size_t segments = c.path.size() < 2 ? 0 : c.path.size() - 1;
               // Clamped so that this check stands on its own when the precision is out of range:
               // a negative value would turn into a huge unsigned one. At precision 1000 a segment
               // takes 1001 samples, so 999 segments (999,999 samples) pass and 1000 do not.
               const size_t perSegment =
                   static_cast<size_t>(std::clamp(c.precision, 1, Curve::kMaxPrecision)) + 1;
               return segments * perSegment <= Curve::kMaxSamples;
           });
