#pragma once
// A world for the video player's tests: videos encoded once per program into a temp folder, a
// fixed step of one picture (0.1 s at 10 pictures a second), and a check of the picture shown.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/scene_object.h"
#include "platform/video/video_player.h"
#include "test_video.h"
#include "world_test.h"

namespace test {

class VideoTest : public WorldTest {
  protected:
    // One frame first: the clock's frame time takes a new step only from the next frame on.
    void SetUp() override {
        Clock().SetFixedStep(0.1f);
        Frame();
    }
    void TearDown() override { Clock().SetFixedStep(platform::GameClock::kDefaultStep); }

    static platform::GameClock& Clock() { return platform::Engine::Get().Clock(); }
    static void Frame(int count = 1) { platform::Engine::Get().RunFrames(count); }

    // Per process, so parallel test programs never share a file.
    static std::filesystem::path Folder() {
        // Removed when the program ends, unless GLOAMWARD_KEEP_VIDEO_FILES is set (to look at them).
        struct Made {
            Made()
                : path(std::filesystem::temp_directory_path() /
                       ("gloamward_video_" + std::to_string(::getpid()))) {
                std::filesystem::create_directories(path);
            }
            ~Made() {
                std::error_code ignored;
                if (std::getenv("GLOAMWARD_KEEP_VIDEO_FILES") == nullptr)
                    std::filesystem::remove_all(path, ignored);
            }
            std::filesystem::path path;
        };
        static const Made folder;
        return folder.path;
    }
    // 20 pictures at 10 a second, 64 x 48; with a sine as its sound when asked.
    static std::filesystem::path Video(bool sound = false) {
        const std::filesystem::path file = Folder() / (sound ? "sound.mp4" : "pictures.mp4");
        if (!std::filesystem::exists(file)) {
            std::string error;
            VideoShape shape;
            shape.sound = sound;
            EXPECT_TRUE(MakeVideo(file, shape, error)) << error;
        }
        return file;
    }

    // Runs frames until the player's preparation (on its worker) is taken over; true when it
    // is prepared then. The frame that takes it over does not move the video on.
    static bool Prepared(const platform::VideoPlayer& player) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player.IsPreparing() && std::chrono::steady_clock::now() < end) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return player.IsPrepared();
    }

    static platform::VideoPlayer& Player(platform::SceneObject& object, const std::string& url) {
        auto& player = object.AddComponent<platform::VideoPlayer>();
        player.url = url;
        return player;
    }
    static platform::VideoPlayer& Player(platform::SceneObject& object, const std::filesystem::path& file) {
        return Player(object, file.string());
    }

    // Picture `index` fills the picture shown, within the codec's rounding.
    static ::testing::AssertionResult Shows(const platform::VideoPlayer& player, int index) {
        const auto picture = player.Picture();
        if (picture.empty()) return ::testing::AssertionFailure() << "no picture shown";
        const auto want = ColourOf(index);
        const int w = player.PictureWidthShown();
        const int h = player.PictureHeightShown();
        // The mark's middle, then the middle, the other corners and the mark's neighbours.
        const std::array<std::pair<int, int>, 6> points{
            {{w / 8, h / 8}, {w / 2, h / 2}, {w - 3, h - 3}, {w - 3, 2}, {2, h - 3}, {w / 4 + 4, 2}}};
        for (const auto& [x, y] : points) {
            const size_t at = (static_cast<size_t>(y) * w + x) * 4;
            const bool mark = x == w / 8 && y == h / 8;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(picture[at + c] - (mark ? 255 : want[c])) > 8)
                    return ::testing::AssertionFailure()
                           << "picture " << player.Frame() << " at (" << x << ", " << y << ") is "
                           << int(picture[at]) << " " << int(picture[at + 1]) << " " << int(picture[at + 2])
                           << ", picture " << index << " is " << int(want[0]) << " " << int(want[1]) << " "
                           << int(want[2]);
            }
        }
        if (player.Frame() != index)
            return ::testing::AssertionFailure() << "numbered " << player.Frame() << ", not " << index;
        return ::testing::AssertionSuccess();
    }
};

}  // namespace test
