#include "engine/backend/sdl/SdlFontFace.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/sdl/SdlFontMetrics.h"
#include "engine/core/Error.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

std::filesystem::path FontFile() {
    return TestWorld::SourceDir() / "Resources/Fonts/DejaVuSans.ttf";
}

// The text drawn white, as rows of RGBA bytes.
std::vector<std::uint8_t> Drawn(TTF_Font* font, const std::string& text, int& width, int& height) {
    std::vector<std::uint8_t> pixels;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface)
        return pixels;
    width = surface->w;
    height = surface->h;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        pixels.insert(pixels.end(), row, row + surface->w * 4);
    }
    SDL_FreeSurface(surface);
    return pixels;
}

}  // namespace

// One face is switched between sizes by every user (metrics, renderer, overlay); what it draws and measures
// at a size must not depend on the sizes it had before.
TEST(SdlFontFaceTest, ASharedFaceDrawsAndMeasuresAsAFaceOfItsOwnAtEverySize) {
    SdlFontMetrics metrics(FontFile());
    SdlFontFace& face = metrics.Face();
    const std::vector<std::string> texts = {"Hello, how are you?", "AVAWAY Tj ffi", "Привет, мир", "12:45 ✓✓",
                                            "مرحبا بك"};
    // Up and down, repeated, the smallest and a large one among them.
    for (int size : {16, 13, 47, 34, 13, 120, 1, 34, 20, 16}) {
        SCOPED_TRACE(size);
        TTF_Font* own = TTF_OpenFont(FontFile().string().c_str(), size);
        ASSERT_NE(own, nullptr);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            int ownW = 0, ownH = 0;
            ASSERT_EQ(TTF_SizeUTF8(own, text.c_str(), &ownW, &ownH), 0);
            // Measuring at the label's size and drawing at another take turns on the one face.
            EXPECT_EQ(metrics.MeasureWidth(text, size), static_cast<float>(ownW));
            EXPECT_EQ(metrics.LineHeight(size), static_cast<float>(TTF_FontLineSkip(own)));
            metrics.MeasureWidth(text, size + 7);
            int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
            const auto shared = Drawn(face.At(size), text, w1, h1);
            const auto alone = Drawn(own, text, w2, h2);
            ASSERT_FALSE(alone.empty());
            EXPECT_EQ(w1, w2);
            EXPECT_EQ(h1, h2);
            EXPECT_TRUE(shared == alone) << "the pixels differ";
        }
        TTF_CloseFont(own);
    }
    EXPECT_TRUE(metrics.HasGlyph(U'Ж'));
    EXPECT_FALSE(metrics.HasGlyph(U'中'));
}

TEST(SdlFontFaceTest, WhatIsNotAFontIsAnIoError) {
    const auto dir = TestWorld::NewTempDir("sdl-font-face");
    std::ofstream(dir / "junk.ttf", std::ios::binary) << std::string(4096, 'Z');
    EXPECT_THROW(SdlFontFace{dir / "junk.ttf"}, IoError);
    EXPECT_THROW(SdlFontFace{dir / "no-such-font.ttf"}, IoError);
    // A failed open gives its start of the font library back: a later face still opens.
    SdlFontFace face(FontFile());
    EXPECT_NE(face.At(20), nullptr);
}
