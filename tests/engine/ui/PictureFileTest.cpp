/*
 * Checks that a picture's size is read from its first bytes and that `Load` turns bad files away
 * before decoding. The helpers build just enough of a PNG or JPEG for `ReadHeader` to find a size,
 * while two real pictures go through the whole of `Load`. The refusal test swaps the decoder in
 * `BackendSlot` for one that counts its calls, and has to put the real one back afterwards.
 */
#include "engine/core/BackendSlot.h"
#include "engine/ui/PictureFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlPictureDecoder.h"
#include "engine/core/Error.h"
#include "engine/core/Limits.h"
#include "engine/ui/UiLoaders.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using engine::PictureFile;
using ::testing::HasSubstr;

namespace {

const std::filesystem::path kPictures = TestWorld::SourceDir() / "tests/data/pictures";

void Write(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stops after the first chunk, so there is a size to read but no image data. Width and height go
// out high byte first: 20000 becomes 00 00 4E 20. The last four zeros stand where the chunk's
// checksum goes.
std::vector<unsigned char> PngHeader(std::uint32_t width, std::uint32_t height) {
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                        0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<unsigned char>(v >> shift));
    }
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return bytes;
}

// A JPEG start, an application segment of `appBytes` bytes, then a baseline frame header of that size.
std::vector<unsigned char> JpegHeader(std::uint16_t width, std::uint16_t height, std::size_t appBytes = 16) {
    std::vector<unsigned char> bytes = {0xFF, 0xD8, 0xFF, 0xE1};
    // A segment's length counts its own two bytes, so 30000 bytes of content are written as 30002.
    // The field has 16 bits, which caps `appBytes` at 65533.
    const std::size_t length = appBytes + 2;
    bytes.push_back(static_cast<unsigned char>(length >> 8));
    bytes.push_back(static_cast<unsigned char>(length));
    // A segment of its own, inserted whole: g++ 12 in Release reads a fill of the vector in place as a write
    // past its end (-Warray-bounds), which it is not.
    const std::vector<unsigned char> app(appBytes, 0);
    bytes.insert(bytes.end(), app.begin(), app.end());
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xC0, 0, 11, 8});  // a fill byte first, as encoders may write
    // A JPEG frame header gives height before width, the reverse of PNG.
    bytes.insert(bytes.end(),
                 {static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
                  static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width), 1, 1, 0x11, 0});
    return bytes;
}

int decodes = 0;
// Even a good picture fails to load with this installed; `decodes` is what tells a refusal from an
// attempt to decode.
engine::DecodedPicture CountingDecoder(const std::filesystem::path&) {
    ++decodes;
    throw engine::IoError("the test decoder decodes nothing");
}

TEST(PictureFileTest, HeadersGiveTheFormatAndSize) {
    TempFolder dir("picture-header");
    // 20000 is past the side limit, yet `ReadHeader` must report it: the bounds are applied by
    // `Load`.
    Write(dir.Path() / "big.png", PngHeader(20000, 3));
    // The frame header starts 30006 bytes in, so the reader has to step over the segment by its
    // length.
    Write(dir.Path() / "exif.jpg", JpegHeader(4000, 3000, 30000));
    const auto png = PictureFile::ReadHeader(kPictures / "photo.png");
    EXPECT_EQ(png.format, PictureFile::Format::Png);
    EXPECT_EQ(png.width, 96u);
    EXPECT_EQ(png.height, 64u);
    const auto jpeg = PictureFile::ReadHeader(kPictures / "photo.jpg");
    EXPECT_EQ(jpeg.format, PictureFile::Format::Jpeg);
    EXPECT_EQ(jpeg.width, 96u);
    EXPECT_EQ(jpeg.height, 64u);
    EXPECT_EQ(PictureFile::ReadHeader(dir.Path() / "big.png").width, 20000u);
    const auto far = PictureFile::ReadHeader(dir.Path() / "exif.jpg");
    EXPECT_EQ(far.width, 4000u);
    EXPECT_EQ(far.height, 3000u);
}

TEST(PictureFileTest, RealPicturesLoadAtTheirSize) {
    TestWorld world;  // installs the image backend
    for (const char* name : {"photo.png", "photo.jpg"}) {
        SCOPED_TRACE(name);
        const engine::DecodedPicture picture = PictureFile::Load(kPictures / name);
        EXPECT_EQ(picture.width, 96);
        EXPECT_EQ(picture.height, 64);
        EXPECT_EQ(picture.rgba.size(), 96u * 64u * 4u);
    }
}

// Each file is refused with a reason, and none of them reaches the decoder.
TEST(PictureFileTest, FilesPastTheBoundsOrNotPicturesAreRefusedBeforeDecoding) {
    TestWorld world;
    TempFolder dir("picture-bounds");
    Write(dir.Path() / "wide.png", PngHeader(engine::limits::kImageSide + 1, 1));
    // Each side is within the limit here; the total of 100 million pixels is what gets refused.
    Write(dir.Path() / "many.png", PngHeader(10000, 10000));
    Write(dir.Path() / "empty.png", PngHeader(0, 10));
    Write(dir.Path() / "huge.jpg", JpegHeader(20000, 20000));
    // Announces a 16-byte segment but ends after two bytes of its content.
    Write(dir.Path() / "cut.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F'});
    // Reaches the scan marker with no frame header before it.
    Write(dir.Path() / "scan.jpg", {0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x02});
    Write(dir.Path() / "text.png", {'h', 'e', 'l', 'l', 'o'});
    Write(dir.Path() / "short.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0});
    std::filesystem::create_directory(dir.Path() / "folder.png");
    // Opening a pipe for reading blocks until a writer appears, so the kind of file must be
    // checked before it is opened.
    ASSERT_EQ(mkfifo((dir.Path() / "pipe.png").c_str(), 0600), 0);
    {
        std::ofstream big(dir.Path() / "large.png", std::ios::binary);
        const auto bytes = PngHeader(10, 10);
        big.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // The header is a valid 10 x 10, which leaves the file's length as the only reason to refuse
    // it.
    std::filesystem::resize_file(dir.Path() / "large.png", engine::limits::kPictureFileBytes + 1);
    const struct {
        const char* file;
        const char* why;
    } cases[] = {
        {"wide.png", "16385 x 1 pixels"},
        {"many.png", "10000 x 10000 pixels"},
        {"empty.png", "0 x 10 pixels"},
        {"huge.jpg", "20000 x 20000 pixels"},
        {"cut.jpg", "a JPEG that ends before its size is given"},
        {"scan.jpg", "a JPEG that ends before its size is given"},
        {"text.png", "neither a PNG nor a JPEG"},
        {"short.png", "a PNG that ends before its size is given"},
        {"folder.png", "is not a file"},
        {"pipe.png", "is not a file"},
        {"large.png", "larger than 32 MB"},
        {"absent.png", "is not there"},
    };
    decodes = 0;
    // Puts the real decoder back however the test ends, an early return included.
    struct Restore {
        ~Restore() {
            engine::BackendSlot<engine::PictureBackend>::Install(
                {.decode = &engine::SdlPictureDecoder::Decode});
        }
    } restore;
    engine::BackendSlot<engine::PictureBackend>::Install({.decode = &CountingDecoder});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            PictureFile::Load(dir.Path() / c.file);
            ADD_FAILURE() << "loaded";
        } catch (const engine::IoError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.why));
            EXPECT_THAT(e.what(), HasSubstr(c.file));
        }
    }
    // Saved before the good picture raises the count to 1. That one call proves the counting
    // decoder was in place, so the 0 for the refused files means something.
    const int decoded = decodes;
    // A picture within the bounds does reach it.
    EXPECT_THROW(PictureFile::Load(kPictures / "photo.png"), engine::IoError);
    EXPECT_EQ(decoded, 0);
    EXPECT_EQ(decodes, 1);
}

}  // namespace
