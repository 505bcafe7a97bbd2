/*
 * Gives each block an anonymous mapping of its own, whose ownership moves with the object and ends
 * in Release.
 */
#include "engine/backend/curl/BodyBlock.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace engine {

BodyBlock::BodyBlock(std::size_t capacity) : capacity_(capacity) {
    void* pages = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, not null, so a null test would miss it.
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    data_ = static_cast<char*>(pages);
}

BodyBlock::~BodyBlock() {
    Release();
}

BodyBlock::BodyBlock(BodyBlock&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

BodyBlock& BodyBlock::operator=(BodyBlock&& other) noexcept {
    if (this != &other) {
        Release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

void BodyBlock::Release() {
    // A moved-from block holds null, so destroying it unmaps nothing.
    if (data_)
        munmap(data_, capacity_);
    data_ = nullptr;
}

std::size_t BodyBlock::Append(const char* data, std::size_t bytes) {
    // size_ never passes capacity_, so the subtraction cannot wrap. With 10 bytes left and 25
    // offered, n is 10 and the caller still holds 15.
    const std::size_t n = std::min(bytes, capacity_ - size_);
    if (n == 0)
        return 0;
    std::memcpy(data_ + size_, data, n);
    size_ += n;
    return n;
}

}  // namespace engine
