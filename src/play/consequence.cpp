/*
 * Carries out an authored effect by switching on its type, and registers the record and the
 * animation state pick for authoring. The animator cases read the name and state machine, the
 * object cases only the object list.
 */
#include "play/consequence.h"

namespace Orvelle::Tools {

void Consequence::Resolve() const {
    switch (_type) {
        case Etype::AnimatorTrigger:
            if (auto* machine = _animator.Get()) machine->SetTrigger(_name);
            return;
        case Etype::AnimatorToPlay:
            if (auto* machine = _animator.Get()) machine->Play(_name);
            return;
        case Etype::AnimatorBoolean:
            if (auto* machine = _animator.Get()) machine->SetBool(_name, _boolValue);
            return;
        case Etype::GameobjectToEnable:
        case Etype::GameobjectToDisable: {
            // Worked out before the first SetActive, like the copied list, so the loop reads
            // locals and no longer needs this record.
            const bool active = _type == Etype::GameobjectToEnable;
            const std::vector<platform::Ref<platform::SceneObject>> objects = _gameObjects;
            for (const auto& handle : objects) {
                // Each handle is resolved on its own turn, after the earlier SetActive calls, so
                // the null test reflects what those calls did.
                if (platform::SceneObject* object = handle.Get()) object->SetActive(active);
            }
            return;
        }
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::Consequence, "Orvelle.Tools.Consequence")
    .Field("_type", &Orvelle::Tools::Consequence::_type)
    .Field("_gameObjects", &Orvelle::Tools::Consequence::_gameObjects)
    .Field("_name", &Orvelle::Tools::Consequence::_name)
    .Field("_animator", &Orvelle::Tools::Consequence::_animator)
    .Field("_boolValue", &Orvelle::Tools::Consequence::_boolValue);

GW_REFLECT(Orvelle::Tools::AnimationSelector, "Orvelle.Tools.AnimationSelector")
    .Field("animator", &Orvelle::Tools::AnimationSelector::animator)
    .Field("name", &Orvelle::Tools::AnimationSelector::name)
    .Field("index", &Orvelle::Tools::AnimationSelector::index);
