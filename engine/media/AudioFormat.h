#pragma once

namespace engine {

// How encoded audio bytes are to be read. Unknown lets the decoder guess from the bytes.
enum class AudioFormat { Unknown = 0, Wav = 1, OggVorbis = 2, Mpeg = 3 };

}  // namespace engine
