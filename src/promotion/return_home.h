#pragma once
// `ReturnHome`: the close button of the promotion panel. A click, or the back key, hides `root`.
// The back key is taken for the rest of its frame, so the back-key stack behind the panel does not
// also act on the same press.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Bellmast {

class ReturnHome : public platform::Component {
  public:
    // The object to hide.
    platform::Ref<platform::SceneObject> root;

    // Hides root, if set.
    void OnTouch();

  private:
    void OnFrame() override;
};

}  // namespace Orvelle::Bellmast
