/*
 * Reads the first 24 bytes of a file and, if they are the start of a PNG, returns the width and
 * height they declare, unchecked, so zero or huge values are passed on.
 */
#include "engine/ui/PngHeader.h"

#include <cstring>
#include <fstream>

namespace engine {

std::optional<PngHeader> PngHeader::Read(const std::filesystem::path& file) {
    // The signature, then the first chunk, which is always IHDR: length, "IHDR", width, height (big-endian).
    unsigned char header[24] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(header), sizeof header);
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // A file that did not open gives a count of 0, so this test covers it as well as a short one.
    if (in.gcount() < static_cast<std::streamsize>(sizeof header) ||
        std::memcmp(header, kSignature, sizeof kSignature) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto big = [&](int at) {
        return static_cast<std::uint32_t>(header[at]) << 24 |
               static_cast<std::uint32_t>(header[at + 1]) << 16 |
               static_cast<std::uint32_t>(header[at + 2]) << 8 | header[at + 3];
    };
    return PngHeader{big(16), big(20)};
}

}  // namespace engine
