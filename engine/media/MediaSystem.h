#pragma once
// The runtime's media service: the backend that audio sources and video players talk to. Each runtime gets
// its own on first use, holding the recording (headless) backend until a player installs another one; install
// it before the first scene loads, since sources already playing stay on the backend that started them.
// Usage:
//   MediaSystem::Of(runtime).SetBackend(std::make_unique<SdlMediaBackend>(...));
//   RecordingMediaBackend* rec = MediaSystem::Of(runtime).Recorder();   // nullptr with a device backend

#include <memory>

#include "engine/media/MediaBackend.h"
#include "engine/media/RecordingMediaBackend.h"

namespace engine {

class Runtime;
class Component;

class MediaSystem {
  public:
    explicit MediaSystem(Runtime& runtime);

    static MediaSystem& Of(Runtime& runtime);
    // The media service of the runtime that owns `component`.
    static MediaSystem& For(const Component& component);

    MediaBackend& Backend() { return *backend_; }
    // nullptr puts the recorder back.
    void SetBackend(std::unique_ptr<MediaBackend> backend);
    RecordingMediaBackend* Recorder() { return recorder_; }

    Runtime& GetRuntime() { return runtime_; }

  private:
    Runtime& runtime_;
    std::unique_ptr<MediaBackend> backend_;
    RecordingMediaBackend* recorder_ = nullptr;
};

}  // namespace engine
