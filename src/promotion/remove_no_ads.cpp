#include "promotion/remove_no_ads.h"

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"

namespace Orvelle::Quillon {

void RemoveNoAds::OnCreate() { platform::Engine::Get().Destroy(&GetSceneObject()); }

}  // namespace Orvelle::Quillon

GW_REFLECT(Orvelle::Quillon::RemoveNoAds, "Orvelle.Quillon.RemoveNoAds", platform::Component);
