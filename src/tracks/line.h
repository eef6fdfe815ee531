#pragma once
// `Line`: a track authored in its object's local space as nodes joined by cubic Bezier curves or
// straight segments, flattened on creation into a polyline of break nodes.
//
// The polyline. Break node k starts small segment k, which is `distance` long (in the line's local
// units) and ends at break node k + 1; the last small segment ends at the polyline's end point,
// the line's last node until a merge appends another line's polyline (and its end point).
//
// Registries. On creation a line joins `_allLine`, and `_globalLine` too when `addToGlobalLine`
// is set; it leaves both when disabled, for good (enabling it again does not bring it back). Lines
// of the global network answer FindClosestLine and may merge: a line whose end touches another
// line's start or end takes over that line's polyline (TryMerge), and the emptied line points at
// its taker through `realRef`.
//
// Nothing here calls game code, so the registry walks need no guard against being changed.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace Orvelle::Utils {

class Line : public platform::Component {
  public:
    // How a node's tangent handles are edited. When flattening, the segment that starts at a
    // node is straight for TagentNext and TagentFull, a Bezier curve otherwise.
    enum class EMode : int32_t { Free = 0, Symmetrical = 1, TagentNext = 2, TagentPrev = 3, TagentFull = 4 };

    // One authored node; every point is in the line's local space.
    class Node {
      public:
        // Chooses the copy that keeps only the node's shape (see below).
        struct ShapeOnly {};

        Node() = default;
        // The copy constructor copies every field, as lists and object copies need; this one
        // copies only `mode`, `position`, `tangentLeft` and `tangentRight`.
        Node(const Node& from, ShapeOnly);
        // `from`'s mode, its position carried through `offsetPosition` (local point to world
        // point) and both tangents through `offsetTanget`.
        Node(const Node& from, const platform::Transform& offsetPosition,
             const platform::Transform& offsetTanget);

        EMode mode = EMode::Free;
        platform::Vector3 position;
        platform::Vector3 tangentLeft;   // control point of the curve arriving here (a point, not an offset)
        platform::Vector3 tangentRight;  // control point of the curve leaving here
        // Authoring data, not read at run time.
        platform::Ref<platform::Transform> parent;
        bool isInit = false;
        platform::Ref<Line> parentObj;
        float lengthToNext = 0.0f;
        float lengthPercent = 0.0f;
        float startPosition = 0.0f;
    };

    // One break node of the polyline.
    class SmallNode {
      public:
        explicit SmallNode(platform::Vector3 p) : position(p) {}
        void SetLength(float magnitude) { distance = magnitude; }

        platform::Vector3 position;  // line-local
        float distance = -1.0f;      // length of the small segment that starts here; -1 until known
    };

    // The largest authored precision: beyond it the single-precision step stops adding up to 1.
    static constexpr int32_t kMaxBreakPrecision = 10000;
    // The most break nodes an authored line may flatten into (its curves times their samples).
    static constexpr int64_t kMaxAuthoredBreakNodes = 100000;
    // How many break nodes `nodes` flatten into at `breakPrecision`.
    int64_t BreakNodeCount() const;
    // What FindClosestPosition answers for a line without break nodes.
    static constexpr float kNoDistance = 3.4028235e38f;

    // Authored: `curveColor` and `keepCurveAlwaysVisible` serve the editor's drawing only,
    // `isLooping` is not read (no closing segment is built).
    std::vector<Node> nodes;
    int32_t breakPrecision = 25;  // samples per unit of Bezier parameter, 1 to kMaxBreakPrecision
    bool addToGlobalLine = true;
    platform::Color curveColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool keepCurveAlwaysVisible = true;
    bool isLooping = false;

    float totalSize = 0.0f;  // neither set nor read
    // The line this one was merged into.
    platform::Ref<Line> replaceBy;

    // The number of break nodes.
    int32_t segmentCount() const { return static_cast<int32_t>(_breakNodes.size()); }
    // The line that holds this one's polyline since a merge, or nullptr.
    Line* realRef() const { return replaceBy.Get(); }
    const std::vector<SmallNode>& BreakNodes() const { return _breakNodes; }
    // The polyline's end point, line-local (where the last small segment ends).
    platform::Vector3 EndPoint() const { return endPoint_; }

    // The registries, in registration order.
    static const std::vector<platform::Ref<Line>>& GlobalLines();
    static const std::vector<platform::Ref<Line>>& AllLines();

    // Rebuilds the polyline from `nodes`. Earlier merges into other lines stay as they are.
    void BreakDown();

    // The cubic Bezier point of the four control points, in argument order, at `dist` clamped to
    // [0, 1].
    static platform::Vector3 GetBezierPositionAt(platform::Vector3 nodeA, platform::Vector3 nodeB,
                                                 platform::Vector3 tangentA, platform::Vector3 tangenteB,
                                                 float dist);

    // The world point at `progressionInSegment` (clamped to [0, 1]) of small segment `segmentID`
    // (clamped to the polyline). A line without break nodes answers its last node's world point,
    // or its own world position when it has no nodes.
    platform::Vector3 GetWorldPosition(float progressionInSegment, int32_t segmentID) const;

    // The smallest squared world distance from `worldPosition` to a break node; `segmentID` is
    // that break node (the first on ties) and `positionOnSegement` 0. Without break nodes:
    // kNoDistance and -1.
    float FindClosestPosition(platform::Vector3 worldPosition, int32_t& segmentID,
                              float& positionOnSegement) const;

    // The line of the global network closest to `worldPosition` (the first registered on ties),
    // with its FindClosestPosition out-values. Lines without break nodes never qualify; when none
    // does: nullptr, `segmentID` -1 and `positionOnSegement` 0.
    static Line* FindClosestLine(platform::Vector3 worldPosition, int32_t& segmentID,
                                 float& positionOnSegement);

    // Always -1.
    int32_t WorldPositionToSegment(platform::Vector3 position) const;

    // Appends every line of the global network whose start or end lies within 0.5 of this line's
    // end (reversed when its end does), until none is left; chains are joined in one call.
    void TryMerge();
    // Appends B's polyline to A's: B's first break node is dropped (it is A's end), B is left
    // without break nodes and with `replaceBy` = A. Nothing happens when A is B or either has no
    // break nodes.
    static void MergeLines(Line& A, Line& B);

  protected:
    void OnCreate() override;
    void OnDisable() override;

  private:
    std::vector<SmallNode> _breakNodes;
    platform::Vector3 endPoint_;
};

}  // namespace Orvelle::Utils
