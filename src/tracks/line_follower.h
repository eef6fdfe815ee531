#pragma once
// `LineFollower`: moves its object along a `Line` at a constant speed, forwards or backwards,
// mirrors `rendererToReverse` to face the horizontal way it moves, can turn the object towards its
// travel, and calls `endOfLine` when it reaches the end.
//
// Its place on the line is a small segment (`segment()`, a break node index) and the fraction
// travelled within it (`position()`, 0 at the segment's start, 1 at its end).
//
// Hooks:
//   OnCreate      place reset to (0, 0); joins `Followers()`; the level manager's OnEndOfLine
//                 (found, or made when the scene has none) joins `endOfLine`.
//   OnFirstFrame  Attached(), then the object is put on the line at its place.
//   OnFrame       while `startMove` is set and a line is there: one step of speed x frame time x
//                 direction, mirroring, then the end test.
//   OnDestroy     leaves `Followers()`.
//
// States: idle (`startMove` off) -> moving (StartMove) -> idle again when the end test fires.
//
// The end test clears `startMove` before it calls `endOfLine`, so a callback may start the
// follower again. Each callback runs on its own: one whose target was destroyed is skipped, one
// that throws is logged and the others still run. A callback may destroy anything, this follower
// included; nothing of the follower is touched after a callback that destroyed it.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/delegate.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"
#include "tracks/line.h"

namespace Orvelle::Utils {

class LineFollower : public platform::Component {
  public:
    using Callbacks = platform::MulticastDelegate<void()>;

    // Authored.
    float speed = 0.0f;  // world units per second (walked in the line's local units)
    bool selfOrientation = true;
    platform::Ref<platform::SceneObject>
        rendererToReverse;      // its x scale is mirrored; needed with selfOrientation
    bool useGlobalLine = true;  // attach to the closest line of the global network instead of `line`
    platform::Ref<Line> line;

    float direction = 1.0f;  // +1 forwards along the line, -1 backwards
    Callbacks endOfLine;
    bool startMove = false;

    float position() const { return _lastPosition; }
    int32_t segment() const { return _lastSegment; }

    // Every live follower, in creation order.
    static const std::vector<platform::Ref<LineFollower>>& Followers();

    // Finds the place to start from: with `useGlobalLine` the closest line of the global network
    // and its closest break node; otherwise the closest break node of `line`, after following it
    // to the line it was merged into. Either way at fraction 0 of that break node's segment.
    void Attached();
    void StartMove();
    // Sets the place; the object moves there with the next move.
    void ForcePosition(float position, int32_t segment);
    // Walks `distance` (signed) along the line and puts the object there.
    void Move(float distance);
    // Walks a signed `distance` from fraction `currentProgressionInSegement` of small segment
    // `segmentID` of `line`: answers the new fraction and leaves the new segment in `segmentID`.
    // Small segments of length 0 are crossed without using distance; the walk stops at either end
    // of the polyline. A walk that ends on a joint of two small segments answers the start of the
    // one ahead in its way, so fraction 1 (forwards) or 0 (backwards) is only ever answered at an
    // end of the polyline. A place outside the polyline starts from the nearest end of it.
    static float FindNewPositionOnLine(float currentProgressionInSegement, int32_t& segmentID, float distance,
                                       const Line& line);
    // To the start of the current small segment.
    void Next();
    // To the start of the previous small segment (or of the first one).
    void Previous();
    // Turns the object about its depth axis towards its direction of travel.
    void Orientation();
    // Mirrors `rendererToReverse` against the follower's own scale and reverses `direction`.
    void Rotate();
    // Calls `endOfLine` and stops when the place is at the end of the line in the way of travel.
    void EndOfLine();

  protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    // `line` when it has a polyline to walk, else nullptr.
    Line* WalkableLine() const;

    float _lastPosition = 0.0f;
    int32_t _lastSegment = 0;
    platform::Vector3 _previousPosition;
};

}  // namespace Orvelle::Utils
