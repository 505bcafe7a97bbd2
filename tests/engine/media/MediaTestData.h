#pragma once
// The small media files under tests/data/media, made once with ffmpeg's test sources:
//   beep.wav   0.5 s, 8000 Hz mono, 440 Hz tone, 16-bit PCM
//   chime.ogg  0.75 s, 22050 Hz stereo, 660 Hz tone, Vorbis
//   blip.mp3   1 s, 22050 Hz mono, 880 Hz tone
//   clip.mp4   2 s, 10 fps, 32x24, H.264 (20 frames, counted by the container)
//   loop.webm  1 s, 25 fps, 16x16, VP8 (no frame count in the container)
//   talk.mp4   1 s, 10 fps, 16x16, H.264, with a sound track: 440 Hz, 8000 Hz mono, AAC
// tests/data/media/make-media.sh makes them again (it needs the ffmpeg command; the build does not).

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "support/TestWorld.h"

inline std::filesystem::path MediaDir() {
    return TestWorld::SourceDir() / "tests" / "data" / "media";
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A world whose packaged resources are the folder's files.
inline TestWorldOptions MediaResources(std::filesystem::path dir = MediaDir()) {
    TestWorldOptions options;
    options.resourcesDir = std::move(dir);
    return options;
}
