#pragma once
// A fixed ring of bytes between one writer thread and one reader thread, without locks: the writer (a sound
// feeder) puts converted audio in, the reader (the mixer's callback on the audio thread) takes it out and
// never waits. Each side calls only its own half.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class SampleRing {
  public:
    explicit SampleRing(std::size_t capacity);

    std::size_t Capacity() const { return bytes_.size(); }
    // Writer: room left; puts in up to `count` bytes, returns how many went in.
    std::size_t Free() const;
    std::size_t Write(const std::uint8_t* data, std::size_t count);
    // Reader: bytes waiting; takes up to `count` of them, returns how many came out.
    std::size_t Available() const;
    std::size_t Read(std::uint8_t* out, std::size_t count);
    // Writer, once the reader has said it reads no more: lets the bytes go (the capacity becomes 0).
    void Release();

  private:
    std::vector<std::uint8_t> bytes_;
    // Bytes ever written and read; their difference is what waits.
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> read_{0};
};

}  // namespace engine
