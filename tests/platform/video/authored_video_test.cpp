// A video player as scenes author it: its fields read, its image, sound source and end list
// resolved within the file, and sizes it cannot convert to refused by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "authored_tree.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/raw_image.h"
#include "video_fixture.h"

namespace {

using platform::SceneObject;

// Reads players from authored JSON and checks either the finished component or the faults
// reported. A good tree is adopted into the active scene, where it plays to its end; a bad field
// is judged by the fault text alone, without adopting anything.
class AuthoredVideo : public test::VideoTest {
  protected:
    std::unique_ptr<SceneObject> Read(const std::string& json) {
        return test::ReadAuthoredTree(json, "Promo.prefab", faults_);
    }
    // The refusal test reads four times without clearing this and expects one entry each time, so
    // it has to hold the last read's faults only.
    std::vector<std::string> faults_;
};

TEST_F(AuthoredVideo, APlayerIsReadWithItsFieldsAndPlaysOnAwakeToItsEndList) {
    const std::string file = Video().string();
    auto tree = Read(R"({"id": 1, "name": "Promo", "components": [
        {"id": 2, "type": "RawImage"}, {"id": 3, "type": "AudioSource"},
        {"type": "VideoPlayer", "fields": {"url": "file://)" +
                     file + R"(", "isLooping": false, "playOnAwake": true,
            "targetImage": 2, "audioSource": 3, "pictureWidth": 16, "pictureHeight": 12, "atImageSize": false,
            "onEnd": [{"target": 1, "method": "SetActive", "arg": false}]}}]})");
    // The message is evaluated only on failure, when the list is not empty, so front() is valid
    // there.
    ASSERT_TRUE(faults_.empty()) << faults_.front();
    SceneObject& promo = SceneObject::Adopt(std::move(tree), platform::Engine::Get().Scenes().ActiveScene());
    const auto* player = promo.GetComponent<platform::VideoPlayer>();
    ASSERT_NE(player, nullptr);
    // The ids 2 and 3 in the JSON have become pointers to the components of this same object.
    EXPECT_EQ(player->targetImage.Get(), promo.GetComponent<platform::RawImage>());
    EXPECT_EQ(player->audioSource.Get(), promo.GetComponent<platform::AudioSource>());
    ASSERT_TRUE(Prepared(*player));
    EXPECT_TRUE(player->IsPlaying()) << "played on awake";
    EXPECT_EQ(promo.GetComponent<platform::RawImage>()->PictureWidth(), 16);
    // Long enough for the clip to finish; as it does not loop, its end runs SetActive(false) on id
    // 1, the player's own object.
    Frame(20);
    EXPECT_FALSE(promo.ActiveSelf()) << "the authored end list ran";
}

TEST_F(AuthoredVideo, SizesItCannotConvertToAreRefusedNamingTheField) {
    for (const char* field : {"pictureWidth", "pictureHeight"}) {
        for (const int value : {-1, 5000}) {
            Read(std::string(R"({"name": "Promo", "components": [{"type": "VideoPlayer", "fields": {")") +
                 field + "\": " + std::to_string(value) + "}}]}");
            ASSERT_EQ(faults_.size(), 1u) << field << " " << value;
            // Checks the path down to the field, as in "Promo.prefab:
            // Promo/[VideoPlayer].pictureWidth: expected a", and leaves the rest of the wording
            // free.
            EXPECT_TRUE(faults_.front().starts_with(std::string("Promo.prefab: Promo/[VideoPlayer].") +
                                                    field + ": expected a"))
                << faults_.front();
        }
    }
}

}  // namespace
