#include "sceneflow/load_scene.h"

#include "platform/authoring/reflect.h"
#include "platform/authoring/scene_loading.h"
#include "sceneflow/transition.h"

namespace Orvelle::Tools {

void LoadScene::OnCreate() {
    if (loadOnAwake) Load();
}

void LoadScene::Load() {
    // Copied first: asking for the screen may make one, and its hooks may destroy this component.
    const std::string scene = sceneToLoad;
    const bool screen = useTransition;
    const float preDelay = delay;
    const int32_t look = transitionSelect;
    Transition* transition = Transition::Instance();
    if (transition != nullptr) transition->SetTransition(look);
    if (!screen) {
        platform::SceneLoading::LoadScene(scene, platform::LoadSceneMode::Single);
    } else if (transition != nullptr) {
        transition->LoadSceneByName_Transition(scene, {}, preDelay);
    }
}

void LoadScene::Play() {
    // Copied: the load unloads this component's scene, and with it this component.
    const std::string scene = sceneToLoad;
    platform::SceneLoading::LoadScene(scene, platform::LoadSceneMode::Single);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::LoadScene, "Orvelle.Tools.LoadScene", platform::Component)
    .Field("sceneToLoad", &Orvelle::Tools::LoadScene::sceneToLoad)
    .Field("loadOnAwake", &Orvelle::Tools::LoadScene::loadOnAwake)
    .Field("useTransition", &Orvelle::Tools::LoadScene::useTransition)
    .Field("transitionSelect", &Orvelle::Tools::LoadScene::transitionSelect)
    .Field("delay", &Orvelle::Tools::LoadScene::delay)
    .Method("Load", &Orvelle::Tools::LoadScene::Load)
    .Method("Play", &Orvelle::Tools::LoadScene::Play);
