/*
 * Flattens authored curves into polylines, answers position queries on them and joins lines that
 * touch. OnCreate builds the polyline through BreakDown and then registers the line;
 * FindClosestLine and TryMerge walk the shared global registry, while GetWorldPosition and
 * FindClosestPosition read a single polyline. Break nodes stay in the line's local space and are
 * carried to world space on each query, so a moved object needs no rebuild. A merge empties the
 * line it takes from, and an empty polyline is what keeps that line out of later searches and
 * merges, although it stays registered. The reflection entries at the end name the authored fields
 * and their limits.
 */
#include "tracks/line.h"

#include <algorithm>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"

namespace Orvelle::Utils {

using platform::Ref;
using platform::Vector3;

namespace {

// Ends closer than this (squared: a distance under 0.5) are joined by TryMerge.
constexpr float kMergeSqrDistance = 0.25f;

// Registration order matters in `global`: it settles ties in FindClosestLine and the order in
// which TryMerge tries its candidates.
struct Registries {
    std::vector<Ref<Line>> global;  // _globalLine
    std::vector<Ref<Line>> all;     // _allLine
};

// Made on first use and kept for the program; a world reset empties them.
Registries& Lines() {
    static Registries* lines = [] {
        auto* made = new Registries;
        // The hook holds a plain pointer, which stays good because the registries are never
        // deleted. It clears the lists in place, so references handed out by GlobalLines and
        // AllLines stay valid across a reset.
        platform::Engine::Get().AddResetHook([made] {
            made->global.clear();
            made->all.clear();
        });
        return made;
    }();
    return *lines;
}

// By slot: a line leaving from its disable hook no longer resolves.
void Unlist(std::vector<Ref<Line>>& list, const Line& line) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Id() == line.Id()) {
            // Erasing in place, rather than swapping with the last entry, keeps the registration
            // order.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// The step of the Bezier parameter. Below precision 1 there is no usable step, and past the
// maximum the accumulated step stalls.
float SampleStep(int32_t breakPrecision) {
    return 1.0f / static_cast<float>(std::clamp(breakPrecision, int32_t{1}, Line::kMaxBreakPrecision));
}

// How many samples a curve takes: t = 0, step, 2 step, ... while t <= 1 + step, on the accumulated
// single-precision value, as authored tracks were made with. 25 gives t = 0, 0.04, ..., 1, and
// some precisions (2, 5, 50) one more sample, a second copy of the end point.
int64_t SamplesPerCurve(float step) {
    int64_t samples = 0;
    float t = 0.0f;
    // Must accumulate exactly as BreakDown does, since rounding decides whether the last sample is
    // counted. Precision 1 counts t = 0, 1 and 2, so 3 samples, with the last one clamped to the
    // end point when it is evaluated.
    do {
        ++samples;
        t += step;
    } while (t <= 1.0f + step);
    return samples;
}

// Judges a segment by the node it starts from. BreakDown and BreakNodeCount both rely on it, which
// keeps the reserved size equal to the number of break nodes built.
bool IsStraight(Line::EMode mode) {
    return mode == Line::EMode::TagentNext || mode == Line::EMode::TagentFull;
}

// [0, 1], with NaN taken as 0.
float Clamp01(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

}  // namespace

// The authoring fields (`parent`, `isInit`, `parentObj` and the lengths) keep their defaults in
// this copy.
Line::Node::Node(const Node& from, ShapeOnly)
    : mode(from.mode),
      position(from.position),
      tangentLeft(from.tangentLeft),
      tangentRight(from.tangentRight) {}

// Tangents are points like the position, so they too go through TransformPoint, which applies the
// translation as well. The authoring fields keep their defaults here too.
Line::Node::Node(const Node& from, const platform::Transform& offsetPosition,
                 const platform::Transform& offsetTanget)
    : mode(from.mode),
      position(offsetPosition.TransformPoint(from.position)),
      tangentLeft(offsetTanget.TransformPoint(from.tangentLeft)),
      tangentRight(offsetTanget.TransformPoint(from.tangentRight)) {}

const std::vector<Ref<Line>>& Line::GlobalLines() { return Lines().global; }
const std::vector<Ref<Line>>& Line::AllLines() { return Lines().all; }

void Line::OnCreate() {
    // Flattening comes before registering, so a line found through the registries already has its
    // polyline.
    BreakDown();
    Registries& lines = Lines();
    // The flag decides registration here only; changing it later neither adds the line to the
    // global list nor takes it out. TryMerge does read it again, but just for the line it is
    // called on.
    if (addToGlobalLine) lines.global.emplace_back(this);
    lines.all.emplace_back(this);
}

void Line::OnDisable() {
    Registries& lines = Lines();
    Unlist(lines.global, *this);
    Unlist(lines.all, *this);
}

// Makes one pass over the authored segments, appending break nodes and filling in each length once
// the next point is known. Starting from an empty list also drops anything this line took over in
// earlier merges.
void Line::BreakDown() {
    _breakNodes = {};
    _breakNodes.reserve(static_cast<size_t>(BreakNodeCount()));
    // Set even when there is no segment to build: a line with a single node has no break nodes,
    // and GetWorldPosition answers with this point.
    endPoint_ = nodes.empty() ? Vector3{} : nodes.back().position;
    const float step = SampleStep(breakPrecision);
    const int64_t samples = SamplesPerCurve(step);
    // Written as i + 1 < size because size - 1 would wrap around on an empty list.
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        const Node& from = nodes[i];
        const Node& to = nodes[i + 1];
        const bool lastSegment = i + 2 == nodes.size();
        const auto append = [&](Vector3 point) {
            if (!_breakNodes.empty()) {
                SmallNode& previous = _breakNodes.back();
                // A length needs the following point, so it is set one step late. Straight nodes
                // at (0, 0), (3, 0) and (3, 4) give two break nodes: the first gets length 3 here
                // when the second arrives.
                previous.SetLength(Vector3::Distance(previous.position, point));
            }
            _breakNodes.emplace_back(point);
            // In the last segment every point is first measured to the line's end, and the next
            // append overwrites that value. The final break node has no successor and keeps it: 4
            // in the example above.
            if (lastSegment) _breakNodes.back().SetLength(Vector3::Distance(point, to.position));
        };
        // A straight segment needs just its start, since the next segment's first break node or
        // `endPoint_` closes it.
        if (IsStraight(from.mode)) {
            append(from.position);
            continue;
        }
        float t = 0.0f;  // accumulated, as SamplesPerCurve counts it (the evaluation clamps it to 1)
        for (int64_t n = 0; n < samples; ++n, t += step)
            append(GetBezierPositionAt(from.position, from.tangentRight, to.tangentLeft, to.position, t));
    }
}

// Predicts the size of the polyline without building it. At precision 25 a curve gives 26 break
// nodes and a straight segment 1, so nodes of mode Free, TagentNext and Free count 27; the last
// node starts no segment and adds nothing. The count is 64-bit so that long lines at high
// precision do not overflow before they are checked against the limit.
int64_t Line::BreakNodeCount() const {
    const int64_t perCurve = SamplesPerCurve(SampleStep(breakPrecision));
    int64_t count = 0;
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
        count += IsStraight(nodes[i].mode) ? 1 : perCurve;
    return count;
}

// BreakDown passes the start, its right tangent, the left tangent of the next node and that node's
// position, so `nodeB` receives a tangent and `tangenteB` a node position. At 0.5 the four weights
// are 0.125, 0.375, 0.375 and 0.125; they add up to 1 for every t.
Vector3 Line::GetBezierPositionAt(Vector3 nodeA, Vector3 nodeB, Vector3 tangentA, Vector3 tangenteB,
                                  float dist) {
    const float t = Clamp01(dist);
    const float u = 1.0f - t;
    return nodeA * (u * u * u) + nodeB * (3.0f * u * u * t) + tangentA * (3.0f * u * t * t) +
           tangenteB * (t * t * t);
}

Vector3 Line::GetWorldPosition(float progressionInSegment, int32_t segmentID) const {
    const int32_t count = segmentCount();
    const platform::Transform& transform = GetTransform();
    if (count == 0) return transform.TransformPoint(endPoint_);
    float progression = progressionInSegment;
    // An index past the end becomes the end of the segment before the last: with 27 break nodes,
    // 30 turns into segment 25 at progression 1, which is break node 26. With a single break node
    // the first pass yields -1, so a second pass is needed to bring it to 0 before it is used as
    // an index.
    for (;;) {
        if (segmentID > count - 1) {
            segmentID = count - 2;
            progression = 1.0f;
        } else if (segmentID < 0) {
            segmentID = 0;
            progression = 0.0f;
        } else {
            break;
        }
    }
    const size_t k = static_cast<size_t>(segmentID);
    const Vector3 start = _breakNodes[k].position;
    // The last small segment has no break node after it and runs to `endPoint_`.
    const Vector3 end = k + 1 < _breakNodes.size() ? _breakNodes[k + 1].position : endPoint_;
    return transform.TransformPoint(Vector3::Lerp(start, end, Clamp01(progression)));
}

float Line::FindClosestPosition(Vector3 worldPosition, int32_t& segmentID, float& positionOnSegement) const {
    segmentID = -1;
    positionOnSegement = 0.0f;
    float best = kNoDistance;
    const platform::Transform& transform = GetTransform();
    for (size_t i = 0; i < _breakNodes.size(); ++i) {
        // Measured in world space, so the object's rotation and scale count. Just the break nodes
        // are compared, not the points between them.
        const float d = (transform.TransformPoint(_breakNodes[i].position) - worldPosition).SqrLength();
        // The first break node is taken whatever its distance, so a line that has break nodes
        // never answers -1.
        if (segmentID < 0 || d < best) {
            best = d;
            segmentID = static_cast<int32_t>(i);
        }
    }
    return best;
}

Line* Line::FindClosestLine(Vector3 worldPosition, int32_t& segmentID, float& positionOnSegement) {
    segmentID = -1;
    positionOnSegement = 0.0f;
    Line* closest = nullptr;
    float best = kNoDistance;
    for (const Ref<Line>& entry : Lines().global) {
        Line* line = entry.Get();
        if (line == nullptr || line->segmentCount() == 0) continue;
        // Locals, so that a line that loses the comparison leaves the caller's values alone.
        int32_t segment = -1;
        float position = 0.0f;
        const float d = line->FindClosestPosition(worldPosition, segment, position);
        if (closest == nullptr || d < best) {
            closest = line;
            best = d;
            segmentID = segment;
            positionOnSegement = position;
        }
    }
    return closest;
}

int32_t Line::WorldPositionToSegment(Vector3) const { return -1; }

// Scans the global list and starts over after each merge. A merge empties the other line, which
// then fails the size test, so there can be no more merges than there are other lines and the loop
// ends.
void Line::TryMerge() {
    if (!addToGlobalLine) return;
    const std::vector<Ref<Line>>& global = Lines().global;
    size_t i = 0;
    while (i < global.size()) {
        Line* other = global[i++].Get();
        if (other == nullptr || other == this) continue;
        // Also guarantees that front() and back() below have an element to return.
        if (segmentCount() < 2 || other->segmentCount() < 2) continue;
        // Read afresh for each candidate, because a merge moves this line's end.
        const Vector3 end = GetTransform().TransformPoint(_breakNodes.back().position);
        const platform::Transform& otherTransform = other->GetTransform();
        const Vector3 otherStart = otherTransform.TransformPoint(other->_breakNodes.front().position);
        const Vector3 otherEnd = otherTransform.TransformPoint(other->_breakNodes.back().position);
        // The other line's start is tried before its end, so a line that touches with both is
        // joined without being reversed.
        if ((end - otherStart).SqrLength() < kMergeSqrDistance) {
            MergeLines(*this, *other);
        } else if ((end - otherEnd).SqrLength() < kMergeSqrDistance) {
            // Reversed, each length moves with the segment it measures: entry j - 1 now starts
            // the segment that entry j started before. The last entry keeps its own.
            std::vector<SmallNode>& reversed = other->_breakNodes;
            std::reverse(reversed.begin(), reversed.end());
            // With P0, P1 and P2 holding 3, 4 and 0, the reversed order is P2, P1, P0: P2 takes 4
            // and P1 takes 3, the lengths of the segments they now start.
            for (size_t j = 1; j < reversed.size(); ++j)
                reversed[j - 1].distance = reversed[j].distance;
            // Reversed, its polyline ends where it started; emptied, it keeps its own end.
            const Vector3 ownEnd = other->endPoint_;
            other->endPoint_ = reversed.back().position;
            MergeLines(*this, *other);
            other->endPoint_ = ownEnd;
        } else {
            continue;
        }
        i = 0;  // chains: what is joined may now touch lines passed over before
    }
}

void Line::MergeLines(Line& A, Line& B) {
    // Merging a line with itself would append to the list being read and then empty it. The size
    // tests make front(), back() and the subtraction in the reserve below valid.
    if (&A == &B || A._breakNodes.empty() || B._breakNodes.empty()) return;
    const platform::Transform& from = B.GetTransform();
    const platform::Transform& to = A.GetTransform();
    // The two lines may belong to differently placed objects, so points go from B's local space to
    // world space and then into A's.
    const auto move = [&](Vector3 p) { return to.InverseTransformPoint(from.TransformPoint(p)); };
    // A's last break node stands in for B's first and now starts B's first small segment, so it
    // takes that length. Lists of 3 and 4 break nodes join into 6.
    A._breakNodes.back().SetLength(B._breakNodes.front().distance);
    A._breakNodes.reserve(A._breakNodes.size() + B._breakNodes.size() - 1);
    for (size_t i = 1; i < B._breakNodes.size(); ++i) {
        SmallNode node(move(B._breakNodes[i].position));
        node.SetLength(B._breakNodes[i].distance);
        A._breakNodes.push_back(node);
    }
    A.endPoint_ = move(B.endPoint_);
    B._breakNodes = {};
    // Leaves a trail for holders of B: LineFollower::Attached follows it to the line that has the
    // polyline now.
    B.replaceBy = Ref<Line>(&A);
}

}  // namespace Orvelle::Utils

GW_REFLECT(Orvelle::Utils::Line::Node, "Orvelle.Utils.Line.Node")
    .Field("mode", &Orvelle::Utils::Line::Node::mode)
    .Field("position", &Orvelle::Utils::Line::Node::position)
    .Field("tangentLeft", &Orvelle::Utils::Line::Node::tangentLeft)
    .Field("tangentRight", &Orvelle::Utils::Line::Node::tangentRight)
    .Field("parent", &Orvelle::Utils::Line::Node::parent)
    .Field("isInit", &Orvelle::Utils::Line::Node::isInit)
    .Field("parentObj", &Orvelle::Utils::Line::Node::parentObj)
    .Field("lengthToNext", &Orvelle::Utils::Line::Node::lengthToNext)
    .Field("lengthPercent", &Orvelle::Utils::Line::Node::lengthPercent)
    .Field("startPosition", &Orvelle::Utils::Line::Node::startPosition)
    .Check("mode", "a mode from 0 (Free) to 4 (TagentFull)", [](const Orvelle::Utils::Line::Node& n) {
        // The enum is stored as an int32_t and can hold values with no named mode, so the range is
        // tested on the number.
        const int mode = static_cast<int>(n.mode);
        return mode >= 0 && mode <= 4;
    });

GW_REFLECT(Orvelle::Utils::Line, "Orvelle.Utils.Line", platform::Component)
    .Field("nodes", &Orvelle::Utils::Line::nodes)
    .Field("breakPrecision", &Orvelle::Utils::Line::breakPrecision)
    .Check("breakPrecision", "a precision from 1 to 10000",
           [](const Orvelle::Utils::Line& l) {
               return l.breakPrecision >= 1 && l.breakPrecision <= Orvelle::Utils::Line::kMaxBreakPrecision;
           })
    .Check("breakPrecision", "a precision that keeps the line within 100000 break nodes",
           [](const Orvelle::Utils::Line& l) {
               // At precision 25, with 26 break nodes per curve, 3846 curves make 99996 and pass,
               // while 3847 make 100022 and fail.
               return l.BreakNodeCount() <= Orvelle::Utils::Line::kMaxAuthoredBreakNodes;
           })
    .Field("addToGlobalLine", &Orvelle::Utils::Line::addToGlobalLine)
    .Field("curveColor", &Orvelle::Utils::Line::curveColor)
    .Field("keepCurveAlwaysVisible", &Orvelle::Utils::Line::keepCurveAlwaysVisible)
    .Field("isLooping", &Orvelle::Utils::Line::isLooping)
    .Method("BreakDown", &Orvelle::Utils::Line::BreakDown)
    .Method("TryMerge", &Orvelle::Utils::Line::TryMerge);
