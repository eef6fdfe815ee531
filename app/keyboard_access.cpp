/*
 * Lets the game be played from the keyboard or a single switch by moving a focus ring over its
 * buttons and hiding places. The constructor gives the ring its targets, its scope and its rule
 * for controls to set aside; Install then places the tap backend in front of the current one and
 * starts the ring. When the scan interval follows the stored setting, a frame step compares a
 * change counter and takes up a new value.
 */
#include "keyboard_access.h"

#include "game/home_button.h"
#include "game/spent_hiding_place.h"
#include "gate/parental_check_manager.h"
#include "gate/switch_scan_setting.h"
#include "platform/core/engine.h"
#include "platform/core/find_objects.h"
#include "platform/input/input.h"
#include "sceneflow/back_button_register.h"
#include "sceneflow/exit.h"

namespace gloamward::app {

KeyboardAccess::KeyboardAccess(float commandLineSeconds) : followsSetting_(commandLineSeconds <= 0.0f) {
    places_.skip = [](const platform::SceneObject& object) {
        return Orvelle::Gloamward::IsSpentHidingPlace(object);
    };
    backKeys_.reserve(4);
    ring_.SetAside([this](const platform::Component& target) { return LeavesLikeTheBackKey(target); });
    ring_.SetScope([] { return OpenPanel(); });
    ring_.AddSource(buttons_);
    ring_.AddSource(places_);
    if (followsSetting_) {
        // The counter is read before the interval, so a change made after this point still differs
        // from it and is picked up by SettingStep.
        settingSeen_ = Orvelle::Tools::SwitchScanChanges();
        ring_.SetScanInterval(Orvelle::Tools::StoredSwitchScan());
    } else {
        ring_.SetScanInterval(commandLineSeconds);
    }
}

KeyboardAccess::~KeyboardAccess() {
    platform::Engine::Get().RemoveService(settingStep_);
    platform::Input& input = platform::Input::Get();
    // Without this, Input would go on polling a member of a destroyed object.
    if (installed_ && input.Backend() == &taps_) input.SetBackend(taps_.Inner());
}

void KeyboardAccess::Install(platform::RenderTarget* frame) {
    platform::Input& input = platform::Input::Get();
    // A second Install must not wrap the backend in itself, or taps_ would become its own inner
    // backend.
    if (input.Backend() != &taps_) {
        taps_.SetInner(input.Backend());
        input.SetBackend(&taps_);
    }
    installed_ = true;
    ring_.Install(frame);
    if (followsSetting_) {
        platform::Engine::Get().AddService(platform::FrameStep::OutsideWorld, settingStep_,
                                           platform::ServiceLifetime::UntilReset);
    }
}

bool KeyboardAccess::LeavesLikeTheBackKey(const platform::Component& target) {
    const platform::SceneObject& object = target.GetSceneObject();
    backKeys_.clear();
    platform::FindObjectsOfType(backKeys_);
    for (const Orvelle::Gloamward::HomeButton* key : backKeys_) {
        for (const platform::EventCall& call : key->onPressBack.Calls()) {
            const auto* called = dynamic_cast<const platform::Component*>(call.target.Get());
            // Compares scene objects, not components, so a target matches when the handler calls
            // any component on the same object.
            if (called != nullptr && &called->GetSceneObject() == &object) return true;
        }
    }
    return false;
}

const platform::SceneObject* KeyboardAccess::OpenPanel() {
    // The parental gate draws above everything, the overlays on the back key's stack included.
    if (const auto* gate = platform::FindObjectOfType<Orvelle::Tools::ParentalCheckManager>();
        gate != nullptr && gate->IdGoodAnswers() >= 0 && gate->GetSceneObject().ActiveInHierarchy()) {
        return &gate->GetSceneObject();
    }
    const auto* exit = platform::FindObjectOfType<Orvelle::Tools::Exit>();
    if (exit == nullptr) return nullptr;
    // Closing an overlay some other way leaves it on the stack: the topmost one still shown.
    for (auto it = exit->toInterract.rbegin(); it != exit->toInterract.rend(); ++it) {
        // Searched from the top down: with overlays A and B on the stack and B hidden, A is the
        // panel.
        const Orvelle::Tools::IBackButtonRegister* overlay = it->Get();
        if (overlay != nullptr && overlay->GetSceneObject().ActiveInHierarchy())
            return &overlay->GetSceneObject();
    }
    return nullptr;
}

void KeyboardAccess::SettingStep::RunStep() {
    const uint32_t changes = Orvelle::Tools::SwitchScanChanges();
    if (changes == access.settingSeen_) return;
    access.settingSeen_ = changes;
    access.ring_.SetScanInterval(Orvelle::Tools::StoredSwitchScan());
}

}  // namespace gloamward::app
