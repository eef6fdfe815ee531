#include "promotion/stamp_ads.h"

#include "platform/authoring/reflect.h"
#include "runtime/game_actions.h"

namespace Orvelle::Bellmast {

void StampAds::OnCreate() {
    StartRoutine(Orvelle::Tools::GameActions::WaitUntil([this] { return mainFrame.Get() != nullptr; },
                                                        [this] { MainFrameLoaded(); }));
}

void StampAds::OnDestroy() {
    if (platform::Button* button = button_.Get())
        button->clickListeners.Remove(platform::Delegate<void()>::Bind<&StampAds::OnTouch>(this));
}

void StampAds::MainFrameLoaded() {
    if (button_) return;
    button_ = GetComponent<platform::Button>();
    if (platform::Button* button = button_.Get())
        button->clickListeners.Add(platform::Delegate<void()>::Bind<&StampAds::OnTouch>(this));
}

void StampAds::OnTouch() {
    if (platform::SceneObject* frame = mainFrame.Get()) frame->SetActive(true);
}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::StampAds, "Orvelle.Bellmast.StampAds", platform::Component)
    .Field("mainFrame", &Orvelle::Bellmast::StampAds::mainFrame)
    .Method("MainFrameLoaded", &Orvelle::Bellmast::StampAds::MainFrameLoaded)
    .Method("OnTouch", &Orvelle::Bellmast::StampAds::OnTouch);
