#pragma once
// `RateMe`: the two-step rating prompt. Opened by StartRateMe (an authored button or scene event),
// it pauses the game's touch input, stores "rateme" = 1 and shows its first step (`enjoy`). The
// steps' buttons answer "yes", "no" or "quit":
//
//   enjoy     yes: the parental gate, then on a right answer the store page and "shown" = NEVER
//             no: the second step (`feedback`)          quit: "shown" = DELAYED
//   feedback  yes: the parental gate, then on a right answer the feedback mail and "shown" = NEVER
//             no: "shown" = NEVER                       quit: "shown" = DELAYED
//
// Storing "shown" closes the prompt: input resumes, every step is hidden and the preferences are
// saved. A wrong gate answer leaves the prompt where it was, its input paused. The keys are
// written, never read back here. An empty store page or mail address is taken from the outward
// addresses (outward_addresses.h) when it is needed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

class RateMe : public platform::Component {
  public:
    // The meaning of the value stored under "shown".
    enum class WaitPopUp : int32_t { FIRST = 0, DELAYED = 1, NEVER = 2 };

    static constexpr const char* kOpenedKey = "rateme";
    static constexpr const char* kShownKey = "shown";

    // Authored settings.
    std::string storePageGoogle;                     // opened by a positive answer
    platform::Ref<platform::SceneObject> container;  // the whole prompt
    std::string emailAddress;                        // the feedback mail
    std::string subject;
    std::string text;
    platform::Ref<platform::SceneObject> feedback;  // the second step
    platform::Ref<platform::SceneObject> enjoy;     // the first step

    void StartRateMe();
    void EnjoyResponse(const std::string& response);
    void FeedBackResponse(const std::string& response);
    void DelayRateMe();
    void DisableRateMe();
    void HideRateMe();
    // The gate's answers.
    void StorePage(bool pass);
    void SendEmail(bool pass);

    // What a positive answer opens.
    const std::string& StorePageUrl() const;
    std::string FeedbackMailUrl() const;

  private:
    void Close(WaitPopUp shown);
    bool reportedNoGate_ = false;
};

}  // namespace Orvelle::Tools
