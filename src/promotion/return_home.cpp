#include "promotion/return_home.h"

#include "platform/authoring/reflect.h"
#include "platform/input/input.h"

namespace Orvelle::Bellmast {

void ReturnHome::OnFrame() {
    if (!platform::Input::Get().KeyWentDown(platform::KeyCode::Escape)) return;
    platform::Input::Get().ConsumeFrame();
    OnTouch();
}

void ReturnHome::OnTouch() {
    if (platform::SceneObject* object = root.Get()) object->SetActive(false);
}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::ReturnHome, "Orvelle.Bellmast.ReturnHome", platform::Component)
    .Field("root", &Orvelle::Bellmast::ReturnHome::root)
    .Method("OnTouch", &Orvelle::Bellmast::ReturnHome::OnTouch);
