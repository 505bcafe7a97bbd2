/*
 * Checks a picture file step by step and decodes it only when the checks have passed. Load looks
 * at the file's kind and size on disk, then has ReadHeader find the declared dimensions, which sit
 * at a fixed place in a PNG but must be searched for segment by segment in a JPEG. Only dimensions
 * within the limits reach the decoder, and its result is compared with them again. Each failed
 * check throws an IoError, so a returned picture has passed them all.
 */
#include "engine/ui/PictureFile.h"

#include <array>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"
#include "engine/ui/UiLoaders.h"

namespace engine {

namespace {

// Gives only the file name, without its folders, for use in error messages.
std::string Named(const std::filesystem::path& file) {
    return "the picture '" + Excerpt(file.filename().string()) + "'";
}

// Reads a big-endian number of up to four bytes: 0x01 0x02 gives 258.
std::uint32_t Big(const unsigned char* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | at[i];
    return value;
}

bool IsFrameMarker(unsigned char marker) {
    // SOF0..SOF15 but DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG's segments up to its frame header. Each step moves forward, and the file is bounded, so the
// walk ends.
PictureFile::Header ReadJpeg(std::ifstream& in, const std::filesystem::path& file) {
    // Skips the two-byte start-of-image marker, which ReadHeader has already matched.
    std::streamoff at = 2;
    for (;;) {
        unsigned char marker[2] = {};
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(marker), 2))
            break;
        if (marker[0] != 0xFF)
            throw IoError(Named(file) + " is a damaged JPEG (no segment where one should start)");
        // A marker may be preceded by extra 0xFF bytes. Moving by one lets the second 0xFF be read
        // as the possible start of the marker.
        if (marker[1] == 0xFF) {  // fill byte
            at += 1;
            continue;
        }
        if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD8)) {  // no length
            at += 2;
            continue;
        }
        if (marker[1] == 0xD9 || marker[1] == 0xDA)  // end of image, start of scan: no frame before
            break;
        unsigned char segment[7] = {};
        if (!in.read(reinterpret_cast<char*>(segment), 2))
            break;
        // The length counts its own two bytes but not the marker, so it is at least 2 and the next
        // marker lies 2 + length further on: from offset 2, a length of 16 leads to 20.
        const std::uint32_t length = Big(segment, 2);
        if (length < 2)
            throw IoError(Named(file) + " is a damaged JPEG (a segment of length " + std::to_string(length) +
                          ")");
        if (IsFrameMarker(marker[1])) {
            // Eight bytes cover the length (2), the sample precision (1), height (2), width (2)
            // and the component count (1).
            if (length < 8 || !in.read(reinterpret_cast<char*>(segment + 2), 5))
                break;
            // The frame header stores height before width, so the later bytes fill the width.
            return {PictureFile::Format::Jpeg, Big(segment + 5, 2), Big(segment + 3, 2)};
        }
        at += 2 + static_cast<std::streamoff>(length);
    }
    throw IoError(Named(file) + " is a JPEG that ends before its size is given");
}

}  // namespace

PictureFile::Header PictureFile::ReadHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw IoError(Named(file) + " cannot be opened");
    // 24 bytes reach exactly to the end of a PNG's height: signature 8, chunk length 4, "IHDR" 4,
    // width 4 and height 4.
    std::array<unsigned char, 24> head{};
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (got >= sizeof kPng && std::memcmp(head.data(), kPng, sizeof kPng) == 0) {
        if (got < head.size() || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
            throw IoError(Named(file) + " is a PNG that ends before its size is given");
        return {Format::Png, Big(head.data() + 16, 4), Big(head.data() + 20, 4)};
    }
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        // A JPEG shorter than 24 bytes has left the stream in a failed state, in which ReadJpeg
        // could not seek.
        in.clear();
        return ReadJpeg(in, file);
    }
    throw IoError(Named(file) + " is neither a PNG nor a JPEG");
}

DecodedPicture PictureFile::Load(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        throw IoError(Named(file) + " is not there");
    // A device or a pipe could be read for ever.
    if (!std::filesystem::is_regular_file(status))
        throw IoError(Named(file) + " is not a file");
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec || bytes > limits::kPictureFileBytes)
        throw IoError(Named(file) + " is larger than " + std::to_string(limits::kPictureFileBytes >> 20) +
                      " MB");
    const Header header = ReadHeader(file);
    // The sides are tested before the product, so the multiplication only sees values already
    // within kImageSide.
    if (header.width == 0 || header.height == 0 ||
        header.width > static_cast<std::uint64_t>(limits::kImageSide) ||
        header.height > static_cast<std::uint64_t>(limits::kImageSide) ||
        header.width * header.height > static_cast<std::uint64_t>(limits::kImagePixels))
        throw IoError(Named(file) + " is " + std::to_string(header.width) + " x " +
                      std::to_string(header.height) + " pixels; a picture may have 1 to " +
                      std::to_string(limits::kImageSide) + " a side and " +
                      std::to_string(limits::kImagePixels) + " in all");
    DecodedPicture picture = UiLoaders::DecodePicture(file);
    // The decoder gets the path and not the bytes read here, so its result is held against the
    // header that was checked. A negative size turns into a huge unsigned number and fails too.
    if (static_cast<std::uint64_t>(picture.width) != header.width ||
        static_cast<std::uint64_t>(picture.height) != header.height)
        throw IoError(Named(file) + " decoded to another size than its header gives");
    return picture;
}

}  // namespace engine
