#pragma once
// The download fixture (a data folder, the loopback HTTP server, a headless device that records
// the URLs it is asked to open) with the shipped content, for the parental gate, and scripted keys.

#include <string>

#include "downloader_fixture.h"
#include "gate/parental_check_manager.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"

namespace test {

class PromotionTest : public DownloaderTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        platform::Input::Get().SetBackend(&keys_);
    }
    void TearDown() override { platform::Resources::Clear(); }

    // A copy of the shipped gate in the active scene.
    static Orvelle::Tools::ParentalCheckManager& MakeGate() {
        const auto* made = platform::Resources::Load<platform::ObjectTemplate>("ParentalGate");
        EXPECT_NE(made, nullptr);
        auto* gate = made->Instantiate().GetComponent<Orvelle::Tools::ParentalCheckManager>();
        EXPECT_NE(gate, nullptr);
        return *gate;
    }

    static size_t Opened() { return platform::GetDevice().OpenedUrls().size(); }
    static std::string LastOpened() {
        const auto urls = platform::GetDevice().OpenedUrls();
        return urls.empty() ? std::string() : urls.back();
    }

    platform::ScriptedInputBackend keys_;
};

}  // namespace test
