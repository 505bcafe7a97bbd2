#pragma once
// One entry of the sound table: a named clip with the settings given to its own audio source. A plain record
// set in the editor; `source` is made by VyrSoundManagement when it is created, never set by data.

#include <string>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"

class VyrSound {
  public:
    // The key Play looks for: exact, case-sensitive.
    std::string name;
    engine::Ref<engine::AudioClip> clip;
    float volume = 1;
    // Kept for the editor; the table does not apply it.
    float pitch = 1;
    // The source loops, and the entry starts by itself on the manager's first frame.
    bool loop = false;
    // Kept for the editor; the table does not apply it.
    bool playAwake = false;
    engine::Ref<engine::AudioSource> source;

    void Reflect(engine::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("clip", clip);
        v.Field("volume", volume);
        v.Field("pitch", pitch);
        v.Field("loop", loop);
        v.Field("playAwake", playAwake);
        v.Field("source", source);
    }
};
