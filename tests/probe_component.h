#pragma once
// Components that record the hooks they receive, for lifecycle tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"

namespace test {

// Every probe appends "<name>.<hook>" here.
inline std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

class Probe : public platform::Component {
  public:
    explicit Probe(std::string label = "probe") : label_(std::move(label)) {}
    const std::string& Label() const { return label_; }

  protected:
    void OnCreate() override { Record("create"); }
    void OnEnable() override { Record("enable"); }
    void OnFirstFrame() override { Record("first"); }
    void OnFrame() override { Record("frame"); }
    void OnAfterFrame() override { Record("after"); }
    void OnDisable() override { Record("disable"); }
    void OnDestroy() override { Record("destroy"); }
    void OnQuit() override { Record("quit"); }

    void Record(const char* hook) { HookLog().push_back(label_ + "." + hook); }

  private:
    std::string label_;
};

// What a scripted probe does in its hooks, after recording them: game code that destroys,
// deactivates, moves or throws. Each action gets the probe itself.
struct Script {
    using Action = std::function<void(platform::Component&)>;
    Action create = {};
    Action enable = {};
    Action first = {};
    Action frame = {};
    Action after = {};
    Action disable = {};
    Action destroy = {};
    Action quit = {};
};

class ScriptedProbe : public Probe {
  public:
    ScriptedProbe(std::string label, Script script) : Probe(std::move(label)), script_(std::move(script)) {}

  protected:
    void OnCreate() override { Run("create", script_.create); }
    void OnEnable() override { Run("enable", script_.enable); }
    void OnFirstFrame() override { Run("first", script_.first); }
    void OnFrame() override { Run("frame", script_.frame); }
    void OnAfterFrame() override { Run("after", script_.after); }
    void OnDisable() override { Run("disable", script_.disable); }
    void OnDestroy() override { Run("destroy", script_.destroy); }
    void OnQuit() override { Run("quit", script_.quit); }

  private:
    void Run(const char* hook, const Script::Action& action) {
        Record(hook);
        if (action) {
            const Script::Action copy = action;  // the action may free this probe's memory
            copy(*this);
        }
    }
    Script script_;
};

}  // namespace test
