/*
 * Moves a focus among the tappable things on screen by keys or by a timer, outlines the focused
 * one and turns Space or Return into an injected tap. Update runs as one engine service: it
 * settles visibility, then the scope, then whether the focused target can still be located, and
 * only then lets a key or a due scan step act. Step, Move and Recover each start with Refresh,
 * because the indices passed to FocusOn fit only the lists just rebuilt. Draw runs as a second
 * service and locates the target once more before drawing.
 */
#include "platform/ui/focus_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/input/input.h"

namespace platform {
namespace {

constexpr size_t kRoom = 64;
constexpr float kRetrySeconds = 0.25f;

// True only in the frame a mouse button goes down or a touch begins; a held button, a moving
// pointer or a resting finger does not count.
bool PointerPressed(const Input& input) {
    for (int button = 0; button < 3; ++button) {
        if (input.MouseWentDown(button)) return true;
    }
    for (const Touch& touch : input.Touches()) {
        if (touch.phase == TouchPhase::Began) return true;
    }
    return false;
}

Vector2 Middle(const PixelRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

PixelRect Grown(const PixelRect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

// A rounded outline of `thickness` just inside `outer`, corners of radius `radius`: straight
// bands, then each corner's quarter ring one pixel row at a time.
void DrawRoundedOutline(RenderTarget& frame, const PixelRect& outer, float thickness, float radius,
                        Pixel colour) {
    // Capping the radius at half the shorter side keeps opposite corners from overlapping, and
    // capping the thickness at the radius keeps `inner` from going negative.
    const float r = std::min({radius, outer.width / 2, outer.height / 2});
    const float t = std::min(thickness, r);
    const float x0 = outer.x, y0 = outer.y, x1 = outer.x + outer.width, y1 = outer.y + outer.height;
    // The bands reach a pixel into the corners, so that rounding leaves no seam where they meet.
    frame.FillRect({x0 + r - 1, y0, outer.width - 2 * r + 2, t}, colour);
    frame.FillRect({x0 + r - 1, y1 - t, outer.width - 2 * r + 2, t}, colour);
    frame.FillRect({x0, y0 + r - 1, t, outer.height - 2 * r + 2}, colour);
    frame.FillRect({x1 - t, y0 + r - 1, t, outer.height - 2 * r + 2}, colour);
    const float inner = r - t;
    for (float row = 0.0f; row < r; row += 1.0f) {
        // `dy` is the distance from the corner's centre to the middle of the pixel row. With r 22
        // and t 16, `inner` is 6: row 0 has dy 21.5, beyond the inner circle, so the strip is
        // about 4.7 wide; row 21 has dy 0.5 and runs from about 22.0 to 6.0 off the centre, about
        // 16 wide.
        const float dy = r - (row + 0.5f);
        const float outside = std::sqrt(std::max(0.0f, r * r - dy * dy));
        const float inside = dy < inner ? std::sqrt(inner * inner - dy * dy) : 0.0f;
        const float width = outside - inside;
        if (width <= 0.0f) continue;
        const float left = x0 + r - outside, right = x1 - r + inside;
        const float top = y0 + row, bottom = y1 - row - 1.0f;
        frame.FillRect({left, top, width, 1.0f}, colour);
        frame.FillRect({right, top, width, 1.0f}, colour);
        frame.FillRect({left, bottom, width, 1.0f}, colour);
        frame.FillRect({right, bottom, width, 1.0f}, colour);
    }
}

}  // namespace

FocusRing::FocusRing(TapInjectingBackend& taps) : taps_(taps) {
    candidates_.reserve(kRoom);
    targets_.reserve(kRoom);
    asideFlags_.reserve(kRoom);
    // One more than the targets, since Recover appends the lost place to `rects_` for a moment and
    // orders it with them.
    rects_.reserve(kRoom + 1);
    order_.reserve(kRoom + 1);
}

// Both steps are members holding a reference to this ring, so the engine has to drop them before
// they are destroyed.
FocusRing::~FocusRing() {
    Engine::Get().RemoveService(keyStep_);
    Engine::Get().RemoveService(drawStep_);
}

void FocusRing::AddSource(FocusTargetSource& source) { sources_.push_back(&source); }

void FocusRing::SetScanInterval(float seconds) {
    // Zero, negative and NaN values all turn scanning off. Turning it off leaves the ring's
    // visibility as it is.
    scanInterval_ = seconds > 0.0f ? seconds : 0.0f;
    sinceScan_ = 0.0f;
    if (scanInterval_ > 0.0f) visible_ = true;
}

void FocusRing::Install(RenderTarget* frame) {
    Input::Get();  // registers the input step first, so keys are read after it
    drawStep_.frame = frame;
    Engine::Get().AddService(FrameStep::OutsideWorld, keyStep_, ServiceLifetime::UntilReset);
    Engine::Get().AddService(FrameStep::Drawing, drawStep_, ServiceLifetime::UntilReset);
}

// Also runs on a world reset through KeyStep. Visibility, the scan interval, the sources and the
// callbacks survive it; `rects_`, `order_` and `asideFlags_` may be left stale, as they are read
// only after a Refresh.
void FocusRing::Forget() {
    focused_ = nullptr;
    focusedSource_ = nullptr;
    outside_ = nullptr;
    scopeObject_ = nullptr;
    hasLostPlace_ = false;
    targets_.clear();
    candidates_.clear();
    sinceScan_ = 0.0f;
    sinceRetry_ = 0.0f;
}

bool FocusRing::Locate(const Target& target, PixelRect& where) const {
    const Component* component = target.component.Get();
    return component != nullptr && target.source->Locate(*component, where);
}

// `targets_`, `rects_` and `asideFlags_` share one index and must grow together; `order_` holds
// those indices in reading order, so a position in `order_` is not an index into the others.
void FocusRing::Refresh() {
    targets_.clear();
    rects_.clear();
    asideFlags_.clear();
    anyPlain_ = false;
    for (FocusTargetSource* source : sources_) {
        candidates_.clear();
        source->Collect(candidates_);
        for (const Ref<Component>& candidate : candidates_) {
            const Target target{candidate, source};
            PixelRect where;
            // Locate comes first because it rejects a null component, which InScope would
            // otherwise dereference.
            if (!Locate(target, where) || !InScope(*candidate.Get())) continue;
            targets_.push_back(target);
            rects_.push_back(where);
            const bool aside = aside_ && aside_(*candidate.Get());
            asideFlags_.push_back(aside ? 1 : 0);
            anyPlain_ = anyPlain_ || !aside;
        }
    }
    ReadingOrder(rects_, order_);
}

size_t FocusRing::FocusedPosition() const {
    if (focused_.IsNull()) return kNoFocus;
    for (size_t i = 0; i < order_.size(); ++i) {
        if (targets_[order_[i]].component == focused_) return i;
    }
    return kNoFocus;
}

void FocusRing::Step(int by) {
    Refresh();
    if (order_.empty()) return Forget();
    // `anyPlain_` guarantees that the loop below meets a target it may stop on within `count`
    // tries. If the only plain target is the focused one, the loop comes round to it again.
    const size_t count = order_.size();
    // Forwards (Tab, scanning) passes by what is reached only on purpose; backwards does not.
    const bool passAside = by > 0 && anyPlain_;
    size_t next = FocusedPosition();
    for (size_t tried = 0; tried < count; ++tried) {
        if (next == kNoFocus) {
            next = by > 0 ? 0 : count - 1;
        } else {
            // Adding `count` before subtracting keeps the unsigned value from wrapping: from
            // position 0 of 5, backwards gives (0 + 5 - 1) % 5 = 4.
            next = by > 0 ? (next + 1) % count : (next + count - 1) % count;
        }
        if (!passAside || !Aside(order_[next])) break;
    }
    FocusOn(order_[next]);
}

void FocusRing::Move(FocusDirection direction) {
    Refresh();
    const size_t at = FocusedPosition();
    if (at == kNoFocus) return Step(1);
    const size_t next = NearestInDirection(rects_, order_[at], direction);
    if (next == kNoFocus) return;  // nothing that way: the ring stays
    // `next` already indexes `rects_` and `targets_`, so unlike in Step it does not go through
    // `order_`.
    FocusOn(next);
}

bool FocusRing::InScope(const Component& candidate) const {
    const SceneObject* scope = scopeObject_.Get();
    if (scope == nullptr) return true;
    for (const SceneObject* at = &candidate.GetSceneObject(); at != nullptr; at = at->Parent()) {
        if (at == scope) return true;
    }
    return false;
}

bool FocusRing::UpdateScope() {
    sinceScope_ = 0.0f;
    const SceneObject* scope = scope_ ? scope_() : nullptr;
    if (scope == scopeObject_.Get()) return false;
    // The outside place is saved only when going from no panel to a panel. When one panel replaces
    // another, the place saved before the first is kept, and closing the last returns there.
    const bool wasOpen = !scopeObject_.IsNull();
    scopeObject_ = Ref<SceneObject>(const_cast<SceneObject*>(scope));
    hasLostPlace_ = false;
    if (scope != nullptr) {
        if (!wasOpen) {
            outside_ = focused_;
            outsideSource_ = focusedSource_;
        }
        focused_ = nullptr;  // the first target of the panel, found at once
        return true;
    }
    // The restored target may have gone meanwhile; Update locates it right after this call and
    // treats it as lost if so.
    focused_ = outside_;
    focusedSource_ = outsideSource_;
    outside_ = nullptr;
    return true;
}

void FocusRing::FocusOn(size_t index) {
    focused_ = targets_[index].component;
    focusedSource_ = targets_[index].source;
    focusedRect_ = rects_[index];
    const Scene* scene = focused_.Get()->GetSceneObject().GetScene();
    // The hash code is kept rather than a pointer, so Update can ask whether the scene still
    // exists after the target itself is gone.
    focusedScene_ = scene != nullptr ? scene->GetHashCode() : 0;
}

void FocusRing::TapFocused() { taps_.Tap(Middle(focusedRect_)); }

void FocusRing::Recover(bool onPurpose) {
    Refresh();
    focused_ = nullptr;
    if (order_.empty() || (!anyPlain_ && !onPurpose)) return;
    const size_t count = targets_.size();
    // Rejects index `count`, which stands for the lost place and has no entry in `targets_`.
    // Targets set aside are taken only when there is nothing else.
    const auto takes = [this, count](size_t index) { return index < count && (!anyPlain_ || !Aside(index)); };
    size_t pick = kNoFocus;
    if (hasLostPlace_) {
        // The first target after the lost place in reading order, the place read as one of them.
        rects_.push_back(lostAt_);
        ReadingOrder(rects_, order_);
        const auto at = static_cast<size_t>(std::find(order_.begin(), order_.end(), count) - order_.begin());
        // Starts just after the lost place and wraps round. With targets 0, 1, 2 in one row at x
        // 0, 100, 300 and the place lost at 200, the order is 0, 1, 3, 2; the place is at position
        // 2, so target 2 is picked.
        for (size_t i = 1; i < order_.size() && pick == kNoFocus; ++i) {
            const size_t candidate = order_[(at + i) % order_.size()];
            if (takes(candidate)) pick = candidate;
        }
        rects_.pop_back();
        // Ordered again without the lost place, so that `order_` holds no index past the end of
        // `targets_`.
        ReadingOrder(rects_, order_);
    } else {
        for (size_t i = 0; i < order_.size() && pick == kNoFocus; ++i) {
            if (takes(order_[i])) pick = order_[i];
        }
    }
    hasLostPlace_ = false;
    FocusOn(pick);
}

void FocusRing::Update() {
    const Input& input = Input::Get();
    const float elapsed = Engine::Get().Clock().UnscaledFrameTime();
    // While it scans only a press hides it: a window opening under a resting mouse reports the
    // pointer without anyone using it, and a switch user's mouse may lie anywhere.
    if (taps_.TakePointerUse() && (scanInterval_ <= 0.0f || PointerPressed(input))) visible_ = false;

    const bool tab = input.KeyWentDown(KeyCode::Tab);
    const bool tap = input.KeyWentDown(KeyCode::Space) || input.KeyWentDown(KeyCode::Return);
    const bool left = input.KeyWentDown(KeyCode::Left), right = input.KeyWentDown(KeyCode::Right);
    const bool up = input.KeyWentDown(KeyCode::Up), down = input.KeyWentDown(KeyCode::Down);
    const bool anyKey = tab || tap || left || right || up || down;

    bool landed = false;  // this key only brought the ring back or placed it
    if (anyKey && !visible_) {
        visible_ = true;
        sinceScan_ = 0.0f;
        landed = true;
    }
    if (!visible_) return;

    sinceScope_ += elapsed;
    // `sinceScan_` is advanced only at the end of Update, so this frame's time is added here to
    // foresee a step and check the scope before it is taken.
    const bool scanDue = scanInterval_ > 0.0f && sinceScan_ + elapsed >= scanInterval_;
    if ((anyKey || scanDue || sinceScope_ >= kRetrySeconds) && UpdateScope()) {
        sinceScan_ = 0.0f;
        // A full retry count makes the recovery below run in this same frame when no target is
        // focused, instead of after a quarter second.
        sinceRetry_ = kRetrySeconds;  // into the panel (or back) at once
        if (anyKey) landed = true;
    }

    if (!focused_.IsNull()) {
        const Target current{focused_, focusedSource_};
        PixelRect where;
        if (Locate(current, where)) {
            focusedRect_ = where;
        } else {
            // A target that went with its scene leaves no place on the new screen to go on from.
            hasLostPlace_ = Engine::Get().Scenes().FindSceneByHashCode(focusedScene_) != nullptr;
            lostAt_ = focusedRect_;
            focused_ = nullptr;
        }
    }
    if (focused_.IsNull()) {
        sinceRetry_ += elapsed;
        // A key tries at once; without one, the lookup waits for the retry interval, so a screen
        // with no targets is not searched every frame.
        if (!anyKey && sinceRetry_ < kRetrySeconds) return;
        sinceRetry_ = 0.0f;
        Recover(anyKey);
        if (focused_.IsNull()) return;
        sinceScan_ = 0.0f;
        // Finding a target uses up the key or scan step of this frame, so the ring does not move
        // on or tap before it has been seen there.
        landed = true;
    }
    if (landed) return;

    if (tab) {
        Step(input.KeyHeld(KeyCode::Shift) ? -1 : 1);
    } else if (left || right || up || down) {
        Move(left    ? FocusDirection::Left
             : right ? FocusDirection::Right
             : up    ? FocusDirection::Up
                     : FocusDirection::Down);
    } else if (tap) {
        TapFocused();
        sinceScan_ = 0.0f;
    }
    // Tab and the arrows restart the wait, giving the newly reached target a full interval. The
    // count restarts from zero rather than carrying the excess, so a long frame causes one step,
    // not several.
    if (scanInterval_ > 0.0f && !tab && !(left || right || up || down)) {
        sinceScan_ += elapsed;
        if (sinceScan_ >= scanInterval_) {
            sinceScan_ = 0.0f;
            Step(1);
        }
    } else {
        sinceScan_ = 0.0f;
    }
}

void FocusRing::Draw(RenderTarget& frame) {
    if (!visible_ || focused_.IsNull()) return;
    PixelRect where;
    if (!Locate(Target{focused_, focusedSource_}, where)) return;  // lost: the next frame moves on
    focusedRect_ = where;
    // Opens the clip to the whole frame, so that one left by earlier drawing cannot cut the ring.
    frame.SetClip({0.0f, 0.0f, static_cast<float>(frame.Width()), static_cast<float>(frame.Height())});
    // Grown by 6 + 10 + 3 = 19 pixels. The dark outline is 16 thick and covers 3 to 19 pixels off
    // the target; the amber one, drawn over it from 6 to 16, leaves 3 dark pixels on each side.
    // Reducing the radius by `kEdge` too keeps both outlines' corners on the same centres.
    const PixelRect outer = Grown(focusedRect_, kGap + kThickness + kEdge);
    DrawRoundedOutline(frame, outer, kThickness + 2 * kEdge, kRadius, kEdgeColour);
    DrawRoundedOutline(frame, Grown(outer, -kEdge), kThickness, kRadius - kEdge, kColour);
}

}  // namespace platform
