#include "game/win_able.h"

#include <algorithm>
#include <functional>

#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "util/hierarchy_extensions.h"

namespace Orvelle::Gloamward {

void WinAble::OnFirstFrame() {
    StateAble::OnFirstFrame();
    if (!triggeredByChildren) return;
    const platform::SceneObject* own = &GetSceneObject();
    // Depth counts the objects above that contributed a component: the nearest winnable
    // descendants sit at 0 (this object contributes nothing, its own WinAble being refused), and
    // everything below a found one deeper.
    const std::function<bool(WinAble&, int)> nearest = [own](WinAble& able, int depth) {
        return depth == 0 && &able.GetSceneObject() != own;
    };
    children.clear();
    for (WinAble* child : Orvelle::Tools::Extensions::GetComponentsHierarchy<WinAble>(*own, nearest)) {
        children.emplace_back(child);
        child->onWinCallback.Add(platform::Delegate<void(WinAble*)>::Bind<&WinAble::ChildWin>(this));
    }
}

void WinAble::OnWin() {
    if (won) return;
    won = true;
    const platform::Ref<WinAble> self(this);
    FireEach(*this, onWin);
    if (!self) return;
    const auto subscribers = onWinCallback.Snapshot();
    if (!subscribers) return;
    for (const auto& subscriber : *subscribers) {
        if (!self) return;
        try {
            subscriber(this);
        } catch (const platform::MissingObjectError&) {
            // The group went before its child: nobody is left to tell.
        }
    }
}

void WinAble::ChildWin(WinAble* child) {
    const auto found = std::find_if(
        children.begin(), children.end(),
        [child](const platform::Ref<WinAble>& c) { return child != nullptr && c.Id() == child->Id(); });
    if (found == children.end()) return;
    children.erase(found);
    if (children.empty()) OnWin();
}

void FailAble::OnFail() { FireEach(*this, onFail); }

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::WinAble, "Orvelle.Gloamward.WinAble", Orvelle::Gloamward::StateAble)
    .Field("triggeredByChildren", &Orvelle::Gloamward::WinAble::triggeredByChildren)
    .Field("onWin", &Orvelle::Gloamward::WinAble::onWin)
    .Method("OnWin", &Orvelle::Gloamward::WinAble::OnWin);

GW_REFLECT(Orvelle::Gloamward::FailAble, "Orvelle.Gloamward.FailAble", Orvelle::Gloamward::WinAble)
    .Field("onFail", &Orvelle::Gloamward::FailAble::onFail)
    .Method("OnFail", &Orvelle::Gloamward::FailAble::OnFail);
