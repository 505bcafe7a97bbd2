#pragma once
// The video behind the screens: one component in the scene (outside the screens) that plays a clip from its
// list on its video player. The screens reach it through Instance: the start-up screens and the menu start a
// new random clip each time they are shown, the call and chat screens stop it, and the video call's start
// button plays a new one as the caller's picture. While a clip plays, the app's canvas (besideCanvas, when
// set) may stand beside the picture at wide window shapes instead of over her face; with no clip it stays
// centred, since there is nothing to see beside it.
// Usage:
//   JVOVideoPlayer::Instance->PlayRandomVideo();   // a clip drawn from videoClips, player enabled
//   JVOVideoPlayer::Instance->StopVideo();         // player disabled
// Main thread only.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Canvas.h"

class JVOVideoPlayer : public engine::Component {
  public:
    // Set by the creation step; a later player replaces an earlier one.
    static inline engine::Ref<JVOVideoPlayer> Instance;

    // Inspector fields: the clips to choose from (the app always has at least one), and the player whose
    // clip is set and which is enabled or disabled.
    std::vector<engine::Ref<engine::VideoClip>> videoClips;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    // Optional: the canvas whose besideBackdrop follows whether a clip plays.
    engine::Ref<engine::Canvas> besideCanvas;

    // Draws a position with equal chances among all the clips (the runtime's random source), sets that clip
    // on the player and enables it. An empty list leaves the clip as it is, enables the player and logs a
    // warning. NullReferenceError when there is no player.
    void PlayRandomVideo();
    // Disables the player, which stops it.
    void StopVideo();

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnCreate() override;
    void OnDestroyStep() override;
};
