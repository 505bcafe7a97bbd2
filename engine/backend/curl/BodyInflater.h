#pragma once
// Undoes a response body's gzip or deflate content encoding a piece at a time, so a body that inflates to
// far more than came over the wire is decoded in slices of a chosen size, never all in one go. Usage:
//   BodyInflater inflater;
//   data += inflater.Inflate(data, size, out, 4 << 20);   // appends at most 4 MB to out
//   if (inflater.Ended()) ...

#include <zlib.h>

#include <cstddef>
#include <string>

namespace engine {

class BodyInflater {
  public:
    // IoError when zlib cannot be set up.
    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // Inflates from the `size` bytes at `data`, appending at most `room` bytes to `out`; returns how many
    // input bytes it used. FormatError with zlib's reason when the data is not a valid gzip or zlib stream.
    std::size_t Inflate(const char* data, std::size_t size, std::string& out, std::size_t room);
    // The stream's end (and, for gzip, its checksum) has been read; what follows it is not part of it.
    bool Ended() const { return ended_; }

  private:
    z_stream stream_{};
    bool ended_ = false;
};

}  // namespace engine
