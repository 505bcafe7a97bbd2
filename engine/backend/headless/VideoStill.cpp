#include "engine/backend/headless/VideoStill.h"

#include <chrono>

#include "engine/backend/headless/RecordingMediaBackend.h"
#include "engine/core/Error.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoDecoder.h"
#include "engine/media/VideoPlayer.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Far more than a packaged clip takes to decode up to any time; only a stuck decoder meets it.
constexpr std::chrono::seconds kDecodeTimeout{20};

// The playing player that was started last, as a device backend would show it: the recorder numbers the
// starts; without a recorder the last one in tree order.
VideoPlayer* LatestPlaying(Runtime& runtime) {
    const RecordingMediaBackend* recorder = RecordingMediaBackend::Of(runtime);
    VideoPlayer* latest = nullptr;
    std::int64_t latestAt = 0;
    for (SceneObject* root : runtime.Roots()) {
        for (VideoPlayer* player : root->GetComponentsInChildren<VideoPlayer>()) {
            if (!player->IsPlaying() || !player->GetClip())
                continue;
            const RecordingMediaBackend::VideoState* state =
                recorder ? recorder->Video(player->GetInstanceId()) : nullptr;
            const std::int64_t at = state ? state->playOrder : 0;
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
        decoder_ = VideoDecoder::Open(clip->GetFilePath(), /*loop=*/false);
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
