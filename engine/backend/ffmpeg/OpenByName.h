#pragma once

#include <filesystem>

struct AVFormatContext;

namespace engine {

// avformat_open_input for a media file, with the demuxer its name suggests (.mp4, .m4a, .mov, .m4v, .mkv,
// .webm, .ogv) tried first. Probing asks every demuxer the library has to look at the file's first bytes,
// which brings most of the library's code (and a tracker-module library's) into memory for each file
// opened. When the named demuxer refuses the file, or the name suggests none, the file is probed as before.
// Returns FFmpeg's code; on failure *format is null.
int OpenByName(AVFormatContext** format, const std::filesystem::path& file);

}  // namespace engine
