#pragma once
// What a video decoding backend provides (FFmpeg in engine/backend/ffmpeg): one video file decoded on a
// worker thread into a small queue of pictures (VideoFrame: the decoder's YUV planes, or RGBA), ahead of when
// they are due. The main thread asks for the picture due at a time into the clip; a time lower than the last
// one asked for is the next pass of a looping clip. Without looping the worker stops at the end of the file
// and the last picture stays. The file is opened by Open, so a clip that cannot be played fails there. Usage:
//   std::unique_ptr<VideoDecoder> decoder = VideoDecoder::Open(clip.GetFilePath(), /*loop=*/true);
//   const VideoFrame* picture = decoder->FrameAt(0.4);   // nullptr until the first picture is decoded
// A renderer that has copied the shown picture into a texture of its own says so (LetGo): the decoder then
// takes its pixels back when it needs the room for the next one, so it keeps two pictures, not three.
// FrameAt, Current, LetGo, Restore and the destructor belong to one thread (the main thread); the worker
// only fills the queue.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/media/VideoFrame.h"

namespace engine {

class VideoDecoder {
  public:
    virtual ~VideoDecoder() = default;

    // IoError when the file cannot be read or no decoding backend is installed, FormatError when it holds no
    // video that can be decoded.
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, bool loop);

    // The picture due `time` seconds into the clip; nullptr while none has been decoded yet.
    virtual const VideoFrame* FrameAt(double time) = 0;
    // The picture last handed out by FrameAt (nullptr before the first one).
    virtual const VideoFrame* Current() const = 0;
    // Like FrameAt, but waits for the worker until the picture due at `time` is known: a later one is queued
    // or the file has ended. So the answer does not depend on how far the worker had got, which still
    // pictures (screenshots) need. Gives what it has once `timeout` runs out.
    virtual const VideoFrame* SettledFrameAt(double time, std::chrono::milliseconds timeout) = 0;
    // The picture numbered `serial` is held elsewhere now (a texture): while it is the one shown, its pixels
    // go back to the decoder as soon as the worker needs them for the next picture. Current() then gives it
    // without pixels. A picture that is not the one shown is ignored.
    virtual void LetGo(std::uint64_t serial) = 0;
    // A shown picture with its pixels, for a renderer whose copy was lost after LetGo: the one shown if it
    // still has them, else the next decoded picture, shown now (less than one picture's time early), waiting
    // up to `timeout` for the worker to make it. Current() as it stands when none comes in time.
    virtual const VideoFrame* Restore(std::chrono::milliseconds timeout) = 0;
    // Waits until a picture is queued or the worker has stopped; false when none came in time.
    virtual bool WaitForPicture(std::chrono::milliseconds timeout) = 0;
    // The clip's own picture size.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // What stopped the worker early (a decoding failure), once; empty otherwise.
    virtual std::string TakeError() = 0;
};

}  // namespace engine
