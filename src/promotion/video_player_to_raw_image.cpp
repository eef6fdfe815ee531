/*
 * Drives a video panel from hidden through preparing to playing, with `ready` and `play` carrying
 * the state between calls. The public calls run Init first, then Prepare starts a routine that
 * ends in Assign, in GiveUp, or in nothing if the video was stopped meanwhile. A Play that comes
 * too early leaves its request in `play`, which Assign picks up. Panels reach each other through
 * the static `instances` list. Switching objects on or off can destroy the panel itself, so a
 * local reference is checked before members are used again.
 */
#include "promotion/video_player_to_raw_image.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "runtime/game_actions.h"

namespace Orvelle::Bellmast {

namespace {

using Orvelle::Tools::GameActions;

void CollectItems(platform::SceneObject& object, std::vector<platform::Ref<platform::SceneObject>>& out) {
    out.emplace_back(&object);
    for (size_t i = 0; i < object.ChildCount(); ++i)
        CollectItems(object.Child(i), out);
}

void ForgetInstances() { VideoPlayerToRawImage::instances.clear(); }

}  // namespace

void VideoPlayerToRawImage::OnCreate() {
    // The static initializer runs once, so the reset hook is added a single time however many
    // panels are created.
    static const bool registered = [] {
        platform::Engine::Get().AddResetHook(&ForgetInstances);
        return true;
    }();
    (void)registered;
    instances.emplace_back(this);
}

void VideoPlayerToRawImage::OnDestroy() {
    // Matches by id, so finding the entry does not depend on the reference still resolving during
    // destruction.
    const auto it = std::find_if(instances.begin(), instances.end(),
                                 [this](const auto& panel) { return panel.Id() == Id(); });
    if (it != instances.end()) instances.erase(it);
}

void VideoPlayerToRawImage::OnDisable() {
    // A panel never set up shows nothing and plays nothing; one being destroyed only stops.
    if (!init) return;
    if (!IsLive() || !GetSceneObject().IsLive()) {
        if (platform::VideoPlayer* player = vp.Get()) player->Stop();
        return;
    }
    Hide();
}

void VideoPlayerToRawImage::Init() {
    if (init) return;
    // Set before the lookups, so that a nested call returns at once instead of searching again.
    init = true;
    platform::SceneObject& own = GetSceneObject();
    ri = platform::Ref<platform::RawImage>(GetComponent<platform::RawImage>());
    if (platform::RawImage* image = ri.Get()) image->raycastTarget = false;
    vp = platform::Ref<platform::VideoPlayer>(GetComponent<platform::VideoPlayer>());
    if (platform::VideoPlayer* player = vp.Get()) {
        platform::AudioSource* source = GetComponent<platform::AudioSource>();
        if (source == nullptr) source = &own.AddComponent<platform::AudioSource>();
        source->volume = 0.5f;
        player->audioSource = platform::Ref<platform::AudioSource>(source);
        player->targetImage = ri;
    }
    items.clear();
    // Taken once: children added later are not switched with the panel, and destroyed ones are
    // skipped through their references.
    CollectItems(own, items);
    slider = platform::Ref<platform::Slider>(GameActions::GetComponentHierarchy<platform::Slider>(&own));
    if (platform::Slider* found = slider.Get()) found->SetRange(0.0f, 1.0f);
    button = platform::Ref<PlayPauseButton>(GameActions::GetComponentHierarchy<PlayPauseButton>(&own));
}

bool VideoPlayerToRawImage::SetItemsActive(bool active) {
    // Lives on the stack, so it can still be asked after SetActive has destroyed the panel;
    // `items` must not be read again then.
    const platform::Ref<VideoPlayerToRawImage> self(this);
    for (size_t i = 0; i < items.size(); ++i) {
        if (platform::SceneObject* item = items[i].Get()) item->SetActive(active);
        if (!self) return false;
    }
    return true;
}

void VideoPlayerToRawImage::SetAlpha(float alpha) {
    if (platform::RawImage* image = ri.Get()) image->color.a = alpha;
}

void VideoPlayerToRawImage::Hide() {
    Init();
    if (!SetItemsActive(false)) return;
    if (platform::VideoPlayer* player = vp.Get()) player->Stop();
    if (platform::RawImage* image = ri.Get()) image->raycastTarget = false;
}

void VideoPlayerToRawImage::Prepare() {
    Init();
    const platform::Ref<VideoPlayerToRawImage> self(this);
    if (!SetItemsActive(false)) return;
    // The panel's own object is the first item and was just switched off with the rest; only it
    // comes back on, while its descendants wait for Assign.
    GetSceneObject().SetActive(true);
    if (!self) return;
    SetAlpha(0.0f);
    if (platform::VideoPlayer* player = vp.Get()) player->Prepare();
    ready = false;
    const platform::Ref<platform::VideoPlayer> player = vp;
    const platform::GameClock& clock = platform::Engine::Get().Clock();
    // With the clock at 12 and a timeout of 10 the wait ends at 22. A negative timeout counts as
    // 0, so the first check already settles.
    const float giveUpAt = clock.Time() + std::max(prepareTimeoutSeconds, 0.0f);
    auto settled = [player, &clock, giveUpAt] {
        return !player || player->IsPrepared() || !player->IsPreparing() || clock.Time() >= giveUpAt;
    };
    // The routine runs on this component and stops with it, so the callback may use `this`.
    // IsPrepared is tested first, so a video that is ready right at the deadline is still shown.
    StartRoutine(GameActions::WaitUntil(settled, [this, player] {
        if (!player) return;
        if (player->IsPrepared()) {
            Assign();
        } else if (player->IsPreparing()) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(prepareTimeoutSeconds));
            GiveUp(std::string("its video was not ready within ") + seconds + " s of game time");
        } else if (player->PrepareFailed()) {
            GiveUp("its video cannot be played");
        }
        // Otherwise it was stopped meanwhile (hidden, or another panel started): nothing to show.
    }));
}

void VideoPlayerToRawImage::GiveUp(const std::string& why) {
    platform::log::Warning("VideoPlayerToRawImage on " + platform::log::Quoted(GetSceneObject().Path()) +
                           ": hidden, " + why);
    // Drops a pending request, so a later Prepare does not start playback by itself.
    play = false;
    Hide();
}

void VideoPlayerToRawImage::Assign() {
    if (!SetItemsActive(true)) return;
    SetAlpha(1.0f);
    if (platform::VideoPlayer* player = vp.Get()) player->targetImage = ri;
    if (platform::RawImage* image = ri.Get()) image->raycastTarget = true;
    // Must precede Play, which would otherwise only record the request again.
    ready = true;
    if (play) Play();
}

void VideoPlayerToRawImage::Play() {
    Init();
    if (!ready) {
        play = true;
        return;
    }
    play = false;
    platform::VideoPlayer* player = vp.Get();
    if (player == nullptr) return;
    if (player->IsPlaying()) {
        if (PlayPauseButton* symbol = button.Get()) symbol->OnPause();
        player->Pause();
        return;
    }
    if (PlayPauseButton* symbol = button.Get()) symbol->OnPlay();
    if (shutOtherInstancesOnPlay) {
        const platform::Ref<VideoPlayerToRawImage> self(this);
        // A copy: hiding runs game code, which may make or destroy panels.
        const auto others = instances;
        for (const auto& other : others) {
            VideoPlayerToRawImage* panel = other.Get();
            if (panel != nullptr && panel != this) panel->Hide();
            // Hiding another panel may have destroyed this one.
            if (!self) return;
        }
    }
    // Fetched anew, because the player found above may have been destroyed while the others were
    // hidden.
    if (platform::VideoPlayer* live = vp.Get()) live->Play();
}

void VideoPlayerToRawImage::ShowAndPlay() {
    Init();
    const platform::Ref<VideoPlayerToRawImage> self(this);
    Prepare();
    // Prepare has cleared `ready`, so this normally just records the request for Assign to carry
    // out.
    if (self) Play();
}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::VideoPlayerToRawImage, "Orvelle.Bellmast.VideoPlayerToRawImage",
           platform::Component)
    .Field("shutOtherInstancesOnPlay", &Orvelle::Bellmast::VideoPlayerToRawImage::shutOtherInstancesOnPlay)
    .Field("prepareTimeoutSeconds", &Orvelle::Bellmast::VideoPlayerToRawImage::prepareTimeoutSeconds)
    .Method("Hide", &Orvelle::Bellmast::VideoPlayerToRawImage::Hide)
    .Method("Prepare", &Orvelle::Bellmast::VideoPlayerToRawImage::Prepare)
    .Method("Play", &Orvelle::Bellmast::VideoPlayerToRawImage::Play)
    .Method("ShowAndPlay", &Orvelle::Bellmast::VideoPlayerToRawImage::ShowAndPlay);
