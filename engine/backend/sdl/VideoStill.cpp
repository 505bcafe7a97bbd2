#include "engine/backend/sdl/VideoStill.h"

#include <chrono>
#include <unordered_map>

#include "engine/backend/sdl/VideoDecoder.h"
#include "engine/core/Error.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Far more than a packaged clip takes to decode up to any time; only a stuck decoder meets it.
constexpr std::chrono::seconds kDecodeTimeout{20};

// The playing player that was started last, as a device backend would show it: the recorder's play events
// give the order; without a recorder the last one in tree order.
VideoPlayer* LatestPlaying(Runtime& runtime) {
    std::unordered_map<int, std::size_t> startedAt;
    if (RecordingMediaBackend* recorder = MediaSystem::Of(runtime).Recorder()) {
        const auto& events = recorder->Events();
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind == MediaEvent::Kind::VideoPlay)
                startedAt[events[i].target] = i + 1;
        }
    }
    VideoPlayer* latest = nullptr;
    std::size_t latestAt = 0;
    for (SceneObject* root : runtime.Roots()) {
        for (VideoPlayer* player : root->GetComponentsInChildren<VideoPlayer>()) {
            if (!player->IsPlaying() || !player->GetClip())
                continue;
            const auto it = startedAt.find(player->GetInstanceId());
            const std::size_t at = it != startedAt.end() ? it->second : 0;
            if (!latest || at >= latestAt) {
                latest = player;
                latestAt = at;
            }
        }
    }
    return latest;
}

}  // namespace

VideoStill::VideoStill(Runtime& runtime) : runtime_(runtime) {}

VideoStill::~VideoStill() = default;

const VideoFrame* VideoStill::Picture() {
    if (picture_)
        return *picture_;
    picture_ = nullptr;
    VideoPlayer* player = LatestPlaying(runtime_);
    if (!player)
        return nullptr;
    const Ref<VideoClip> clip = player->GetClip();
    try {
        // Without looping the worker stops at the clip's end, so a time past it settles on the last picture.
        decoder_ = std::make_unique<VideoDecoder>(clip->GetFilePath(), /*loop=*/false);
        picture_ = decoder_->SettledFrameAt(player->GetTime(), kDecodeTimeout);
        if (const std::string error = decoder_->TakeError(); !error.empty())
            runtime_.GetLog().Error(error);
    } catch (const std::exception& e) {
        runtime_.GetLog().Error("video '" + clip->GetName() +
                                "' cannot be shown in a still picture: " + DescribeError(e));
    }
    return *picture_;
}

}  // namespace engine
