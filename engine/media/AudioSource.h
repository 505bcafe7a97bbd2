#pragma once
// Plays audio clips on its scene object: one clip at a time (Play, Stop) plus any number of one-shots layered
// on top (PlayOneShot). A clip that does not loop ends once its length has passed in unscaled time.
// Deactivating the scene object, or disabling or destroying the component, silences it. With playOnEnable the
// clip starts each time the component becomes active and enabled. Usage:
//   auto& source = object.AddComponent<AudioSource>();
//   source.SetClip(ring); source.SetLoop(true); source.Play();
//   source.PlayOneShot(click, 0.5f);
//   if (!source.IsPlaying()) ...

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/MediaBackend.h"

namespace engine {

class MediaSystem;

class AudioSource : public Component {
  public:
    Ref<AudioClip> GetClip() const { return clip; }
    // A different clip silences the source, one-shots included; nothing new starts.
    void SetClip(Ref<AudioClip> newClip);
    float GetVolume() const { return volume; }
    // Clamped to [0, 1].
    void SetVolume(float newVolume);
    bool IsLooping() const { return loop; }
    void SetLoop(bool looping);
    bool IsMuted() const { return mute; }
    void SetMute(bool muted);
    bool GetPlayOnEnable() const { return playOnEnable; }
    void SetPlayOnEnable(bool play) { playOnEnable = play; }

    // Starts the clip from its beginning (again, if it was playing). Without a clip nothing happens; on an
    // inactive or disabled source it is refused with a warning.
    void Play();
    // Silences the clip and every one-shot.
    void Stop();
    // Plays `oneShotClip` once at volume × volumeScale, over whatever plays; the source's clip is unchanged.
    void PlayOneShot(Ref<AudioClip> oneShotClip, float volumeScale = 1.0f);
    // True while the clip or a one-shot is sounding.
    bool IsPlaying() const;
    // Seconds into the current pass of the clip; 0 when it is not playing.
    double GetTime() const;

    void Reflect(FieldVisitor& v) override {
        v.Field("clip", clip);
        v.Field("volume", volume);
        v.Field("loop", loop);
        v.Field("mute", mute);
        v.Field("playOnEnable", playOnEnable);
    }

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    // The runtime's media service, looked up once.
    MediaSystem& Media() const;
    double Now() const;
    bool ClipSounding() const;
    AudioSettings Settings() const;
    void PushSettings();
    bool Refuse(const char* what);

    Ref<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnEnable = true;

    bool playing_ = false;
    double started_ = 0;
    double length_ = 0;
    // When the last one-shot still sounding ends.
    double oneShotsEnd_ = 0;
    mutable MediaSystem* media_ = nullptr;
};

}  // namespace engine
