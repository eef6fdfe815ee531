#pragma once
// Test-only animated types (registered in animation_fixture.cpp) and helpers that build clips and
// controllers in memory.

#include <string>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_controller.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "world_test.h"

namespace animation_test {

// Events append "<object name>.<what>" here.
std::vector<std::string>& Journal();

struct Tint {
    float r = 0.0f;
    float a = 0.0f;
};

// A component with animatable fields and methods that clip events call.
class Lamp : public platform::Component {
  public:
    float glow = 0.0f;
    Tint tint;
    int pings = 0;

    void Ping(int n);
    void DestroySelf();
    void DestroySelfNow();
    void Deactivate();
    void Fail();
};

// A clip of `length` seconds with events at `times`, each calling `method` (intParameter: its index).
std::unique_ptr<platform::AnimationClip> EventClip(float length, bool loop, const std::vector<float>& times,
                                                   const std::string& method = "Ping");

class AnimationTest : public test::WorldTest {
  protected:
    AnimationTest() {
        Journal().clear();
        platform::Engine::Get().Clock().SetFixedStep(0.1f);
    }
};

}  // namespace animation_test
