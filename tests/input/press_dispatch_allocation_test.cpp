// The input loop's steady state allocates nothing: ten fingers pressing and lifting every frame
// over a scene of nested touchable colliders, some of them moving, cast their rays, find their
// touchables and are counted without a heap allocation.

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/touch_event_manager.h"
#include "input/touchable.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/physics/collider_2d.h"
#include "platform/render/camera.h"
#include "world_test.h"

using platform::Engine;
using platform::SceneObject;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr int kFingers = 10;

// Counts presses; subscribes to nothing (handler lists are copy-on-write and allocate by design).
struct PressCounter : platform::Component, Orvelle::Tools::ITouchable {
    long presses = 0;
    int32_t IdInterraction() const override { return 0; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    void OnPress(Orvelle::Tools::PointerData&) override { ++presses; }
};

class PressDispatchAllocation : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Input::Get().SetBackend(&fingers);
        SceneObject& eye = SceneObject::Create("camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
        camera->projection = platform::Camera::Projection::Orthographic;
        camera->orthographicSize = 12.0f;
        // Rooms > shelves > places, as in the level scenes: 4 x 5 x 10 touchable places.
        for (int room = 0; room < 4; ++room) {
            SceneObject& r = SceneObject::Create("room");
            r.GetTransform().SetPosition({static_cast<float>(room) * 5.0f - 10.0f, 0, 0});
            for (int shelf = 0; shelf < 5; ++shelf) {
                SceneObject& s = SceneObject::Create("shelf");
                s.SetParent(&r, false);
                s.GetTransform().SetLocalPosition({0, static_cast<float>(shelf) * 2.0f - 5.0f, 0});
                shelves.push_back(&s);
                for (int place = 0; place < 10; ++place) {
                    SceneObject& p = SceneObject::Create("place");
                    p.SetParent(&s, false);
                    p.GetTransform().SetLocalPosition(
                        {static_cast<float>(place % 5) * 0.9f, 0.9f * (place / 5), 1});
                    p.AddComponent<platform::BoxCollider2D>().SetSize({0.8f, 0.8f});
                    counters.push_back(&p.AddComponent<PressCounter>());
                    spots.push_back(camera->WorldToScreenPoint(p.GetTransform().Position()).xy());
                }
            }
        }
        manager = Orvelle::Tools::TouchEventManager::Instance();
    }
    void TearDown() override { platform::Input::Get().SetBackend(nullptr); }

    // One set of finger ids presses while the other lifts; one shelf sways a little.
    void Frame(long frame) {
        const int pressing = frame % 2 == 0 ? 0 : kFingers;
        for (int f = 0; f < kFingers; ++f) {
            fingers.TouchEnd(kFingers - pressing + f);
            fingers.TouchBegin(pressing + f, spots[static_cast<size_t>(frame * 7 + f * 13) % spots.size()]);
        }
        SceneObject& swaying = *shelves[static_cast<size_t>(frame) % shelves.size()];
        swaying.GetTransform().SetLocalEulerAngles({0, 0, frame % 2 == 0 ? 2.0f : 0.0f});
        Engine::Get().RunFrame();
    }

    platform::ScriptedInputBackend fingers;
    platform::Camera* camera = nullptr;
    Orvelle::Tools::TouchEventManager* manager = nullptr;
    std::vector<SceneObject*> shelves;
    std::vector<PressCounter*> counters;
    std::vector<Vector2> spots;
};

TEST_F(PressDispatchAllocation, TenFingersPressingEveryFrameAllocateNothing) {
    long frame = 0;
    for (; frame < 8; ++frame)
        Frame(frame);  // pools and buffers grow here
    const long before = testing_support::Allocations();
    for (int i = 0; i < 100; ++i)
        Frame(frame++);
    EXPECT_EQ(testing_support::Allocations() - before, 0);

    long presses = 0;
    for (const PressCounter* c : counters)
        presses += c->presses;
    EXPECT_GE(presses, 100 * kFingers) << "the presses reached their touchables";
    EXPECT_EQ(manager->NumInput(Orvelle::Tools::PointerData::TypeEvent::Press), kFingers);
}

}  // namespace
