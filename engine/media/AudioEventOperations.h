#pragma once
// The audio operations that event-list data can call (EventList::RegisterOperation), on the target scene
// object's first AudioSource:
//   "PlayAudio"  AudioSource::Play (its clip from the beginning)
//   "StopAudio"  AudioSource::Stop (its clip and its one-shots)
// e.g. "OnBeginCall": {"calls": [{"target": "Ringer", "operation": "PlayAudio"}]}. A target without an audio
// source fails that call with NullReferenceError (logged; the list's other calls still run).
// Registered with the media types. Main thread only.

namespace engine {

class AudioEventOperations {
  public:
    static constexpr const char* kPlay = "PlayAudio";
    static constexpr const char* kStop = "StopAudio";

    AudioEventOperations() = delete;
    static void Register();
};

}  // namespace engine
