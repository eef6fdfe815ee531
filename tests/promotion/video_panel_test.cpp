/*
 * Drives a video panel from download to playback: served files are fetched into the cache, the
 * player's url is set to the cached copy, and the panel shows its picture once that is ready.
 * Tests put files up with Serve, build panels with Make, wait on Loaded, then call ShowAndPlay and
 * step frames until a condition holds. A file that should arrive has to be served before the panel
 * asking for it is made. The panels share the engine's clock, the downloader with its cache, and
 * the static list VideoPlayerToRawImage::instances.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>

#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_renderer.h"
#include "platform/video/test_video.h"
#include "promotion/video_player_resources.h"
#include "promotion/video_player_to_raw_image.h"
#include "promotion_fixture.h"

namespace {

using namespace test;
using Orvelle::Bellmast::PlayPauseButton;
using Orvelle::Bellmast::VideoPlayerResources;
using Orvelle::Bellmast::VideoPlayerToRawImage;

// A canvas holding video panels made from served videos: a raw image with its player, resources
// and panel, and a play/pause button under it.
class VideoPanel : public PromotionTest {
  protected:
    void SetUp() override {
        PromotionTest::SetUp();
        platform::Engine::Get().Clock().SetFixedStep(0.1f);  // one picture of a 10 fps video
        AssetsDownloader::Instance();
        canvas_ = &platform::SceneObject::Create("UI").AddComponent<platform::Canvas>();
        // Keeps canvas units equal to target pixels, which the pixel check in the first test
        // counts on.
        canvas_->scaleMode = platform::Canvas::ScaleMode::ConstantPixelSize;
        // Two different sprites, so that the button's state can be told by comparing pointers.
        play_ = platform::Resources::Load<platform::Sprite>("Gallery/Badge");
        pause_ = platform::Resources::Load<platform::Sprite>("Gallery/Button");
    }
    void TearDown() override {
        // The clock belongs to the one engine of the process, so the step is put back for the
        // tests that follow.
        platform::Engine::Get().Clock().SetFixedStep(platform::GameClock::kDefaultStep);
        PromotionTest::TearDown();
    }

    // Two seconds of pictures at 10 a second, 64 x 48.
    void Serve(const std::string& name) {
        std::string error;
        // A failed ASSERT leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(MakeVideo(served_ / name, {}, error)) << error;
    }

    // Plain pointers into the scene, which owns none of them here: they dangle once the panel's
    // object is destroyed.
    struct Panel {
        VideoPlayerResources* resources;
        VideoPlayerToRawImage* panel;
        platform::RawImage* image;
        platform::VideoPlayer* player;
        PlayPauseButton* button;
        platform::SceneObject* controls;
    };
    // Builds a panel whose left edge is at x + 20: with x = 0 it spans 20 to 212, with x = 200 it
    // starts at 220, clear of the first.
    Panel Make(const std::string& name, std::vector<std::string> files, float x = 0) {
        platform::SceneObject& object = platform::SceneObject::Create(name);
        // Inactive while it is filled in, so that files, link and sprites are in place before
        // SetActive(true) below brings the components to life.
        object.SetActive(false);
        object.SetParent(&canvas_->GetSceneObject(), false);
        auto& rect = object.AddComponent<platform::AnchoredRect>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
        rect.anchoredPosition = {x + 20, 20};
        rect.sizeDelta = {192, 144};
        Panel made{};
        made.image = &object.AddComponent<platform::RawImage>();
        made.player = &object.AddComponent<platform::VideoPlayer>();
        made.resources = &object.AddComponent<VideoPlayerResources>();
        made.resources->files = std::move(files);
        made.resources->SetLink(Link() + "/");
        made.panel = &object.AddComponent<VideoPlayerToRawImage>();
        made.controls = &platform::SceneObject::Create("PlayPause");
        made.controls->SetParent(&object, false);
        auto& buttonRect = made.controls->AddComponent<platform::AnchoredRect>();
        buttonRect.anchorMin = buttonRect.anchorMax = buttonRect.pivot = {0, 0};
        buttonRect.anchoredPosition = {8, 8};
        buttonRect.sizeDelta = {32, 32};
        made.controls->AddComponent<platform::Image>();
        made.button = &made.controls->AddComponent<PlayPauseButton>();
        made.button->playButton = platform::Ref<platform::Sprite>(play_);
        made.button->pauseButton = platform::Ref<platform::Sprite>(pause_);
        object.SetActive(true);
        return made;
    }
    // Both flags count: loaded has to be set and started clear again. The result is false when the
    // wait runs out, so callers assert on it.
    static bool Loaded(const Panel& p) {
        return RunFramesUntil([&] { return p.resources->loaded && !p.resources->started; });
    }
    // The symbol names what a press would do: pause_ while the video plays, play_ while it is
    // paused.
    static const platform::Sprite* Symbol(const Panel& p) { return p.button->img->sprite.Get(); }

    platform::Canvas* canvas_ = nullptr;
    platform::Sprite* play_ = nullptr;
    platform::Sprite* pause_ = nullptr;
};

TEST_F(VideoPanel, ACachedVideoIsShownOnlyOnceItsFirstPictureIsReadyThenPlaysAndPauses) {
    Serve("promo.mp4");
    std::string error;
    auto target = platform::RenderTarget::CreateOffscreen(320, 200, error);
    ASSERT_NE(target, nullptr) << error;
    // The order of these locals matters: ui draws through world and world into target, and they
    // are destroyed in reverse.
    platform::Renderer world(*target);
    platform::UiRenderer ui(world);
    ui.Install();
    platform::SceneObject::Create("Camera").AddComponent<platform::Camera>().backgroundColor = {0, 0, 1, 1};

    // notes.txt is not served and comes first, so the url checked below shows that the list is
    // searched for the video.
    Panel p = Make("Video", {"notes.txt", "promo.mp4"});
    ASSERT_TRUE(Loaded(p));
    EXPECT_EQ(p.player->url, AssetsDownloader::Instance()->GetCachePath() + "promo.mp4");
    EXPECT_TRUE(fs::exists(Cache() / "promo.mp4"));

    // No frame runs between this call and the next wait, so the checks see the panel just as
    // ShowAndPlay leaves it.
    p.panel->ShowAndPlay();
    EXPECT_TRUE(p.panel->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(p.controls->ActiveSelf()) << "the controls wait for the picture";
    EXPECT_EQ(p.image->color.a, 0.0f) << "transparent while preparing";
    EXPECT_FALSE(p.image->raycastTarget);
    EXPECT_FALSE(p.panel->ready);

    ASSERT_TRUE(RunFramesUntil([&] { return p.panel->ready; }));
    EXPECT_TRUE(p.controls->ActiveSelf());
    EXPECT_EQ(p.image->color.a, 1.0f);
    EXPECT_TRUE(p.image->raycastTarget);
    EXPECT_TRUE(p.player->IsPlaying()) << "asked before it was ready, it plays at once";
    EXPECT_EQ(Symbol(p), pause_);

    // Six frames of 0.1 s are 0.6 s, past the first picture and well short of the video's two
    // seconds.
    platform::Engine::Get().RunFrames(6);
    // Read from the player rather than assumed, so the expected colour belongs to the picture that
    // is up.
    const int64_t shown = p.player->Frame();
    EXPECT_GT(shown, 0);
    const auto want = ColourOf(static_cast<int>(shown));
    // The panel's centre: 20 + 192 / 2 = 116 and 20 + 144 / 2 = 92. The button covers 28 to 60
    // both ways and leaves it free.
    const platform::Pixel middle = target->PixelAt(116, 92);
    EXPECT_NEAR(middle.r, want[0], 8);
    EXPECT_NEAR(middle.g, want[1], 8);
    EXPECT_NEAR(middle.b, want[2], 8);
    const fs::path shot = base_ / "video_panel.png";
    EXPECT_TRUE(target->SavePng(shot, error)) << error;
    // When set, the variable has to name an existing folder: copy_file creates none and throws if
    // it fails.
    if (const char* keep = std::getenv("GLOAMWARD_KEEP_VIDEO_FILES"); keep != nullptr && *keep != '\0')
        fs::copy_file(shot, fs::path(keep) / "video_panel.png", fs::copy_options::overwrite_existing);

    // Play works as a toggle: this call pauses the running video, the next one resumes it.
    p.panel->Play();
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_EQ(Symbol(p), play_);
    p.panel->Play();
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_EQ(Symbol(p), pause_);

    p.panel->GetSceneObject().SetActive(false);
    EXPECT_FALSE(p.player->IsPlaying()) << "disabled, the panel stops its video";
    // ActiveSelf is the controls' own flag, so they were switched off themselves, not just hidden
    // along with their parent.
    EXPECT_FALSE(p.controls->ActiveSelf());
}

TEST_F(VideoPanel, StartingOneVideoHidesAndStopsTheOther) {
    Serve("first.mp4");
    Serve("second.mp4");
    Panel first = Make("First", {"first.mp4"});
    Panel second = Make("Second", {"second.mp4"}, 200);
    ASSERT_TRUE(Loaded(first));
    ASSERT_TRUE(Loaded(second));
    ASSERT_EQ(VideoPlayerToRawImage::instances.size(), 2u);

    first.panel->ShowAndPlay();
    ASSERT_TRUE(RunFramesUntil([&] { return first.player->IsPlaying(); }));
    second.panel->ShowAndPlay();
    ASSERT_TRUE(RunFramesUntil([&] { return second.player->IsPlaying(); }));
    EXPECT_FALSE(first.player->IsPlaying());
    EXPECT_FALSE(first.panel->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(first.controls->ActiveSelf());

    // The pointers in second are dead from here on; the check below shows that a destroyed panel
    // leaves the shared list at once.
    platform::Engine::Get().DestroyImmediate(&second.panel->GetSceneObject());
    ASSERT_EQ(VideoPlayerToRawImage::instances.size(), 1u);
    EXPECT_EQ(VideoPlayerToRawImage::instances[0].Get(), first.panel);
}

// A video that cannot be prepared, or not in time (here a player its author left disabled, which
// never takes over its preparation), hides its panel with one line saying why, and nothing waits
// on it any more.
TEST_F(VideoPanel, AVideoThatIsNotReadyInTimeOrCannotBePlayedHidesThePanelOnce) {
    Serve("real.mp4");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // file is asked for.
    std::ofstream(served_ / "broken.mp4") << "no pictures in here\n";
    struct Case {
        const char* file;
        bool playerDisabled;
        const char* why;
    };
    for (const Case& c : {Case{"broken.mp4", false, "its video cannot be played"},
                          Case{"real.mp4", true, "its video was not ready within 0.5 s of game time"}}) {
        Panel p = Make(c.file, {c.file});
        ASSERT_TRUE(Loaded(p));
        if (c.playerDisabled) p.player->SetEnabled(false);
        // 0.5 s is five frames of 0.1 s. The expected message quotes this value, so the two change
        // together.
        p.panel->prepareTimeoutSeconds = 0.5f;
        // Made anew for each case, so the count below holds the lines of this panel alone.
        platform::log::Capture log;
        p.panel->ShowAndPlay();
        ASSERT_TRUE(RunFramesUntil([&] { return !p.panel->GetSceneObject().ActiveSelf(); }, 5.0)) << c.file;
        // Another second of game time, twice the timeout, in which a second hiding would show up
        // in the log.
        platform::Engine::Get().RunFrames(10);
        size_t hidden = 0;
        for (const auto& line : log.Lines())
            hidden += line.find("hidden, ") != std::string::npos;
        EXPECT_EQ(hidden, 1u) << c.file;
        EXPECT_TRUE(log.Contains(c.why)) << c.file << ": " << log.Lines().back();
        EXPECT_FALSE(p.controls->ActiveSelf()) << c.file;
        EXPECT_FALSE(p.panel->ready) << c.file;
        EXPECT_FALSE(p.player->IsPreparing() || p.player->IsPlaying()) << c.file;
    }
}

TEST_F(VideoPanel, AVideoMissingFromTheCacheIsFetchedOnceMore) {
    Serve("late.mp4");
    Panel p = Make("Late", {"late.mp4", "absent.mp4"});
    ASSERT_TRUE(Loaded(p));
    // With the cached copy and the url gone, Load has to fetch the file again; the url stays empty
    // until it is back.
    fs::remove(Cache() / "late.mp4");
    p.player->url.clear();
    p.resources->Load();
    EXPECT_EQ(p.player->url, "") << "no file yet";
    ASSERT_TRUE(RunFramesUntil([&] { return !p.player->url.empty(); }));
    EXPECT_EQ(p.player->url, AssetsDownloader::Instance()->GetCachePath() + "late.mp4");

    // A video that never arrives is asked for once more, not for ever.
    platform::log::Capture log;
    Panel absent = Make("Absent", {"absent.mp4"});
    ASSERT_TRUE(RunFramesUntil([&] { return log.Contains("no video file arrived"); }));
    // The predicate is never true, so this runs for its whole limit and its result is of no use.
    RunFramesUntil([] { return false; }, 0.3);  // time for a fetch that must not come
    EXPECT_TRUE(absent.player->url.empty());
    size_t asked = 0;
    const std::string requests = Requests();
    // Counts each mention of the file in the request log by searching on from just past the last
    // hit.
    for (size_t at = requests.find("absent.mp4"); at != std::string::npos;
         at = requests.find("absent.mp4", at + 1))
        ++asked;
    EXPECT_EQ(asked, 2u + 2u) << "twice for the first item, twice for this one";
}

}  // namespace
