#pragma once
// The size a PNG file's header gives, read without decoding a pixel, so that it can be checked against the
// bounds before a decoder takes the memory it asks for.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;

    // nullopt when the file cannot be read, is too short or does not start as a PNG does.
    static std::optional<PngHeader> Read(const std::filesystem::path& file);
};

}  // namespace engine
