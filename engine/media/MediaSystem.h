#pragma once
// The runtime's media service: the backend that audio sources and video players talk to. Each runtime gets
// its own on first use, holding the installed default (MediaPlayback; headless, the recorder) until a window
// puts another one in; put it in before the first scene loads, since sources already playing stay on the
// backend that started them.
// Usage:
//   MediaSystem::Of(runtime).SetBackend(std::make_unique<SdlMediaBackend>(...));
//   MediaSystem::Of(runtime).Backend().StopAudio(source.GetInstanceId());

#include <memory>

#include "engine/media/MediaBackend.h"

namespace engine {

class Runtime;
class Component;

class MediaSystem {
  public:
    // IoError when no media backend is installed.
    explicit MediaSystem(Runtime& runtime);

    static MediaSystem& Of(Runtime& runtime);
    // The media service of the runtime that owns `component`.
    static MediaSystem& For(const Component& component);

    MediaBackend& Backend() { return *backend_; }
    // nullptr puts the installed default back.
    void SetBackend(std::unique_ptr<MediaBackend> backend);

    Runtime& GetRuntime() { return runtime_; }

  private:
    Runtime& runtime_;
    std::unique_ptr<MediaBackend> backend_;
};

}  // namespace engine
