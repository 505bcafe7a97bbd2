/*
 * Runs one zlib stream over repeated calls: stream_ keeps the decoding state between them, so
 * input must come in order, each call resuming after the bytes the last one used.
 */
#include "engine/backend/curl/BodyInflater.h"

#include <algorithm>
#include <limits>

#include "engine/core/Error.h"

namespace engine {

namespace {
// 15 window bits, plus 32: the gzip or zlib header is recognised by itself.
constexpr int kWindowBits = 15 + 32;
}  // namespace

BodyInflater::BodyInflater() {
    if (inflateInit2(&stream_, kWindowBits) != Z_OK)
        throw IoError("zlib could not be set up to decode a response body");
}

BodyInflater::~BodyInflater() {
    inflateEnd(&stream_);
}

std::size_t BodyInflater::Inflate(const char* data, std::size_t size, std::string& out, std::size_t room) {
    if (ended_ || room == 0)
        return 0;
    // zlib counts in uInt, so a larger size is capped here instead of being truncated by the cast.
    constexpr std::size_t kMaxChunk = std::numeric_limits<uInt>::max();
    const std::size_t start = out.size();
    out.resize(start + room);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream_.avail_in = static_cast<uInt>(std::min(size, kMaxChunk));
    stream_.next_out = reinterpret_cast<Bytef*>(out.data() + start);
    stream_.avail_out = static_cast<uInt>(std::min(room, kMaxChunk));
    const uInt inBefore = stream_.avail_in;
    const uInt outBefore = stream_.avail_out;
    const int rc = inflate(&stream_, Z_NO_FLUSH);
    // Drops the unwritten tail, also before a throw: with room 100 and avail_out left at 30, 70
    // bytes stay.
    out.resize(start + (outBefore - stream_.avail_out));
    // Z_BUF_ERROR only means no progress was possible with this input and room, so the stream can
    // still go on.
    if (rc == Z_STREAM_END) {
        ended_ = true;
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        throw FormatError(stream_.msg != nullptr ? stream_.msg : "not a gzip or deflate stream");
    }
    return inBefore - stream_.avail_in;
}

}  // namespace engine
