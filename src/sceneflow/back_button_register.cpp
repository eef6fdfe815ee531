#include "sceneflow/back_button_register.h"

#include "platform/authoring/reflect.h"
#include "sceneflow/exit.h"

namespace Orvelle::Tools {

void IBackButtonRegister::OnEnable() {
    if (Exit* exit = Exit::Instance()) exit->Add(this);
}

void BackButtonRegister::ToResolve() {
    // By index with the length re-read: hiding an object runs its disable hooks, which may change
    // this list or destroy this overlay.
    const platform::Ref<BackButtonRegister> self(this);
    for (size_t i = 0; self && i < toRegister.size(); ++i) {
        if (platform::SceneObject* object = toRegister[i].Get()) object->SetActive(false);
    }
}

void BackButtonRegister::ManualResolve() {
    const platform::Ref<BackButtonRegister> self(this);
    ToResolve();
    // Gone meanwhile: its dead entry is passed over by the next back press.
    if (self.IsNull()) return;
    if (Exit* exit = Exit::Instance()) exit->UnRegister(self.Get());
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::IBackButtonRegister, "Orvelle.Tools.IBackButtonRegister", platform::Component);

GW_REFLECT(Orvelle::Tools::BackButtonRegister, "Orvelle.Tools.BackButtonRegister",
           Orvelle::Tools::IBackButtonRegister)
    .Field("toRegister", &Orvelle::Tools::BackButtonRegister::toRegister)
    .Method("ToResolve", &Orvelle::Tools::BackButtonRegister::ToResolve)
    .Method("ManualResolve", &Orvelle::Tools::BackButtonRegister::ManualResolve);
