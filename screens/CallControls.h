#pragma once
// The in-call part of a call screen, as a phone has it: her voice, a mute toggle (her voice goes silent, the
// call goes on) and a speaker toggle (her voice at full level; off, at earpiece level). Put it on the part
// of a call screen that shows only while in a call: each call starts unmuted, at earpiece level.
// Her voice is either
//   - `voice`, an audio source (the audio call): the call's opening clip plays on it as the screen starts
//     the call, and `script` (the rest of what she says) follows on it `scriptDelay` seconds later; or
//   - with no `voice`, the sound track of the background video (the video call): it sounds only while this
//     part is shown (the backdrop is silent elsewhere), and when a take ends the next one of the player's
//     list plays, each once, so a call does not repeat itself; after the last the picture goes on silent.
// Main thread only.
// Usage (template):
//   {"type": "CallControls", "fields": {"voice": "Voice", "script": "Sounds/call_script", "scriptDelay": 3.5,
//     "muteBtn": "InCall/Mute", "muteBack": "InCall/Mute", "muteIcon": "InCall/Mute/Icon",
//     "speakerBtn": "InCall/Speaker", "speakerBack": "InCall/Speaker", "speakerIcon": "InCall/Speaker/Icon"}}

#include <vector>

#include "engine/core/Color32.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class CallControls : public engine::Component {
  public:
    engine::Ref<engine::AudioSource> voice;
    engine::Ref<engine::AudioClip> script;
    float scriptDelay = 0;
    engine::Ref<engine::Button> muteBtn;
    engine::Ref<engine::Button> speakerBtn;
    // As a phone shows a toggle: its glyph tinted onColor and its round back backOnColor while on, offColor
    // and backOffColor while off. Any of them may be left empty.
    engine::Ref<engine::Image> muteIcon;
    engine::Ref<engine::Image> speakerIcon;
    engine::Ref<engine::Image> muteBack;
    engine::Ref<engine::Image> speakerBack;
    engine::Color32 onColor{30, 32, 44, 255};
    engine::Color32 offColor{255, 255, 255, 255};
    engine::Color32 backOnColor{255, 255, 255, 255};
    engine::Color32 backOffColor{255, 255, 255, 56};
    float earpieceVolume = 0.5f;
    float speakerVolume = 1.0f;

    bool IsMuted() const { return muted_; }
    bool IsSpeakerOn() const { return speaker_; }
    void ToggleMute();
    void ToggleSpeaker();

    void Reflect(engine::FieldVisitor& v) override;

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    // The background video's player when her voice is its sound track; empty otherwise.
    engine::Ref<engine::VideoPlayer> VideoVoice() const;
    void Apply();
    void ShowToggle(const engine::Ref<engine::Image>& icon, const engine::Ref<engine::Image>& back,
                    bool on) const;
    void NextTake(engine::VideoPlayer& player);

    bool muted_ = false;
    bool speaker_ = false;
    double elapsed_ = 0;
    bool scriptStarted_ = false;
    bool takesDone_ = false;
    std::vector<const engine::VideoClip*> takesPlayed_;
};
