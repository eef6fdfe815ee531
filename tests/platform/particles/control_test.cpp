// Play, pause, stop emitting and clear, on a system and the systems below it.

#include <vector>

#include "particles_fixture.h"

namespace {

using platform::ParticleSystem;
using platform::SceneObject;

class Control : public test::ParticlesTest {
  protected:
    Control() {
        const auto configure = [](ParticleSystem& s) {
            s.looping = true;
            s.rateOverTime = 8.0f;
            s.bursts = {{0.0f, 2}};
            s.startLifetime = {0.5f, 0.5f};
        };
        root = &MakeSystem("Burst", configure);
        child = &MakeSystem("Sparks", configure, &root->GetSceneObject());
        grandchild = &MakeSystem("Glints", configure, &child->GetSceneObject());
        // An object between a system and the one below it does not hide it.
        SceneObject& holder = SceneObject::Create("Holder");
        holder.SetParent(&grandchild->GetSceneObject(), false);
        deep = &MakeSystem("Dust", configure, &holder);
        all = {root, child, grandchild, deep};
    }

    std::vector<size_t> Counts() const {
        std::vector<size_t> counts;
        for (const ParticleSystem* s : all)
            counts.push_back(s->ParticleCount());
        return counts;
    }

    ParticleSystem* root = nullptr;
    ParticleSystem* child = nullptr;
    ParticleSystem* grandchild = nullptr;
    ParticleSystem* deep = nullptr;
    std::vector<ParticleSystem*> all;
};

TEST_F(Control, PlayPauseStopAndClearReachEverySystemBelow) {
    root->Play();
    Frames(3);  // 2 from the burst, 1 from the rate
    EXPECT_EQ(Counts(), (std::vector<size_t>{3, 3, 3, 3}));

    root->Pause();
    const float time = child->Time();
    const platform::Vector3 where = deep->Particles()[0].position;
    Frames(20);  // long enough for a living particle to die
    for (const ParticleSystem* s : all) {
        EXPECT_TRUE(s->IsPaused()) << s->GetSceneObject().Name();
        EXPECT_FALSE(s->IsPlaying());
        EXPECT_TRUE(s->IsAlive());
    }
    EXPECT_EQ(Counts(), (std::vector<size_t>{3, 3, 3, 3}));
    EXPECT_EQ(deep->Particles()[0].position, where);

    root->Play();  // goes on where it stood
    EXPECT_EQ(child->Time(), time);
    Frames(1);
    EXPECT_EQ(Counts(), (std::vector<size_t>{4, 4, 4, 4}));
    EXPECT_TRUE(grandchild->IsPlaying());

    root->StopEmitting();
    Frames(5);  // the burst's two reach their end; those born later live on
    EXPECT_EQ(Counts(), (std::vector<size_t>{2, 2, 2, 2}));
    EXPECT_TRUE(root->IsAlive());
    EXPECT_FALSE(deep->IsPlaying());
    Frames(3);
    EXPECT_FALSE(root->IsAlive());

    root->Play();  // emitting no more: starts over
    Frames(1);
    EXPECT_EQ(Counts(), (std::vector<size_t>{2, 2, 2, 2}));
    root->Clear();
    EXPECT_EQ(Counts(), (std::vector<size_t>{0, 0, 0, 0}));
    EXPECT_TRUE(root->IsPlaying());  // clearing leaves the emission as it was
}

TEST_F(Control, WithoutChildrenOnlyTheSystemItselfIsTouched) {
    root->Play(false);
    Frames(1);
    EXPECT_EQ(Counts(), (std::vector<size_t>{2, 0, 0, 0}));
    EXPECT_TRUE(root->IsAlive(false));
    EXPECT_FALSE(child->IsAlive());

    child->Play();  // and its own children
    Frames(1);
    EXPECT_EQ(Counts(), (std::vector<size_t>{3, 2, 2, 2}));
    root->Pause(false);
    root->Clear(false);
    EXPECT_EQ(Counts(), (std::vector<size_t>{0, 2, 2, 2}));
    EXPECT_TRUE(root->IsAlive());  // paused, it still emits; below it, particles fly
    root->StopEmitting(false);
    EXPECT_FALSE(root->IsAlive(false));
    EXPECT_TRUE(root->IsAlive());
    EXPECT_TRUE(child->IsPlaying());
}

TEST_F(Control, ADisabledSystemIsFrozenAndAnEnabledOnePlaysWhenAskedTo) {
    root->Play();
    Frames(1);
    child->SetEnabled(false);
    grandchild->GetSceneObject().SetActive(false);  // and the one below with it
    Frames(4);
    EXPECT_EQ(Counts(), (std::vector<size_t>{4, 2, 2, 2}));
    child->SetEnabled(true);
    grandchild->GetSceneObject().SetActive(true);
    Frames(1);  // the frozen ones go on from the half particle their rate owed
    EXPECT_EQ(Counts(), (std::vector<size_t>{5, 3, 3, 3}));

    ParticleSystem& eager = MakeSystem("Eager", [](ParticleSystem& s) {
        s.playOnEnable = true;
        s.bursts = {{0.0f, 3}};
    });
    Frames(1);
    EXPECT_EQ(eager.ParticleCount(), 3u);
    eager.GetSceneObject().SetActive(false);
    eager.StopEmitting();
    eager.GetSceneObject().SetActive(true);  // played again on enable
    EXPECT_TRUE(eager.IsPlaying());
}

}  // namespace
