/*
 * Hands out the class-wide asset map, registering its reset hook once, on first access. A reset
 * invalidates list references obtained earlier.
 */
#include "game/catalogue/scriptable_override_base.h"

#include "platform/core/engine.h"

namespace Orvelle::Tools {

std::map<std::type_index, ScriptableOverrideBase::AssetList>& ScriptableOverrideBase::Scriptables() {
    static const bool registered = [] {
        platform::Engine::Get().AddResetHook([] { _scriptables.clear(); });
        return true;
    }();
    (void)registered;
    return _scriptables;
}

}  // namespace Orvelle::Tools
