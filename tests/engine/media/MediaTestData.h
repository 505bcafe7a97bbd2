#pragma once
// The small media files under tests/data/media, made once with ffmpeg's test sources:
//   beep.wav   0.5 s, 8000 Hz mono, 440 Hz tone, 16-bit PCM
//   chime.ogg  0.75 s, 22050 Hz stereo, 660 Hz tone, Vorbis
//   blip.mp3   1 s (plus encoder padding), 22050 Hz mono, 880 Hz tone
//   clip.mp4   2 s, 10 fps, 32x24, H.264 (20 frames, counted by the container)
//   loop.webm  1 s, 25 fps, 16x16, VP8 (no frame count in the container)
// Made with, e.g.:
//   ffmpeg -f lavfi -i "sine=frequency=440:duration=0.5:sample_rate=8000" -ac 1 -c:a pcm_s16le beep.wav
//   ffmpeg -f lavfi -i "sine=frequency=660:duration=0.75:sample_rate=22050" -ac 2 -c:a libvorbis -q:a 0
//   chime.ogg ffmpeg -f lavfi -i "sine=frequency=880:duration=1:sample_rate=22050" -ac 1 -c:a libmp3lame -b:a
//   32k blip.mp3 ffmpeg -f lavfi -i "testsrc=size=32x24:rate=10:duration=2" -pix_fmt yuv420p -c:v libx264
//   -crf 40 clip.mp4 ffmpeg -f lavfi -i "testsrc=size=16x16:rate=25:duration=1" -pix_fmt yuv420p -c:v libvpx
//   -b:v 20k loop.webm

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
