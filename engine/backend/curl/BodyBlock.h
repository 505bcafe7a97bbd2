#pragma once
// A fixed-size piece of a response body, in pages of its own: it never moves once written, and releasing it
// gives its memory straight back to the system. A block from the heap would be held there until the blocks
// after it are freed too, and the last free would then give back the lot in one go. Move only. Usage:
//   BodyBlock block(2 << 20);
//   data += block.Append(data, bytes);   // takes what fits

#include <cstddef>

namespace engine {

class BodyBlock {
  public:
    // std::bad_alloc when the pages cannot be had.
    explicit BodyBlock(std::size_t capacity);
    ~BodyBlock();
    BodyBlock(BodyBlock&& other) noexcept;
    BodyBlock& operator=(BodyBlock&& other) noexcept;
    BodyBlock(const BodyBlock&) = delete;
    BodyBlock& operator=(const BodyBlock&) = delete;

    // Copies in as much of `bytes` as still fits and returns how much that was.
    std::size_t Append(const char* data, std::size_t bytes);
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    bool IsFull() const { return size_ == capacity_; }

  private:
    void Release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace engine
