#pragma once
#include "engine/assets/Resources.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

// The media components under their full names ("engine.AudioSource", "engine.VideoPlayer"), and the audio
// operations of event-list data (AudioEventOperations).
void RegisterMediaTypes(TypeRegistry& types);
// Packaged audio (".wav", ".ogg", ".mp3") and video (".mp4", ".webm") resources.
void RegisterMediaLoaders(Resources& resources);

}  // namespace engine
