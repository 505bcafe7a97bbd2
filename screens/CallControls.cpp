/*
 * Plays the voice of a call, applies the mute and speaker toggles to it and moves it on from clip
 * to clip. The toggles and the end of the takes only change flags; Apply then pushes the flags to
 * the sound and the icons. The sound is the audio source or, without one, the shared video player,
 * which VideoVoice looks up on each use. OnEnable resets everything for a new call, and OnFrame
 * starts the script or the next take.
 */
#include "screens/CallControls.h"

#include <algorithm>

#include "engine/runtime/Runtime.h"
#include "screens/JVOVideoPlayer.h"

void CallControls::Reflect(engine::FieldVisitor& v) {
    v.Field("voice", voice);
    v.Field("script", script);
    v.Field("scriptDelay", scriptDelay);
    v.Field("muteBtn", muteBtn);
    v.Field("speakerBtn", speakerBtn);
    v.Field("muteIcon", muteIcon);
    v.Field("speakerIcon", speakerIcon);
    v.Field("muteBack", muteBack);
    v.Field("speakerBack", speakerBack);
    v.Field("onColor", onColor);
    v.Field("offColor", offColor);
    v.Field("backOnColor", backOnColor);
    v.Field("backOffColor", backOffColor);
    v.Field("earpieceVolume", earpieceVolume);
    v.Field("speakerVolume", speakerVolume);
}

void CallControls::OnCreate() {
    const engine::Ref<CallControls> self(this);
    if (muteBtn)
        muteBtn->onClick.AddListener([self] { self->ToggleMute(); });
    if (speakerBtn)
        speakerBtn->onClick.AddListener([self] { self->ToggleSpeaker(); });
}

engine::Ref<engine::VideoPlayer> CallControls::VideoVoice() const {
    if (voice || !JVOVideoPlayer::Instance)
        return {};
    return JVOVideoPlayer::Instance->videoPlayer;
}

void CallControls::OnEnable() {
    muted_ = false;
    speaker_ = false;
    elapsed_ = 0;
    scriptStarted_ = false;
    takesDone_ = false;
    takesPlayed_.clear();
    // Besides resetting the icons, this unmutes the video sound that OnDisable had silenced.
    Apply();
}

void CallControls::OnDisable() {
    // The backdrop is silent outside a video call.
    if (const auto player = VideoVoice())
        player->SetSoundMute(true);
}

void CallControls::ToggleMute() {
    muted_ = !muted_;
    Apply();
}

void CallControls::ToggleSpeaker() {
    speaker_ = !speaker_;
    Apply();
}

void CallControls::Apply() {
    const float level = speaker_ ? speakerVolume : earpieceVolume;
    if (voice) {
        voice->SetVolume(level);
        voice->SetMute(muted_);
    } else if (const auto player = VideoVoice()) {
        player->SetSoundVolume(level);
        // Once the takes are used up the sound stays off whatever the toggle says, so unmuting
        // does not bring a played take back.
        player->SetSoundMute(muted_ || takesDone_);
    }
    ShowToggle(muteIcon, muteBack, muted_);
    ShowToggle(speakerIcon, speakerBack, speaker_);
}

void CallControls::ShowToggle(const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Image>& back,
                              bool on) const {
    if (icon)
        icon->color = on ? onColor : offColor;
    if (back)
        back->color = on ? backOnColor : backOffColor;
}

void CallControls::OnFrame() {
    const engine::Time& time = engine::Runtime::Current().GetTime();
    elapsed_ += time.DeltaTime();
    if (voice) {
        // An inactive source only postpones the script: the flag stays false, and a later frame
        // tries again.
        if (script && !scriptStarted_ && elapsed_ >= scriptDelay && voice->IsActiveAndEnabled()) {
            scriptStarted_ = true;
            voice->SetLoop(false);
            voice->SetClip(script);
            voice->Play();
        }
        return;
    }
    const auto player = VideoVoice();
    if (!player || !player->IsPlaying() || !player->GetClip() || takesDone_)
        return;
    const engine::VideoClip* take = player->GetClip().Get();
    // The take already on as the call starts is recorded here too, although NextTake did not
    // choose it.
    if (std::find(takesPlayed_.begin(), takesPlayed_.end(), take) == takesPlayed_.end())
        takesPlayed_.push_back(take);
    // Switched a frame before the take's end, so its start never sounds a second time.
    if (player->GetTime() + time.UnscaledDeltaTime() >= take->GetLength())
        NextTake(*player);
}

void CallControls::NextTake(engine::VideoPlayer& player) {
    // Picks the first unplayed clip in list order: a call that began on the second of three goes
    // on with the first, then the third. OnFrame got the player through VideoVoice, so Instance is
    // set here.
    for (const auto& clip : JVOVideoPlayer::Instance->videoClips) {
        if (clip && std::find(takesPlayed_.begin(), takesPlayed_.end(), clip.Get()) == takesPlayed_.end()) {
            player.SetClip(clip);
            return;
        }
    }
    takesDone_ = true;
    Apply();
}
