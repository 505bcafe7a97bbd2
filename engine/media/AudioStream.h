#pragma once
// A sound read a block at a time instead of all at once: a long clip's decoder (AudioClip::OpenStream), so
// that a device backend only ever holds a small buffer of it. Samples come out interleaved as 32-bit floats
// in [-1, 1] at the clip's own channel count and rate, and end where the clip's length says.
// Usage:
//   std::unique_ptr<AudioStream> stream = clip.StreamOpener()();
//   std::vector<float> block(4096 * stream->Channels());
//   while (std::size_t frames = stream->Read(block)) ...
//   stream->Seek(0);  // from the start again, for the next pass of a loop
// One thread at a time; any thread.

#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

class AudioStream {
  public:
    virtual ~AudioStream() = default;

    virtual int Channels() const = 0;
    virtual int Frequency() const = 0;
    // Fills `out` with whole sample frames (up to out.size() / Channels()) and returns how many; fewer only
    // at the end, 0 once it is reached. FormatError when the data is damaged past reading.
    virtual std::size_t Read(std::span<float> out) = 0;
    // The next Read starts at sample frame `frame` (past the end: nothing more comes). FormatError when the
    // stream cannot go there.
    virtual void Seek(std::int64_t frame) = 0;
};

}  // namespace engine
