#include "platform/particles/particle_service.h"

#include "platform/core/engine.h"
#include "platform/core/instance_list.h"
#include "platform/particles/particle_system.h"

namespace platform {
namespace {

class ParticleService final : public FrameService {
  public:
    void RunStep() override { AdvanceParticleSystems(Engine::Get().Clock().FrameTime()); }
};

}  // namespace

void AdvanceParticleSystems(float deltaTime) {
    // By index over the length read at the start (instance_list.h): a system that leaves meanwhile
    // is skipped, one that joins starts with the next pass.
    auto& list = InstanceList<ParticleSystem>::Enabled();
    const InstanceList<ParticleSystem>::WalkScope scope(list);
    const size_t count = list.Size();
    for (size_t i = 0; i < count; ++i) {
        if (ParticleSystem* system = list.At(i)) system->Simulate(deltaTime);
    }
}

void EnsureParticleService() {
    static ParticleService service;
    static const bool registered = [] {
        Engine::Get().AddService(FrameStep::Animation, service, ServiceLifetime::Permanent);
        return true;
    }();
    (void)registered;
}

}  // namespace platform
