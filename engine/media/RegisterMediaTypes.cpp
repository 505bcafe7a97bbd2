/*
 * Connects the media layer to the engine's registries: component types are tied to the names that
 * data uses for them, and file suffixes to the functions that build clips.
 */
#include "engine/media/RegisterMediaTypes.h"

#include "engine/media/AudioClip.h"
#include "engine/media/AudioEventOperations.h"
#include "engine/media/AudioSource.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"

namespace engine {

void RegisterMediaTypes(TypeRegistry& types) {
    // Data refers to these strings, so they must stay the same even if the classes are renamed.
    types.RegisterComponent<AudioSource>("engine.AudioSource");
    types.RegisterComponent<VideoPlayer>("engine.VideoPlayer");
    // Event-list data names them, as it names the components.
    AudioEventOperations::Register();
}

void RegisterMediaLoaders(Resources& resources) {
    // The suffix picks the asset type: ".ogg" gives an AudioClip, ".webm" below a VideoClip.
    for (const char* suffix : {".wav", ".ogg", ".mp3"}) {
        resources.AddLoader(suffix,
                            [](const std::filesystem::path& file) { return AudioClip::FromFile(file); });
    }
    for (const char* suffix : {".mp4", ".webm"}) {
        resources.AddLoader(suffix,
                            [](const std::filesystem::path& file) { return VideoClip::FromFile(file); });
    }
}

}  // namespace engine
