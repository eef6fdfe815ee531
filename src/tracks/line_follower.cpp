#include "tracks/line_follower.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "game/level_manager.h"
#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"

namespace Orvelle::Utils {

using platform::Ref;
using platform::Vector2;
using platform::Vector3;

namespace {

// The smallest positive single-precision value: a speed below it counts as no speed.
constexpr float kSmallestSpeed = 1.401298e-45f;
constexpr float kDegreesPerRadian = 57.29577951308232f;

// Made on first use and kept for the program; a world reset empties it.
std::vector<Ref<LineFollower>>& FollowerList() {
    static std::vector<Ref<LineFollower>>* followers = [] {
        auto* made = new std::vector<Ref<LineFollower>>;
        platform::Engine::Get().AddResetHook([made] { made->clear(); });
        return made;
    }();
    return *followers;
}

float FrameTime() { return platform::Engine::Get().Clock().FrameTime(); }

float Clamp01(float value) { return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f; }

// Follows `replaceBy` to the line that holds the polyline now. Merges cannot loop by themselves,
// but a line rebuilt after being merged away can be merged into again: a loop stops at a line of
// it.
Line* FollowMerges(Line* line) {
    Line* slow = line;
    Line* fast = line;
    for (;;) {
        for (int step = 0; step < 2; ++step) {
            Line* next = fast->realRef();
            if (next == nullptr) return fast;
            fast = next;
        }
        slow = slow->realRef();
        if (slow == fast) return fast;
    }
}

// The shortest signed turn from `from` to `to`, in degrees, in (-180, 180].
float SignedTurn(float from, float to) {
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180.0f) turn -= 360.0f;
    if (turn <= -180.0f) turn += 360.0f;
    return turn;
}

std::string Message(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}

}  // namespace

const std::vector<Ref<LineFollower>>& LineFollower::Followers() { return FollowerList(); }

void LineFollower::OnCreate() {
    _lastPosition = 0.0f;
    _lastSegment = 0;
    FollowerList().emplace_back(this);
    // Every end of line moves the game on; the scene's level manager is made when it has none.
    using Orvelle::Gloamward::LevelManager;
    if (LevelManager* manager = LevelManager::Instance())
        endOfLine.Add(Callbacks::Handler::Bind<&LevelManager::OnEndOfLine>(manager));
}

void LineFollower::OnFirstFrame() {
    if (selfOrientation && rendererToReverse.IsNull()) {
        platform::log::Warning(
            "LineFollower on " + platform::log::Quoted(GetSceneObject().Path()) +
            ": selfOrientation is set but rendererToReverse is missing; nothing is mirrored");
    }
    Attached();
    if (Line* walked = WalkableLine())
        GetTransform().SetPosition(walked->GetWorldPosition(_lastPosition, _lastSegment));
}

void LineFollower::OnDestroy() {
    std::vector<Ref<LineFollower>>& followers = FollowerList();
    for (size_t i = 0; i < followers.size(); ++i) {
        if (followers[i].Id() == Id()) {  // by slot: a follower being destroyed no longer resolves
            followers.erase(followers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void LineFollower::OnFrame() {
    if (!startMove || WalkableLine() == nullptr) return;
    const float x0 = GetTransform().Position().x;
    Move(speed * FrameTime() * direction);
    const float x1 = GetTransform().Position().x;
    if (selfOrientation) {
        if (platform::SceneObject* mirrored = rendererToReverse.Get()) {
            // Negative faces left, anything else right: a follower that did not move left faces
            // right.
            platform::Transform& pose = mirrored->GetTransform();
            Vector3 scale = pose.LocalScale();
            const bool movedLeft = x0 - x1 > 0.0f;
            if ((scale.x < 0.0f) != movedLeft) {
                scale.x = -scale.x;
                pose.SetLocalScale(scale);
            }
        }
    }
    EndOfLine();
}

Line* LineFollower::WalkableLine() const {
    Line* followed = line.Get();
    return followed != nullptr && followed->segmentCount() > 0 ? followed : nullptr;
}

void LineFollower::Attached() {
    const Vector3 here = GetTransform().Position();
    if (useGlobalLine) {
        line = Ref<Line>(Line::FindClosestLine(here, _lastSegment, _lastPosition));
        return;
    }
    Line* followed = line.Get();
    if (followed == nullptr) return;
    followed = FollowMerges(followed);
    line = Ref<Line>(followed);
    followed->FindClosestPosition(here, _lastSegment, _lastPosition);
}

void LineFollower::StartMove() {
    startMove = true;
    Attached();
}

void LineFollower::ForcePosition(float position, int32_t segment) {
    _lastPosition = position;
    _lastSegment = segment;
}

void LineFollower::Move(float distance) {
    Line* walked = WalkableLine();
    if (walked == nullptr) return;
    _lastPosition = FindNewPositionOnLine(_lastPosition, _lastSegment, distance, *walked);
    platform::Transform& pose = GetTransform();
    _previousPosition = pose.Position();
    pose.SetPosition(walked->GetWorldPosition(_lastPosition, _lastSegment));
}

float LineFollower::FindNewPositionOnLine(float currentProgressionInSegement, int32_t& segmentID,
                                          float distance, const Line& line) {
    const std::vector<Line::SmallNode>& nodes = line.BreakNodes();
    const int32_t count = line.segmentCount();
    if (count == 0) {
        segmentID = 0;
        return 0.0f;
    }
    const int32_t last = count - 1;
    int32_t k = std::clamp(segmentID, int32_t{0}, last);
    float p = Clamp01(currentProgressionInSegement);
    float d = distance;
    for (;;) {
        // Backwards travel leaves the last break node through the segment before it.
        if (d < 0.0f && k == last) {
            k = std::max(0, count - 2);
            p = 1.0f;
        }
        const float length = std::max(nodes[static_cast<size_t>(k)].distance, 0.0f);
        const float left = d > 0.0f ? (1.0f - p) * length : p * length;  // in the way of travel
        if (std::abs(d) <= left) {
            // On a segment of length 0 only a distance of 0 ends here: the place stays.
            const float reached = length > 0.0f ? p + d / length : p;
            // A step that ends on a joint stands at the start of the segment ahead, not at the
            // end of the one behind: the end test reads the fraction alone, and must fire at the
            // ends of the line only. (A fixed frame step that divides a segment's length lands
            // on joints exactly.)
            if (d > 0.0f && reached >= 1.0f && k < last) {
                segmentID = k + 1;
                return 0.0f;
            }
            if (d < 0.0f && reached <= 0.0f && k > 0) {
                segmentID = k - 1;
                return 1.0f;
            }
            segmentID = k;
            return reached;
        }
        if (d > 0.0f) {
            d -= left;
            if (k == last) {
                segmentID = k;
                return 1.0f;
            }
            ++k;
            p = 0.0f;
        } else {
            d += left;
            if (k == 0) {
                segmentID = 0;
                return 0.0f;
            }
            --k;
            p = 1.0f;
        }
    }
}

void LineFollower::Next() { _lastPosition = 0.0f; }

void LineFollower::Previous() {
    _lastSegment = std::max(0, _lastSegment - 1);
    _lastPosition = 0.0f;
}

void LineFollower::Orientation() {
    platform::Transform& pose = GetTransform();
    Vector2 travel = (pose.Position() - _previousPosition).xy();
    const float frameTime = FrameTime();
    if (speed < kSmallestSpeed || travel.SqrLength() <= frameTime) {
        // Too little motion to read a way from: the way of the line where the follower stands.
        const Line* walked = WalkableLine();
        if (walked == nullptr) return;
        int32_t k = _lastSegment;
        if (k >= walked->segmentCount() - 1) k = std::max(0, walked->segmentCount() - 2);
        const Vector3 start = walked->GetWorldPosition(0.0f, k);
        const Vector3 end = walked->GetWorldPosition(1.0f, k);
        travel = direction < 0.0f ? (start - end).xy() : (end - start).xy();
    }
    float target = std::atan2(travel.y, travel.x) * kDegreesPerRadian;
    if (rendererToReverse.Get() == &GetSceneObject() && direction < 0.0f) target += 180.0f;
    const float current = pose.EulerAngles().z;
    const float turn = SignedTurn(current, target);
    const float most = turn * turn / 10.0f * frameTime;
    const float z = std::abs(turn) <= most ? current + turn : current + std::copysign(most, turn);
    pose.SetEulerAngles({0.0f, 0.0f, z});
}

void LineFollower::Rotate() {
    platform::SceneObject* mirrored = rendererToReverse.Get();
    if (mirrored == nullptr) return;
    const Vector3 own = GetTransform().LocalScale();
    mirrored->GetTransform().SetLocalScale({-own.x, own.y, own.z});
    direction = -direction;
}

void LineFollower::EndOfLine() {
    const float way = direction * (speed >= 0.0f ? 1.0f : -1.0f);
    const bool atEnd = (way > 0.0f && _lastPosition >= 1.0f) || (way < 0.0f && _lastPosition <= 0.0f);
    if (!atEnd) return;
    startMove = false;
    const auto snapshot = endOfLine.Snapshot();  // callbacks added or removed meanwhile wait
    if (!snapshot) return;
    const Ref<LineFollower> self(this);
    for (const auto& callback : *snapshot) {
        try {
            callback();
        } catch (const platform::MissingObjectError&) {
            // Its target is gone, and with it whatever it would have done.
        } catch (...) {
            if (LineFollower* live = self.Get()) {
                platform::ReportGameCodeError(*live, "an endOfLine callback", std::current_exception());
            } else {
                platform::log::Error("an endOfLine callback threw after its LineFollower was destroyed: " +
                                     Message(std::current_exception()));
            }
        }
    }
}

}  // namespace Orvelle::Utils

GW_REFLECT(Orvelle::Utils::LineFollower, "Orvelle.Utils.LineFollower", platform::Component)
    .Field("speed", &Orvelle::Utils::LineFollower::speed)
    .Field("selfOrientation", &Orvelle::Utils::LineFollower::selfOrientation)
    .Field("rendererToReverse", &Orvelle::Utils::LineFollower::rendererToReverse)
    .Field("useGlobalLine", &Orvelle::Utils::LineFollower::useGlobalLine)
    .Field("line", &Orvelle::Utils::LineFollower::line)
    .Method("Attached", &Orvelle::Utils::LineFollower::Attached)
    .Method("StartMove", &Orvelle::Utils::LineFollower::StartMove)
    .Method("Move", &Orvelle::Utils::LineFollower::Move)
    .Method("Next", &Orvelle::Utils::LineFollower::Next)
    .Method("Previous", &Orvelle::Utils::LineFollower::Previous)
    .Method("Orientation", &Orvelle::Utils::LineFollower::Orientation)
    .Method("Rotate", &Orvelle::Utils::LineFollower::Rotate)
    .Method("EndOfLine", &Orvelle::Utils::LineFollower::EndOfLine);
