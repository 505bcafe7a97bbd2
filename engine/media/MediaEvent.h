#pragma once
// One call the recording backend saw, stamped with the engine's unscaled time.

#include <cstdint>
#include <string>

namespace engine {

struct MediaEvent {
    enum class Kind { AudioPlay, AudioOneShot, AudioUpdate, AudioStop, VideoPlay, VideoStop };

    Kind kind = Kind::AudioPlay;
    // The audio source's or video player's identity number.
    int target = 0;
    // The clip's name and identity number (empty and 0 for stops and updates).
    std::string clip;
    int clipId = 0;
    float volume = 0;
    bool loop = false;
    bool mute = false;
    double time = 0;

    // "AudioPlay #12 clip=ring volume=1 loop=0 mute=0 t=0.5", for driver output and test messages.
    std::string ToString() const;
    static const char* KindName(Kind kind);
};

}  // namespace engine
