/*
 * Connects picture and font files to the resource system: Register gives Resources one loader
 * function per file extension, and each loader returns a finished asset or throws. A picture
 * passes through a size check on its header, the installed image backend's decoder, the Sprite
 * constructor and finally an optional settings file beside it. A font is only tested for being
 * readable before a Font is made from its path. The loaders keep no state of their own between
 * calls.
 */
#include "engine/ui/UiLoaders.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/BackendSlot.h"
#include "engine/core/Error.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Limits.h"
#include "engine/ui/Font.h"
#include "engine/ui/PictureFile.h"
#include "engine/ui/Sprite.h"

namespace engine {

namespace {

// The settings file beside a picture ("panel.png": "panel.sprite.json"), when there is one. Bounded and
// checked: a broken one is an IoError naming it, as a broken picture is.
void ReadSpriteSettings(const std::filesystem::path& picture, Sprite& sprite) {
    constexpr std::uintmax_t kMaxBytes = 4096;
    std::filesystem::path file = picture;
    file.replace_extension(".sprite.json");
    std::error_code ec;
    // The error_code overload returns false on failure instead of throwing, so a settings file
    // that cannot be examined counts as absent and the sprite keeps its border.
    if (!std::filesystem::is_regular_file(file, ec))
        return;
    const std::string name = file.filename().string();
    if (std::filesystem::file_size(file, ec) > kMaxBytes || ec)
        throw IoError("the sprite settings " + name + " are larger than " + std::to_string(kMaxBytes) +
                      " bytes");
    std::ifstream in(file, std::ios::binary);
    // With exceptions turned off, a parse failure gives a discarded value. That is not an object,
    // so malformed JSON ends in the IoError below instead of a parser exception.
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false);
    const auto border = settings.is_object() ? settings.find("border") : settings.end();
    if (!settings.is_object() || (border != settings.end() && !border->is_array()))
        throw IoError("the sprite settings " + name + " are not {\"border\": [left, bottom, right, top]}");
    if (border == settings.end())
        return;
    // The range is tested on 64-bit values before get<int> narrows them, so a number too large for
    // int is refused, not cut down: 65536 passes, 65537 does not.
    if (border->size() != 4 || !std::all_of(border->begin(), border->end(), [](const nlohmann::json& v) {
            return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= 1 << 16;
        }))
        throw IoError("the border of " + name +
                      " is not four whole numbers of pixels (left, bottom, right, top)");
    sprite.SetBorder(
        {(*border)[0].get<int>(), (*border)[1].get<int>(), (*border)[2].get<int>(), (*border)[3].get<int>()});
}

// The picture's size from its header, checked against the bounds before a pixel is decoded: the decoder
// would take whatever memory the header asks for. A file whose header says no size is left to the decoder to
// refuse.
void CheckPictureSize(const std::filesystem::path& file) {
    PictureFile::Header header;
    try {
        header = PictureFile::ReadHeader(file);
    } catch (const IoError&) {
        return;
    }
    // Widened so that the product below is formed in 64 bits; it is reached only when both sides
    // are within kImageSide.
    const std::uint64_t width = header.width;
    const std::uint64_t height = header.height;
    if (width > static_cast<std::uint64_t>(limits::kImageSide) ||
        height > static_cast<std::uint64_t>(limits::kImageSide) ||
        width * height > static_cast<std::uint64_t>(limits::kImagePixels))
        throw IoError("the picture " + Excerpt(file.filename().string()) + " is " + std::to_string(width) +
                      " x " + std::to_string(height) + " pixels, more than a picture may have (" +
                      std::to_string(limits::kImageSide) + " a side, " +
                      std::to_string(limits::kImagePixels) + " in all)");
}

std::unique_ptr<Asset> LoadPng(const std::filesystem::path& file) {
    CheckPictureSize(file);
    DecodedPicture picture = UiLoaders::DecodePicture(file);
    auto sprite = std::make_unique<Sprite>(picture.width, picture.height, std::move(picture.rgba));
    sprite->SetSourceFile(file);
    // Comes last because it needs the finished sprite; when it throws, the unique_ptr frees the
    // sprite and the whole load fails.
    ReadSpriteSettings(file, *sprite);
    return sprite;
}

std::unique_ptr<Asset> LoadTtf(const std::filesystem::path& file) {
    // The temporary stream only tests that the file opens, and is closed again before the Font is
    // constructed.
    if (!std::ifstream(file, std::ios::binary))
        throw IoError("cannot read " + file.string());
    return std::make_unique<Font>(file);
}

}  // namespace

void UiLoaders::Register(Resources& resources) {
    resources.AddLoader(".png", LoadPng);
    resources.AddLoader(".ttf", LoadTtf);
}

DecodedPicture UiLoaders::DecodePicture(const std::filesystem::path& file) {
    return BackendSlot<PictureBackend>::Require("cannot read the picture " + file.filename().string())
        .decode(file);
}

}  // namespace engine
