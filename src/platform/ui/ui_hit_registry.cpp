/*
 * Keeps a flat, unsorted list of screen rectangles and answers point queries by scanning it, so
 * updates and removals cost time in proportion to the count. Elements keep the id that Register
 * gives them and pass it back to Update and Unregister. Pointer queries take the position from
 * Input and end in the same point test.
 */
#include "platform/ui/ui_hit_registry.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace platform {
namespace {

// A size of zero passes: since edges count as inside, such a rectangle still contains its corner
// point.
bool IsValid(const ScreenRect& rect) {
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height) && rect.width >= 0.0f && rect.height >= 0.0f;
}

void ReportRefused(const ScreenRect& rect) {
    log::Error("User-interface rectangle refused: width " + std::to_string(rect.width) + " and height " +
               std::to_string(rect.height) + " at (" + std::to_string(rect.x) + ", " +
               std::to_string(rect.y) + ") must be finite and not negative");
}

}  // namespace

UiHitRegistry& UiHitRegistry::Current() {
    static UiHitRegistry instance;
    // Runs once, on the first call, and after `instance` exists, because the hook clears that
    // object.
    static const bool resetRegistered = [] {
        Engine::Get().AddResetHook([] { instance.Clear(); });
        return true;
    }();
    (void)resetRegistered;
    return instance;
}

UiHitRegistry::UiHitRegistry() { elements_.reserve(64); }

UiHitRegistry::ElementId UiHitRegistry::Register(ScreenRect rect) {
    if (!IsValid(rect)) {
        ReportRefused(rect);
        return 0;
    }
    const ElementId id = nextId_++;
    // After id 4294967295 the counter wraps to 0, which names no element, so it moves on to 1.
    if (nextId_ == 0) nextId_ = 1;
    elements_.push_back(Element{id, rect});
    return id;
}

// A refused rectangle leaves the element's previous one in force.
bool UiHitRegistry::Update(ElementId id, ScreenRect rect) {
    if (!IsValid(rect)) {
        ReportRefused(rect);
        return false;
    }
    for (Element& e : elements_) {
        if (e.id == id) {
            e.rect = rect;
            return true;
        }
    }
    return false;
}

bool UiHitRegistry::Unregister(ElementId id) {
    const auto it =
        std::find_if(elements_.begin(), elements_.end(), [id](const Element& e) { return e.id == id; });
    if (it == elements_.end()) return false;
    elements_.erase(it);
    return true;
}

// nextId_ runs on, so an id kept from before a reset does not match the next elements registered.
void UiHitRegistry::Clear() { elements_.clear(); }

bool UiHitRegistry::IsPointOverElement(Vector2 screenPoint) const {
    return std::any_of(elements_.begin(), elements_.end(),
                       [screenPoint](const Element& e) { return e.rect.Contains(screenPoint); });
}

bool UiHitRegistry::IsPointerOverElement(int32_t pointerId) const {
    if (elements_.empty()) return false;
    const Input& input = Input::Get();
    if (pointerId < 0) return IsPointOverElement(input.MousePosition());
    const Touch* touch = input.FindTouch(pointerId);
    return touch != nullptr && IsPointOverElement(touch->position);
}

}  // namespace platform
