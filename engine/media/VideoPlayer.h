#pragma once
// Shows a video clip on its scene object. Enabled, it plays its clip (with playOnEnable, the default);
// disabled or deactivated, it stops. It keeps its own clock in unscaled time and tells the backend which
// frame is due each frame; at the end of the clip it starts again when looping (the default), else it stops.
// A clip's sound track plays with its picture, started with it and again at each loop, through the media
// backend as the sound of this player (its identity number), at the player's sound volume and mute.
// Usage:
//   auto& player = object.AddComponent<VideoPlayer>();
//   player.SetClip(clip);            // an enabled player starts the new clip at once
//   player.SetEnabled(false);        // stops
//   player.GetTime(); player.GetFrame();
//   player.SetSoundMute(true);       // the picture goes on without its sound

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/VideoClip.h"

namespace engine {

class MediaSystem;

class VideoPlayer : public Component {
  public:
    Ref<VideoClip> GetClip() const { return clip; }
    // A different clip replaces the one shown: it starts from its first frame if the player was meant to be
    // playing (started, or enabled with playOnEnable), even when it had no clip before.
    void SetClip(Ref<VideoClip> newClip);
    bool IsLooping() const { return loop; }
    void SetLoop(bool looping) { loop = looping; }
    bool GetPlayOnEnable() const { return playOnEnable; }
    void SetPlayOnEnable(bool play) { playOnEnable = play; }
    // The sound track's level, 0 to 1, and its mute; a change reaches a playing track at once.
    float GetSoundVolume() const { return soundVolume; }
    void SetSoundVolume(float volume);
    bool GetSoundMute() const { return soundMute; }
    void SetSoundMute(bool mute);
    // Whether the clip's sound track is sounding (started and not muted out of existence: a muted track
    // still counts, as it keeps its place in time).
    bool IsSoundPlaying() const { return soundPlaying_; }

    // Starts the clip from its first frame; refused with a warning on an inactive or disabled player.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing_; }
    // Seconds into the clip, and the frame shown; both 0 when stopped.
    double GetTime() const { return time_; }
    std::int64_t GetFrame() const { return frame_; }

    void Reflect(FieldVisitor& v) override {
        v.Field("clip", clip);
        v.Field("loop", loop);
        v.Field("playOnEnable", playOnEnable);
        v.Field("soundVolume", soundVolume);
        v.Field("soundMute", soundMute);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    // The runtime's media service, looked up once: the frame step needs it every frame.
    MediaSystem& Media() const;
    double Now() const;
    void Start();
    void Halt();
    void StartSound();
    void UpdateSound();

    Ref<VideoClip> clip;
    bool loop = true;
    bool playOnEnable = true;
    float soundVolume = 1;
    bool soundMute = false;

    // Asked to play, whether or not there is a clip to show yet.
    bool wanted_ = false;
    bool playing_ = false;
    bool soundPlaying_ = false;
    double started_ = 0;
    double time_ = 0;
    std::int64_t frame_ = 0;
    mutable MediaSystem* media_ = nullptr;
};

}  // namespace engine
