#pragma once
// A world with canvases: elements made in one call, pointers from a scripted backend, and on
// request an off-screen frame that the world's renderer and the UI draw into.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_receivers.h"
#include "platform/ui/ui_renderer.h"
#include "world_test.h"

namespace test {

// Where a rectangle sits: anchors, pivot, position and size, as AnchoredRect has them.
struct Placed {
    platform::Vector2 anchorMin{0, 0};
    platform::Vector2 anchorMax{0, 0};
    platform::Vector2 pivot{0, 0};
    platform::Vector2 position;
    platform::Vector2 size{100, 100};
};

// A top-left-anchored rectangle at (x, y) of w x h canvas units.
inline Placed At(float x, float y, float w, float h) {
    return Placed{{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}};
}

// Every pointer event it hears but drags, as "<object>.<event>" in the shared log.
class PointerLog : public platform::Component,
                   public platform::IPointerEnterReceiver,
                   public platform::IPointerExitReceiver,
                   public platform::IPointerDownReceiver,
                   public platform::IPointerUpReceiver,
                   public platform::IPointerClickReceiver {
  public:
    explicit PointerLog(std::vector<std::string>& log) : log_(log) {}
    void OnPointerEnter(const platform::PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const platform::PointerEvent&) override { Note("exit"); }
    void OnPointerDown(const platform::PointerEvent&) override { Note("down"); }
    void OnPointerUp(const platform::PointerEvent&) override { Note("up"); }
    void OnPointerClick(const platform::PointerEvent&) override { Note("click"); }

  protected:
    void Note(const char* what) { log_.push_back(GetSceneObject().Name() + "." + what); }

  private:
    std::vector<std::string>& log_;
};

// The same, drags included.
class DragLog : public PointerLog,
                public platform::IDragBeginReceiver,
                public platform::IDragReceiver,
                public platform::IDragEndReceiver {
  public:
    using PointerLog::PointerLog;
    void OnDragBegin(const platform::PointerEvent&) override { Note("begin"); }
    void OnDrag(const platform::PointerEvent& e) override {
        Note("drag");
        lastDrag = e;
    }
    void OnDragEnd(const platform::PointerEvent&) override { Note("end"); }
    platform::PointerEvent lastDrag;
};

class UiTest : public WorldTest {
  protected:
    void SetUp() override { platform::Input::Get().SetBackend(&input); }
    void TearDown() override {
        ui_.reset();
        world_.reset();
        target_.reset();
    }

    // A canvas whose units are pixels (unless a test sets its scaler).
    static platform::Canvas& MakeCanvas(const char* name, int sortingOrder = 0) {
        auto& canvas = platform::SceneObject::Create(name).AddComponent<platform::Canvas>();
        canvas.scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
        canvas.sortingOrder = sortingOrder;
        return canvas;
    }
    static platform::SceneObject& Element(platform::SceneObject& parent, const char* name, const Placed& p) {
        platform::SceneObject& object = platform::SceneObject::Create(name);
        object.SetParent(&parent, false);
        auto& rect = object.AddComponent<platform::AnchoredRect>();
        rect.anchorMin = p.anchorMin;
        rect.anchorMax = p.anchorMax;
        rect.pivot = p.pivot;
        rect.anchoredPosition = p.position;
        rect.sizeDelta = p.size;
        return object;
    }
    static platform::SceneObject& Element(platform::Component& parent, const char* name, const Placed& p) {
        return Element(parent.GetSceneObject(), name, p);
    }
    // An element with a plain-colour image.
    static platform::Image& Box(platform::SceneObject& parent, const char* name, const Placed& p,
                                platform::Color color = {}) {
        auto& image = Element(parent, name, p).AddComponent<platform::Image>();
        image.color = color;
        return image;
    }
    static platform::Image& Box(platform::Component& parent, const char* name, const Placed& p,
                                platform::Color color = {}) {
        return Box(parent.GetSceneObject(), name, p, color);
    }

    // Draws from now on into an off-screen frame of that size, with a camera clearing it to `sky`.
    void Draw(int width, int height, platform::Color sky = {0, 0, 1, 1}) {
        std::string error;
        target_ = platform::RenderTarget::CreateOffscreen(width, height, error);
        ASSERT_NE(target_, nullptr) << error;
        world_.emplace(*target_);
        ui_.emplace(*world_);
        ui_->Install();
        platform::SceneObject::Create("Camera").AddComponent<platform::Camera>().backgroundColor = sky;
    }
    platform::Pixel PixelAt(int x, int y) const { return target_->PixelAt(x, y); }

    // A tap of finger `id` at `point`: down in one frame, up in the next.
    void Tap(platform::Vector2 point, int32_t id = 0) {
        input.TouchBegin(id, point);
        Frame();
        input.TouchEnd(id);
        Frame();
    }
    static void Frame(int count = 1) { platform::Engine::Get().RunFrames(count); }

    platform::ScriptedInputBackend input;
    std::vector<std::string> log;
    std::unique_ptr<platform::RenderTarget> target_;
    std::optional<platform::Renderer> world_;
    std::optional<platform::UiRenderer> ui_;
};

}  // namespace test
