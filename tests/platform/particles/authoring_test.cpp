// Particle systems as authored: every field read, children copied with a template, and values a
// system cannot use refused by name.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "particles_fixture.h"
#include "platform/authoring/authored_json.h"
#include "platform/authoring/authored_reader.h"
#include "platform/authoring/object_template.h"

namespace {

using platform::ParticleSystem;

// Takes particle systems from authored data to live components and checks both the good and the
// bad road. One test loads a template through Resources, instantiates it, compares the component's
// fields and its child system with fixed values, then plays the root to see the child follow. The
// other wraps small field objects in a one-object prefab, parses it, lets AuthoredReader build it,
// and reads the outcome from the FaultList that the reader was given.
class AuthoredParticles : public test::ParticlesTest {};

TEST_F(AuthoredParticles, ATemplateGivesEveryFieldAndItsChildSystems) {
    const auto* sparks = platform::Resources::Load<platform::ObjectTemplate>("Effects/Sparks");
    ASSERT_NE(sparks, nullptr);
    platform::SceneObject& copy = sparks->Instantiate();
    const auto* s = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(s, nullptr);
    // The float checks are exact, even for values such as 0.3 that binary floats cannot hold, so
    // reading must end on the same nearest float as the literal.
    EXPECT_EQ(s->duration, 2.0f);
    EXPECT_TRUE(s->looping);
    EXPECT_FALSE(s->playOnEnable);
    EXPECT_EQ(s->maxParticles, 40);
    EXPECT_EQ(s->rateOverTime, 5.0f);
    // Stops the test here if the size is wrong, since the lines below index bursts[1].
    ASSERT_EQ(s->bursts.size(), 2u);
    EXPECT_EQ(s->bursts[1].time, 1.5f);
    EXPECT_EQ(s->bursts[1].count, 2);
    EXPECT_EQ(s->startLifetime.min, 0.5f);
    EXPECT_EQ(s->startSpeed.max, 2.0f);
    EXPECT_EQ(s->startSize.max, 0.3f);
    EXPECT_EQ(s->startRotation.max, 90.0f);
    EXPECT_EQ(s->rotationSpeed.min, -30.0f);
    EXPECT_EQ(s->startColor, (platform::Color{1.0f, 0.8f, 0.2f, 1.0f}));
    EXPECT_TRUE(s->fadeOut);
    EXPECT_EQ(s->gravityModifier, 0.5f);
    EXPECT_EQ(s->shape, ParticleSystem::Shape::Cone);
    EXPECT_EQ(s->angle, 45.0f);
    EXPECT_EQ(s->radius, 0.25f);
    EXPECT_EQ(s->simulationSpace, ParticleSystem::SimulationSpace::World);
    ASSERT_NE(s->sprite.Get(), nullptr);
    EXPECT_EQ(s->sortingLayer, 2);
    EXPECT_EQ(s->sortingOrder, 5);

    ASSERT_EQ(copy.ChildCount(), 1u);
    auto* glow = copy.Child(0).GetComponent<ParticleSystem>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->bursts[0].time, 0.0f);  // a field left out keeps its default
    EXPECT_FALSE(glow->IsPlaying());
    // Only the root is played. The child's three particles one frame later therefore show that
    // Play() went down to it.
    copy.GetComponent<ParticleSystem>()->Play();
    Frames(1);
    EXPECT_EQ(glow->ParticleCount(), 3u);
}

TEST_F(AuthoredParticles, ValuesASystemCannotUseAreRefusedNamingTheField) {
    // Each case pairs the JSON of the component's fields with the start of the one fault line it
    // must cause. Limits can be strict: a burst at time 1 in a duration of 1 is refused, because
    // burst times must lie below the duration.
    const struct {
        const char* fields;
        const char* line;
    } cases[] = {
        {R"({"startLifetime": {"min": -1, "max": 2}})",
         "Fx.prefab: Fx/[ParticleSystem].startLifetime: expected lifetimes of 0 or more seconds, got"},
        {R"({"startSize": {"min": 0.2, "max": -0.5}})",
         "Fx.prefab: Fx/[ParticleSystem].startSize: expected sizes of 0 or more units, got"},
        {R"({"duration": 0})",
         "Fx.prefab: Fx/[ParticleSystem].duration: expected a number of seconds above 0"},
        {R"({"duration": 1, "bursts": [{"time": 1}]})",
         "Fx.prefab: Fx/[ParticleSystem].bursts: expected burst times below duration"},
        {R"({"bursts": [{"time": -0.5}]})",
         "Fx.prefab: Fx/[ParticleSystem].bursts[0].time: expected a time of 0 or more seconds"},
        {R"({"bursts": [{"count": -3}]})",
         "Fx.prefab: Fx/[ParticleSystem].bursts[0].count: expected a count from 0 to 10000"},
        {R"({"maxParticles": 20000})",
         "Fx.prefab: Fx/[ParticleSystem].maxParticles: expected a count from 0 to 10000"},
        {R"({"rateOverTime": -1})",
         "Fx.prefab: Fx/[ParticleSystem].rateOverTime: expected a rate from 0 to 100000 particles per "
         "second"},
        {R"({"angle": 200})",
         "Fx.prefab: Fx/[ParticleSystem].angle: expected an angle from 0 to 180 degrees"},
        {R"({"radius": -1})", "Fx.prefab: Fx/[ParticleSystem].radius: expected a radius of 0 or more units"},
        {R"({"shape": 2})",
         "Fx.prefab: Fx/[ParticleSystem].shape: expected a shape from 0 (Circle) to 1 (Cone)"},
        {R"({"simulationSpace": -1})",
         "Fx.prefab: Fx/[ParticleSystem].simulationSpace: expected a space from 0 (Local) to 1 (World)"},
    };
    for (const auto& c : cases) {
        nlohmann::json node;
        std::string error;
        // The text must parse cleanly, so that a typing slip in a case stops the test here and is
        // not taken for a refused value.
        ASSERT_TRUE(platform::ParseAuthoredJson(
            R"({"name": "Fx", "components": [{"type": "ParticleSystem", "fields": )" + std::string(c.fields) +
                "}]}",
            node, error))
            << error;
        platform::FaultList faults("Fx.prefab");
        platform::AuthoredReader reader(faults, true);
        const auto root = reader.BuildRoot(node);
        // Runs before the lines are read, so a fault raised while resolving would count too.
        reader.ResolvePending();
        const std::vector<std::string> lines = faults.Lines();
        // Exactly one line: a refused value must not set off further faults about the same system.
        ASSERT_EQ(lines.size(), 1u) << c.fields;
        // Only the start is compared, as some messages go on after "got" with text the table
        // leaves out.
        EXPECT_TRUE(lines.front().starts_with(c.line)) << lines.front();
    }
}

}  // namespace
