#pragma once
// The fixture of every test that touches the engine's world: each test starts from an empty world
// and leaves one behind, so no scene, object, routine, frame service or single-instance claim of
// one test reaches the next. Reset runs in the constructor and destructor, so a derived fixture's
// own members and SetUp see a fresh world without having to call back into this class.

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace test {

class WorldTest : public ::testing::Test {
  protected:
    WorldTest() { platform::Engine::Get().Reset(); }
    ~WorldTest() override { platform::Engine::Get().Reset(); }
};

}  // namespace test
