// The headless backend's loaders, which need no library: fonts measure one half-size advance a character and
// pictures load blank at their header's size, so the engine's and the Parts' tests lay out the same
// anywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/headless/NullFontMetrics.h"
#include "engine/backend/headless/NullPictureDecoder.h"
#include "engine/core/Error.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

TEST(NullFontMetricsTest, OpensFontsOnlyAndMeasuresOneAdvanceACharacter) {
    auto metrics = NullFontMetrics::Open(TestWorld::SourceDir() / "Resources/Fonts/DejaVuSans.ttf");
    struct Case {
        std::string text;
        float width;
    };
    // At size 20 every character is 10 wide, however many bytes its UTF-8 takes.
    for (const Case& c : {Case{"", 0}, Case{"abc", 30}, Case{"héllo", 50}, Case{"日本", 20}, Case{"😀!", 20}})
        EXPECT_FLOAT_EQ(metrics->MeasureWidth(c.text, 20), c.width) << c.text;
    EXPECT_FLOAT_EQ(metrics->LineHeight(20), 24);
    EXPECT_TRUE(metrics->HasGlyph(U'日'));

    const auto dir = TestWorld::NewTempDir("null-fonts");
    for (const std::string& bytes : {std::string(), std::string("ab"), std::string("not a font at all")}) {
        std::ofstream(dir / "font.ttf", std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_THROW(NullFontMetrics::Open(dir / "font.ttf"), IoError) << bytes;
    }
    EXPECT_THROW(NullFontMetrics::Open(dir / "none.ttf"), IoError);
}

TEST(NullPictureDecoderTest, PngLoadsBlankAtItsHeadersSizeAndOtherFilesFail) {
    const auto dir = TestWorld::NewTempDir("null-pictures");
    // A PNG signature and IHDR chunk saying 3 x 2; no pixel data is needed.
    const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                    'R',  0,   0,   0,   3,    0,    0,    0,    2, 8, 6, 0,  0,   0};
    std::ofstream(dir / "dot.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
    const DecodedPicture picture = NullPictureDecoder::Decode(dir / "dot.png");
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.rgba, std::vector<std::uint8_t>(3 * 2 * 4, 0));

    std::ofstream(dir / "broken.png") << "not a picture";
    for (const char* name : {"broken.png", "missing.png"}) {
        try {
            NullPictureDecoder::Decode(dir / name);
            ADD_FAILURE() << name << " decoded";
        } catch (const IoError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
