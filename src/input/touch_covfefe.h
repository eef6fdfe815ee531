#pragma once
// `TouchCovfefe`: a short, springy reaction of an object — a damped wobble of its rotation, a
// pulse of its scale, or a jump of its position that settles back. Each reaction is an authored
// effect, started by index from event lists (StartCase), or all at once on creation
// (`startOnAwake`). Nothing in the code calls it; authoring wires it, typically to a tap.
//
// Effects run on the routine host, one per kind of movement at a time: starting an effect of a
// kind restarts that kind, effects of different kinds run together. Each step of an effect adds
// the frame time to its elapsed time e, writes its channel for e, and waits for the end of the
// frame; it steps again while e < `time`, so its last write is the first with e >= `time`, and
// that one (when e > `time`) puts the channel back to its initial value.
//
// The routine host outlives the object: an effect whose component is gone (destroyed with its
// object, or alone) ends at its next step without writing. Disabling does not stop an effect.
// An effect whose duration is not above 0 only puts its channel back.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/vector.h"

namespace Orvelle::Tools {

class TouchCovfefe : public platform::Component {
  public:
    enum class EMovement : int32_t { rotation = 0, scale = 1, translation = 2 };
    static constexpr size_t kMovementCount = 3;

    // One effect, copied when it starts.
    struct Data {
        EMovement movement = EMovement::rotation;  // the channel it drives
        // scale: the x and y scale at the crest of the pulse; translation: the local x and y
        // position the object jumps to (a point, not an offset; z is pulled toward 0).
        platform::Vector2 valueMax;
        float valueMaxF = 0.0f;  // rotation: the angle (degrees, about the depth axis) it jumps to
        float time = 0.0f;       // duration, seconds
        int32_t movementQt = 0;  // number of oscillations
    };

    std::vector<Data> effects;  // authored: addressed by index
    bool startOnAwake = false;  // authored: start every effect, in order, on creation

    // Puts the initial pose back; running effects are not stopped and go on writing.
    void Stop();
    // The initial pose: world rotation (0, 0, `_initialOrientation`) degrees, local scale and
    // local position as they were on creation.
    void ClampEnd();
    // Starts `effects[caseID]`; an index outside the list is refused with a log line.
    void StartCase(int32_t caseID);
    // Stops the running effect of `data.movement` and starts `data` in its place.
    void StartCase(const Data& data);
    // The effect routine (run on the routine host).
    platform::Routine LocalUpdate(Data data);

    // One step of a channel, `time` seconds into `data`.
    void UpdateRotation(const Data& data, float time);
    void UpdateScale(const Data& data, float time);
    void UpdatePosition(const Data& data, float time);

    // A damped swing: `to` at time 0, then swinging around `from` with the decay 2.7^(-5 time) and
    // a frequency that grows with time. The vector form takes each component alone.
    static float Bounce(float from, float to, float time, float mouvements);
    static platform::Vector3 Bounce(platform::Vector3 from, platform::Vector3 to, float time,
                                    float mouvements);
    // A fading sine: `movements` full cycles over time 0 to 1 around `from`, the amplitude falling
    // linearly from (to - from) to 0. The vector form takes each component alone.
    static float FullControle(float from, float to, float time, float movements);
    static platform::Vector3 FullControle(platform::Vector3 from, platform::Vector3 to, float time,
                                          float mouvements);

  protected:
    void OnCreate() override;
    void OnEnable() override;

  private:
    static platform::Routine Run(platform::Ref<TouchCovfefe> self, Data data);
    void UpdateChannel(const Data& data, float time);

    float _initialOrientation = 0.0f;  // degrees about the depth axis, world, on creation
    platform::Vector3 _initialPosition;
    platform::Vector3 _initialScale = platform::Vector3::One();
    platform::EndOfFrame wait;  // the wait of every step of every effect
    std::array<platform::RoutineHandle, kMovementCount> _coroutines{};  // by EMovement
};

}  // namespace Orvelle::Tools
