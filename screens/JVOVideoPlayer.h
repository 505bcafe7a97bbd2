#pragma once
// The background video behind the screens: one component in the scene (outside the screens) that plays a
// randomly chosen clip of its list on its video player. The loading, home, intro and menu screens start a new
// clip each time they are shown; the call and chat screens stop it. Main thread only.
// Usage:
//   JVOVideoPlayer::Instance->PlayRandomVideo();
//   JVOVideoPlayer::Instance->StopVideo();

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"

class JVOVideoPlayer : public engine::Component {
  public:
    // Set by the creation step.
    static inline engine::Ref<JVOVideoPlayer> Instance;

    // The clips to choose from; at least one.
    std::vector<engine::Ref<engine::VideoClip>> videoClips;
    engine::Ref<engine::VideoPlayer> videoPlayer;

    // Sets a clip drawn from positions 0 to count - 2 (the last clip is never drawn; with one clip it is
    // that one) and enables the player.
    void PlayRandomVideo();
    // Disables the player.
    void StopVideo();

    void Reflect(engine::FieldVisitor& v) override {
        v.Field("videoClips", videoClips);
        v.Field("videoPlayer", videoPlayer);
    }

  protected:
    void OnCreate() override { Instance = engine::Ref<JVOVideoPlayer>(this); }
};
