#pragma once
// `RemoveNoAds`: removes its own scene object as soon as it is created (a piece of the promotion
// area that this app leaves out).

#include "platform/core/component.h"

namespace Orvelle::Quillon {

class RemoveNoAds : public platform::Component {
  protected:
    void OnCreate() override;
};

}  // namespace Orvelle::Quillon
