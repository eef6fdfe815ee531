#pragma once
// A component that records the hooks it receives, for lifecycle tests.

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

  private:
    void Record(const char* hook) { HookLog().push_back(label_ + "." + hook); }
    std::string label_;
};

}  // namespace test
