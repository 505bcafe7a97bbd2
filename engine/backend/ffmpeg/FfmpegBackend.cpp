/*
 * Gathers the audio decoder's, video decoder's and video probe's static functions into one
 * MediaCodecs table and installs it in that type's backend slot, so code going through the table
 * needs no FFmpeg header.
 */
#include "engine/backend/ffmpeg/FfmpegBackend.h"

#include "engine/backend/ffmpeg/FfmpegAudioDecoder.h"
#include "engine/backend/ffmpeg/FfmpegVideoDecoder.h"
#include "engine/backend/ffmpeg/FfmpegVideoProbe.h"
#include "engine/core/BackendSlot.h"
#include "engine/media/MediaCodecs.h"

namespace engine {

void FfmpegBackend::Install() {
    // C++ requires these designated initializers to follow the order in which MediaCodecs declares
    // its fields.
    BackendSlot<MediaCodecs>::Install({.decodeAudioFile = &FfmpegAudioDecoder::DecodeFile,
                                       .decodeAudioBytes = &FfmpegAudioDecoder::DecodeBytes,
                                       .probeVideo = &FfmpegVideoProbe::Probe,
                                       .openVideo = &FfmpegVideoDecoder::Open,
                                       .probeAudio = &FfmpegAudioDecoder::Probe,
                                       .openAudio = &FfmpegAudioDecoder::OpenStream});
}

}  // namespace engine
