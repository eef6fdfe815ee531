#pragma once
// `Curve`: a path of nodes with two handles each, evaluated as third-degree Bézier segments (the
// four-point `Tween::Bezier_Quadratic`). A table of samples with their share of the path's
// length maps a progress in [0, 1] to the point at that fraction of the length.
//
// The sample table. ComputePath() walks every segment i (node i to node i + 1) at t = j /
// precision for j = 0..precision, so each segment gives precision + 1 samples and neighbouring
// segments share a point (the last sample of one equals the first of the next). A sample's
// `lengthInProgress` is the distance to the next sample as a fraction of `length` (0 for the
// last); a node's is its segment's fraction. They add up to 1 within rounding, except for a path
// of no length, where every fraction stays 0.
//
// Evaluation never reads outside the table: the segment walk stops at the last segment, the
// sample walk at the last sample (which the end of the path answers), a sample of no length
// answers its own point, and a `preComputedPathStart` that does not fit the table is clamped
// into it. A path without segments (fewer than two nodes) has no table: it answers its one node's
// position, or the origin when it has none. A precision below 1 samples as 1 (a straight chord
// per segment): with none, the table would stop short of the last node.
//
// Node editing (MoveNode, MovedControle_*) marks the node dirty and leaves the table as it is;
// ComputePath() brings it up to date. An index outside `path` is refused with an error line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/quaternion.h"
#include "platform/core/vector.h"

namespace platform {
class SceneObject;
}

namespace Orvelle::Tools {

class Curve {
  public:
    // How moving one handle of a node moves the other.
    enum class NodeDataType : int32_t { Hard = 0, Soft = 1, Symmetry = 2 };

    struct NodeData {
        NodeData() = default;
        NodeData(platform::Vector3 position, platform::Vector3 controle_p, platform::Vector3 controle_n,
                 NodeDataType type, std::string name);

        std::string name;
        platform::Vector3 position;    // in the curve's local space
        platform::Vector3 controle_p;  // handle towards the previous node, an offset from `position`
        platform::Vector3 controle_n;  // handle towards the next node, an offset from `position`
        NodeDataType type = NodeDataType::Hard;
        float length = 0.0f;                // of the segment to the next node (ComputePath)
        float lengthInProgress = 0.0f;      // that length as a fraction of the path's (ComputePath)
        bool isDirty = true;                // set by every editing operation
        int32_t preComputedPathStart = -1;  // this segment's first sample in `preComputedPath`
    };

    struct ComputedPath {
        ComputedPath() = default;
        ComputedPath(platform::Vector3 position, float progress)
            : position(position), lengthInProgress(progress) {}

        platform::Vector3 position;
        float lengthInProgress = 0.0f;  // to the next sample, as a fraction of the path; 0 for the last
    };

    std::vector<NodeData> path;
    bool loop = false;        // authored; no closing segment is computed
    bool clamp2dXY = false;   // authored option of the authoring tools
    bool autoCompute = true;  // authored option of the authoring tools
    int32_t precision = 10;   // samples per segment minus one (authored: 1 to kMaxPrecision)
    std::vector<ComputedPath> preComputedPath;
    float length = 0.0f;

    // Bounds of authored curves: the table of one curve is at most kMaxSamples long.
    static constexpr int32_t kMaxPrecision = 1000;
    static constexpr size_t kMaxSamples = 1000000;

    // Rebuilds the sample table, the segments' lengths and `length` (see the top).
    void ComputePath();
    float PathLength() const { return length; }

    // The point at `progress` (clamped to [0, 1]; NaN counts as 0) of the path's length, in local
    // space. Builds the table first when there is none.
    platform::Vector3 EvalLocal(float progress);
    // `curveAnchorPosition` + `curveAnchorOrientation` * EvalLocal(progress).
    platform::Vector3 EvalWorld(platform::Vector3 curveAnchorPosition,
                                platform::Quaternion curveAnchorOrientation, float progress);
    // The same with `curveAnchor`'s world position and rotation; a missing anchor is taken as the
    // world origin without rotation.
    platform::Vector3 EvalWorld(const platform::SceneObject* curveAnchor, float progress);

    // The progress of the sample closest to `worldPosition` (the first of equally close ones),
    // with the samples taken to world space by the anchor. 0 when there is no sample.
    float ClosestNodeOnCurve(platform::Vector3 curveAnchorPosition,
                             platform::Quaternion curveAnchorOrientation, platform::Vector3 worldPosition);
    float ClosestNodeOnCurve(const platform::SceneObject* curveAnchor, platform::Vector3 position);

    // Node editing, for the authoring tools.
    void SwitchNodeType(int nodeID, NodeDataType newType);  // the handles stay as they are
    void MoveNode(int nodeID, platform::Vector3 position);
    static NodeData MoveNode(NodeData data, platform::Vector3 position);
    // Sets one handle; the other follows the node's type (MovedControle_s).
    void MovedControle_Previous(int nodeID, platform::Vector3 position);
    void MovedControle_Next(int nodeID, platform::Vector3 position);
    static NodeData MovedControle_Previous(NodeData data, platform::Vector3 position);
    static NodeData MovedControle_Next(NodeData data, platform::Vector3 position);
    // The new value of the handle that was not moved: Hard keeps it; Soft points it opposite to
    // the moved one, keeping its own length; Symmetry mirrors the moved one; any other type gives
    // the zero vector.
    static platform::Vector3 MovedControle_s(platform::Vector3 controle_moved,
                                             platform::Vector3 controle_not_moved, NodeDataType nodeType);

  private:
    // The node at `nodeID`, or nullptr after logging what `operation` was refused.
    NodeData* NodeAt(int nodeID, const char* operation);
};

}  // namespace Orvelle::Tools
