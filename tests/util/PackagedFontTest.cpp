// The packaged font against the packaged translations, measured by the player's own font backend (the null
// metrics of the headless tests claim every glyph, so this needs the real face).

#include <gtest/gtest.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/ui/Font.h"
#include "support/PackagedLanguage.h"
#include "support/TestWorld.h"

namespace {

TEST(PackagedFontTest, HasEveryTranslatedCharacter) {
    const std::filesystem::path fontFile = TestWorld::SourceDir() / "Resources" / "Fonts" / "DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::is_regular_file(fontFile)) << fontFile;
    engine::Font font(fontFile);
    // The face answers for itself: a script it does not cover is missing.
    ASSERT_FALSE(font.HasGlyph(U'\u4E2D')) << "the font backend does not look glyphs up";
    for (const char* file : {"English", "Spanish", "Portuguese", "Vietnam"}) {
        const auto pairs = PackagedPairs(file);
        ASSERT_FALSE(pairs.empty()) << file;
        for (const auto& [key, text] : pairs) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
            const int32_t length = static_cast<int32_t>(text.size());
            for (int32_t i = 0; i < length;) {
                UChar32 c;
                U8_NEXT(bytes, i, length, c);
                ASSERT_GE(c, 0) << file << ": invalid UTF-8 in " << key;
                EXPECT_TRUE(font.HasGlyph(static_cast<char32_t>(c)))
                    << file << ": U+" << std::hex << c << " in '" << text << "'";
            }
        }
    }
}

}  // namespace
